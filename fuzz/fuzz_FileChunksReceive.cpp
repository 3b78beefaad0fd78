// The chunks of an incoming file from arbitrary bytes: the first byte picks decryption and the
// compressed flag, the next four the stated file length (kept small), the rest is the stream. The
// file goes into memory, so nothing reaches the disk.
#include "CJXMemFile.h"
#include "CJXRequestFile.h"
#include "JXFuzzFrame.h"
#include "JXFuzzStreamSocket.h"

#include <cstddef>
#include <cstdint>

namespace
{
using JXFuzz::StreamSocket;

// Stated lengths are kept below this so a run stays short.
constexpr unsigned int kLargestStatedLength = 1u << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t mode = data[0];
    const unsigned int stated = JXFuzz::StatedLength(data + 1, kLargestStatedLength);
    StreamSocket socket(data + 5, size - 5);
    socket.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, true);
    if (mode & 0x1)
    {
        CJXBuffer key;
        key.AppendToBuffer("fuzz-key", 8);
        socket.SetEncryptionKey(key);
        socket.SetSocketFlagBits(CJXSocketInd::kFlagEncrypting, true);
    }
    CJXRequestFileTransferResponse transfer(196);
    transfer.SetLocalFile(new CJXMemFile, true);
    transfer.SetFileLength(stated);
    transfer.SetFileCompressed((mode & 0x2) != 0);
    unsigned int crc = 0;
    const long long written = socket.ReceiveToFile(transfer, &crc, 0, nullptr);
    if (written < 0 || written > static_cast<long long>(stated))
        __builtin_trap();
    return 0;
}
