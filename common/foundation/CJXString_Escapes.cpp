#include "CJXString.h"
#include "JXBase64.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* Text(const CJXString& s) { return reinterpret_cast<const char*>(s.GetBufferPtr()); }

} // namespace

// ---------------------------------------------------------------------------
// Escape tables

const char* CJXString::fromTagsHTML[4] = {"\"", ">", "<", "'"};
const char* CJXString::toTagsHTML[4] = {"&quot;", "&gt;", "&lt;", "&#39;"};
const char* CJXString::ESCForPCData_fromTags[3] = {"&", "<", ">"};
const char* CJXString::ESCForPCData_toTags[3] = {"&amp;", "&lt;", "&gt;"};
const char* CJXString::ESCForControlChars_fromTags[28] = {
    "\x01", "\x02", "\x03", "\x04", "\x05", "\x06", "\x07", "\x08", "\x0B", "\x0C",
    "\x0E", "\x0F", "\x10", "\x11", "\x12", "\x13", "\x14", "\x15", "\x16", "\x17",
    "\x18", "\x19", "\x1A", "\x1B", "\x1C", "\x1D", "\x1E", "\x1F"};
const char* CJXString::ESCForControlChars_toTags[28] = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", ""};

// ---------------------------------------------------------------------------
// Escaping

void CJXString::EscForHTML()
{
    if (m_length == 0)
        return;
    const char* from[] = {"&", "\"", ">", "<", "'"};
    const char* to[] = {"&amp;", "&quot;", "&gt;", "&lt;", "&#39;"};
    ReplaceStringsInString(from, to, 5);
}

void CJXString::UnescapeForHTML()
{
    if (m_length == 0)
        return;
    const char* from[] = {"&quot;", "&gt;", "&lt;", "&#39;", "&amp;"};
    const char* to[] = {"\"", ">", "<", "'", "&"};
    ReplaceStringsInString(from, to, 5);
}

void CJXString::XtoE()
{
    if (m_length == 0)
        return;
    ReplaceStringsInString(fromTagsHTML, toTagsHTML, 4);
}

void CJXString::EtoX()
{
    if (m_length == 0)
        return;
    ReplaceStringsInString(toTagsHTML, fromTagsHTML, 4);
}

void CJXString::EscForPCDATA()
{
    if (m_length == 0)
        return;
    ReplaceStringsInString(ESCForPCData_fromTags, ESCForPCData_toTags, 3);
    StripControlCharacters();
}

void CJXString::UnescapeForPCDATA()
{
    if (m_length == 0)
        return;
    ReplaceStringsInString(ESCForPCData_toTags, ESCForPCData_fromTags, 3);
}

bool CJXString::EscForCDATAAttrib(bool doubleQuoted)
{
    if (m_length == 0)
        return false;
    EscForPCDATA();
    return doubleQuoted ? ReplaceCharSequence("\"", "&quot;", 0, 0)
                        : ReplaceCharSequence("'", "&apos;", 0, 0);
}

bool CJXString::UnescapeCDATAAttrib()
{
    if (m_length == 0)
        return false;
    UnescapeForPCDATA();
    ReplaceCharSequence("&quot;", "\"", 0, 0);
    return ReplaceCharSequence("&apos;", "'", 0, 0);
}

void CJXString::StripControlCharacters()
{
    if (m_length == 0)
        return;
    ReplaceStringsInString(ESCForControlChars_fromTags, ESCForControlChars_toTags, 28);
}

bool CJXString::EscForJS()
{
    if (m_length == 0)
        return false;
    bool result = ReplaceCharSequence("\\", "\\\\", 0, 0);
    result = ReplaceCharSequence("\"", "\\\"", 0, 0);
    result = ReplaceCharSequence("'", "\\'", 0, 0);
    // The CR LF pass replaces in place and so reports false; the lone LF pass then runs on what is left.
    result = ReplaceCharSequence("\r\n", "\\n", 0, 0);
    if (!result)
        result = ReplaceCharSequence("\n", "\\n", 0, 0);
    return result;
}

void CJXString::EscForCSV(bool quote)
{
    if (m_length == 0)
        return;
    ReplaceCharSequence("\"", "\"\"", 0, 0);
    if (quote)
    {
        Insert('"', 0);
        Append('"');
    }
}

void CJXString::EscapeDoubleQuotes() { ReplaceCharSequence("\"", "\\\"", 0, 0); }

void CJXString::AppendStringDoubleQuoted(CJXString value)
{
    value.EscapeDoubleQuotes();
    Append('"');
    Append(value);
    Append('"');
}

void CJXString::AppendCommaSeperatedString(const char* text)
{
    if (m_length != 0)
        Append(", ");
    Append(text);
}

// ---------------------------------------------------------------------------
// Markup removal

namespace
{
// A "<" opens a tag when a ">" follows before any other "<" (and, when lineEnds, any line feed).
std::string RemoveTags(const char* text, unsigned int length, bool lineEndsTag)
{
    std::string result;
    result.reserve(length);
    unsigned int i = 0;
    while (i < length)
    {
        if (text[i] != '<')
        {
            result.push_back(text[i++]);
            continue;
        }
        unsigned int j = i + 1;
        while (j < length && text[j] != '<' && text[j] != '>' && !(lineEndsTag && text[j] == '\n'))
            ++j;
        if (j < length && text[j] == '>')
        {
            i = j + 1;
        }
        else
        {
            result.push_back('<');
            ++i;
        }
    }
    return result;
}
} // namespace

void CJXString::RemoveHTMLTags()
{
    if (m_length == 0)
        return;
    const std::string result = RemoveTags(Text(*this), m_length, true);
    SetFromUndeclared(result.data(), static_cast<unsigned int>(result.size()));
}

void CJXString::StripAllTags()
{
    if (m_length == 0)
        return;
    const std::string result = RemoveTags(Text(*this), m_length, false);
    SetFromUndeclared(result.data(), static_cast<unsigned int>(result.size()));
}

void CJXString::RemoveHTMLStyle()
{
    if (m_length == 0)
        return;
    static const char kOpen[] = "<style";
    static const char kClose[] = "</style>";
    const std::string text(Text(*this), m_length);
    std::string result;
    size_t from = 0;
    for (;;)
    {
        const size_t open = text.find(kOpen, from);
        if (open == std::string::npos)
        {
            result.append(text, from, std::string::npos);
            break;
        }
        result.append(text, from, open - from);
        const size_t close = text.find(kClose, open + sizeof(kOpen) - 1);
        if (close == std::string::npos)
            break;
        from = close + sizeof(kClose) - 1;
    }
    if (result.size() != text.size())
        SetFromUndeclared(result.data(), static_cast<unsigned int>(result.size()));
}

void CJXString::RemoveXmlRootTag()
{
    if (m_length == 0 || std::strncmp(Text(*this), "<?xml", 5) != 0)
        return;
    const char* end = std::strstr(Text(*this), "?>");
    if (!end || end == Text(*this))
        return;
    // Cut by bytes: the declaration may hold multi-byte characters.
    const unsigned int cut = static_cast<unsigned int>(end - Text(*this)) + 2;
    const std::string rest(Text(*this) + cut, m_length - cut);
    SetFromUndeclared(rest.data(), static_cast<unsigned int>(rest.size()));
}

// ---------------------------------------------------------------------------
// Base64

const char Base64::kValueToDigit[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const unsigned char Base64::kDigitToValue[256] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3E, 0xFF, 0xFF, 0xFF, 0x3F,
    0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
    0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

namespace
{
// Decodes up to capacity bytes; written tells how many were.
bool DecodeBytes(const unsigned char* text, unsigned int length, unsigned char* out, unsigned int capacity,
                 unsigned int& written)
{
    written = 0;
    bool clean = true;
    unsigned int accumulator = 0;
    int pending = 0;
    for (unsigned int i = 0; i < length && written < capacity; ++i)
    {
        const unsigned char value = Base64::kDigitToValue[text[i]];
        if (value == 0xFF)
        {
            if (text[i] != '=')
                clean = false;
            continue;
        }
        accumulator = ((accumulator << 6) | value) & 0xFFFFFF;
        pending += 6;
        if (pending >= 8)
        {
            pending -= 8;
            out[written++] = static_cast<unsigned char>(accumulator >> pending);
        }
    }
    return clean;
}

std::string EncodeBytes(const unsigned char* bytes, unsigned int n)
{
    std::string out;
    out.reserve((static_cast<size_t>(n) + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 3 <= n; i += 3)
    {
        const unsigned int triple = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(Base64::kValueToDigit[(triple >> 18) & 0x3F]);
        out.push_back(Base64::kValueToDigit[(triple >> 12) & 0x3F]);
        out.push_back(Base64::kValueToDigit[(triple >> 6) & 0x3F]);
        out.push_back(Base64::kValueToDigit[triple & 0x3F]);
    }
    if (n - i == 1)
    {
        const unsigned int triple = bytes[i] << 16;
        out.push_back(Base64::kValueToDigit[(triple >> 18) & 0x3F]);
        out.push_back(Base64::kValueToDigit[(triple >> 12) & 0x3F]);
        out.append("==");
    }
    else if (n - i == 2)
    {
        const unsigned int triple = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out.push_back(Base64::kValueToDigit[(triple >> 18) & 0x3F]);
        out.push_back(Base64::kValueToDigit[(triple >> 12) & 0x3F]);
        out.push_back(Base64::kValueToDigit[(triple >> 6) & 0x3F]);
        out.push_back('=');
    }
    return out;
}

unsigned int EncodedLength(unsigned int n) { return static_cast<unsigned int>((static_cast<unsigned long long>(n) + 2) / 3 * 4); }
} // namespace

unsigned int Base64::CalculateBase64DataSize(const CJXString& text)
{
    const unsigned int n = text.GetLength();
    unsigned int size = (n / 8) * 6 + ((n % 8) * 3) / 4;
    const char* bytes = Text(text);
    unsigned int padding = 0;
    if (n >= 2 && bytes[n - 1] == '=' && bytes[n - 2] == '=')
        padding = 2;
    else if (n >= 1 && bytes[n - 1] == '=')
        padding = 1;
    return size > padding ? size - padding : 0;
}

bool Base64::DecodeBase64(const CJXString& text, unsigned char* out, unsigned int capacity)
{
    if (text.GetLength() == 0 || capacity == 0 || !out)
        return true;
    unsigned int written = 0;
    return DecodeBytes(text.GetBufferPtr(), text.GetLength(), out, capacity, written);
}

bool Base64::DecodeBase64(const CJXString& text, CJXBuffer& out)
{
    return CJXString::Base64Decode(text, out);
}

bool CJXString::Base64Decode(const CJXString& text, CJXBuffer& out)
{
    if (text.m_length == 0)
        return true;
    const unsigned int size = Base64::CalculateBase64DataSize(text);

    CJXString* outString = dynamic_cast<CJXString*>(&out);
    if (outString)
    {
        // A string (also the text itself) keeps its length and terminator right.
        std::vector<unsigned char> scratch(size > 0 ? size : 1);
        unsigned int written = 0;
        const bool ok = DecodeBytes(text.GetBufferPtr(), text.m_length, scratch.data(), size, written);
        if (outString == &text && !ok)
            return false;
        if (outString != &text && size == 0)
        {
            outString->FreeString();
            return false;
        }
        outString->DiscardCache();
        outString->GrowTo(written + 1, outString == &text);
        if (written)
            std::memcpy(outString->m_pBuffer, scratch.data(), written);
        outString->m_pBuffer[written] = 0;
        outString->m_length = written;
        return ok;
    }

    out.FreeBuffer();
    if (size == 0)
        return false;
    out.Alloc(size);
    unsigned int written = 0;
    const bool ok = DecodeBytes(text.GetBufferPtr(), text.m_length, out.GetNonConstBufferPtr(), size, written);
    // The size is counted from the text's length: extra padding and skipped bytes leave it too large.
    if (written < size)
        out.ReAlloc(written);
    return ok;
}

void CJXString::Base64Decode()
{
    if (m_length == 0)
        return;
    const unsigned int size = Base64::CalculateBase64DataSize(*this);
    std::vector<char> scratch(static_cast<size_t>(size) + 1, 0);
    unsigned int written = 0;
    // On failure the text stays as it was.
    if (!DecodeBytes(m_pBuffer, m_length, reinterpret_cast<unsigned char*>(scratch.data()), size, written))
        return;
    SetFromUndeclared(scratch.data(), written);
}

CJXString CJXString::GetBase64Decoded() const
{
    CJXString copy(*this);
    copy.Base64Decode();
    return copy;
}

void CJXString::Base64Encode(const unsigned char* bytes, unsigned int n, CJXString& out)
{
    if (!bytes)
        return;
    if (n == 0xFFFFFFFFu)
        n = static_cast<unsigned int>(std::strlen(reinterpret_cast<const char*>(bytes)));
    const std::string encoded = EncodeBytes(bytes, n);
    out.SetFromUTF8(reinterpret_cast<const unsigned char*>(encoded.c_str()),
                    static_cast<unsigned int>(encoded.size()));
}

CJXString CJXString::GetBase64Encoded() const
{
    CJXString out;
    Base64Encode(GetBufferPtr(), m_length, out);
    return out;
}

void CJXString::Base64EncodeUTF8(CJXString& out, unsigned int maxChars) const
{
    unsigned int n = m_length;
    // Measured against the padded length, so the output never exceeds maxChars.
    if (maxChars != 0 && maxChars < EncodedLength(n))
        n = (maxChars / 4) * 3;
    Base64Encode(GetBufferPtr(), n, out);
}

void CJXString::Base64UrlToBase64(CJXString& text)
{
    std::string bytes(Text(text), text.m_length);
    for (char& c : bytes)
    {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    if (bytes.size() % 4 == 2)
        bytes.append("==");
    else if (bytes.size() % 4 == 3)
        bytes.append("=");
    text.SetFromUndeclared(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

void CJXString::Base64ToBase64URL(CJXString& text)
{
    std::string bytes(Text(text), text.m_length);
    for (char& c : bytes)
    {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!bytes.empty() && bytes.back() == '=')
        bytes.pop_back();
    text.SetFromUndeclared(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// ---------------------------------------------------------------------------
// Hexadecimal

namespace
{
int UpperHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

CJXString* CJXString::GetStrToHexDigits(const char* bytes, int n)
{
    if (!bytes || n < 1)
        return nullptr;
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i)
    {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    CJXString* out = new CJXString();
    out->SetFromUTF8(reinterpret_cast<const unsigned char*>(hex.c_str()), static_cast<unsigned int>(hex.size()));
    return out;
}

CJXString* CJXString::GetStrToHexDigits() const
{
    if (m_length == 0)
        return nullptr;
    return GetStrToHexDigits(Text(*this), static_cast<int>(m_length));
}

bool CJXString::GetStrFromHexDigits(const char* hex, int& count, char* out, unsigned int capacity)
{
    if (count == 0)
        return true;
    count = 0;
    if (!hex || !out || capacity == 0)
        return true;
    for (unsigned int i = 0;; i += 2)
    {
        if (hex[i] == 0)
        {
            out[count] = 0;
            return false;
        }
        const int high = UpperHexValue(hex[i]);
        const int low = high < 0 ? -1 : UpperHexValue(hex[i + 1]);
        // A byte needs room behind it for the terminator.
        if (low < 0 || static_cast<unsigned int>(count) + 1 >= capacity)
        {
            out[count] = 0;
            return true;
        }
        out[count++] = static_cast<char>((high << 4) | low);
    }
}

CJXString* CJXString::GetStrFromHexDigits() const
{
    if (m_length == 0)
        return nullptr;
    const unsigned int capacity = m_length / 2 + 1;
    std::vector<char> bytes(capacity, 0);
    int count = 1;
    if (GetStrFromHexDigits(Text(*this), count, bytes.data(), capacity))
        return nullptr;
    CJXString* out = new CJXString();
    out->SetFromUTF8(reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned int>(std::strlen(bytes.data())));
    return out;
}

unsigned char CJXString::HexCharFrom2ByteStr(const char* twoChars)
{
    auto value = [](unsigned char c) -> int { return c < 'A' ? c - '0' : (c & ~0x20) - 55; };
    return static_cast<unsigned char>(16 * value(static_cast<unsigned char>(twoChars[0])) +
                                      value(static_cast<unsigned char>(twoChars[1])));
}
