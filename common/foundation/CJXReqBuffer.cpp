#include "CJXReqBuffer.h"

#include "CJXString.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned long long kMaxBlockSize = 0xFFFFFFFFull;
constexpr unsigned int kMaxConstructorSize = 2147483646u;
constexpr unsigned int kMinConstructorSize = 12;

// Wire integers are little-endian whatever the host is.
inline void StoreLE(unsigned char* out, unsigned long long value, unsigned int width)
{
    for (unsigned int i = 0; i < width; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline unsigned long long LoadLE(const unsigned char* in, unsigned int width)
{
    unsigned long long value = 0;
    for (unsigned int i = 0; i < width; ++i)
        value |= static_cast<unsigned long long>(in[i]) << (8 * i);
    return value;
}

} // namespace

CJXReqBuffer::CJXReqBuffer()
    : CJXBuffer(kDefaultBlockSize), m_strict(false), m_cursor(0), m_length(0), m_growthBlock(kDefaultGrowthBlock)
{
    ClearBuffer();
}

CJXReqBuffer::CJXReqBuffer(unsigned int initialSize, unsigned int growthBlock)
    : CJXBuffer((initialSize >= kMinConstructorSize && initialSize <= kMaxConstructorSize) ? initialSize
                                                                                          : kDefaultBlockSize),
      m_strict(false),
      m_cursor(0),
      m_length(0),
      m_growthBlock((growthBlock > kDefaultGrowthBlock && growthBlock <= kMaxConstructorSize) ? growthBlock
                                                                                             : kDefaultGrowthBlock)
{
    ClearBuffer();
}

CJXReqBuffer::CJXReqBuffer(unsigned int id, unsigned short type, unsigned int flags)
    : CJXReqBuffer()
{
    SetHeaderRequestId(id);
    SetHeaderRequestType(type);
    SetHeaderRequestFlags(flags);
}

CJXReqBuffer::CJXReqBuffer(const CJXReqBuffer& other)
    : CJXBuffer(other), m_strict(other.m_strict), m_cursor(other.m_cursor), m_length(other.m_length),
      m_growthBlock(other.m_growthBlock)
{
    if (m_length > m_bufferSize)
        m_length = m_bufferSize;
    if (m_cursor > m_length)
        m_cursor = m_length;
}

CJXReqBuffer& CJXReqBuffer::operator=(const CJXReqBuffer& other)
{
    if (this != &other) {
        CJXBuffer::operator=(other);
        m_strict = other.m_strict;
        m_growthBlock = other.m_growthBlock;
        m_length = other.m_length < m_bufferSize ? other.m_length : m_bufferSize;
        m_cursor = other.m_cursor < m_length ? other.m_cursor : m_length;
    }
    return *this;
}

CJXReqBuffer::~CJXReqBuffer() = default;

unsigned int CJXReqBuffer::GetLength() const { return m_length; }

unsigned int CJXReqBuffer::GetDetailLength() const { return m_length > kHeaderSize ? m_length - kHeaderSize : 0; }

void CJXReqBuffer::ClearBuffer()
{
    GrowTo(kHeaderSize, false);
    if (m_pBuffer && m_bufferSize >= kHeaderSize) {
        std::memset(m_pBuffer, 0, m_bufferSize);
        m_pBuffer[0] = static_cast<unsigned char>(kFormatVersion);
        StoreLE(m_pBuffer + 7, kFlagUTF8, 4);
    }
    m_cursor = kHeaderSize;
    m_length = kHeaderSize;
}

// ---- header ----

void CJXReqBuffer::RestoreHeaderIfFreed()
{
    // The header went with the block: the buffer starts again as a new one.
    if (!m_pBuffer)
        CJXReqBuffer::ClearBuffer();
}

bool CJXReqBuffer::EnsureHeaderRoom()
{
    RestoreHeaderIfFreed();
    GrowTo(kHeaderSize, true);
    return m_pBuffer && m_bufferSize >= kHeaderSize;
}

void CJXReqBuffer::WriteHeaderBytes(unsigned int offset, unsigned long long value, unsigned int width)
{
    if (EnsureHeaderRoom())
        StoreLE(m_pBuffer + offset, value, width);
}

unsigned long long CJXReqBuffer::ReadHeaderBytes(unsigned int offset, unsigned int width) const
{
    if (!m_pBuffer || m_bufferSize < kHeaderSize)
        return 0;
    return LoadLE(m_pBuffer + offset, width);
}

void CJXReqBuffer::SetHeaderRequestVersion(char version)
{
    WriteHeaderBytes(0, static_cast<unsigned char>(version), 1);
}

void CJXReqBuffer::SetHeaderRequestId(unsigned int id) { WriteHeaderBytes(1, id, 4); }
void CJXReqBuffer::SetHeaderRequestType(unsigned short type) { WriteHeaderBytes(5, type, 2); }
void CJXReqBuffer::SetHeaderRequestFlags(unsigned int flags) { WriteHeaderBytes(7, flags, 4); }

char CJXReqBuffer::GetHeaderRequestVersion() const
{
    if (!m_pBuffer || m_bufferSize < kHeaderSize)
        return '0';
    return static_cast<char>(m_pBuffer[0]);
}

unsigned int CJXReqBuffer::GetHeaderRequestId() const { return static_cast<unsigned int>(ReadHeaderBytes(1, 4)); }
unsigned short CJXReqBuffer::GetHeaderRequestType() const
{
    return static_cast<unsigned short>(ReadHeaderBytes(5, 2));
}

bool CJXReqBuffer::IsResponse() const { return (GetHeaderRequestFlags() & kFlagResponse) != 0; }
bool CJXReqBuffer::DoesClientSupportAES() const { return (GetHeaderRequestFlags() & kFlagClientSupportsAES) != 0; }

void CJXReqBuffer::SetClientSupportsAES(bool supports)
{
    const unsigned int flags = GetHeaderRequestFlags();
    SetHeaderRequestFlags(supports ? (flags | kFlagClientSupportsAES) : (flags & ~kFlagClientSupportsAES));
}

void CJXReqBuffer::SetUTF8Encoded(bool utf8)
{
    const unsigned int flags = GetHeaderRequestFlags();
    SetHeaderRequestFlags(utf8 ? (flags | kFlagUTF8) : (flags & ~kFlagUTF8));
}

unsigned int CJXReqBuffer::GetChecksum() const
{
    if (!m_pBuffer)
        return 0;
    const unsigned int n = m_length < m_bufferSize ? m_length : m_bufferSize;
    return CountOddBytes(m_pBuffer, n);
}

unsigned int CJXReqBuffer::CountOddBytes(const unsigned char* bytes, unsigned int n)
{
    // Both peers count every body, so this runs over each megabyte sent or received.
    unsigned int count = 0;
    unsigned int i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the low bits masked out and summed by the byte-sum instruction.
    const __m128i lowBits = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; n - i >= 16; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(block, lowBits), zero));
    }
    count = static_cast<unsigned int>(_mm_cvtsi128_si32(sums)) +
            static_cast<unsigned int>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
#endif
    for (; i < n; ++i)
        count += bytes[i] & 1u;
    return count;
}

void CJXReqBuffer::SetCursor(unsigned int cursor) { m_cursor = cursor < m_length ? cursor : m_length; }

// ---- writing ----

void CJXReqBuffer::GrowByBlock(unsigned long long needed, unsigned int block)
{
    const unsigned long long size = m_bufferSize;
    if (size > needed)
        return;
    if (block == 0)
        block = kDefaultGrowthBlock;
    const unsigned long long grown = size + block * ((needed - size) / block + 1);
    // The size is a 32-bit number; a block that cannot hold the write is an allocation failure.
    if (grown > kMaxBlockSize) {
        if (needed >= kMaxBlockSize)
            throw std::bad_alloc();
        ReAlloc(static_cast<unsigned int>(kMaxBlockSize));
        return;
    }
    ReAlloc(static_cast<unsigned int>(grown));
}

void CJXReqBuffer::AddDetail(const void* data, unsigned int n)
{
    RestoreHeaderIfFreed();
    const unsigned long long end = static_cast<unsigned long long>(m_cursor) + n;
    if (end >= m_bufferSize)
        GrowByBlock(end, m_growthBlock);
    if (n > 0) {
        if (data)
            std::memcpy(m_pBuffer + m_cursor, data, n);
        else
            std::memset(m_pBuffer + m_cursor, 0, n);
        m_cursor += n;
    }
    m_length = m_cursor;
}

void CJXReqBuffer::AddDetailWithLen(const void* data, unsigned int n)
{
    RestoreHeaderIfFreed();
    const unsigned long long end = static_cast<unsigned long long>(m_cursor) + n + 4;
    if (end >= m_bufferSize)
        GrowByBlock(end, m_growthBlock);
    ToWire(n, m_pBuffer + m_cursor);
    m_cursor += 4;
    // Not the virtual call: a derived buffer must see this write once, as one with a length.
    CJXReqBuffer::AddDetail(data, n);
}

bool CJXReqBuffer::SetUIntAt(unsigned int offset, unsigned int value)
{
    if (!m_pBuffer || offset < kHeaderSize || static_cast<unsigned long long>(offset) + 4 > m_length)
        return false;
    ToWire(value, m_pBuffer + offset);
    return true;
}

void CJXReqBuffer::AddDetail(const CJXString& text)
{
    AddDetailWithLen(text.GetBufferPtr(), text.GetLength());
}

void CJXReqBuffer::AddLocal8BitForm(const CJXString& text)
{
    const char* local = text.GetLocal8BitPtr();
    if (!local) {
        const unsigned int zero = 0;
        AddDetail(&zero, 4);
        return;
    }
    AddDetailWithLen(local, static_cast<unsigned int>(std::strlen(local)));
}

void CJXReqBuffer::AddString(const CJXString& text, bool convertCRLFToLF)
{
    if (!convertCRLFToLF) {
        *this += text;
        return;
    }
    const unsigned char* bytes = text.GetBufferPtr();
    const unsigned int n = text.GetLength();
    std::string converted;
    converted.reserve(n);
    for (unsigned int i = 0; i < n; ++i) {
        if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            continue;
        converted.push_back(static_cast<char>(bytes[i]));
    }
    CJXString copy;
    copy.SetFromUTF8WithLength(reinterpret_cast<const unsigned char*>(converted.data()),
                               static_cast<unsigned int>(converted.size()));
    *this += copy;
}

void CJXReqBuffer::AddDetailFromBuffer(const CJXReqBuffer& other)
{
    // The other's own valid bytes, never more than its block holds.
    unsigned int otherLength = other.m_length < other.m_bufferSize ? other.m_length : other.m_bufferSize;
    if (otherLength <= kHeaderSize || !other.m_pBuffer)
        return;
    RestoreHeaderIfFreed();
    const unsigned int n = otherLength - kHeaderSize;
    // Room for the whole block at once, counted from the cursor so that a presized buffer keeps its block.
    const unsigned long long target = static_cast<unsigned long long>(m_cursor) + n + 1;
    if (target > kMaxBlockSize)
        throw std::bad_alloc();
    if (&other == this) {
        // The block may move while growing: copy the details out first.
        std::string copy(reinterpret_cast<const char*>(m_pBuffer + kHeaderSize), n);
        GrowTo(static_cast<unsigned int>(target), true);
        AddDetail(copy.data(), n);
        return;
    }
    GrowTo(static_cast<unsigned int>(target), true);
    AddDetail(other.m_pBuffer + kHeaderSize, n);
}

void CJXReqBuffer::WriteEnumAsInt(const int& value) { *this += value; }

void CJXReqBuffer::AddStringDetail(const CJXString& text)
{
    if (!IsUTF8Encoded())
        AddLocal8BitForm(text);
    else
        AddDetailWithLen(text.GetBufferPtr(), text.GetLength());
}

CJXReqBuffer& CJXReqBuffer::operator+=(const char* text)
{
    if (!text) {
        const unsigned int zero = 0;
        AddDetail(&zero, 4);
        return *this;
    }
    if (IsUTF8Encoded()) {
        AddDetailWithLen(text, static_cast<unsigned int>(std::strlen(text)));
        return *this;
    }
    const CJXString converted(text);
    AddLocal8BitForm(converted);
    return *this;
}

CJXReqBuffer& CJXReqBuffer::operator+=(const std::string& text)
{
    const CJXString converted(text.data(), static_cast<unsigned int>(text.size()));
    AddDetail(converted);
    return *this;
}

CJXReqBuffer& CJXReqBuffer::operator+=(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const int size = utf8.size();
    AddDetailWithLen(utf8.constData(), size > 0 ? static_cast<unsigned int>(size) : 0u);
    return *this;
}

// ---- reading ----

void CJXReqBuffer::ReadPastEnd() const
{
    if (m_strict)
        throw 0;
}

bool CJXReqBuffer::GetDetail(void* target, unsigned int n)
{
    const unsigned long long end = static_cast<unsigned long long>(m_cursor) + n;
    if (end > m_length || (n > 0 && (!m_pBuffer || end > m_bufferSize))) {
        if (target && n > 0)
            std::memset(target, 0, n);
        ReadPastEnd();
        return false;
    }
    if (target && n > 0)
        std::memcpy(target, m_pBuffer + m_cursor, n);
    m_cursor += n;
    return true;
}

bool CJXReqBuffer::GetDetail(CJXString& text)
{
    const unsigned int left = GetBytesLeft();
    if (left < 4) {
        text.Empty();
        ReadPastEnd();
        return false;
    }
    const unsigned int n = FromWire<unsigned int>(m_pBuffer + m_cursor);
    m_cursor += 4;
    if (n > left - 4) {
        // The cursor stays behind the length field; nothing is allocated for the claimed size.
        text.Empty();
        ReadPastEnd();
        return false;
    }
    if (n == 0) {
        text.Empty();
        return true;
    }
    const char* bytes = reinterpret_cast<const char*>(m_pBuffer + m_cursor);
    if (IsUTF8Encoded())
        text.SetFromUTF8WithLength(reinterpret_cast<const unsigned char*>(bytes), n);
    else if (m_strict)
        text.SetFromLatin1(bytes, n);
    else
        text.SetFromLocal8Bit(bytes, n);
    m_cursor += n;
    return true;
}

bool CJXReqBuffer::GetDetail(std::string& text)
{
    CJXString read;
    const bool ok = GetDetail(read);
    text.assign(reinterpret_cast<const char*>(read.GetBufferPtr()));
    return ok;
}

bool CJXReqBuffer::GetDetail(QString& text)
{
    int n = 0;
    if (!GetDetail(&n)) {
        text = QString();
        return false;
    }
    if (n < 1) {
        text = QString();
        return true;
    }
    if (static_cast<unsigned int>(n) > GetBytesLeft()) {
        text = QString();
        ReadPastEnd();
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(m_pBuffer + m_cursor);
    const void* nul = std::memchr(bytes, 0, static_cast<size_t>(n));
    const int used = nul ? static_cast<int>(static_cast<const char*>(nul) - bytes) : n;
    text = QString::fromUtf8(bytes, used);
    m_cursor += static_cast<unsigned int>(n);
    return true;
}

// ---- loading ----

bool CJXReqBuffer::LoadWholeBlock(const CJXBuffer& source)
{
    const unsigned int size = source.GetBufferLength();
    const unsigned char* bytes = source.GetBufferPtr();
    if (size <= 10 || !bytes)
        return false;
    if (&source != this) {
        if (!GrowTo(size, false) || m_bufferSize < size)
            return false;
        std::memcpy(m_pBuffer, bytes, size);
    }
    m_length = size;
    m_cursor = kHeaderSize;
    return true;
}

unsigned int CJXReqBuffer::LoadBufferFromBuffer(const CJXBuffer& source)
{
    if (!LoadWholeBlock(source))
        return 0;
    return m_pBuffer[0] == static_cast<unsigned char>(kFormatVersion) ? m_length : 0;
}

unsigned int CJXReqBuffer::LoadBufferFromBuffer(const CJXReqBuffer& source)
{
    const unsigned int otherLength = source.m_length;
    if (!LoadWholeBlock(source))
        return 0;
    const unsigned int size = m_length;
    m_length = otherLength < size ? otherLength : size;
    if (m_cursor > m_length)
        m_cursor = m_length;
    return m_pBuffer[0] == static_cast<unsigned char>(kFormatVersion) ? size : 0;
}

unsigned int CJXReqBuffer::LoadDetailFromBuffer(const CJXBuffer& source)
{
    unsigned int n = source.GetLength();
    if (n > source.GetBufferLength())
        n = source.GetBufferLength();
    const unsigned char* bytes = source.GetBufferPtr();
    if (!bytes)
        n = 0;
    const unsigned long long target = static_cast<unsigned long long>(n) + kHeaderSize;
    if (target > kMaxBlockSize)
        throw std::bad_alloc();
    const bool hadHeader = m_pBuffer && m_bufferSize >= kHeaderSize;
    if (&source == this) {
        std::string copy(reinterpret_cast<const char*>(bytes), n);
        GrowTo(static_cast<unsigned int>(target), true);
        if (n > 0)
            std::memcpy(m_pBuffer + kHeaderSize, copy.data(), n);
    } else {
        GrowTo(static_cast<unsigned int>(target), true);
        if (n > 0)
            std::memcpy(m_pBuffer + kHeaderSize, bytes, n);
    }
    if (!hadHeader)
        std::memset(m_pBuffer, 0, kHeaderSize);
    m_cursor = kHeaderSize;
    m_length = static_cast<unsigned int>(target);
    return n;
}
