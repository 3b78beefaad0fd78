// Every value kind read from arbitrary bytes, in an order the input chooses, in every reading mode: under
// the UTF-8 header or the local 8-bit one, in the C locale or a UTF-8 locale, and written back under the
// same header.
#include "CComputeDetailSizeReqBuffer.h"
#include "CJXReqBuffer.h"
#include "CJXString.h"
#include "JXFuzzLocale.h"
#include "WNDateTime.h"
#include "WNPasswordScrambler.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void ReadOne(CJXReqBuffer& buffer, unsigned char kind, CJXReqBuffer& echo)
{
    switch (kind % 16) {
    case 0: { char v; buffer.GetDetail(&v); echo += v; break; }
    case 1: { bool v; buffer.GetDetail(&v); echo += v; break; }
    case 2: { short v; buffer.GetDetail(&v); echo += v; break; }
    case 3: { int v; buffer.GetDetail(&v); echo += v; break; }
    case 4: { long long v; buffer.GetDetail(&v); echo += v; break; }
    case 5: { double v; buffer.GetDetail(&v); echo += v; break; }
    case 6: { CJXString v; buffer.GetDetail(v); echo += v; break; }
    case 7: { std::string v; buffer.GetDetail(v); echo += v; break; }
    case 8: { QString v; buffer.GetDetail(v); echo += v; break; }
    case 9: {
        CWNBaseDateTime v;
        buffer.GetDetail(v);
        echo += v;
        JXtmStruct tm;
        v.ConvertToJXTmStructGMT(tm);
        v.IncrementByMonths(kind);
        v.IncrementByYears(-static_cast<int>(kind));
        v.GetSecondsSince1970FromDate();
        unsigned int h, m, s;
        v.GetElapsedTimeBetween(CWNBaseDateTime(), h, m, s);
        break;
    }
    case 10: echo += buffer.GetDetailEnumAsInt(); break;
    case 11: echo += buffer.IsOptionalDetailPresent(); break;
    case 12: { unsigned char v[7]; buffer.GetDetail(v, sizeof(v)); echo.AddDetail(v, sizeof(v)); break; }
    case 13: {
        CJXString v;
        buffer.GetDetail(v);
        CJXString plain;
        DecryptString(reinterpret_cast<const char*>(v.GetBufferPtr()), plain, kind);
        break;
    }
    case 14: buffer.SetUIntAt(buffer.GetCursor(), 0x5A5A5A5Au); break;
    default: { unsigned int v; buffer.GetDetail(&v); echo.SetUIntAt(11, v); break; }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    // First byte: reading mode (0x20 the UTF-8 header, 0x40 strict, 0x80 a UTF-8 locale); then as many read
    // kinds as its low bits say; the rest are the details.
    const unsigned char mode = data[0];
    JXFuzz::UseLocale((mode & 0x80) != 0);
    const size_t kinds = 1 + (mode & 0x1F);
    if (size < 1 + kinds)
        return 0;
    const uint8_t* order = data + 1;
    const uint8_t* details = order + kinds;
    const unsigned int detailSize = static_cast<unsigned int>(size - 1 - kinds);

    CJXBuffer source(detailSize + 11);
    unsigned char* p = source.GetNonConstBufferPtr();
    p[0] = 'g';
    for (int i = 1; i < 11; ++i)
        p[i] = 0;
    p[8] = (mode & 0x20) ? 0x04 : 0x00;
    for (unsigned int i = 0; i < detailSize; ++i)
        p[11 + i] = details[i];

    CJXReqBuffer buffer;
    if (buffer.LoadBufferFromBuffer(source) != detailSize + 11)
        __builtin_trap();
    buffer.SetStrict((mode & 0x40) != 0);
    CJXReqBuffer echo;
    echo.SetUTF8Encoded((mode & 0x20) != 0);
    CComputeDetailSizeReqBuffer counter;
    // Stop once every kind in the order had its turn without moving the cursor.
    size_t idleRounds = 0;
    for (unsigned int round = 0; round < 4096 && buffer.GetBytesLeft() > 0 && idleRounds <= kinds; ++round) {
        const unsigned int before = buffer.GetCursor();
        try {
            ReadOne(buffer, order[round % kinds], echo);
            ReadOne(buffer, order[round % kinds], counter);
        } catch (int) {
            // Strict mode: a read past the end throws and leaves the cursor where it was.
            if (buffer.GetCursor() < before)
                __builtin_trap();
            break;
        }
        if (buffer.GetCursor() > buffer.GetLength() || buffer.GetCursor() < before)
            __builtin_trap();
        idleRounds = buffer.GetCursor() == before ? idleRounds + 1 : 0;
    }
    if (counter.GetDetailLength() > 0xFFFFFF00u)
        __builtin_trap();
    return 0;
}
