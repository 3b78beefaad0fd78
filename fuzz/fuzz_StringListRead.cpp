// The three string-list readers on arbitrary bytes, under the UTF-8 header or the local 8-bit one (in the
// C locale or a UTF-8 locale): whatever a peer claims, a read ends inside the buffer, makes room only for
// what was sent, and what was read writes back and reads again to the same strings.
#include "CJXReqBuffer.h"
#include "CJXString.h"
#include "CJXStringList.h"
#include "JXFuzzLocale.h"

#include <cstddef>
#include <cstdint>

namespace
{
void Load(CJXReqBuffer& buffer, const uint8_t* data, size_t size, bool strict, bool utf8)
{
    buffer.SetUTF8Encoded(utf8);
    for (size_t i = 0; i < size; ++i)
        buffer += static_cast<unsigned char>(data[i]);
    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    buffer.SetStrict(strict);
}

bool IsAscii(const CJXString& string)
{
    const unsigned char* bytes = string.GetBufferPtr();
    for (unsigned int i = 0; i < string.GetLength(); ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

// Under the UTF-8 header every string comes back as it was. Under the local 8-bit header a string the
// locale cannot spell goes out empty, but every string goes out and plain ASCII comes back as it was.
void CheckRoundTrip(const CJXStringList& list, bool utf8)
{
    CJXReqBuffer out;
    out.SetUTF8Encoded(utf8);
    list.WriteToReqBuffer(out);
    out.SetCursor(CJXReqBuffer::kHeaderSize);
    CJXStringList again;
    again.ReadFromReqBuffer(out);
    if (again.GetCount() != list.GetCount())
        __builtin_trap();
    for (uint32_t i = 1; i <= list.GetCount(); ++i)
        if ((utf8 || IsAscii(*list.GetStringAt(i))) && again.GetStringAt(i)->Compare(*list.GetStringAt(i), false) != 0)
            __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    // Mode: the list kind (mode % 3), strict reading (0x4), the local 8-bit header (0x8), a UTF-8 locale (0x10).
    const unsigned char mode = data[0];
    const bool utf8 = (mode & 0x8) == 0;
    JXFuzz::UseLocale((mode & 0x10) != 0);
    CJXReqBuffer buffer;
    Load(buffer, data + 1, size - 1, (mode & 0x4) != 0, utf8);
    // Each string read takes at least its 4-byte length: room beyond that was made for nothing sent.
    const unsigned int maxItems = buffer.GetDetailLength() / 4 + 16;
    try {
        switch (mode % 3) {
        case 0: {
            CJXStringList list;
            list.ReadFromReqBuffer(buffer);
            if (list.GetAllocatedBytes() / 8 > maxItems)
                __builtin_trap();
            CheckRoundTrip(list, true);
            if (!utf8)
                CheckRoundTrip(list, false);
            break;
        }
        case 1: {
            CJXStringListList lists;
            lists.ReadFromReqBuffer(buffer);
            if (lists.GetAllocatedBytes() / 8 > maxItems)
                __builtin_trap();
            break;
        }
        default: {
            CJXStringSortedList sorted;
            sorted.ReadFromReqBuffer(buffer);
            for (uint32_t i = 2; i <= sorted.GetCount(); ++i)
                sorted.Contains(*sorted.GetAt(i));
            break;
        }
        }
    } catch (int) {
        // A strict buffer refuses a read past its end.
    }
    if (buffer.GetCursor() > buffer.GetLength())
        __builtin_trap();
    return 0;
}
