// The client's half of the connect exchange against a hostile extensible-connect answer: the client
// sends its connect request (making its key pair), then receives a well-framed 707 answer whose details
// are the input after its first byte, so the server's key, the key-in-use flag and the wrapped blob
// reach the key agreement and the unwrapping. The first byte picks the answer's failure flag and
// whether a request is sent after the handshake (encrypted when a key was agreed).
#include "CJXRequestConnect.h"
#include "CJXRequestGen.h"
#include "CWNCrypt_Base.h"
#include "JXFuzzFrame.h"
#include "JXFuzzStreamSocket.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const unsigned int flags = 0x409u | ((mode & 0x1) ? 0x80000000u : 0u);
    const std::string stream = JXFuzz::FrameDetails(707, flags, data + 1, size - 1);
    JXFuzz::StreamSocket client(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());

    CJXRequestExtensibleConnect connect;
    connect.SetClientType(35);
    connect.SetRequestId(1);
    client.SendRequest(&connect, nullptr);

    CJXRequestResponse* answer = nullptr;
    const bool received = client.ReceiveRequest(&answer, 0, false, nullptr);
    std::unique_ptr<CJXRequestResponse> owner(answer);
    // A failed agreement never leaves the socket encrypting.
    if (client.IsEncrypting() && (client.GetCipher() == nullptr || client.GetCipher()->GetKeyConst().GetLength() == 0))
        __builtin_trap();
    if (received && (mode & 0x2))
    {
        CJXRequestGetCGIURL request;
        request.SetText1(CJXString("Project"));
        client.SendRequest(&request, nullptr);
    }
    return 0;
}
