#ifndef JXLISTWIRE_H
#define JXLISTWIRE_H

#include "CJXReqBuffer.h"

#include <cstdint>

// Writes a u32 count, the list's own fields (header), and then the entries at positions 1 to count.
// An empty entry writes nothing, so it is skipped and the count is patched to the entries written: a
// reader then finds exactly what the count says and the fields behind the list stay where they belong.
// False when an entry was skipped.
template <class Header, class Fetch, class Write>
bool JXWriteCountedEntries(CJXReqBuffer& buffer, uint32_t count, Header header, Fetch fetch, Write write)
{
    const unsigned int countAt = buffer.GetCursor();
    buffer += count;
    header();
    uint32_t written = 0;
    for (uint32_t position = 1; position <= count; ++position)
    {
        const auto* entry = fetch(position);
        if (entry == nullptr)
            continue;
        write(*entry);
        ++written;
    }
    if (written != count)
        buffer.SetUIntAt(countAt, written);
    return written == count;
}

// The same for a list with no fields of its own between the count and the entries.
template <class Fetch, class Write>
bool JXWriteCountedEntries(CJXReqBuffer& buffer, uint32_t count, Fetch fetch, Write write)
{
    return JXWriteCountedEntries(buffer, count, [] {}, fetch, write);
}

#endif
