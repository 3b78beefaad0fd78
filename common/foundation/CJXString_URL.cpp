#include "CJXString.h"
#include "CJXURLEncode.h"
#include "JXPunycode.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* Text(const CJXString& s) { return reinterpret_cast<const char*>(s.GetBufferPtr()); }

const char kUpperHexDigits[] = "0123456789ABCDEF";

void AppendPercentEscape(unsigned char b, std::string& out)
{
    out.push_back('%');
    out.push_back(kUpperHexDigits[b >> 4]);
    out.push_back(kUpperHexDigits[b & 0x0F]);
}

std::bitset<256> BuildEncodedCharacters()
{
    std::bitset<256> set;
    for (const char* p = " \"#$%&'+,/:;<=>?@[\\]^`{|}~"; *p; ++p)
        set.set(static_cast<unsigned char>(*p));
    return set;
}

const char* UriEscape(unsigned char b)
{
    switch (b)
    {
    case ' ': return "%20";
    case '"': return "%22";
    case '#': return "%23";
    case '%': return "%25";
    case '&': return "%26";
    case '*': return "%2A";
    case '+': return "%2B";
    case '<': return "%3C";
    case '=': return "%3D";
    case '>': return "%3E";
    case '?': return "%3F";
    case '@': return "%40";
    default: return nullptr;
    }
}

bool IsAsciiText(const char* text, unsigned int length)
{
    for (unsigned int i = 0; i < length; ++i)
    {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Calls visit(label) for each piece of text between "." bytes.
template <typename Visit>
void ForEachLabel(const CJXString& host, Visit visit)
{
    const std::string text(Text(host), host.GetLength());
    size_t start = 0;
    for (;;)
    {
        const size_t dot = text.find('.', start);
        visit(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start), start == 0);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
}

constexpr unsigned int kWorkAreaBytes = 500;
} // namespace

// ---------------------------------------------------------------------------
// Query-part encoder

const std::bitset<256> CJXURLEncode::CURIQueryEncoder::kEncodedCharacters = BuildEncodedCharacters();

bool CJXURLEncode::CURIQueryEncoder::ShouldEncode(unsigned char b) const
{
    return b >= 0x80 || kEncodedCharacters.test(b);
}

void CJXURLEncode::CURIQueryEncoder::EncodeByte(unsigned char b, std::string& out) const
{
    AppendPercentEscape(b, out);
}

void CJXURLEncode::EncodeString(const CJXString& text, CJXString& out, const IByteEncoder& encoder)
{
    // Built apart first: out may be the text itself.
    std::string encoded;
    encoded.reserve(text.GetLength());
    for (const unsigned char* p = text.GetBufferPtr(); *p; ++p)
    {
        if (encoder.ShouldEncode(*p))
            encoder.EncodeByte(*p, encoded);
        else
            encoded.push_back(static_cast<char>(*p));
    }
    out.GrowTo(text.GetBufferLength(), true);
    out.AppendRawBytes(encoded.data(), static_cast<int>(encoded.size()));
}

void CJXURLEncode::EncodeURLStringPart(const CJXString& text, CJXString& out)
{
    EncodeString(text, out, CURIQueryEncoder());
}

CJXString CJXURLEncode::EncodeURLStringPart(const CJXString& text)
{
    CJXString out;
    EncodeURLStringPart(text, out);
    return out;
}

void CJXURLEncode::DecodeURLStringPart(const CJXString& text, CJXString& out)
{
    text.PercentDecodeURIToUTF8(out);
}

CJXString CJXURLEncode::DecodeURLStringPart(const CJXString& text)
{
    CJXString out;
    DecodeURLStringPart(text, out);
    return out;
}

// ---------------------------------------------------------------------------
// CJXString members

void CJXString::PercentEncodeUTF8ForURI(CJXString& out) const
{
    std::string encoded;
    const unsigned long long hint = 3ull * m_length;
    const unsigned long long chars = 2ull * GetCharLength();
    encoded.reserve(hint > chars ? static_cast<size_t>(hint - chars) : 0);
    for (unsigned int i = 0; i < m_length; ++i)
    {
        const unsigned char b = m_pBuffer[i];
        if (const char* escape = UriEscape(b))
            encoded.append(escape);
        else if (b >= 0x80)
            AppendPercentEscape(b, encoded);
        else
            encoded.push_back(static_cast<char>(b));
    }
    out.SetFromUTF8(reinterpret_cast<const unsigned char*>(encoded.data()),
                    static_cast<unsigned int>(encoded.size()));
}

void CJXString::PercentEncodeUTF8ForURI() { PercentEncodeUTF8ForURI(*this); }

void CJXString::ConvertURLHexToNormalStr()
{
    if (m_length == 0)
        return;
    DiscardCache();
    unsigned int out = 0;
    for (unsigned int i = 0; i < m_length;)
    {
        if (m_pBuffer[i] == '%' && i + 2 < m_length)
        {
            m_pBuffer[out++] = HexCharFrom2ByteStr(reinterpret_cast<const char*>(m_pBuffer + i + 1));
            i += 3;
        }
        else
        {
            m_pBuffer[out++] = m_pBuffer[i++];
        }
    }
    m_length = out;
    m_pBuffer[out] = 0;
}

void CJXString::PercentDecodeURIToUTF8(CJXString& out) const
{
    CJXString decoded(*this);
    decoded.ConvertURLHexToNormalStr();
    // A decoded NUL ends the text.
    const char* bytes = Text(decoded);
    out.SetFromUndeclared(bytes, static_cast<unsigned int>(strnlen(bytes, decoded.m_length)));
}

void CJXString::PercentDecodeURIToUTF8() { PercentDecodeURIToUTF8(*this); }

// ---------------------------------------------------------------------------
// Host names

const char* InternationalizedDomainName(const CJXString& host, CJXString& out)
{
    if (host.GetCharLength() == host.GetLength())
    {
        out = host;
        return reinterpret_cast<const char*>(out.GetBufferPtr());
    }

    std::string result;
    result.reserve(100);
    ForEachLabel(host, [&](const std::string& label, bool first) {
        if (!first)
            result.push_back('.');
        if (IsAsciiText(label.data(), static_cast<unsigned int>(label.size())))
        {
            result.append(label);
            return;
        }
        // Bytes that are not UTF-8 name no code points: encoding part of them would name another host.
        if (!CJXString::IsLegalUTF8String(reinterpret_cast<const unsigned char*>(label.data()),
                                          static_cast<unsigned int>(label.size())))
        {
            result.append(label);
            return;
        }
        CJXString labelText;
        labelText.InitializeFromUTF8(label.data(), static_cast<unsigned int>(label.size()));
        const unsigned int* codePoints = labelText.GetUTF32Ptr();
        unsigned int count = 0;
        while (codePoints && codePoints[count] != 0)
            ++count;
        std::vector<char> work(kWorkAreaBytes, 0);
        unsigned int written = kWorkAreaBytes - 1;
        if (codePoints && punycode_encode(count, codePoints, nullptr, &written, work.data()) == punycode_success)
        {
            result.append("xn--");
            result.append(work.data(), written);
        }
        else
        {
            // A label that cannot be encoded is kept as it is.
            result.append(label);
        }
    });
    out.InitializeFromUTF8(result.data(), static_cast<unsigned int>(result.size()));
    return reinterpret_cast<const char*>(out.GetBufferPtr());
}

void LocalizeInternationalizedDomainName(const CJXString& host, CJXString& out)
{
    std::string result;
    result.reserve(100);
    ForEachLabel(host, [&](const std::string& label, bool first) {
        if (!first)
            result.push_back('.');
        if (label.compare(0, 4, "xn--") != 0 ||
            !IsAsciiText(label.data(), static_cast<unsigned int>(label.size())))
        {
            result.append(label);
            return;
        }
        // Room for 124 code points and a terminating 0.
        std::vector<unsigned int> work(kWorkAreaBytes / sizeof(unsigned int), 0);
        unsigned int count = static_cast<unsigned int>(work.size()) - 1;
        const std::string encoded = label.substr(4);
        if (punycode_decode(static_cast<unsigned int>(encoded.size()), encoded.data(), &count, work.data(),
                            nullptr) != punycode_success)
        {
            // A label that does not decode is kept as it is.
            result.append(label);
            return;
        }
        CJXString decoded;
        decoded.SetFromUTF32(work.data(), count);
        result.append(reinterpret_cast<const char*>(decoded.GetBufferPtr()), decoded.GetLength());
    });
    out.InitializeFromUTF8(result.data(), static_cast<unsigned int>(result.size()));
}
