#include "StCryptoLibraryWarmUp.h"

#include "CWNCrypt_AES256.h"

#include <system_error>

StCryptoLibraryWarmUp::StCryptoLibraryWarmUp(bool start)
{
    if (!start)
        return;
    try
    {
        m_thread = std::thread(&CWNCrypt_AES256::PrepareLibrary);
    }
    catch (const std::system_error&)
    {
        // Out of threads: the first connection pays for the start-up itself.
    }
}

StCryptoLibraryWarmUp::~StCryptoLibraryWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}
