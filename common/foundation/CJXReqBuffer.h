#pragma once

#include "CJXBuffer.h"
#include "CJXString.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>

class CJXDropdownData;
class CJXDropdownDataExtended;
class CJXFile;
class CJXListboxData;
class CJXProjectsDropdownData;
class CWNBaseDateTime;
class QString;

// The serialisation buffer of one request or response: an 11-byte header followed by untagged
// details that are read back in the order written, through one cursor shared by reads and writes.
// Every writer ends in the two virtual primitives AddDetail(const void*, unsigned int) and
// AddDetailWithLen, so a derived buffer that overrides them sees every byte written.
class CJXReqBuffer : public CJXBuffer
{
public:
    // The one-byte marker in front of an optional detail.
    enum OptionalDetailFlag : unsigned char {
        kOptionalDetailAbsent = 0,
        kOptionalDetailPresent = 1
    };

    static constexpr unsigned int kHeaderSize = 11;
    static constexpr char kFormatVersion = 'g';
    static constexpr unsigned int kDefaultBlockSize = 512;
    static constexpr unsigned int kDefaultGrowthBlock = 1024;

    // Header flag bits that the buffer itself interprets.
    static constexpr unsigned int kFlagResponse = 0x1;
    static constexpr unsigned int kFlagClientSupportsAES = 0x8;
    static constexpr unsigned int kFlagUTF8 = 0x400;

    CJXReqBuffer();
    CJXReqBuffer(unsigned int initialSize, unsigned int growthBlock);
    CJXReqBuffer(unsigned int id, unsigned short type, unsigned int flags);
    CJXReqBuffer(const CJXReqBuffer& other);
    CJXReqBuffer& operator=(const CJXReqBuffer& other);
    ~CJXReqBuffer() override;

    unsigned int GetLength() const override;
    void ClearBuffer() override;
    virtual unsigned int GetDetailLength() const;

    // Header.
    void SetHeaderRequestVersion(char version);
    void SetHeaderRequestId(unsigned int id);
    void SetHeaderRequestType(unsigned short type);
    void SetHeaderRequestFlags(unsigned int flags);
    char GetHeaderRequestVersion() const;
    unsigned int GetHeaderRequestId() const;
    unsigned short GetHeaderRequestType() const;
    unsigned int GetHeaderRequestFlags() const
    {
        // Every string writer and reader asks for the UTF-8 bit, so this stays inline.
        if (!m_pBuffer || m_bufferSize < kHeaderSize)
            return 0;
        return FromWire<unsigned int>(m_pBuffer + 7);
    }

    bool IsResponse() const;
    bool DoesClientSupportAES() const;
    void SetClientSupportsAES(bool supports);
    bool IsUTF8Encoded() const { return (GetHeaderRequestFlags() & kFlagUTF8) != 0; }
    void SetUTF8Encoded(bool utf8);

    unsigned int GetChecksum() const;
    // The frame checksum of raw bytes: how many of them have the low bit set.
    static unsigned int CountOddBytes(const unsigned char* bytes, unsigned int n);

    // Cursor and reading mode.
    unsigned int GetCursor() const { return m_cursor; }
    // A cursor past the valid bytes is put at their end.
    void SetCursor(unsigned int cursor);
    // Bytes between the cursor and the end of the valid bytes, never past the block: a block shrunk or
    // freed through the plain-buffer interface takes bytes with it that the length still counts.
    unsigned int GetBytesLeft() const
    {
        const unsigned int end = m_length < m_bufferSize ? m_length : m_bufferSize;
        return m_pBuffer && m_cursor < end ? end - m_cursor : 0;
    }
    bool IsStrict() const { return m_strict; }
    // When strict, a read past the end throws an int 0 and strings without the UTF-8 flag are Latin-1.
    void SetStrict(bool strict) { m_strict = strict; }
    unsigned int GetGrowthBlock() const { return m_growthBlock; }

    // The two primitives under every writer.
    virtual void AddDetail(const void* data, unsigned int n);
    virtual void AddDetailWithLen(const void* data, unsigned int n);
    // Overwrites 4 bytes of written details; false, changing nothing, outside them.
    virtual bool SetUIntAt(unsigned int offset, unsigned int value);
    // The length and UTF-8 bytes of the text, whatever the UTF-8 flag says.
    virtual void AddDetail(const CJXString& text);

    void AddRawStringDetail(const char* text, unsigned int n) { AddDetailWithLen(text, n); }
    void AddString(const CJXString& text, bool convertCRLFToLF);
    void AddDetailFromBuffer(const CJXReqBuffer& other);
    void WriteEnumAsInt(const int& value);

    CJXReqBuffer& operator+=(char value) { return PutFixed(static_cast<unsigned char>(value)); }
    CJXReqBuffer& operator+=(unsigned char value) { return PutFixed(value); }
    CJXReqBuffer& operator+=(bool value) { return PutFixed(static_cast<unsigned char>(value ? 1 : 0)); }
    CJXReqBuffer& operator+=(OptionalDetailFlag flag)
    {
        return PutFixed(static_cast<unsigned char>(flag == kOptionalDetailPresent ? 1 : 0));
    }
    CJXReqBuffer& operator+=(short value) { return PutFixed(static_cast<unsigned short>(value)); }
    CJXReqBuffer& operator+=(unsigned short value) { return PutFixed(value); }
    CJXReqBuffer& operator+=(int value) { return PutFixed(static_cast<unsigned int>(value)); }
    CJXReqBuffer& operator+=(unsigned int value) { return PutFixed(value); }
    CJXReqBuffer& operator+=(long value) { return PutFixed(static_cast<unsigned long long>(value)); }
    CJXReqBuffer& operator+=(unsigned long value) { return PutFixed(static_cast<unsigned long long>(value)); }
    CJXReqBuffer& operator+=(long long value) { return PutFixed(static_cast<unsigned long long>(value)); }
    CJXReqBuffer& operator+=(unsigned long long value) { return PutFixed(value); }
    CJXReqBuffer& operator+=(double value)
    {
        static_assert(sizeof(double) == 8, "the wire double is an IEEE 754 binary64");
        unsigned long long bits = 0;
        std::memcpy(&bits, &value, 8);
        return PutFixed(bits);
    }
    CJXReqBuffer& operator+=(const CJXString& text)
    {
        // In place on the same terms as PutFixed; AddStringDetail grows a block it would fill
        // exactly, and writes the local 8-bit form when the header says so.
        if (m_pBuffer && WritesInPlace() && IsUTF8Encoded()) {
            const unsigned char* bytes = text.GetBufferPtr();
            const unsigned int n = text.GetLength();
            if (static_cast<unsigned long long>(m_cursor) + n + 4 < m_bufferSize) {
                unsigned char length[4];
                ToWire(n, length);
                PlaceBytes(length, 4);
                PlaceBytes(bytes, n);
                m_length = m_cursor;
                return *this;
            }
        }
        AddStringDetail(text);
        return *this;
    }
    CJXReqBuffer& operator+=(const char* text);
    CJXReqBuffer& operator+=(const std::string& text);
    CJXReqBuffer& operator+=(const QString& text);
    CJXReqBuffer& operator+=(const CWNBaseDateTime& dateTime);
    CJXReqBuffer& operator+=(const CJXDropdownData& dropdown);
    CJXReqBuffer& operator+=(const CJXDropdownDataExtended& dropdown);
    CJXReqBuffer& operator+=(const CJXProjectsDropdownData& projects);
    CJXReqBuffer& operator+=(const CJXListboxData& listbox);

    // Readers: false when the value lay past the end (the target is then zero or empty).
    bool GetDetail(void* target, unsigned int n);
    bool GetDetail(char* value) { return TakeFixed(value); }
    bool GetDetail(bool* value)
    {
        unsigned char byte = 0;
        const bool ok = TakeFixed(&byte);
        if (value)
            *value = byte != 0;
        return ok;
    }
    bool GetDetail(short* value) { return TakeFixed(value); }
    bool GetDetail(int* value) { return TakeFixed(value); }
    bool GetDetail(long long* value) { return TakeFixed(value); }
    bool GetDetail(double* value)
    {
        unsigned long long bits = 0;
        const bool ok = TakeFixed(&bits);
        if (value)
            std::memcpy(value, &bits, 8);
        return ok;
    }
    // Same wire forms as their signed counterparts.
    bool GetDetail(unsigned char* value) { return TakeFixed(value); }
    bool GetDetail(unsigned short* value) { return TakeFixed(value); }
    bool GetDetail(unsigned int* value) { return TakeFixed(value); }
    bool GetDetail(unsigned long long* value) { return TakeFixed(value); }
    bool GetDetail(CJXString& text);
    bool GetDetail(std::string& text);
    bool GetDetail(QString& text);
    bool GetDetail(CWNBaseDateTime& dateTime);
    // The object's own reader, appending to what it holds.
    bool GetDetail(CJXDropdownData& dropdown);
    bool GetDetail(CJXDropdownDataExtended& dropdown);
    bool GetDetail(CJXProjectsDropdownData& projects);
    bool GetDetail(CJXListboxData& listbox);
    // A new object the caller owns, or null when it could not be read; a null target reads nothing.
    bool GetDetail(CJXDropdownData** dropdown);
    bool GetDetail(CJXDropdownDataExtended** dropdown);
    bool GetDetail(CJXListboxData** listbox);
    int GetDetailEnumAsInt()
    {
        int value = 0;
        TakeFixed(&value);
        return value;
    }
    bool IsOptionalDetailPresent()
    {
        unsigned char byte = 0;
        TakeFixed(&byte);
        return byte == kOptionalDetailPresent;
    }

    // Loaders; each leaves the cursor on the first detail.
    unsigned int LoadBufferFromBuffer(const CJXBuffer& source);
    unsigned int LoadBufferFromBuffer(const CJXReqBuffer& source);
    unsigned int LoadDetailFromBuffer(const CJXBuffer& source);
    // Up to n bytes from the file's current position, never more than the file still holds.
    unsigned int LoadBufferFromFile(CJXFile& file, unsigned int n);
    unsigned int LoadDetailFromFile(CJXFile& file, unsigned int n);

protected:
    void GrowByBlock(unsigned long long needed, unsigned int block);
    bool EnsureHeaderRoom();
    // A block freed through the buffer interface took the header with it; writers put it back first.
    void RestoreHeaderIfFreed();
    // Copies the source's whole block; false for a block of 10 bytes or less.
    bool LoadWholeBlock(const CJXBuffer& source);
    void WriteHeaderBytes(unsigned int offset, unsigned long long value, unsigned int width);
    unsigned long long ReadHeaderBytes(unsigned int offset, unsigned int width) const;
    // Throws in strict mode; the common tail of every failed read.
    void ReadPastEnd() const;
    void AddLocal8BitForm(const CJXString& text);
    // The string writer when the text cannot simply be copied in place.
    void AddStringDetail(const CJXString& text);
    // Copies n bytes to the cursor and moves it; the caller has made the room.
    void PlaceBytes(const void* bytes, unsigned int n)
    {
        std::memcpy(m_pBuffer + m_cursor, bytes, n);
        m_cursor += n;
    }

    // Fixed-width values are written in place when this is exactly a CJXReqBuffer and the block
    // has room without growing; everything else goes through the virtual primitive, so a derived
    // buffer still sees every byte and growth stays where AddDetail decides it.
    bool WritesInPlace() const { return typeid(*this) == typeid(CJXReqBuffer); }
    // The wire form of an unsigned value: little-endian whatever the host is, which on a
    // little-endian host is the value's own bytes, copied in one move.
    template <typename U>
    static void ToWire(U value, unsigned char* out)
    {
        static_assert(std::is_unsigned<U>::value, "wire integers are written from their unsigned form");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(out, &value, sizeof(U));
#else
        for (unsigned int i = 0; i < sizeof(U); ++i)
            out[i] = static_cast<unsigned char>(static_cast<unsigned long long>(value) >> (8 * i));
#endif
    }
    // The value back from its wire form.
    template <typename T>
    static T FromWire(const unsigned char* in)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        T value;
        std::memcpy(&value, in, sizeof(T));
        return value;
#else
        unsigned long long v = 0;
        for (unsigned int i = 0; i < sizeof(T); ++i)
            v |= static_cast<unsigned long long>(in[i]) << (8 * i);
        return static_cast<T>(v);
#endif
    }
    template <typename U>
    CJXReqBuffer& PutFixed(U value);
    template <typename T>
    bool TakeFixed(T* value);

    bool m_strict;
    unsigned int m_cursor;
    unsigned int m_length;
    unsigned int m_growthBlock;
};

template <typename U>
inline CJXReqBuffer& CJXReqBuffer::PutFixed(U value)
{
    constexpr unsigned int n = sizeof(U);
    unsigned char bytes[n];
    ToWire(value, bytes);
    // A write that would fill the block exactly grows it, as AddDetail does.
    if (m_pBuffer && static_cast<unsigned long long>(m_cursor) + n < m_bufferSize && WritesInPlace()) {
        std::memcpy(m_pBuffer + m_cursor, bytes, n);
        m_cursor += n;
        m_length = m_cursor;
    } else {
        AddDetail(bytes, n);
    }
    return *this;
}

template <typename T>
inline bool CJXReqBuffer::TakeFixed(T* value)
{
    static_assert(std::is_integral<T>::value, "fixed-width readers take integers");
    constexpr unsigned int n = sizeof(T);
    unsigned char bytes[n];
    const unsigned long long end = static_cast<unsigned long long>(m_cursor) + n;
    bool ok;
    if (m_pBuffer && end <= m_length && end <= m_bufferSize) {
        std::memcpy(bytes, m_pBuffer + m_cursor, n);
        m_cursor += n;
        ok = true;
    } else {
        // Zeroes the bytes and throws in strict mode, before the target is touched.
        ok = GetDetail(static_cast<void*>(bytes), n);
    }
    if (value)
        *value = FromWire<T>(bytes);
    return ok;
}
