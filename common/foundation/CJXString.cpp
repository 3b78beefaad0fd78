#include "CJXString.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

const unsigned char gbProbableWin1252Char[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

const unsigned char Win1252SpecialChars[128][3] = {
    {0xE2, 0x82, 0xAC}, {0x3F, 0x00, 0x00}, {0xE2, 0x80, 0x9A}, {0xC6, 0x92, 0x00},  // 0x80
    {0xE2, 0x80, 0x9E}, {0xE2, 0x80, 0xA6}, {0xE2, 0x80, 0xA0}, {0xE2, 0x80, 0xA1},  // 0x84
    {0xCB, 0x86, 0x00}, {0xE2, 0x80, 0xB0}, {0xC5, 0xA0, 0x00}, {0xE2, 0x80, 0xB9},  // 0x88
    {0xC5, 0x92, 0x00}, {0x3F, 0x00, 0x00}, {0xC5, 0xBD, 0x00}, {0x3F, 0x00, 0x00},  // 0x8C
    {0x3F, 0x00, 0x00}, {0xE2, 0x80, 0x98}, {0xE2, 0x80, 0x99}, {0xE2, 0x80, 0x9C},  // 0x90
    {0xE2, 0x80, 0x9D}, {0xE2, 0x80, 0xA2}, {0xE2, 0x80, 0x93}, {0xE2, 0x80, 0x94},  // 0x94
    {0xCB, 0x9C, 0x00}, {0xE2, 0x84, 0xA2}, {0xC5, 0xA1, 0x00}, {0xE2, 0x80, 0xBA},  // 0x98
    {0xC5, 0x93, 0x00}, {0x3F, 0x00, 0x00}, {0xC5, 0xBE, 0x00}, {0xC5, 0xB8, 0x00},  // 0x9C
    {0xC2, 0xA0, 0x00}, {0xC2, 0xA1, 0x00}, {0xC2, 0xA2, 0x00}, {0xC2, 0xA3, 0x00},  // 0xA0
    {0xC2, 0xA4, 0x00}, {0xC2, 0xA5, 0x00}, {0xC2, 0xA6, 0x00}, {0xC2, 0xA7, 0x00},  // 0xA4
    {0xC2, 0xA8, 0x00}, {0xC2, 0xA9, 0x00}, {0xC2, 0xAA, 0x00}, {0xC2, 0xAB, 0x00},  // 0xA8
    {0xC2, 0xAC, 0x00}, {0xC2, 0xAD, 0x00}, {0xC2, 0xAE, 0x00}, {0xC2, 0xAF, 0x00},  // 0xAC
    {0xC2, 0xB0, 0x00}, {0xC2, 0xB1, 0x00}, {0xC2, 0xB2, 0x00}, {0xC2, 0xB3, 0x00},  // 0xB0
    {0xC2, 0xB4, 0x00}, {0xC2, 0xB5, 0x00}, {0xC2, 0xB6, 0x00}, {0xC2, 0xB7, 0x00},  // 0xB4
    {0xC2, 0xB8, 0x00}, {0xC2, 0xB9, 0x00}, {0xC2, 0xBA, 0x00}, {0xC2, 0xBB, 0x00},  // 0xB8
    {0xC2, 0xBC, 0x00}, {0xC2, 0xBD, 0x00}, {0xC2, 0xBE, 0x00}, {0xC2, 0xBF, 0x00},  // 0xBC
    {0xC3, 0x80, 0x00}, {0xC3, 0x81, 0x00}, {0xC3, 0x82, 0x00}, {0xC3, 0x83, 0x00},  // 0xC0
    {0xC3, 0x84, 0x00}, {0xC3, 0x85, 0x00}, {0xC3, 0x86, 0x00}, {0xC3, 0x87, 0x00},  // 0xC4
    {0xC3, 0x88, 0x00}, {0xC3, 0x89, 0x00}, {0xC3, 0x8A, 0x00}, {0xC3, 0x8B, 0x00},  // 0xC8
    {0xC3, 0x8C, 0x00}, {0xC3, 0x8D, 0x00}, {0xC3, 0x8E, 0x00}, {0xC3, 0x8F, 0x00},  // 0xCC
    {0xC3, 0x90, 0x00}, {0xC3, 0x91, 0x00}, {0xC3, 0x92, 0x00}, {0xC3, 0x93, 0x00},  // 0xD0
    {0xC3, 0x94, 0x00}, {0xC3, 0x95, 0x00}, {0xC3, 0x96, 0x00}, {0xC3, 0x97, 0x00},  // 0xD4
    {0xC3, 0x98, 0x00}, {0xC3, 0x99, 0x00}, {0xC3, 0x9A, 0x00}, {0xC3, 0x9B, 0x00},  // 0xD8
    {0xC3, 0x9C, 0x00}, {0xC3, 0x9D, 0x00}, {0xC3, 0x9E, 0x00}, {0xC3, 0x9F, 0x00},  // 0xDC
    {0xC3, 0xA0, 0x00}, {0xC3, 0xA1, 0x00}, {0xC3, 0xA2, 0x00}, {0xC3, 0xA3, 0x00},  // 0xE0
    {0xC3, 0xA4, 0x00}, {0xC3, 0xA5, 0x00}, {0xC3, 0xA6, 0x00}, {0xC3, 0xA7, 0x00},  // 0xE4
    {0xC3, 0xA8, 0x00}, {0xC3, 0xA9, 0x00}, {0xC3, 0xAA, 0x00}, {0xC3, 0xAB, 0x00},  // 0xE8
    {0xC3, 0xAC, 0x00}, {0xC3, 0xAD, 0x00}, {0xC3, 0xAE, 0x00}, {0xC3, 0xAF, 0x00},  // 0xEC
    {0xC3, 0xB0, 0x00}, {0xC3, 0xB1, 0x00}, {0xC3, 0xB2, 0x00}, {0xC3, 0xB3, 0x00},  // 0xF0
    {0xC3, 0xB4, 0x00}, {0xC3, 0xB5, 0x00}, {0xC3, 0xB6, 0x00}, {0xC3, 0xB7, 0x00},  // 0xF4
    {0xC3, 0xB8, 0x00}, {0xC3, 0xB9, 0x00}, {0xC3, 0xBA, 0x00}, {0xC3, 0xBB, 0x00},  // 0xF8
    {0xC3, 0xBC, 0x00}, {0xC3, 0xBD, 0x00}, {0xC3, 0xBE, 0x00}, {0xC3, 0xBF, 0x00},  // 0xFC
};

const char trailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5,
};

const unsigned int offsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                         0x03C82080u, 0xFA082080u, 0x82082080u};

const CJXString CJXString::kEmptyString;

namespace {

const unsigned char kNoText[1] = {0};

inline bool IsContinuation(unsigned char b)
{
    return b >= 0x80 && b <= 0xBF;
}

// Sizes beyond the 32-bit length of a string cannot be held.
inline unsigned int CheckedSize(uint64_t n)
{
    if (n > 0xFFFFFFFFull)
        throw std::bad_alloc();
    return static_cast<unsigned int>(n);
}

inline unsigned int BoundedStrlen(const char* text, unsigned int n)
{
    return static_cast<unsigned int>(strnlen(text, n));
}

inline unsigned int Strlen32(const char* text)
{
    return CheckedSize(std::strlen(text));
}

void PutUTF8(std::string& out, unsigned int cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point of a legal sequence of len bytes.
unsigned int DecodeSequence(const unsigned char* s, unsigned int len)
{
    unsigned int cp = 0;
    for (unsigned int i = 0; i < len; ++i) {
        cp += s[i];
        if (i + 1 < len)
            cp <<= 6;
    }
    return cp - offsetsFromUTF8[len - 1];
}

} // namespace

// ---------------------------------------------------------------- construction

CJXString::CJXString() : CJXBuffer(), m_length(0), m_flags(0), m_pCache(nullptr) {}

CJXString::CJXString(const char* text) : CJXString()
{
    if (text)
        SetFromUndeclared(text, Strlen32(text));
}

CJXString::CJXString(const char* text, unsigned int n) : CJXString()
{
    if (text)
        SetFromUndeclared(text, n);
}

CJXString::CJXString(ConstructorType type, const char* text, unsigned int n) : CJXString()
{
    if (!text)
        return;
    if (n == 0xFFFFFFFFu)
        n = Strlen32(text);
    switch (type) {
    case kFromLatin1:
        SetFromLatin1(text, n);
        break;
    case kFromUTF8:
    case kFromUTF8Alias:
        SetFromUTF8(reinterpret_cast<const unsigned char*>(text), n);
        break;
    case kFromLocal8Bit:
        SetFromLocal8Bit(text, n);
        break;
    case kFromWindows1252:
        SetFromWindows1252(text, n);
        break;
    default:
        break;
    }
}

CJXString::CJXString(const CJXString& other) : CJXString()
{
    if (!other.m_pBuffer)
        return;
    GrowTo(CheckedSize(uint64_t(other.m_length) + 1), false);
    if (other.m_length)
        std::memcpy(m_pBuffer, other.m_pBuffer, other.m_length);
    m_pBuffer[other.m_length] = 0;
    m_length = other.m_length;
}

CJXString::CJXString(CJXString&& other) noexcept : CJXString()
{
    StealCJXStringFromCJXString(other);
}

CJXString::CJXString(char c) : CJXString()
{
    CJXBuffer::ReAlloc(2);
    m_pBuffer[0] = static_cast<unsigned char>(c);
    m_pBuffer[1] = 0;
    m_length = c ? 1 : 0;
}

CJXString::~CJXString()
{
    delete m_pCache;
}

CJXString CJXString::fromLatin1(const char* text, unsigned int n)
{
    return CJXString(kFromLatin1, text, n);
}

CJXString CJXString::fromUTF8(const char* text, unsigned int n)
{
    return CJXString(kFromUTF8, text, n);
}

CJXString CJXString::fromLocal8Bit(const char* text, unsigned int n)
{
    return CJXString(kFromLocal8Bit, text, n);
}

// ---------------------------------------------------------------- buffer operations

unsigned int CJXString::GetLength() const { return m_length; }
unsigned int CJXString::GetBufferLength() const { return CJXBuffer::GetBufferLength(); }

const unsigned char* CJXString::GetBufferPtr() const
{
    return m_pBuffer ? m_pBuffer : kNoText;
}

unsigned char* CJXString::GetNonConstBufferPtr() { return m_pBuffer; }
bool CJXString::ReAlloc(unsigned int n)
{
    const bool hadBlock = m_pBuffer != nullptr;
    const bool hasBlock = CJXBuffer::ReAlloc(n);
    // Called through the buffer, the block may shrink under the text or come without a terminator.
    if (!m_pBuffer) {
        if (m_length) {
            DiscardCache();
            m_length = 0;
        }
    } else if (m_length >= m_bufferSize) {
        DiscardCache();
        m_length = m_bufferSize - 1;
        m_pBuffer[m_length] = 0;
    } else if (!hadBlock) {
        m_pBuffer[m_length] = 0;
    }
    return hasBlock;
}
void CJXString::ClearBuffer() { Empty(1); }
void CJXString::FreeBuffer() { CJXBuffer::FreeBuffer(); }
bool CJXString::GrowTo(unsigned int n, bool keep) { return CJXBuffer::GrowTo(n, keep); }
bool CJXString::Alloc(unsigned int n) { return CJXBuffer::Alloc(n); }

// ---------------------------------------------------------------- cache

void CJXString::DropCache() const
{
    m_flags &= static_cast<unsigned short>(~kCacheMask);
    delete m_pCache;
    m_pCache = nullptr;
}

CJXBuffer* CJXString::CacheBuffer(unsigned short form, unsigned int size) const
{
    if (!m_pCache)
        m_pCache = new CJXBuffer();
    m_flags = static_cast<unsigned short>((m_flags & ~kCacheMask) | form);
    m_pCache->GrowTo(size, false);
    return m_pCache;
}

// ---------------------------------------------------------------- setting

void CJXString::SetResult(const std::string& bytes)
{
    const unsigned int n = BoundedStrlen(bytes.data(), CheckedSize(bytes.size()));
    GrowTo(CheckedSize(uint64_t(n) + 1), false);
    if (n)
        std::memcpy(m_pBuffer, bytes.data(), n);
    m_pBuffer[n] = 0;
    m_length = n;
}

void CJXString::SetFromUndeclared(const char* text, unsigned int n)
{
    DiscardCache();
    if (!text) {
        m_length = 0;
        CJXBuffer::ClearBuffer();
        return;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    if (IsLegalUTF8String(bytes, n))
        SetFromUTF8WithLength(bytes, n);
    else if (IsProbableWindows1252String(text, n))
        SetFromWindows1252(text, n);
    else
        SetFromLatin1(text, n);
}

CJXString& CJXString::operator=(const char* text)
{
    SetFromUndeclared(text, text ? Strlen32(text) : 0);
    return *this;
}

CJXString& CJXString::operator=(const unsigned char* text)
{
    SetFromUTF8(text);
    return *this;
}

CJXString& CJXString::operator=(const unsigned short* units)
{
    SetFromUCS2(units);
    return *this;
}

CJXString& CJXString::operator=(const CJXString& other)
{
    if (&other == this)
        return *this;
    if (other.m_length == 0 || !other.m_pBuffer)
        Empty(1);
    else
        SetFromUTF8(other.m_pBuffer, other.m_length);
    return *this;
}

CJXString& CJXString::operator=(CJXString&& other) noexcept
{
    if (&other == this)
        return *this;
    FreeString();
    StealCJXStringFromCJXString(other);
    return *this;
}

void CJXString::Initialize(const char* text, unsigned int n) { SetFromUndeclared(text, n); }

void CJXString::InitializeFromUTF8(const char* text, unsigned int n)
{
    SetFromUTF8(reinterpret_cast<const unsigned char*>(text), n);
}

void CJXString::InitializeFromLatin1(const char* text, unsigned int n) { SetFromLatin1(text, n); }
void CJXString::InitializeFromWindows1252(const char* text, unsigned int n) { SetFromWindows1252(text, n); }
void CJXString::InitializeFromLocal8Bit(const char* text, unsigned int n) { SetFromLocal8Bit(text, n); }

void CJXString::SetFromUTF8(const unsigned char* text)
{
    SetFromUTF8WithLength(text, text ? Strlen32(reinterpret_cast<const char*>(text)) : 0);
}

void CJXString::SetFromUTF8(const unsigned char* text, unsigned int n)
{
    SetFromUTF8WithLength(text, text ? BoundedStrlen(reinterpret_cast<const char*>(text), n) : 0);
}

void CJXString::SetFromUTF8WithLength(const unsigned char* text, unsigned int n)
{
    DiscardCache();
    if (!text || text[0] == 0) {
        m_length = 0;
        CJXBuffer::ClearBuffer();
        return;
    }
    const unsigned int need = CheckedSize(uint64_t(n) + 1);
    if (Overlaps(text)) {
        // The source lies in this block: a reallocation would move it.
        const std::string copy(reinterpret_cast<const char*>(text), n);
        GrowTo(need, true);
        std::memcpy(m_pBuffer, copy.data(), n);
    } else {
        GrowTo(need, false);
        std::memcpy(m_pBuffer, text, n);
    }
    m_pBuffer[n] = 0;
    m_length = n;
}

void CJXString::SetFromLatin1(const char* text)
{
    SetFromLatin1(text, text ? Strlen32(text) : 0);
}

void CJXString::SetFromLatin1(const char* text, unsigned int n)
{
    DiscardCache();
    if (!text) {
        Empty(1);
        return;
    }
    std::string out;
    out.reserve(size_t(n) + 5);
    for (unsigned int i = 0; i < n && text[i]; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    SetResult(out);
}

void CJXString::SetFromWindows1252(const char* text)
{
    SetFromWindows1252(text, text ? Strlen32(text) : 0);
}

void CJXString::SetFromWindows1252(const char* text, unsigned int n)
{
    DiscardCache();
    if (!text) {
        Empty(1);
        return;
    }
    std::string out;
    out.reserve(size_t(n) + 5);
    for (unsigned int i = 0; i < n && text[i]; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        const unsigned char* entry = Win1252SpecialChars[b - 0x80];
        const unsigned int len = entry[0] < 0xC0 ? 1 : (entry[0] < 0xE0 ? 2 : 3);
        out.append(reinterpret_cast<const char*>(entry), len);
    }
    SetResult(out);
}

void CJXString::SetFromLocal8Bit(const char* text)
{
    SetFromLocal8Bit(text, text ? Strlen32(text) : 0);
}

void CJXString::SetFromLocal8Bit(const char* text, unsigned int n)
{
    if (!text || n == 0) {
        Empty(1);
        return;
    }
    std::vector<unsigned int> points;
    points.reserve(size_t(n) + 1);
    std::mbtowc(nullptr, nullptr, 0);
    unsigned int i = 0;
    while (i < n && text[i]) {
        wchar_t wc = 0;
        const int used = std::mbtowc(&wc, text + i, std::min<unsigned int>(5, n - i));
        if (used < 0) {
            std::mbtowc(nullptr, nullptr, 0);
            points.push_back('@');
            ++i;
        } else if (used == 0) {
            break;
        } else {
            points.push_back(static_cast<unsigned int>(wc));
            i += static_cast<unsigned int>(used);
        }
    }
    points.push_back(0);
    SetFromUTF32(points.data(), static_cast<unsigned int>(points.size() - 1));
}

void CJXString::SetFromUCS2(const unsigned short* units)
{
    if (!units) {
        SetFromUCS2(nullptr, 0, false);
        return;
    }
    unsigned int count = 0;
    while (units[count])
        count = CheckedSize(uint64_t(count) + 1);
    SetFromUCS2(units, count, false);
}

void CJXString::SetFromUCS2(const unsigned short* units, unsigned int count, bool swapBytes)
{
    DiscardCache();
    if (!units) {
        Empty(1);
        return;
    }
    auto unitAt = [&](unsigned int i) -> unsigned int {
        const unsigned int u = units[i];
        return swapBytes ? (((u & 0xFF) << 8) | (u >> 8)) : u;
    };
    std::string out;
    out.reserve(size_t(count) * 2 + 2);
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int u = unitAt(i);
        if (u == 0)
            break;
        if (u >= 0xDC00 && u <= 0xDFFF)
            break;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= count)
                break;
            const unsigned int low = unitAt(i + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                break;
            PutUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            ++i;
            continue;
        }
        PutUTF8(out, u);
    }
    SetResult(out);
}

void CJXString::SetFromUTF32(const unsigned int* units)
{
    if (!units) {
        SetFromUTF32(nullptr, 0);
        return;
    }
    unsigned int count = 0;
    while (units[count])
        count = CheckedSize(uint64_t(count) + 1);
    SetFromUTF32(units, count);
}

void CJXString::SetFromUTF32(const unsigned int* units, unsigned int count)
{
    DiscardCache();
    if (!units) {
        Empty(1);
        return;
    }
    std::string out;
    out.reserve(size_t(count) * 2);
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int cp = units[i];
        if (cp == 0)
            break;
        if (cp >= 0xD800 && cp <= 0xDFFF)
            break;
        PutUTF8(out, cp > 0x10FFFF ? 0xFFFD : cp);
    }
    SetResult(out);
}

void CJXString::StealCJXStringFromCJXString(CJXString& other)
{
    if (&other == this)
        return;
    CJXBuffer::FreeBuffer();
    delete m_pCache;
    m_pBuffer = other.m_pBuffer;
    m_bufferSize = other.m_bufferSize;
    m_pCache = other.m_pCache;
    m_flags = other.m_flags;
    m_length = other.m_length;
    other.m_pBuffer = nullptr;
    other.m_bufferSize = 0;
    other.m_pCache = nullptr;
    other.m_flags = 0;
    other.m_length = 0;
}

void CJXString::StealCJXStringFromCJXBuffer(CJXBuffer& buffer)
{
    if (&buffer == this)
        return;
    DiscardCache();
    m_flags = 0;
    CJXBuffer::FreeBuffer();
    m_length = 0;
    unsigned char* block = buffer.GetNonConstBufferPtr();
    const unsigned int size = block ? buffer.GetBufferLength() : 0;
    buffer.SetBuffer(nullptr, 0);
    if (CJXString* asString = dynamic_cast<CJXString*>(&buffer)) {
        asString->DiscardCache();
        asString->m_length = 0;
    }
    if (!block)
        return;
    if (size == 0) {
        // An adopted block of stated size 0 still belongs to us now.
        dealloc_buff(block);
        return;
    }
    m_pBuffer = block;
    m_bufferSize = size;
    TakeLengthFromBlock();
}

void CJXString::TakeLengthFromBlock()
{
    m_length = 0;
    if (!m_pBuffer || m_bufferSize == 0)
        return;
    const void* nul = std::memchr(m_pBuffer, 0, m_bufferSize);
    if (nul) {
        m_length = static_cast<unsigned int>(static_cast<const unsigned char*>(nul) - m_pBuffer);
    } else {
        const unsigned int size = m_bufferSize;
        CJXBuffer::ReAlloc(CheckedSize(uint64_t(size) + 1));
        m_pBuffer[size] = 0;
        m_length = size;
    }
}

void CJXString::BlockReplaced()
{
    DiscardCache();
    TakeLengthFromBlock();
}

// ---------------------------------------------------------------- appending

void CJXString::AppendBytes(const unsigned char* bytes, unsigned int n)
{
    DiscardCache();
    if (n == 0)
        return;
    const unsigned int need = CheckedSize(uint64_t(m_length) + n + 1);
    if (Overlaps(bytes)) {
        const std::string copy(reinterpret_cast<const char*>(bytes), n);
        GrowTo(need, true);
        std::memcpy(m_pBuffer + m_length, copy.data(), n);
    } else {
        GrowTo(need, true);
        std::memcpy(m_pBuffer + m_length, bytes, n);
    }
    m_length += n;
    m_pBuffer[m_length] = 0;
}

void CJXString::Append(const char* text)
{
    if (!text || !text[0])
        return;
    const unsigned int n = Strlen32(text);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    if (IsLegalUTF8String(bytes, n))
        AppendUTF8(bytes);
    else if (IsProbableWindows1252String(text, n))
        AppendWindows1252(text);
    else
        AppendLatin1(text);
}

CJXString& CJXString::operator+=(const char* text)
{
    Append(text);
    return *this;
}

void CJXString::AppendUTF8(const unsigned char* text)
{
    if (!text || !text[0])
        return;
    AppendBytes(text, Strlen32(reinterpret_cast<const char*>(text)));
}

CJXString& CJXString::operator+=(const unsigned char* text)
{
    AppendUTF8(text);
    return *this;
}

void CJXString::AppendRawBytes(const char* bytes, int n)
{
    if (n < 1 || !bytes || !bytes[0])
        return;
    AppendBytes(reinterpret_cast<const unsigned char*>(bytes), static_cast<unsigned int>(n));
}

void CJXString::AppendLatin1(const char* text)
{
    if (!text || !text[0])
        return;
    CJXString converted;
    converted.SetFromLatin1(text);
    Append(converted);
}

void CJXString::AppendWindows1252(const char* text)
{
    if (!text || !text[0])
        return;
    CJXString converted;
    converted.SetFromWindows1252(text);
    Append(converted);
}

void CJXString::AppendLocal8Bit(const char* text)
{
    if (!text || !text[0])
        return;
    CJXString converted;
    converted.SetFromLocal8Bit(text);
    Append(converted);
}

void CJXString::AppendUCS2(const unsigned short* units)
{
    if (!units || !units[0])
        return;
    CJXString converted;
    converted.SetFromUCS2(units);
    Append(converted);
}

CJXString& CJXString::operator+=(const unsigned short* units)
{
    AppendUCS2(units);
    return *this;
}

void CJXString::AppendUCS2(unsigned short unit)
{
    CJXString converted;
    converted.SetFromUCS2(&unit, 1, false);
    Append(converted);
}

void CJXString::Append(const CJXString& other)
{
    if (!other.m_pBuffer || other.m_length == 0)
        return;
    AppendBytes(other.m_pBuffer, BoundedStrlen(reinterpret_cast<const char*>(other.m_pBuffer), other.m_length));
}

void CJXString::Append(const CJXString* other)
{
    if (other)
        Append(*other);
}

CJXString& CJXString::operator+=(const CJXString& other)
{
    Append(other);
    return *this;
}

CJXString& CJXString::operator+=(const CJXString* other)
{
    Append(other);
    return *this;
}

void CJXString::Append(char c)
{
    if (c == 0)
        return;
    const unsigned char byte = static_cast<unsigned char>(c);
    AppendBytes(&byte, 1);
}

CJXString& CJXString::operator+=(char c)
{
    Append(c);
    return *this;
}

void CJXString::AppendMultiple(char c, int count)
{
    // A NUL would end the text inside its own length.
    if (count < 1 || c == 0)
        return;
    DiscardCache();
    const unsigned int n = static_cast<unsigned int>(count);
    GrowTo(CheckedSize(uint64_t(m_length) + n + 1), true);
    std::memset(m_pBuffer + m_length, static_cast<unsigned char>(c), n);
    m_length += n;
    m_pBuffer[m_length] = 0;
}

// ---------------------------------------------------------------- inserting

void CJXString::InsertBytes(const unsigned char* text, unsigned int pos, bool toCharStart)
{
    if (!text || !text[0])
        return;
    const unsigned int n = Strlen32(reinterpret_cast<const char*>(text));
    if (pos >= m_length) {
        AppendBytes(text, n);
        return;
    }
    if (toCharStart) {
        while (pos < m_length && IsContinuation(m_pBuffer[pos]))
            ++pos;
        if (pos >= m_length) {
            AppendBytes(text, n);
            return;
        }
    }
    DiscardCache();
    const std::string copy(reinterpret_cast<const char*>(text), n);
    GrowTo(CheckedSize(uint64_t(m_length) + n + 1), true);
    std::memmove(m_pBuffer + pos + n, m_pBuffer + pos, m_length - pos);
    std::memcpy(m_pBuffer + pos, copy.data(), n);
    m_length += n;
    m_pBuffer[m_length] = 0;
}

void CJXString::InsertUTF8(const unsigned char* text, unsigned int pos) { InsertBytes(text, pos, true); }
void CJXString::InsertRaw(const unsigned char* text, unsigned int pos) { InsertBytes(text, pos, false); }

void CJXString::Insert(const CJXString& other, unsigned int pos)
{
    if (!other.m_pBuffer || other.m_length == 0)
        return;
    InsertUTF8(other.m_pBuffer, pos);
}

void CJXString::Insert(const CJXString* other, unsigned int pos)
{
    if (other)
        Insert(*other, pos);
}

void CJXString::Insert(char c, unsigned int pos)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(c), 0};
    InsertUTF8(bytes, pos);
}

void CJXString::Insert(const char* text, unsigned int pos)
{
    if (!text || !text[0])
        return;
    const unsigned int n = Strlen32(text);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    if (IsLegalUTF8String(bytes, n))
        InsertUTF8(bytes, pos);
    else if (IsProbableWindows1252String(text, n))
        InsertWindows1252(text, pos);
    else
        InsertLatin1(text, pos);
}

void CJXString::InsertLatin1(const char* text, unsigned int pos)
{
    CJXString converted;
    converted.SetFromLatin1(text);
    Insert(converted, pos);
}

void CJXString::InsertWindows1252(const char* text, unsigned int pos)
{
    CJXString converted;
    converted.SetFromWindows1252(text);
    Insert(converted, pos);
}

void CJXString::InsertLocal8Bit(const char* text, unsigned int pos)
{
    CJXString converted;
    converted.SetFromLocal8Bit(text);
    Insert(converted, pos);
}

void CJXString::InsertUCS2(const unsigned short* units, unsigned int pos)
{
    CJXString converted;
    converted.SetFromUCS2(units);
    Insert(converted, pos);
}

// ---------------------------------------------------------------- storage

void CJXString::Empty(unsigned int n)
{
    DiscardCache();
    m_length = 0;
    GrowTo(n, false);
    CJXBuffer::ClearBuffer();
}

void CJXString::FreeString()
{
    DiscardCache();
    m_length = 0;
    CJXBuffer::FreeBuffer();
}

void CJXString::CopyFrom(const CJXString* source)
{
    if (source == this)
        return;
    DiscardCache();
    if (!source) {
        FreeString();
        return;
    }
    if (!source->m_pBuffer) {
        m_length = 0;
        CJXBuffer::ClearBuffer();
        return;
    }
    const unsigned int size = source->GetBufferLength();
    GrowTo(size, false);
    std::memcpy(m_pBuffer, source->m_pBuffer, size);
    m_length = source->m_length;
}

unsigned int CJXString::GetCharLength() const
{
    return CalculateCharLength(m_pBuffer);
}

char CJXString::operator[](int index) const
{
    if (index < 0 || !m_pBuffer || static_cast<unsigned int>(index) > m_length)
        return 0;
    return static_cast<char>(m_pBuffer[index]);
}

char CJXString::operator[](unsigned int index) const
{
    if (!m_pBuffer || index > m_length)
        return 0;
    return static_cast<char>(m_pBuffer[index]);
}

char CJXString::operator[](short index) const
{
    return (*this)[static_cast<int>(index)];
}

std::ostream& operator<<(std::ostream& out, const CJXString& text)
{
    const char* bytes = reinterpret_cast<const char*>(text.GetBufferPtr());
    out.write(bytes, static_cast<std::streamsize>(std::strlen(bytes)));
    return out;
}

// ---------------------------------------------------------------- converted forms

const char* CJXString::GetLatin1Ptr() const
{
    // A lone lead byte counts as a character too, so the bytes themselves are checked.
    bool ascii = true;
    for (unsigned int i = 0; i < m_length && ascii; ++i)
        ascii = m_pBuffer[i] < 0x80;
    if (ascii)
        return reinterpret_cast<const char*>(GetBufferPtr());
    if ((m_flags & kCacheLatin1) && m_pCache)
        return reinterpret_cast<const char*>(m_pCache->GetBufferPtr());
    unsigned char* out = CacheBuffer(kCacheLatin1, m_length + 1)->GetNonConstBufferPtr();
    unsigned int o = 0;
    for (unsigned int i = 0; i < m_length; ++i) {
        const unsigned char b = m_pBuffer[i];
        if (b < 0x80) {
            out[o++] = b;
        } else if (b == 0xC2 || b == 0xC3) {
            if (i + 1 >= m_length) {
                out[o++] = '?';
            } else {
                out[o++] = static_cast<unsigned char>(((b << 6) | (m_pBuffer[i + 1] & 0x3F)) & 0xFF);
                ++i;
            }
        } else {
            out[o++] = '?';
        }
    }
    out[o] = 0;
    return reinterpret_cast<const char*>(out);
}

const unsigned short* CJXString::GetUCS2Ptr() const
{
    if ((m_flags & kCacheUCS2) && m_pCache)
        return reinterpret_cast<const unsigned short*>(m_pCache->GetBufferPtr());
    const unsigned int capacity = m_length + 1;  // in units
    unsigned short* out = reinterpret_cast<unsigned short*>(
        CacheBuffer(kCacheUCS2, CheckedSize(uint64_t(capacity) * 2))->GetNonConstBufferPtr());
    unsigned int o = 0;
    unsigned int i = 0;
    while (i < m_length && o + 1 < capacity) {
        const unsigned int len = static_cast<unsigned int>(trailingBytesForUTF8[m_pBuffer[i]]) + 1;
        if (len > m_length - i || !IsLegalUTF8Sequence(m_pBuffer + i, len))
            break;
        const unsigned int cp = DecodeSequence(m_pBuffer + i, len);
        if (cp >= 0x10000) {
            if (o + 2 >= capacity)
                break;
            const unsigned int v = cp - 0x10000;
            out[o++] = static_cast<unsigned short>(0xD800 + (v >> 10));
            out[o++] = static_cast<unsigned short>(0xDC00 + (v & 0x3FF));
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            out[o++] = 0xFFFD;
        } else {
            out[o++] = static_cast<unsigned short>(cp);
        }
        i += len;
    }
    out[o] = 0;
    return out;
}

const unsigned short* CJXString::GetUCS2Ptr()
{
    return static_cast<const CJXString*>(this)->GetUCS2Ptr();
}

const unsigned int* CJXString::GetUTF32Ptr() const
{
    if ((m_flags & kCacheUTF32) && m_pCache)
        return reinterpret_cast<const unsigned int*>(m_pCache->GetBufferPtr());
    unsigned int* out = reinterpret_cast<unsigned int*>(
        CacheBuffer(kCacheUTF32, CheckedSize((uint64_t(m_length) + 1) * 4))->GetNonConstBufferPtr());
    unsigned int o = 0;
    unsigned int i = 0;
    while (i < m_length) {
        const unsigned int len = static_cast<unsigned int>(trailingBytesForUTF8[m_pBuffer[i]]) + 1;
        if (len > m_length - i || !IsLegalUTF8Sequence(m_pBuffer + i, len))
            break;
        const unsigned int cp = DecodeSequence(m_pBuffer + i, len);
        out[o++] = ((cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0x110000) ? 0xFFFD : cp;
        i += len;
    }
    out[o] = 0;
    return out;
}

const char* CJXString::GetLocal8BitPtr() const
{
    if ((m_flags & kCacheLocal8Bit) && m_pCache)
        return reinterpret_cast<const char*>(m_pCache->GetBufferPtr());
    const unsigned int* utf32 = GetUTF32Ptr();
    std::vector<unsigned int> points;
    for (const unsigned int* p = utf32; *p; ++p)
        points.push_back(*p);
    CJXBuffer* cache = CacheBuffer(kCacheLocal8Bit, CheckedSize(uint64_t(m_length) + 6));
    unsigned int o = 0;
    std::wctomb(nullptr, 0);
    for (unsigned int cp : points) {
        if (cache->GetBufferLength() - o < 6)
            cache->ReAlloc(CheckedSize(uint64_t(cache->GetBufferLength()) + 10));
        char bytes[MB_LEN_MAX];
        const int n = std::wctomb(bytes, static_cast<wchar_t>(cp));
        if (n <= 0 || n > static_cast<int>(cache->GetBufferLength() - o - 1)) {
            std::wctomb(nullptr, 0);
            cache->GetNonConstBufferPtr()[o++] = '@';
        } else {
            std::memcpy(cache->GetNonConstBufferPtr() + o, bytes, static_cast<size_t>(n));
            o += static_cast<unsigned int>(n);
        }
    }
    cache->GetNonConstBufferPtr()[o] = 0;
    return reinterpret_cast<const char*>(cache->GetBufferPtr());
}

// ---------------------------------------------------------------- lengths and positions

unsigned int CJXString::CalculateCharLength(const unsigned char* text)
{
    unsigned int bytes = 0;
    unsigned int chars = 0;
    CalculateByteAndCharLengths(text, bytes, chars);
    return chars;
}

void CJXString::CalculateByteAndCharLengths(const unsigned char* text, unsigned int& bytes, unsigned int& chars)
{
    bytes = 0;
    chars = 0;
    if (!text)
        return;
    for (const unsigned char* p = text; *p; ++p) {
        ++bytes;
        if (!IsContinuation(*p))
            ++chars;
    }
}

unsigned int CJXString::CalculateByteIndexForCharIndex(const unsigned char* text, const unsigned int& charIndex)
{
    if (!text)
        return 0;
    unsigned int chars = 0;
    unsigned int i = 0;
    for (; text[i]; ++i) {
        if (!IsContinuation(text[i])) {
            if (chars == charIndex)
                break;
            ++chars;
        }
    }
    return i;
}

int CJXString::CalculateCharIndexForByteIndex(const unsigned char* text, const unsigned int& byteIndex)
{
    if (!text)
        return -1;
    unsigned int pos = 0;
    int chars = 0;
    while (pos < byteIndex && text[pos]) {
        const unsigned char lead = text[pos];
        unsigned int step;
        if (lead < 0x80)
            step = 1;
        else if (lead < 0xC0)
            step = 0;  // a stray continuation byte goes with those that follow it
        else if (lead < 0xE0)
            step = 2;
        else if (lead < 0xF0)
            step = 3;
        else
            step = 4;
        ++pos;
        if (step == 0) {
            while (text[pos] && IsContinuation(text[pos]))
                ++pos;
        } else {
            for (unsigned int k = 1; k < step && text[pos]; ++k)
                ++pos;
        }
        ++chars;
    }
    if (pos == byteIndex && text[pos])
        return chars;
    return -1;
}

void CJXString::CorrectRangeForMultibyte(unsigned int& start, unsigned int& count) const
{
    const unsigned int len = m_length;
    if (start > len)
        return;
    if (count == 0 || count > len - start)
        count = len - start;
    if (!m_pBuffer)
        return;
    while (start < len && IsContinuation(m_pBuffer[start]))
        ++start;
    if (count > len - start)
        count = len - start;
    while (start + count < len && IsContinuation(m_pBuffer[start + count]))
        ++count;
}

bool CJXString::IsLegalUTF8Sequence(const unsigned char* bytes, unsigned int length)
{
    if (!bytes || length < 1 || length > 4)
        return false;
    if (static_cast<unsigned int>(trailingBytesForUTF8[bytes[0]]) + 1 != length)
        return false;
    const unsigned char lead = bytes[0];
    if (length == 1)
        return lead < 0x80;
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    for (unsigned int i = 2; i < length; ++i)
        if (!IsContinuation(bytes[i]))
            return false;
    const unsigned char second = bytes[1];
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return IsContinuation(second);
    }
}

bool CJXString::IsLegalUTF8String(const unsigned char* text)
{
    if (!text)
        return false;
    return IsLegalUTF8String(text, Strlen32(reinterpret_cast<const char*>(text)));
}

bool CJXString::IsLegalUTF8String(const unsigned char* text, unsigned int n)
{
    if (!text)
        return false;
    unsigned int i = 0;
    while (i < n) {
        const unsigned int len = static_cast<unsigned int>(trailingBytesForUTF8[text[i]]) + 1;
        if (len > n - i || !IsLegalUTF8Sequence(text + i, len))
            return false;
        i += len;
    }
    return true;
}

bool CJXString::IsProbableWindows1252String(const char* text)
{
    if (!text)
        return false;
    return IsProbableWindows1252String(text, Strlen32(text));
}

bool CJXString::IsProbableWindows1252String(const char* text, unsigned int n)
{
    if (!text)
        return false;
    for (unsigned int i = 0; i < n && text[i]; ++i)
        if (gbProbableWin1252Char[static_cast<unsigned char>(text[i])])
            return true;
    return false;
}

int CJXString::UTF8CharToUCS2Char(const unsigned char* bytes, unsigned int available, unsigned short* out)
{
    if (!bytes || !out)
        return -1;
    if (available == 0) {
        *out = 0xFFFD;
        return -1;
    }
    const unsigned int len = static_cast<unsigned int>(trailingBytesForUTF8[bytes[0]]) + 1;
    if (len > available || !IsLegalUTF8Sequence(bytes, len)) {
        *out = 0xFFFD;
        return -1;
    }
    const unsigned int cp = DecodeSequence(bytes, len);
    *out = (cp >= 0x10000 || (cp >= 0xD800 && cp <= 0xDFFF)) ? 0xFFFD : static_cast<unsigned short>(cp);
    return static_cast<int>(len);
}

// ---------------------------------------------------------------- scanning

void CJXString::ScanFrom(const char* text, bool toEndOfLine, ConstructorType type)
{
    DiscardCache();
    m_length = 0;
    CJXBuffer::ClearBuffer();
    if (!text || !text[0])
        return;
    while (*text == ' ')
        ++text;
    unsigned int n = 0;
    while (text[n] && text[n] != '\n' && (toEndOfLine || text[n] != ' '))
        n = CheckedSize(uint64_t(n) + 1);
    const std::string taken(text, n);
    switch (type) {
    case kFromLatin1:
        SetFromLatin1(taken.c_str(), n);
        break;
    case kFromUTF8:
        SetFromUTF8(reinterpret_cast<const unsigned char*>(taken.c_str()), n);
        break;
    case kFromLocal8Bit:
        SetFromLocal8Bit(taken.c_str(), n);
        break;
    case kFromWindows1252:
        SetFromWindows1252(taken.c_str(), n);
        break;
    default:
        SetFromUndeclared(taken.c_str(), n);
        break;
    }
}

// ---------------------------------------------------------------- growing string

CJXGrowString::CJXGrowString() : CJXString(), m_growthMargin(512) {}

CJXGrowString::CJXGrowString(ConstructorType type, const char* text, unsigned int n)
    : CJXString(type, text, n), m_growthMargin(512)
{
}

CJXGrowString::CJXGrowString(const CJXString& other) : CJXString(other), m_growthMargin(512) {}

CJXGrowString::CJXGrowString(const CJXGrowString& other)
    : CJXString(static_cast<const CJXString&>(other)), m_growthMargin(other.m_growthMargin)
{
}

CJXGrowString::CJXGrowString(CJXGrowString&& other) noexcept
    : CJXString(static_cast<CJXString&&>(other)), m_growthMargin(other.m_growthMargin)
{
}

CJXGrowString& CJXGrowString::operator=(const CJXGrowString& other)
{
    if (&other == this)
        return *this;
    if (!other.m_pBuffer) {
        Empty(1);
        return *this;
    }
    DiscardCache();
    GrowTo(CheckedSize(uint64_t(other.m_length) + 1), false);
    if (other.m_length)
        std::memcpy(m_pBuffer, other.m_pBuffer, other.m_length);
    m_pBuffer[other.m_length] = 0;
    m_length = other.m_length;
    return *this;
}

bool CJXGrowString::GrowTo(unsigned int n, bool keep)
{
    if (m_bufferSize >= n)
        return true;
    const uint64_t wanted = uint64_t(n) + m_growthMargin;
    return CJXBuffer::GrowTo(wanted > 0xFFFFFFFFull ? n : static_cast<unsigned int>(wanted), keep);
}
