#pragma once

#include <thread>

// Lets the cipher library take its first steps (CWNCrypt_AES256::PrepareLibrary) on a thread of its
// own while the program does other work, such as connecting to the display, before its first
// encrypted connection. The scope waits for the thread at its end; when no thread can be started
// the library simply starts on first use, as it would without this.
class StCryptoLibraryWarmUp
{
public:
    explicit StCryptoLibraryWarmUp(bool start);
    ~StCryptoLibraryWarmUp();
    StCryptoLibraryWarmUp(const StCryptoLibraryWarmUp&) = delete;
    StCryptoLibraryWarmUp& operator=(const StCryptoLibraryWarmUp&) = delete;

    bool IsStarted() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};
