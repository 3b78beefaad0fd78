// Frames a message body the way the stream carries it, so a fuzz target's bytes reach the fields of a
// message instead of failing at the framing.
#pragma once

#include "CJXReqBuffer.h"
#include "CJXSocketInd.h"
#include "CJXSocketIndBytes.h"
#include "JXSocketConstants.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace JXFuzz
{
// A file length stated by four input bytes (little-endian), kept below the given bound.
inline unsigned int StatedLength(const uint8_t* bytes, unsigned int bound)
{
    return JXWireBytes::LoadLE32(bytes) % bound;
}

// Head, the buffer's bytes and tail, with the buffer's own checksum.
inline std::string Frame(const CJXReqBuffer& buffer)
{
    CJXSocketWrapperHeadStruct_tag head;
    CJXSocketWrapperTailStruct_tag tail;
    CJXSocketInd::InitWrapperHeadStruct(head);
    CJXSocketInd::InitWrapperTailStruct(tail);
    head.length = buffer.GetLength();
    head.checksum = buffer.GetChecksum();
    tail.checksum = head.checksum;
    unsigned char headBytes[JXSocket::kHeadSize];
    unsigned char tailBytes[JXSocket::kTailSize];
    CJXSocketInd::EncodeWrapperHead(head, headBytes);
    CJXSocketInd::EncodeWrapperTail(tail, tailBytes);
    std::string frame(reinterpret_cast<const char*>(headBytes), JXSocket::kHeadSize);
    frame.append(reinterpret_cast<const char*>(buffer.GetBufferPtr()), buffer.GetLength());
    frame.append(reinterpret_cast<const char*>(tailBytes), JXSocket::kTailSize);
    return frame;
}

// A message of the type and flags whose details, behind the connection id -1, are the given bytes.
inline std::string FrameDetails(unsigned short type, unsigned int flags, const uint8_t* details, size_t n)
{
    CJXReqBuffer buffer(1, type, flags);
    buffer += static_cast<int>(-1);
    if (n != 0)
        buffer.AddDetail(details, static_cast<unsigned int>(n));
    return Frame(buffer);
}
} // namespace JXFuzz
