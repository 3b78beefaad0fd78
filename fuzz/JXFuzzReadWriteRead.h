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

// Returns the bytes the first record wrote.
template <typename Record, typename Read, typename Write>
CJXReqBuffer ReadWriteRead(CJXReqBuffer& input, Read read, Write write)
{
    Record first;
    read(first, input);
    CJXReqBuffer echo;
    echo.SetUTF8Encoded(input.IsUTF8Encoded());
    echo.SetCursor(CJXReqBuffer::kHeaderSize);
    write(first, echo);
    echo.SetCursor(CJXReqBuffer::kHeaderSize);
    Record second;
    read(second, echo);
    return echo;
}

// As ReadWriteRead, and the record read back from its own bytes writes those very bytes again.
template <typename Record, typename Read, typename Write>
void ReadWriteReadStable(CJXReqBuffer& input, Read read, Write write)
{
    CJXReqBuffer echo = ReadWriteRead<Record>(input, read, write);
    echo.SetCursor(CJXReqBuffer::kHeaderSize);
    Record second;
    read(second, echo);
    CJXReqBuffer again;
    again.SetUTF8Encoded(input.IsUTF8Encoded());
    again.SetCursor(CJXReqBuffer::kHeaderSize);
    write(second, again);
    Check(SameBytes(echo, again));
}
} // namespace JXFuzz
