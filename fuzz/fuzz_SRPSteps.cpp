// The client's SRP steps against a hostile server record: the first byte picks whether the record is
// read from its wire form (the rest of the input) or split from the input directly (a salt of the
// length the second byte gives, the rest the server value B). Step one runs with a fixed user and
// password; when it succeeds, step two checks the last 32 bytes of the input as the server's proof.
#include "CJXReqBuffer.h"
#include "WNLoginUtils.h"

#include <cstddef>
#include <cstdint>

using WNLoginUtils::SRPClientPublicData;
using WNLoginUtils::SRPServerPublicData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    SRPServerPublicData server;
    if (data[0] & 0x1)
    {
        CJXReqBuffer buffer(1, 700, 0x401);
        buffer.AddDetail(data + 1, static_cast<unsigned int>(size - 1));
        buffer.SetCursor(CJXReqBuffer::kHeaderSize);
        if (!server.ReadFromReqBuffer(buffer))
            return 0;
    }
    else
    {
        const size_t saltLength = data[1] < size - 2 ? data[1] : size - 2;
        server.salt.AppendToBuffer(data + 2, static_cast<unsigned int>(saltLength));
        server.B.AppendToBuffer(data + 2 + saltLength, static_cast<unsigned int>(size - 2 - saltLength));
    }
    SRPClientPublicData client;
    CJXBuffer premaster;
    if (!WNLoginUtils::SRPClientStepOne(CJXString("fuzz"), CJXString("secret"), client, server, premaster))
        return 0;
    CJXBuffer proof;
    if (size >= 34)
        proof.AppendToBuffer(data + size - 32, 32);
    WNLoginUtils::SRPClientStepTwo(client, premaster, proof);
    return 0;
}
