#pragma once

// Reads a record from the fuzzer's bytes, writes it and reads what it wrote into a second record, in
// the string encoding of the input.
#include "CJXReqBuffer.h"

#include <cstring>

namespace JXFuzz
{
inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The same header flags and details.
inline bool SameBytes(const CJXReqBuffer& a, const CJXReqBuffer& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetBufferPtr(), b.GetBufferPtr(), a.GetLength()) == 0;
}

// What the record writes, in the encoding of the input, with the cursor on the first detail.
template <typename Record, typename Write>
CJXReqBuffer WrittenLike(const CJXReqBuffer& input, const Record& record, Write write)
{
    CJXReqBuffer out;
    out.SetUTF8Encoded(input.IsUTF8Encoded());
    out.SetCursor(CJXReqBuffer::kHeaderSize);
    write(record, out);
    out.SetCursor(CJXReqBuffer::kHeaderSize);
    return out;
}

// With stable set, the record read back from its own bytes must write those very bytes again.
template <typename Record, typename Read, typename Write>
void ReadWriteRead(CJXReqBuffer& input, Read read, Write write, bool stable = false)
{
    Record first;
    read(first, input);
    CJXReqBuffer echo = WrittenLike(input, first, write);
    Record second;
    read(second, echo);
    if (stable)
        Check(SameBytes(echo, WrittenLike(input, second, write)));
}
} // namespace JXFuzz
