#pragma once

#include "CJXBuffer.h"

#include <cstdarg>
#include <cstddef>
#include <iosfwd>
#include <string>

class CJXStringList;
class QString;

// Bytes that only Windows-1252 assigns (in 0x80-0x9F) are marked 1.
extern const unsigned char gbProbableWin1252Char[256];
// The UTF-8 form of bytes 0x80-0xFF under Windows-1252, padded with 0; undefined bytes give "?".
extern const unsigned char Win1252SpecialChars[128][3];
// The tables of the Unicode consortium's reference UTF-8 converter.
extern const char trailingBytesForUTF8[256];
extern const unsigned int offsetsFromUTF8[6];

// The one string type of the system: UTF-8 bytes with a terminating NUL in its own block, the
// byte length, and a cache holding one converted form of the text until the text next changes.
class CJXString : public CJXBuffer
{
public:
    // How the bytes handed to the typed constructor and to ScanFrom are taken.
    enum ConstructorType {
        kFromLatin1 = 1,
        kFromUTF8 = 2,
        kFromLocal8Bit = 3,
        kFromUTF8Alias = 4,
        kFromWindows1252 = 5
    };

    // Which converted form the cache holds.
    enum : unsigned short {
        kCacheLatin1 = 0x1,
        kCacheUCS2 = 0x2,
        kCacheLocal8Bit = 0x4,
        kCacheUTF32 = 0x8,
        kCacheMask = 0xF
    };

    static const CJXString kEmptyString;

    CJXString();
    CJXString(const char* text);
    CJXString(const char* text, unsigned int n);
    CJXString(ConstructorType type, const char* text, unsigned int n);
    CJXString(const CJXString& other);
    CJXString(CJXString&& other) noexcept;
    explicit CJXString(char c);
    ~CJXString() override;

    static CJXString fromLatin1(const char* text, unsigned int n);
    static CJXString fromUTF8(const char* text, unsigned int n);
    static CJXString fromLocal8Bit(const char* text, unsigned int n);

    // Buffer operations.
    unsigned int GetLength() const override;
    unsigned int GetBufferLength() const override;
    // A string without a block reads as the empty text.
    const unsigned char* GetBufferPtr() const override;
    unsigned char* GetNonConstBufferPtr() override;
    bool ReAlloc(unsigned int n) override;
    void ClearBuffer() override;
    void FreeBuffer() override;
    bool GrowTo(unsigned int n, bool keep) override;
    bool Alloc(unsigned int n) override;

    // Assignment and setting.
    CJXString& operator=(const char* text);
    CJXString& operator=(const unsigned char* text);
    CJXString& operator=(const unsigned short* units);
    CJXString& operator=(const CJXString& other);
    CJXString& operator=(CJXString&& other) noexcept;

    void Initialize(const char* text, unsigned int n);
    void InitializeFromUTF8(const char* text, unsigned int n);
    void InitializeFromLatin1(const char* text, unsigned int n);
    void InitializeFromWindows1252(const char* text, unsigned int n);
    void InitializeFromLocal8Bit(const char* text, unsigned int n);

    void SetFromUTF8(const unsigned char* text);
    void SetFromUTF8(const unsigned char* text, unsigned int n);
    void SetFromUTF8WithLength(const unsigned char* text, unsigned int n);
    void SetFromLatin1(const char* text);
    void SetFromLatin1(const char* text, unsigned int n);
    void SetFromWindows1252(const char* text);
    void SetFromWindows1252(const char* text, unsigned int n);
    void SetFromLocal8Bit(const char* text);
    void SetFromLocal8Bit(const char* text, unsigned int n);
    void SetFromUCS2(const unsigned short* units);
    void SetFromUCS2(const unsigned short* units, unsigned int count, bool swapBytes);
    void SetFromUTF32(const unsigned int* units);
    void SetFromUTF32(const unsigned int* units, unsigned int count);

    void StealCJXStringFromCJXString(CJXString& other);
    void StealCJXStringFromCJXBuffer(CJXBuffer& buffer);

    // Appending.
    void Append(const char* text);
    CJXString& operator+=(const char* text);
    void AppendUTF8(const unsigned char* text);
    CJXString& operator+=(const unsigned char* text);
    void AppendRawBytes(const char* bytes, int n);
    void AppendLatin1(const char* text);
    void AppendWindows1252(const char* text);
    void AppendLocal8Bit(const char* text);
    void AppendUCS2(const unsigned short* units);
    CJXString& operator+=(const unsigned short* units);
    void AppendUCS2(unsigned short unit);
    void Append(const CJXString& other);
    void Append(const CJXString* other);
    CJXString& operator+=(const CJXString& other);
    CJXString& operator+=(const CJXString* other);
    void Append(char c);
    CJXString& operator+=(char c);
    void AppendMultiple(char c, int count);

    // Inserting at a byte position.
    void InsertUTF8(const unsigned char* text, unsigned int pos);
    void InsertRaw(const unsigned char* text, unsigned int pos);
    void Insert(const CJXString& other, unsigned int pos);
    void Insert(const CJXString* other, unsigned int pos);
    void Insert(char c, unsigned int pos);
    void Insert(const char* text, unsigned int pos);
    void InsertLatin1(const char* text, unsigned int pos);
    void InsertWindows1252(const char* text, unsigned int pos);
    void InsertLocal8Bit(const char* text, unsigned int pos);
    void InsertUCS2(const unsigned short* units, unsigned int pos);

    // Storage.
    void Empty(unsigned int n = 1);
    void FreeString();
    void CopyFrom(const CJXString* source);
    unsigned int GetCharLength() const;
    char operator[](int index) const;
    char operator[](unsigned int index) const;
    char operator[](short index) const;

    // Converted forms; each pointer stays valid until the text changes or another form is asked for.
    const char* GetLatin1Ptr() const;
    const unsigned short* GetUCS2Ptr() const;
    const unsigned short* GetUCS2Ptr();
    const unsigned int* GetUTF32Ptr() const;
    const char* GetLocal8BitPtr() const;

    // Lengths and positions over NUL-terminated UTF-8; a null pointer counts as empty.
    static unsigned int CalculateCharLength(const unsigned char* text);
    static void CalculateByteAndCharLengths(const unsigned char* text, unsigned int& bytes, unsigned int& chars);
    static unsigned int CalculateByteIndexForCharIndex(const unsigned char* text, const unsigned int& charIndex);
    static int CalculateCharIndexForByteIndex(const unsigned char* text, const unsigned int& byteIndex);
    void CorrectRangeForMultibyte(unsigned int& start, unsigned int& count) const;
    static bool IsLegalUTF8Sequence(const unsigned char* bytes, unsigned int length);
    static bool IsLegalUTF8String(const unsigned char* text);
    static bool IsLegalUTF8String(const unsigned char* text, unsigned int n);
    static bool IsProbableWindows1252String(const char* text);
    static bool IsProbableWindows1252String(const char* text, unsigned int n);
    static int UTF8CharToUCS2Char(const unsigned char* bytes, unsigned int available, unsigned short* out);

    void ScanFrom(const char* text, bool toEndOfLine, ConstructorType type);

    // ---- comparison, search and case ----
    // Ignoring case folds upper-case letters of the BMP to lower case; characters beyond U+FFFF and
    // illegal bytes all compare as U+FFFD. aSize/bSize: bytes available behind each pointer (0: strlen + 1).
    static int CompareUTF8Buffers(const unsigned char* a, const unsigned char* b, int n, bool ignoreCase,
                                  unsigned int aSize = 0, unsigned int bSize = 0);
    int Compare(const CJXString& other, bool ignoreCase = false) const;
    // A null text compares smaller than any string.
    int Compare(const unsigned char* text, bool ignoreCase = false) const;
    int Compare(const char* text, bool ignoreCase = false) const;
    int CompareNumeric(const CJXString& other) const;
    int LocaleAwareCompare(const CJXString& other) const;
    static bool CompareIgnoringLinefeedDifferences(const CJXString& a, const CJXString& b);
    static int stricmpLatin1(const char* a, const char* b);
    static int strnicmpLatin1(const char* a, const char* b, int n);
    static size_t strnlenCompat(const char* text, size_t n);
    bool BeginsWith(const CJXString& prefix, bool ignoreCase = false) const;
    bool EndsWith(const CJXString& suffix, bool ignoreCase = false) const;

    bool InStr(const char* needle, unsigned int from, unsigned int* foundAt, bool ignoreCase = false) const;
    bool InStr(const CJXString& needle, unsigned int from, unsigned int* foundAt, bool ignoreCase = false) const;
    bool InStr(const char* needle, unsigned int* foundAt = nullptr, bool ignoreCase = false) const;
    int Find(const CJXString& needle, int from = 0, bool ignoreCase = false) const;
    bool InStrReverse(char c, unsigned int start, unsigned int* foundAt, bool flag = false) const;
    bool InStrReverse(char c, unsigned int* foundAt, bool flag = false) const;
    int ReverseFind(char c, bool flag = false) const;
    int GetCharCount(char c) const;

    bool ContainsOnlyNumberCharacters() const;
    bool HasNonWhitespaceData() const;
    static bool IsNewline(char c);
    static const char* GetOSSpecificEOLChar();
    bool AppendDirSeperatorIfNotPresent();

    // Characters beyond U+FFFF are kept as they are; illegal bytes become U+FFFD.
    void MakeUpper();
    void MakeLower();
    void MakeLowerAndConvertNonbreakingSpaces();
    void ConvertNonbreakingSpaces();

    // ---- escapes, Base64 and number texts ----
    static const char* const kGenericPasswordStr;
    static const unsigned short kMaxLenOfULongAsStr;
    static const unsigned short kMaxLenOfInt16AsStr;
    static const unsigned short kMaxLenOfInt32AsStr;
    // U+2026 followed by U+200F.
    static const char* const cszEllipsis;
    static const unsigned short kEllipsisChars = 2;
    static const unsigned short kEllipsisOnlyBytes = 3;
    static const unsigned short kEllipsisBytes = 6;
    static const int MinSetFromDoublePrecision = 1;
    static const int MaxSetFromDoublePrecision = 10;

    static const char* fromTagsHTML[4];
    static const char* toTagsHTML[4];
    static const char* ESCForPCData_fromTags[3];
    static const char* ESCForPCData_toTags[3];
    static const char* ESCForControlChars_fromTags[28];
    static const char* ESCForControlChars_toTags[28];

    static unsigned short GetMaxCharsNeededForRange(unsigned long long a, unsigned long long b);

    explicit CJXString(int value);
    explicit CJXString(unsigned int value);
    explicit CJXString(short value);
    explicit CJXString(unsigned short value);
    explicit CJXString(long value);
    explicit CJXString(unsigned long value);
    explicit CJXString(long long value);
    explicit CJXString(unsigned long long value);
    explicit CJXString(double value);
    CJXString(double value, int places);

    CJXString& operator=(int value);
    CJXString& operator=(unsigned int value);
    CJXString& operator=(short value);
    CJXString& operator=(unsigned short value);
    CJXString& operator=(long value);
    CJXString& operator=(unsigned long value);
    CJXString& operator=(long long value);
    CJXString& operator=(unsigned long long value);
    CJXString& operator=(double value);
    CJXString& operator=(char c);

    CJXString& operator+=(int value);
    CJXString& operator+=(unsigned int value);
    CJXString& operator+=(short value);
    CJXString& operator+=(unsigned short value);
    CJXString& operator+=(long value);
    CJXString& operator+=(unsigned long value);
    CJXString& operator+=(long long value);
    CJXString& operator+=(unsigned long long value);
    CJXString& operator+=(double value);

    static CJXString fromInt(int value);
    static CJXString fromUInt(unsigned int value);
    static CJXString fromLong(long value);
    static CJXString fromULong(unsigned long value);
    static CJXString fromInt64(long long value);
    static CJXString fromUInt64(unsigned long long value);

    static int AtoI(const char* text, bool* outOfRange = nullptr);
    int AtoI(bool* outOfRange = nullptr) const;
    static long long AtoI64(const char* text);
    long long AtoI64() const;
    static unsigned int AtoUI(const char* text, bool* outOfRange = nullptr);
    unsigned int AtoUI(bool* outOfRange = nullptr) const;
    static long AtoL(const char* text, bool* outOfRange = nullptr);
    long AtoL(bool* outOfRange = nullptr) const;
    static unsigned long AtoUL(const char* text, bool* outOfRange = nullptr);
    unsigned long AtoUL(bool* outOfRange = nullptr) const;
    int SafeAtoI(int fallback) const;
    double AtoF() const;

    void setFromDouble(double value, unsigned int places);
    void AppendDoubleWithSystemLocale(double value);
    void Commatize(unsigned int value);

    int SafeFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int Format(unsigned int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The exact byte length of the formatted text, without its terminator.
    static unsigned int CalculateByteLengthForFormat(const char* format, va_list args);

    void EscForHTML();
    void UnescapeForHTML();
    void XtoE();
    void EtoX();
    void EscForPCDATA();
    void UnescapeForPCDATA();
    bool EscForCDATAAttrib(bool doubleQuoted);
    bool UnescapeCDATAAttrib();
    void StripControlCharacters();
    bool EscForJS();
    void EscForCSV(bool quote);
    void EscapeDoubleQuotes();
    void AppendStringDoubleQuoted(CJXString value);
    void AppendCommaSeperatedString(const char* text);

    void RemoveHTMLTags();
    void StripAllTags();
    void RemoveHTMLStyle();
    void RemoveXmlRootTag();

    // Base64 (RFC 4648); the decoders and tables are in JXBase64.h.
    static bool Base64Decode(const CJXString& text, CJXBuffer& out);
    void Base64Decode();
    CJXString GetBase64Decoded() const;
    static void Base64Encode(const unsigned char* bytes, unsigned int n, CJXString& out);
    CJXString GetBase64Encoded() const;
    void Base64EncodeUTF8(CJXString& out, unsigned int maxChars) const;
    static void Base64UrlToBase64(CJXString& text);
    static void Base64ToBase64URL(CJXString& text);

    // Upper-case hexadecimal texts; the returned strings belong to the caller.
    static CJXString* GetStrToHexDigits(const char* bytes, int n);
    CJXString* GetStrToHexDigits() const;
    // Returns true on failure. out holds capacity bytes, its terminator included.
    static bool GetStrFromHexDigits(const char* hex, int& count, char* out, unsigned int capacity);
    CJXString* GetStrFromHexDigits() const;
    static unsigned char HexCharFrom2ByteStr(const char* twoChars);

    bool IsObscuredPasswordValue() const;
    void SetToObscuredPasswordValue();
    bool UpdateIfInParamNotReservedPwdStr(const CJXString& value);
    static bool ValidatePasswordAgainstConfirmation(const CJXString& stored, const CJXString& entered,
                                                    const CJXString& confirmation, CJXString* message);
    bool ValidatePasswordAgainstConfirmation(const CJXString& entered, const CJXString& confirmation,
                                             CJXString* message) const;
    bool DoMinMaxStrLenValidation(CJXString& message, const char* fieldName, unsigned int minLength,
                                  unsigned int maxLength, bool checkMin) const;

    // ---- URL encoding ----
    void PercentEncodeUTF8ForURI(CJXString& out) const;
    void PercentEncodeUTF8ForURI();
    void ConvertURLHexToNormalStr();
    void PercentDecodeURIToUTF8(CJXString& out) const;
    void PercentDecodeURIToUTF8();

    // ---- editing ----
    // Positions are byte positions; character counts are converted to bytes.
    bool ReplaceRawBytesAtByteWithStr(int pos, int count, const char* text);
    void ReplaceCharsAtByte(unsigned int pos, unsigned int charCount, const CJXString& with);
    void ReplaceCharsAt(unsigned int pos, unsigned int charCount, const CJXString& with);
    void ReplaceCharsAtChar(unsigned int charPos, unsigned int charCount, const CJXString& with);
    bool ReplaceChar(char from, char to, bool flag = false);
    bool ReplaceChar(const char* set, char to);
    // True only when the text had to be rebuilt longer; a replacement in place reports false.
    bool ReplaceCharSequence(const char* find, const char* with, int maxCount = 0, unsigned int start = 0);
    void ReplaceStringsInString(const char** from, const char** to, int count);
    void ReplaceNonbreakingSpaces();

    bool ConvertNewLinesToSpaces();
    bool StripNewLines();
    bool ConvertNewLinesToCarriageReturns();
    bool CR_LFtoCR();
    bool CRtoCR_LF();

    // Owned by the caller; null when start is beyond the length.
    CJXString* SubStr(unsigned int start, unsigned int count) const;
    CJXString SubStrMovedCopy(unsigned int start, unsigned int count) const;
    void GetSubStrInto(CJXString& out, unsigned int start, unsigned int count, bool toEnd) const;
    CJXString Mid(int start, int count) const;
    CJXString Left(int n) const;
    CJXString Right(int n) const;
    bool SplitStringAt(const CJXString& separator, CJXString& before, CJXString& after) const;
    bool SplitStringAt(char separator, CJXString& before, CJXString& after) const;
    // Both append to the list and are true when it is not empty afterwards.
    bool Split(const CJXString& separator, CJXStringList& list, bool onlyIfSeparated) const;
    bool Split(char separator, CJXStringList& list, bool keepEmpty) const;

    void TrimRight();
    void TrimLeft();
    unsigned int StripWhiteSpace();
    unsigned int TrimRightAscii(const char* set);
    unsigned int TrimLeftAscii(const char* set);
    void RemoveExtraneousWhiteSpace();
    bool ForceValidUTF8String();

    bool TruncateAtFoundChar(unsigned char c, bool fromEnd, bool keepChar);
    bool TruncateAfterByte(unsigned int n);
    bool TruncateAfterChar(unsigned int k);
    bool TruncateWithEllipses(unsigned int k);
    static bool truncateQStringAfterByte(QString& text, unsigned long n);
    static bool truncateQStringAfterCharacter(QString& text, int n);

    // ---- files ----
    // Reads a whole text file: UTF-8 when legal, else by its byte-order mark, else the local encoding.
    bool LoadFromFile(class CJXFile& file, bool* convertedFromLocal8Bit = nullptr, int* byteOrderMark = nullptr);
    bool LoadFromFile(const CJXString& path, bool* convertedFromLocal8Bit = nullptr, int* byteOrderMark = nullptr);

    // ---- request buffer ----
    // A string travels as a string detail of CJXReqBuffer; WNSTD::SerializeValue and
    // WNSTD::DeserializeValue for strings are declared in SerializeUtils.h.

protected:
    // The block's bytes changed under the string: the text runs up to the block's first NUL.
    void BlockReplaced() override;
    // Length = the bytes before the block's first NUL; a block without one grows by a terminator.
    void TakeLengthFromBlock();
    // Every setter starts here, and mostly nothing is cached.
    void DiscardCache() const
    {
        if (m_pCache || (m_flags & kCacheMask))
            DropCache();
    }
    void DropCache() const;
    // Takes bytes of undeclared encoding by the fixed rule: UTF-8, else Windows-1252, else Latin-1.
    void SetFromUndeclared(const char* text, unsigned int n);
    CJXBuffer* CacheBuffer(unsigned short form, unsigned int size) const;
    // Sets the text from converted bytes, up to their first NUL.
    void SetResult(const std::string& bytes);
    void AppendBytes(const unsigned char* bytes, unsigned int n);
    void InsertBytes(const unsigned char* text, unsigned int pos, bool toCharStart);
    bool Overlaps(const void* p) const
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        return m_pBuffer && b >= m_pBuffer && b < m_pBuffer + m_bufferSize;
    }
    // Replaces count bytes at pos (both clipped to the text) by n bytes.
    void ReplaceBytes(unsigned int pos, unsigned int count, const char* bytes, unsigned int n);

    unsigned int m_length;
    mutable unsigned short m_flags;
    mutable CJXBuffer* m_pCache;
};

std::ostream& operator<<(std::ostream& out, const CJXString& text);
// True when the text equals the string byte for byte (a null text never does).
bool operator==(const char* text, const CJXString& string);

// A string built by many appends: its block grows with a reserve.
class CJXGrowString : public CJXString
{
public:
    CJXGrowString();
    CJXGrowString(ConstructorType type, const char* text, unsigned int n);
    CJXGrowString(const CJXString& other);
    CJXGrowString(const CJXGrowString& other);
    CJXGrowString(CJXGrowString&& other) noexcept;
    CJXGrowString& operator=(const CJXGrowString& other);
    using CJXString::operator=;

    bool GrowTo(unsigned int n, bool keep) override;

protected:
    unsigned int m_growthMargin;
};
