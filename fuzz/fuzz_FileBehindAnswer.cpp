// A file behind a server's answer: a well-framed file-transfer response (type 196, flag 0x10) states a
// length (bytes 1-4 of the input, kept small) and whether the file travels compressed (first byte),
// and the rest of the input is the file stream behind it (chunks, CRC), received through the socket's
// real receive into a temporary folder of its own. Whatever is received is removed again.
#include "CJXFile.h"
#include "CJXRequestGen.h"
#include "JXFuzzFrame.h"
#include "JXFuzzStreamSocket.h"
#include "WNCompression.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
// Stated lengths and decoded files are kept below these so a run stays short.
constexpr unsigned int kLargestStatedLength = 1u << 20;
constexpr unsigned long long kLargestDecoded = 4ull << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t mode = data[0];
    const unsigned int stated = JXFuzz::StatedLength(data + 1, kLargestStatedLength);

    CJXRequestReportResultFileResp announced;
    announced.SetRequestId(1);
    announced.SetFileLength(stated);
    announced.SetFileCompressed((mode & 0x1) != 0);
    announced.SetFlagBits(CJXRequest::kFlagFileFollows, true);
    CJXReqBuffer* buffer = nullptr;
    announced.ConvertRequestToBuffer(&buffer, true);
    std::unique_ptr<CJXReqBuffer> bufferOwner(buffer);
    if (buffer == nullptr)
        return 0;
    std::string stream = JXFuzz::Frame(*buffer);
    stream.append(reinterpret_cast<const char*>(data + 5), size - 5);

    // A folder of this input's own, so nothing of a run outlives it.
    char folder[] = "/tmp/jxfuzzfileXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 0;
    JXFuzz::StreamSocket socket(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    socket.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, true);
    socket.SetTempFileFolder(CJXString((std::string(folder) + "/").c_str()));
    socket.GetSocketDecompressor()->SetMaxOutput(kLargestDecoded);
    CJXRequest* object = nullptr;
    const bool received = socket.ReceiveRequest(&object, 0, false, nullptr);
    std::unique_ptr<CJXRequest> owner(object);
    auto* response = dynamic_cast<CJXRequestFileTransferResponse*>(object);
    if (response != nullptr && response->LocalFilePtr() != nullptr)
    {
        // A file handed over with success is the whole stated length.
        if (received && !response->IsFailed() && response->GetLocalPath().GetLength() != 0 &&
            response->LocalFilePtr()->GetLength64() != response->FileLength())
            __builtin_trap();
        response->LocalFilePtr()->Remove();
    }
    owner.reset();
    rmdir(folder);
    return 0;
}
