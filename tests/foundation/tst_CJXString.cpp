/*
 * Checks a string class that stores its text as UTF-8 bytes with a length, a block size and one
 * cached conversion to another encoding. Most tests walk a table: a row gives the input, the loop
 * builds a string from it, and the small helpers below turn the result into a standard string for
 * comparison. The tests go from decoding bytes of undeclared encoding, through character positions
 * and conversions both ways, to cache invalidation, block ownership, inserting, scanning and the
 * growing variant. Text and block length are checked separately, because several operations clear
 * the one and keep the other. The tests share constant data only, so they can run in any order.
 */
#include "CJXString.h"
#include "JXTestLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the result from pointer and length instead of reading to the first NUL, so a NUL stored
// inside the text shows up in comparisons. Tests that expect "ab\0c" with length 4 depend on this.
std::string Text(const CJXString& s)
{
    return std::string(reinterpret_cast<const char*>(s.GetBufferPtr()), s.GetLength());
}

// Reads up to the zero unit and turns a null pointer into an empty result. Null and empty
// therefore look the same here, and a test that must tell them apart checks the pointer itself.
std::u16string Units(const unsigned short* p)
{
    std::u16string out;
    for (; p && *p; ++p)
        out += static_cast<char16_t>(*p);
    return out;
}

// Same contract as Units, for 32-bit units: stops at the first zero, and null gives an empty
// result.
std::u32string Points(const unsigned int* p)
{
    std::u32string out;
    for (; p && *p; ++p)
        out += static_cast<char32_t>(*p);
    return out;
}

// Lets plain literals reach the overloads that take unsigned char pointers, which treat the bytes
// as UTF-8 and skip the guess made for plain char pointers.
const unsigned char* U(const char* p)
{
    return reinterpret_cast<const unsigned char*>(p);
}

// Reads the cache bookkeeping of a string built as this type.
class CacheProbe : public CJXString
{
public:
    using CJXString::CJXString;
    using CJXString::operator=;
    // Looks at the flag bits and the pointer together, so a change that resets only one of them
    // still counts as having a cache.
    bool HasCache() const { return (m_flags & kCacheMask) != 0 || m_pCache != nullptr; }
    unsigned short CachedForm() const { return m_flags & kCacheMask; }
};

// One character for each multi-byte UTF-8 width: two bytes for U+00E9, three for U+20AC and four
// for kGrin. Expected byte offsets further down are built on these widths.
const char kEAcute[] = "\xC3\xA9";
const char kEuro[] = "\xE2\x82\xAC";
const char kGrin[] = "\xF0\x9F\x98\x80";  // U+1F600

} // namespace

// ---------------------------------------------------------------- the encoding rule

struct EncodingCase {
    const char* name;
    // Must hold no NUL: some entry points get just the pointer and others a count as well, so an
    // embedded NUL could make them see different input.
    std::string input;
    std::string expected;
};

// The rows spell out a three-step choice. Legal UTF-8 is kept; otherwise one byte that is typical
// of Windows-1252 makes the whole input Windows-1252; otherwise it is Latin-1. So 80 81 is
// Windows-1252 because of 0x80, and the undefined 0x81 turns into a question mark, while 81 41 has
// no such byte and 0x81 becomes C2 81. Literals are split before a letter such as A because a hex
// escape would swallow it as another digit.
const EncodingCase kEncodingCases[] = {
    {"ASCII", "plain", "plain"},
    {"legal UTF-8 kept", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"four-byte UTF-8 kept", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
    {"Latin-1 e acute", "\x63\x61\x66\xE9", "caf\xC3\xA9"},
    {"Windows-1252 quotes", "\x93\x78\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
    {"euro and undefined 0x81", "\x80\x81", "\xE2\x82\xAC?"},
    {"0x81 alone is Latin-1", "\x81\x41", "\xC2\x81" "A"},
    {"overlong slash is Latin-1", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
    {"encoded surrogate has 0x80: Windows-1252", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    {"cut-off sequence is Latin-1", "a\xC3", "a\xC3\x83"},
    {"above U+10FFFF is Latin-1", "\xF4\x90\xA0\xA0", "\xC3\xB4\xC2\x90\xC2\xA0\xC2\xA0"},
    {"0xBC under Windows-1252", "\x85\xBC", "\xE2\x80\xA6\xC2\xBC"},
};

struct EntryPoint {
    const char* name;
    // Returns the finished string by value, so a row can use a constructor or any sequence of
    // calls on a local string.
    std::function<CJXString(const std::string&)> make;
};

// Runs each entry point against each encoding row. A new function that accepts bytes without a
// declared encoding belongs in the entries list, so that it can't drift away from the shared rule.
TEST(CJXStringEncodingRule, EveryUndeclaredEntryPointDecidesTheSameWay)
{
    const EntryPoint entries[] = {
        {"constructor", [](const std::string& in) { return CJXString(in.c_str()); }},
        {"constructor with length",
         [](const std::string& in) { return CJXString(in.c_str(), static_cast<unsigned int>(in.size())); }},
        {"assignment", [](const std::string& in) {
             // Starts with other text so that leftovers of the old value would show in the
             // comparison.
             CJXString s("old text");
             s = in.c_str();
             return s;
         }},
        {"Initialize", [](const std::string& in) {
             CJXString s;
             s.Initialize(in.c_str(), static_cast<unsigned int>(in.size()));
             return s;
         }},
        {"Append", [](const std::string& in) {
             CJXString s;
             s.Append(in.c_str());
             return s;
         }},
        {"operator+=", [](const std::string& in) {
             CJXString s;
             s += in.c_str();
             return s;
         }},
        {"Insert", [](const std::string& in) {
             CJXString s;
             // Inserting into an empty string at 0 makes the result equal to the converted input,
             // so the same expected column fits.
             s.Insert(in.c_str(), 0);
             return s;
         }},
        {"ScanFrom with another type", [](const std::string& in) {
             CJXString s;
             // ScanFrom applies the rule for type 4, whereas the constructor given type 4 stores
             // the bytes unchecked. Passing true for the second argument takes the whole line.
             s.ScanFrom(in.c_str(), true, static_cast<CJXString::ConstructorType>(4));
             return s;
         }},
    };
    for (const EntryPoint& entry : entries) {
        for (const EncodingCase& c : kEncodingCases) {
            SCOPED_TRACE(std::string(entry.name) + ": " + c.name);
            const CJXString s = entry.make(c.input);
            EXPECT_EQ(Text(s), c.expected);
        }
    }
}

TEST(CJXStringEncodingRule, AppendAndInsertDecideOnTheirOwnBytes)
{
    // The text already present is legal UTF-8 and the appended bytes are Windows-1252. If the
    // joined bytes were judged together, 0x93 would make all of it Windows-1252 and C3 A9 would be
    // converted a second time.
    CJXString s("caf\xC3\xA9 ");
    s.Append("\x93x\x94");
    EXPECT_EQ(Text(s), "caf\xC3\xA9 \xE2\x80\x9Cx\xE2\x80\x9D");

    CJXString t("ab");
    // 0xE9 alone is neither legal UTF-8 nor a typical Windows-1252 byte, so it is read as Latin-1
    // and goes in as two bytes between a and b.
    t.Insert("\xE9", 1);
    EXPECT_EQ(Text(t), "a\xC3\xA9" "b");
}

TEST(CJXStringEncodingRule, NullPointers)
{
    // A typed null selects the const char* overload; a bare nullptr would fit several pointer
    // overloads of the assignment equally well.
    const char* none = nullptr;
    CJXString fromNull(none);
    EXPECT_EQ(fromNull.GetLength(), 0u);
    EXPECT_EQ(fromNull.GetBufferLength(), 0u);

    CJXString s("abc");
    // Assigning null clears the text but keeps the four-byte block that "abc" and its terminator
    // needed, and all four bytes must read zero. CopyFrom with null behaves differently and gives
    // the block up.
    s = none;
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetBufferLength(), 4u) << "the block is kept";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.GetBufferPtr()), 4), std::string(4, '\0'));

    EXPECT_FALSE(CJXString::IsLegalUTF8String(nullptr));
    EXPECT_FALSE(CJXString::IsLegalUTF8String(nullptr, 0));
    EXPECT_FALSE(CJXString::IsProbableWindows1252String(nullptr));
}

TEST(CJXStringEncodingRule, LegalUTF8IsCopiedIntoAnExactBlock)
{
    CJXString s("caf\xC3\xA9");
    EXPECT_EQ(s.GetLength(), 5u);
    // Three ASCII bytes, two for the accented letter and one for the terminator make 6; the plain
    // string class adds no spare room here.
    EXPECT_EQ(s.GetBufferLength(), 6u);
}

TEST(CJXStringConstructorType, EachTypeTakesTheBytesItsWay)
{
    struct Case {
        const char* name;
        // Kept as an int so that rows can also use values such as 0 and 7, which yield an empty
        // string.
        int type;
        std::string input;
        // An upper limit in bytes: reading also ends at a NUL that comes earlier. The value with
        // all bits set means that the NUL alone ends the text.
        unsigned int n;
        std::string expected;
    };
    // The same byte shows how the types differ: 0x80 becomes C2 80 under type 1 and the euro sign
    // E2 82 AC under type 5. Types 2 and 4 copy without checking, so a lone 0xE9 stays in the text
    // as illegal UTF-8.
    const Case cases[] = {
        {"1 Latin-1", 1, "\xE9\x80", 2, "\xC3\xA9\xC2\x80"},
        {"2 UTF-8 unchecked", 2, "\xE9x", 2, "\xE9x"},
        {"4 same as 2", 4, "\xE9x", 2, "\xE9x"},
        {"5 Windows-1252", 5, "\x80\xE9", 2, "\xE2\x82\xAC\xC3\xA9"},
        {"5 0xBC", 5, "\xBC", 1, "\xC2\xBC"},
        {"3 local ASCII", 3, "abc", 3, "abc"},
        {"7 reads nothing", 7, "abc", 3, ""},
        {"0 reads nothing", 0, "abc", 3, ""},
        {"1 with all bits set reads to the NUL", 1, std::string("ab\0cd", 5), 0xFFFFFFFFu, "ab"},
        {"2 with all bits set reads to the NUL", 2, std::string("ab\0cd", 5), 0xFFFFFFFFu, "ab"},
        {"1 stops at an embedded NUL", 1, std::string("ab\0cd", 5), 5, "ab"},
        {"1 with a shorter count", 1, "abcd", 2, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto type = static_cast<CJXString::ConstructorType>(c.type);
        EXPECT_EQ(Text(CJXString(type, c.input.c_str(), c.n)), c.expected);
        // The growing class has to pass type and count on unchanged, so it must give the same text
        // as the plain one.
        EXPECT_EQ(Text(CJXGrowString(type, c.input.c_str(), c.n)), c.expected);
    }
    // A null source gives an empty string even though the count claims three bytes.
    EXPECT_EQ(CJXString(CJXString::kFromLatin1, nullptr, 3).GetLength(), 0u);
}

TEST(CJXStringConstructorType, Factories)
{
    EXPECT_EQ(Text(CJXString::fromLatin1("\xE9", 1)), kEAcute);
    EXPECT_EQ(Text(CJXString::fromUTF8("\xC3\xA9", 2)), kEAcute);
    EXPECT_EQ(Text(CJXString::fromLocal8Bit("abc", 3)), "abc");
}

TEST(CJXStringLocal8Bit, ConvertsThroughTheCLibrary)
{
    // What the C library accepts as a multi-byte character depends on LC_CTYPE. The byte sequences
    // below are only meaningful in a UTF-8 locale, hence the skip where there is none.
    JXTest::StCLocale locale("C.UTF-8", LC_CTYPE);
    if (!locale.IsAvailable())
        GTEST_SKIP() << "no C.UTF-8 locale here";

    CJXString s;
    s.SetFromLocal8Bit("caf\xC3\xA9");
    EXPECT_EQ(Text(s), "caf\xC3\xA9");

    // 0xFF can't start a UTF-8 character. It is replaced by one @ and conversion goes on with the
    // next byte, so b is still there.
    s.SetFromLocal8Bit("a\xFF" "b");
    EXPECT_EQ(Text(s), "a@b") << "a rejected byte gives @ and is skipped";

    // An explicit count of zero means no bytes at all, not "read to the NUL".
    s.SetFromLocal8Bit("ab", 0);
    EXPECT_EQ(Text(s), "");

    CJXString e(std::string("\xE2\x82\xAC x").c_str());
    EXPECT_STREQ(e.GetLocal8BitPtr(), "\xE2\x82\xAC x");
}

// ---------------------------------------------------------------- legality and classification

TEST(CJXStringLegality, UTF8Strings)
{
    struct Case {
        const char* name;
        // Passed with its size, so the row with an embedded NUL is checked past the NUL, where it
        // still counts as legal.
        std::string bytes;
        bool legal;
    };
    // The rows sit on both sides of the limits. F4 8F BF BF is U+10FFFF, the last code point, and
    // F4 90 80 80 would be U+110000. C0 and C1 could only lead two-byte forms of characters that
    // fit in one byte, and ED A0 80 encodes the surrogate U+D800.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "abc", true},
        {"two-byte", "\xC3\xA9", true},
        {"three-byte", "\xE2\x82\xAC", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"embedded NUL", std::string("a\0b", 3), true},
        {"overlong two-byte C0", "\xC0\xAF", false},
        {"overlong two-byte C1", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"overlong four-byte", "\xF0\x80\x80\xAF", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"lead FF", "\xFF", false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false},
        {"stray continuation", "\x80", false},
        {"bad continuation", "\xC3\x41", false},
        {"cut off at the end", "ab\xE2\x82", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CJXString::IsLegalUTF8String(U(c.bytes.data()), static_cast<unsigned int>(c.bytes.size())),
                  c.legal);
    }
    // The count decides what is looked at. With 0 the euro sign is not read, with 2 its last byte
    // is missing and the check fails, and without a count the text is read to its NUL.
    EXPECT_TRUE(CJXString::IsLegalUTF8String(U("\xE2\x82\xAC"), 0)) << "zero bytes are legal";
    EXPECT_FALSE(CJXString::IsLegalUTF8String(U("\xE2\x82\xAC"), 2)) << "a sequence running past n";
    EXPECT_TRUE(CJXString::IsLegalUTF8String(U("caf\xC3\xA9")));
}

TEST(CJXStringLegality, SingleSequences)
{
    EXPECT_TRUE(CJXString::IsLegalUTF8Sequence(U("a"), 1));
    // The length must match the sequence exactly: the euro sign passes with 3 and fails with 2. ED
    // BF BF has a valid length but encodes the surrogate U+DFFF.
    EXPECT_TRUE(CJXString::IsLegalUTF8Sequence(U(kEuro), 3));
    EXPECT_FALSE(CJXString::IsLegalUTF8Sequence(U(kEuro), 2));
    EXPECT_FALSE(CJXString::IsLegalUTF8Sequence(U("\xED\xBF\xBF"), 3));
    EXPECT_FALSE(CJXString::IsLegalUTF8Sequence(nullptr, 1));
    EXPECT_FALSE(CJXString::IsLegalUTF8Sequence(U("a"), 0));
}

TEST(CJXStringLegality, ProbableWindows1252)
{
    int marked = 0;
    for (int b = 0; b < 256; ++b)
        marked += gbProbableWin1252Char[b];
    // Windows-1252 differs from Latin-1 in the 32 positions 0x80 to 0x9F. Five of them are
    // undefined, which leaves 27. The loop adds the entries up, so a marked byte has to be stored
    // as exactly 1.
    EXPECT_EQ(marked, 27);
    for (unsigned char undefinedByte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        SCOPED_TRACE(int(undefinedByte));
        EXPECT_EQ(gbProbableWin1252Char[undefinedByte], 0);
        // This table begins at 0x80, so byte 0x81 is found at index 1. Undefined bytes hold a
        // question mark, which is where the question marks in converted text come from.
        EXPECT_EQ(Win1252SpecialChars[undefinedByte - 0x80][0], '?');
    }
    EXPECT_TRUE(CJXString::IsProbableWindows1252String("x\x93"));
    // Neither byte counts as evidence: 0xE9 means the same in Latin-1, and 0x81 is undefined in
    // Windows-1252.
    EXPECT_FALSE(CJXString::IsProbableWindows1252String("x\xE9\x81"));
    EXPECT_FALSE(CJXString::IsProbableWindows1252String(std::string("a\0\x80", 3).c_str(), 3))
        << "the search stops at the NUL";
    // The typical byte lies just beyond the count and must not be seen.
    EXPECT_FALSE(CJXString::IsProbableWindows1252String("a\x80", 1));
}

TEST(CJXStringLegality, UTF8CharToUCS2Char)
{
    struct Case {
        const char* name;
        std::string bytes;
        unsigned int available;
        // The number of bytes consumed, or -1 when no character could be read. A loop that
        // advances by this value must test for -1 first.
        int length;
        unsigned short unit;
    };
    // U+1F600 doesn't fit in one 16-bit unit, so the unit becomes FFFD, yet the length is still 4
    // and a caller can step over the character. An illegal or cut-off sequence also gives FFFD,
    // but with -1, so the length tells the two apart.
    const Case cases[] = {
        {"ASCII", "A", 1, 1, 0x41},
        {"two bytes", kEAcute, 2, 2, 0xE9},
        {"three bytes", kEuro, 3, 3, 0x20AC},
        {"four bytes fold to FFFD", kGrin, 4, 4, 0xFFFD},
        {"not all available", kEuro, 2, -1, 0xFFFD},
        {"illegal", "\xC0\xAF", 2, -1, 0xFFFD},
        {"nothing available", "A", 0, -1, 0xFFFD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a value that no row expects, which proves that the call writes the unit on
        // failure too.
        unsigned short unit = 0x1234;
        EXPECT_EQ(CJXString::UTF8CharToUCS2Char(U(c.bytes.data()), c.available, &unit), c.length);
        EXPECT_EQ(unit, c.unit);
    }
    // A null source is the exception among the failures: it returns -1 and leaves the output as it
    // was.
    unsigned short untouched = 0x1234;
    EXPECT_EQ(CJXString::UTF8CharToUCS2Char(nullptr, 4, &untouched), -1);
    EXPECT_EQ(untouched, 0x1234);
    EXPECT_EQ(CJXString::UTF8CharToUCS2Char(U("A"), 1, nullptr), -1);
}

// ---------------------------------------------------------------- lengths and positions

// a, e acute, euro, U+1F600, b: bytes 0, 1-2, 3-5, 6-9, 10.
const std::string kMixed = std::string("a") + kEAcute + kEuro + kGrin + "b";

TEST(CJXStringPositions, LengthsCountCharacters)
{
    // Both start at 99, so an output that the function forgot to write would be noticed.
    unsigned int bytes = 99;
    unsigned int chars = 99;
    CJXString::CalculateByteAndCharLengths(U(kMixed.c_str()), bytes, chars);
    // 1 + 2 + 3 + 4 + 1 bytes for five characters.
    EXPECT_EQ(bytes, 11u);
    EXPECT_EQ(chars, 5u);
    EXPECT_EQ(CJXString::CalculateCharLength(U(kMixed.c_str())), 5u);
    EXPECT_EQ(CJXString(kMixed.c_str()).GetCharLength(), 5u);
    EXPECT_EQ(CJXString::CalculateCharLength(nullptr), 0u);
    CJXString::CalculateByteAndCharLengths(nullptr, bytes, chars);
    EXPECT_EQ(bytes + chars, 0u);
}

TEST(CJXStringPositions, ByteIndexForCharIndex)
{
    // Character 2 begins after one byte and two bytes, at 3. Index 5 is the end of the text, and
    // larger indexes are held at 11 too, so the result never points past the terminator.
    const unsigned int expected[] = {0, 1, 3, 6, 10, 11, 11, 11};
    for (unsigned int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(CJXString::CalculateByteIndexForCharIndex(U(kMixed.c_str()), k), expected[k]);
    }
    EXPECT_EQ(CJXString::CalculateByteIndexForCharIndex(nullptr, 3), 0u);
}

TEST(CJXStringPositions, CharIndexForByteIndex)
{
    // The reverse mapping answers only for the first byte of a character and gives -1 inside one.
    // Byte 11, the terminator, also gives -1, so the end position returned for character 5 can't
    // be mapped back.
    const int expected[] = {0, 1, -1, 2, -1, -1, 3, -1, -1, -1, 4, -1, -1};
    for (unsigned int b = 0; b < 13; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(CJXString::CalculateCharIndexForByteIndex(U(kMixed.c_str()), b), expected[b]);
    }
    EXPECT_EQ(CJXString::CalculateCharIndexForByteIndex(U(""), 0), -1) << "empty text";
    EXPECT_EQ(CJXString::CalculateCharIndexForByteIndex(nullptr, 0), -1);
    // The two stray bytes together count as character 0, so x is character 1.
    EXPECT_EQ(CJXString::CalculateCharIndexForByteIndex(U("\x80\x80x"), 2), 1)
        << "a stray continuation byte goes with those that follow it";
    // A lead byte whose continuation is missing still counts as a character with its own index.
    EXPECT_EQ(CJXString::CalculateCharIndexForByteIndex(U("a\xE2"), 1), 1);
}

TEST(CJXStringPositions, CorrectRangeForMultibyte)
{
    struct Case {
        const char* name;
        std::string text;
        unsigned int start, count;
        unsigned int newStart, newCount;
    };
    // Both ends move forward, never back. The start moves first and the count is then applied from
    // the new start: with bytes C3 A9 62, start 1 and count 1 become start 2 and count 1. An end
    // inside a character grows to take in all of it, so 6 and 1 in the mixed text become 6 and 4.
    // A count of 0 means "up to the end", here 11 - 1 = 10.
    const Case cases[] = {
        {"start inside e acute", std::string(kEAcute) + "b", 1, 1, 2, 1},
        {"end inside e acute", std::string(kEAcute) + "b", 0, 1, 0, 2},
        {"zero count runs to the end", kMixed, 1, 0, 1, 10},
        {"too large count is clipped", kMixed, 3, 99, 3, 8},
        {"end inside the four-byte character", kMixed, 6, 1, 6, 4},
        {"start inside the four-byte character", kMixed, 7, 1, 10, 1},
        {"start at the length", "abc", 3, 5, 3, 0},
        {"start past the length changes nothing", "abc", 4, 5, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CJXString s(c.text.c_str());
        unsigned int start = c.start;
        unsigned int count = c.count;
        s.CorrectRangeForMultibyte(start, count);
        EXPECT_EQ(start, c.newStart);
        EXPECT_EQ(count, c.newCount);
        // A start beyond the length is returned unchanged, so the range may lie outside the text.
        // Callers have to check the start themselves, and this bound holds only for the other
        // rows.
        if (c.start <= s.GetLength()) {
            EXPECT_LE(start + count, s.GetLength());
        }
    }
}

// ---------------------------------------------------------------- conversions in

TEST(CJXStringConversionsIn, UCS2)
{
    struct Case {
        const char* name;
        std::vector<unsigned short> units;
        bool swap;
        std::string expected;
    };
    // An unpaired surrogate ends the conversion and the text before it is kept. The pair D83D DE00
    // gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. In the swapped row the two bytes of a unit
    // change places, so 0xAC20 is read as 0x20AC.
    const Case cases[] = {
        {"lone low surrogate stops", {0x0041, 0xDC00, 0x0042}, false, "A"},
        {"pair", {0x0041, 0xD83D, 0xDE00, 0x0042}, false, std::string("A") + kGrin + "B"},
        {"high surrogate last", {0x0041, 0xD83D}, false, "A"},
        {"high surrogate then no low", {0x0041, 0xD83D, 0x0042}, false, "A"},
        {"one, two and three bytes", {0x41, 0xE9, 0x20AC}, false, std::string("A") + kEAcute + kEuro},
        {"swapped", {0x4100, 0xE900, 0xAC20}, true, std::string("A") + kEAcute + kEuro},
        {"a zero unit ends", {0x41, 0x0, 0x42}, false, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXString s;
        s.SetFromUCS2(c.units.data(), static_cast<unsigned int>(c.units.size()), c.swap);
        EXPECT_EQ(Text(s), c.expected);
    }
    const unsigned short terminated[] = {0x48, 0xE9, 0};
    CJXString s;
    s = terminated;
    EXPECT_EQ(Text(s), std::string("H") + kEAcute);
    // The cast selects the overload for a single unit; the literal on its own is an int.
    s.AppendUCS2(static_cast<unsigned short>(0x20AC));
    EXPECT_EQ(Text(s), std::string("H") + kEAcute + kEuro);
    s.SetFromUCS2(static_cast<const unsigned short*>(nullptr));
    EXPECT_EQ(s.GetLength(), 0u);
}

TEST(CJXStringConversionsIn, UTF32)
{
    struct Case {
        const char* name;
        std::vector<unsigned int> units;
        std::string expected;
    };
    // Two kinds of bad input are treated differently: a value above U+10FFFF is replaced by U+FFFD
    // and conversion continues, while a surrogate ends the text. B therefore survives in the first
    // case and is lost in the second.
    const Case cases[] = {
        {"all widths", {0x41, 0xE9, 0x20AC, 0x1F600}, std::string("A") + kEAcute + kEuro + kGrin},
        {"above U+10FFFF gives FFFD", {0x41, 0x110000, 0x42}, "A\xEF\xBF\xBD" "B"},
        {"a surrogate ends", {0x41, 0xD800, 0x42}, "A"},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Old text is present in each row, so the row without units also proves that the string
        // gets cleared.
        CJXString s("old");
        s.SetFromUTF32(c.units.data(), static_cast<unsigned int>(c.units.size()));
        EXPECT_EQ(Text(s), c.expected);
    }
    const unsigned int terminated[] = {0x41, 0x10FFFF, 0};
    CJXString s;
    s.SetFromUTF32(terminated);
    EXPECT_EQ(Text(s), "A\xF4\x8F\xBF\xBF");
}

TEST(CJXStringConversionsIn, Windows1252AndLatin1)
{
    CJXString s;
    // The five undefined bytes each give a question mark. 0x80 and 0x9F map to characters outside
    // Latin-1, while 0xA0 and 0xFF have the same code points as in Latin-1.
    s.SetFromWindows1252("\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF");
    EXPECT_EQ(Text(s), "\xE2\x82\xAC?????\xC5\xB8\xC2\xA0\xC3\xBF");
    // Here 0x80 keeps its value as U+0080, in contrast to the euro sign that the Windows-1252
    // function makes of it.
    s.SetFromLatin1("\x80\xFF");
    EXPECT_EQ(Text(s), "\xC2\x80\xC3\xBF");
    s.SetFromLatin1(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.GetLength(), 0u);
    // Every Latin-1 byte doubles at most; a long text of high bytes must fit.
    const std::string high(1000, '\xE9');
    // Each 0xE9 becomes two bytes, so 1000 characters fill 2000 bytes and the terminator comes on
    // top of that.
    s.SetFromLatin1(high.c_str());
    EXPECT_EQ(s.GetLength(), 2000u);
    EXPECT_EQ(s.GetCharLength(), 1000u);
}

// ---------------------------------------------------------------- conversions out

TEST(CJXStringConversionsOut, Latin1)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // A character above U+00FF gives one question mark for each of its UTF-8 bytes, not one per
    // character, so the euro sign gives three. C3 BF decodes to 3 * 64 + 63 = 255 and fits in one
    // byte.
    const Case cases[] = {
        {"euro gives three question marks", kEuro, "???"},
        {"e acute gives one byte", kEAcute, "\xE9"},
        {"U+0080", "\xC2\x80", "\x80"},
        {"four-byte character", kGrin, "????"},
        {"mixed", "a\xC3\xBF" "b", "a\xFF" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXString s;
        s.SetFromUTF8(U(c.text.c_str()));
        EXPECT_EQ(std::string(s.GetLatin1Ptr()), c.expected);
    }
    CJXString ascii("plain");
    // For ASCII the two forms have identical bytes, so the returned pointer refers to the string's
    // own block and no converted copy is involved.
    EXPECT_EQ(ascii.GetLatin1Ptr(), reinterpret_cast<const char*>(ascii.GetBufferPtr()))
        << "pure ASCII is the text itself";
    CJXString cutOff;
    // The raw append stores the bytes without judging them, which is how a cut-off sequence gets
    // into the text.
    cutOff.AppendRawBytes("a\xC3", 2);
    EXPECT_STREQ(cutOff.GetLatin1Ptr(), "a?");
    CJXString none;
    EXPECT_STREQ(none.GetLatin1Ptr(), "");
}

TEST(CJXStringConversionsOut, UCS2AndUTF32)
{
    const CJXString s(kMixed.c_str());
    EXPECT_EQ(Units(s.GetUCS2Ptr()), std::u16string(u"a\u00E9\u20AC\U0001F600b"));
    EXPECT_EQ(Points(s.GetUTF32Ptr()), std::u32string(U"a\u00E9\u20AC\U0001F600b"));

    CJXString broken("ab");
    // The char overload stores 0xE9 unchanged. As a UTF-8 lead byte it needs two continuation
    // bytes and finds c, so both conversions end there and c is dropped as well.
    broken.Append(static_cast<char>(0xE9));
    broken.Append('c');
    EXPECT_EQ(Units(broken.GetUCS2Ptr()), std::u16string(u"ab")) << "stops at the first illegal sequence";
    EXPECT_EQ(Points(broken.GetUTF32Ptr()), std::u32string(U"ab"));

    CJXString none;
    // A string without a block still returns a readable, terminated result, so callers need no
    // null check for that case.
    ASSERT_NE(none.GetUCS2Ptr(), nullptr);
    EXPECT_EQ(none.GetUCS2Ptr()[0], 0);
    ASSERT_NE(none.GetUTF32Ptr(), nullptr);
    EXPECT_EQ(none.GetUTF32Ptr()[0], 0u);

    // A lone four-byte character: the pair and the terminator must fit the cache.
    const CJXString grin(kGrin);
    const unsigned short* units = grin.GetUCS2Ptr();
    // 0x1F600 - 0x10000 is 0xF600; its upper ten bits 0x3D give D83D and its lower ten bits 0x200
    // give DE00.
    EXPECT_EQ(units[0], 0xD83D);
    EXPECT_EQ(units[1], 0xDE00);
    EXPECT_EQ(units[2], 0);
}

TEST(CJXStringConversionsOut, TheCacheHoldsOneFormAtATime)
{
    // The text must hold non-ASCII characters: for pure ASCII the Latin-1 form is the text itself
    // and would not fill the cache.
    CacheProbe s(kMixed.c_str());
    EXPECT_FALSE(s.HasCache());
    const unsigned short* first = s.GetUCS2Ptr();
    EXPECT_EQ(s.CachedForm(), CJXString::kCacheUCS2);
    EXPECT_EQ(s.GetUCS2Ptr(), first) << "a cached form is returned again";
    // Asking for another form replaces the cached one, so the pointer in first must not be read
    // after this call.
    s.GetUTF32Ptr();
    EXPECT_EQ(s.CachedForm(), CJXString::kCacheUTF32);
    s.GetLatin1Ptr();
    EXPECT_EQ(s.CachedForm(), CJXString::kCacheLatin1);
    s.GetLocal8BitPtr();
    EXPECT_EQ(s.CachedForm(), CJXString::kCacheLocal8Bit);
    // The form that was displaced is built again from the UTF-8 text, which stays the source for
    // each conversion.
    EXPECT_EQ(Units(s.GetUCS2Ptr()), std::u16string(u"a\u00E9\u20AC\U0001F600b"));
}

// ---------------------------------------------------------------- cache invalidation

struct Change {
    const char* name;
    // Takes the base class by reference, so the calls resolve to the overloads of CJXString even
    // though the object passed in is a CacheProbe.
    std::function<void(CJXString&)> apply;
};

TEST(CJXStringCache, EveryChangeDiscardsTheCachedForm)
{
    // Static, so the lambdas below can use the arrays without capturing them. Both end in zero for
    // the calls that take no count.
    static const unsigned short ucs2[] = {0x20AC, 0};
    static const unsigned int utf32[] = {0x1F600, 0};
    // Each function that alters the text needs a row here. Rows that leave the string empty matter
    // too, because a shortcut for empty input could return before the cache is dropped.
    const Change changes[] = {
        {"operator=(const char*)", [](CJXString& s) { s = "new \xE9"; }},
        {"operator=(const unsigned char*)", [](CJXString& s) { s = U("new"); }},
        {"operator=(const unsigned short*)", [](CJXString& s) { s = ucs2; }},
        {"operator=(const CJXString&)", [](CJXString& s) { s = CJXString("other"); }},
        {"operator=(empty CJXString)", [](CJXString& s) { s = CJXString(); }},
        {"Initialize", [](CJXString& s) { s.Initialize("xy", 2); }},
        {"InitializeFromUTF8", [](CJXString& s) { s.InitializeFromUTF8("xy", 2); }},
        {"InitializeFromLatin1", [](CJXString& s) { s.InitializeFromLatin1("x\xE9", 2); }},
        {"InitializeFromWindows1252", [](CJXString& s) { s.InitializeFromWindows1252("x\x80", 2); }},
        {"InitializeFromLocal8Bit", [](CJXString& s) { s.InitializeFromLocal8Bit("xy", 2); }},
        {"SetFromUTF8", [](CJXString& s) { s.SetFromUTF8(U("xy")); }},
        {"SetFromUTF8 with count", [](CJXString& s) { s.SetFromUTF8(U("xyz"), 2); }},
        {"SetFromUTF8WithLength", [](CJXString& s) { s.SetFromUTF8WithLength(U("xyz"), 2); }},
        {"SetFromUTF8WithLength empty", [](CJXString& s) { s.SetFromUTF8WithLength(U(""), 0); }},
        {"SetFromLatin1", [](CJXString& s) { s.SetFromLatin1("x\xE9"); }},
        {"SetFromWindows1252", [](CJXString& s) { s.SetFromWindows1252("x\x93"); }},
        {"SetFromLocal8Bit", [](CJXString& s) { s.SetFromLocal8Bit("xy"); }},
        {"SetFromUCS2", [](CJXString& s) { s.SetFromUCS2(ucs2); }},
        {"SetFromUCS2 counted", [](CJXString& s) { s.SetFromUCS2(ucs2, 1, false); }},
        {"SetFromUTF32", [](CJXString& s) { s.SetFromUTF32(utf32); }},
        {"SetFromUTF32 counted", [](CJXString& s) { s.SetFromUTF32(utf32, 1); }},
        {"StealCJXStringFromCJXBuffer", [](CJXString& s) {
             // The block holds two bytes and no terminator. The string takes over the block, so
             // the local buffer has nothing left to release when it goes out of scope.
             CJXBuffer b(2u);
             std::memcpy(b.GetNonConstBufferPtr(), "xy", 2);
             s.StealCJXStringFromCJXBuffer(b);
         }},
        {"Append(const char*)", [](CJXString& s) { s.Append("x"); }},
        {"operator+=(const char*)", [](CJXString& s) { s += "x"; }},
        {"AppendUTF8", [](CJXString& s) { s.AppendUTF8(U("x")); }},
        {"operator+=(const unsigned char*)", [](CJXString& s) { s += U("x"); }},
        {"AppendRawBytes", [](CJXString& s) { s.AppendRawBytes("xy", 2); }},
        {"AppendLatin1", [](CJXString& s) { s.AppendLatin1("\xE9"); }},
        {"AppendWindows1252", [](CJXString& s) { s.AppendWindows1252("\x80"); }},
        {"AppendLocal8Bit", [](CJXString& s) { s.AppendLocal8Bit("x"); }},
        {"AppendUCS2", [](CJXString& s) { s.AppendUCS2(ucs2); }},
        {"operator+=(const unsigned short*)", [](CJXString& s) { s += ucs2; }},
        {"AppendUCS2 unit", [](CJXString& s) { s.AppendUCS2(static_cast<unsigned short>(0x41)); }},
        {"Append(const CJXString&)", [](CJXString& s) { s.Append(CJXString("x")); }},
        {"Append(const CJXString*)", [](CJXString& s) {
             // The pointer overload needs a named object, since the address of a temporary can't
             // be taken.
             const CJXString x("x");
             s.Append(&x);
         }},
        {"operator+=(const CJXString&)", [](CJXString& s) { s += CJXString("x"); }},
        {"Append(char)", [](CJXString& s) { s.Append('x'); }},
        {"operator+=(char)", [](CJXString& s) { s += 'x'; }},
        {"AppendMultiple", [](CJXString& s) { s.AppendMultiple('x', 3); }},
        {"InsertUTF8", [](CJXString& s) { s.InsertUTF8(U("x"), 0); }},
        {"InsertRaw", [](CJXString& s) { s.InsertRaw(U("x"), 0); }},
        {"Insert(const CJXString&)", [](CJXString& s) { s.Insert(CJXString("x"), 1); }},
        {"Insert(const CJXString*)", [](CJXString& s) {
             const CJXString x("x");
             s.Insert(&x, 1);
         }},
        {"Insert(char)", [](CJXString& s) { s.Insert('x', 1); }},
        {"Insert(const char*)", [](CJXString& s) { s.Insert("\x93", 1); }},
        {"InsertLatin1", [](CJXString& s) { s.InsertLatin1("\xE9", 0); }},
        {"InsertWindows1252", [](CJXString& s) { s.InsertWindows1252("\x80", 0); }},
        {"InsertLocal8Bit", [](CJXString& s) { s.InsertLocal8Bit("x", 0); }},
        {"InsertUCS2", [](CJXString& s) { s.InsertUCS2(ucs2, 0); }},
        {"Empty", [](CJXString& s) { s.Empty(4); }},
        {"ClearBuffer", [](CJXString& s) { s.ClearBuffer(); }},
        {"FreeString", [](CJXString& s) { s.FreeString(); }},
        {"CopyFrom", [](CJXString& s) {
             const CJXString x("copied");
             s.CopyFrom(&x);
         }},
        {"ScanFrom", [](CJXString& s) { s.ScanFrom("  word", false, CJXString::kFromUTF8); }},
    };
    using Form = std::function<std::string(const CJXString&)>;
    const std::pair<const char*, Form> forms[] = {
        {"Latin-1", [](const CJXString& s) { return std::string(s.GetLatin1Ptr()); }},
        {"UCS-2", [](const CJXString& s) {
             // The units are repackaged as raw bytes, two per unit, so that the four forms share
             // one return type and can be compared by the same line.
             const std::u16string u = Units(s.GetUCS2Ptr());
             return std::string(reinterpret_cast<const char*>(u.data()), u.size() * 2);
         }},
        {"UTF-32", [](const CJXString& s) {
             const std::u32string u = Points(s.GetUTF32Ptr());
             return std::string(reinterpret_cast<const char*>(u.data()), u.size() * 4);
         }},
        {"local", [](const CJXString& s) { return std::string(s.GetLocal8BitPtr()); }},
    };
    for (const Change& change : changes) {
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(change.name) + " after the " + form.first + " form");
            // A new string for each pair, so one change can't hide the effect of another. Its
            // accented letter and euro sign make sure that the Latin-1 form needs a cache as well.
            CacheProbe s("h\xC3\xA9llo \xE2\x82\xAC");
            form.second(s);
            // Without a filled cache the check after the change would pass while proving nothing,
            // so the test stops here.
            ASSERT_TRUE(s.HasCache());
            change.apply(s);
            EXPECT_FALSE(s.HasCache());
            // What is read now must be the form of the new text, not a stale one.
            const CJXString fresh(s);
            // The copy was made while the cache of s was empty, so it can't have inherited an old
            // form. Reading s before making the copy would weaken the comparison.
            EXPECT_EQ(form.second(s), form.second(fresh));
        }
    }
}

TEST(CJXStringCache, TheMoveCarriesTheCache)
{
    CJXString source(kMixed.c_str());
    // The address is remembered because equal text alone would not show whether the conversion was
    // carried along or done again.
    const unsigned short* units = source.GetUCS2Ptr();
    CJXString moved(std::move(source));
    EXPECT_EQ(moved.GetUCS2Ptr(), units);
    // Reading the source after the move is intended: it must be left as a valid empty string
    // without a block.
    EXPECT_EQ(source.GetLength(), 0u);
    EXPECT_EQ(source.GetBufferLength(), 0u);

    CJXString assigned("x");
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetUCS2Ptr(), units);

    CJXString stolen;
    // Takes its source by plain reference, without std::move, yet hands over the block and the
    // cache in the same way.
    stolen.StealCJXStringFromCJXString(assigned);
    EXPECT_EQ(stolen.GetUCS2Ptr(), units);
    EXPECT_EQ(Text(stolen), kMixed);
}

// ---------------------------------------------------------------- storage, copies and moves

TEST(CJXStringStorage, ANeverSetStringReadsEmpty)
{
    const CJXString s;
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetBufferLength(), 0u);
    // The block length is 0 but the pointer is not null: it leads to a terminator, so the text can
    // be read without a check.
    ASSERT_NE(s.GetBufferPtr(), nullptr);
    EXPECT_EQ(s.GetBufferPtr()[0], 0);
    EXPECT_EQ(CJXString::kEmptyString.GetLength(), 0u);
    EXPECT_EQ(CJXString::kEmptyString.GetBufferLength(), 0u);
    EXPECT_EQ(s[0], 0);
}

TEST(CJXStringStorage, CopiesAndAssignment)
{
    CJXString withNul;
    withNul.AppendRawBytes("ab\0cd", 5);
    ASSERT_EQ(withNul.GetLength(), 5u);

    const CJXString copy(withNul);
    // Copy construction goes by length and assignment by the first NUL, so the same source gives
    // five bytes here and two below. Replacing one form by the other changes the result for text
    // with embedded NULs.
    EXPECT_EQ(Text(copy), std::string("ab\0cd", 5)) << "the copy takes every byte";

    CJXString assigned("x");
    assigned = withNul;
    EXPECT_EQ(Text(assigned), "ab") << "assignment stops at the first NUL";

    const CJXString noBlock;
    const CJXString copyOfNothing(noBlock);
    // Copying a string that has no block must not allocate one.
    EXPECT_EQ(copyOfNothing.GetBufferLength(), 0u);

    CJXString self("same");
    const CJXString& alias = self;
    // Source and target share one block, so the text has to survive being assigned to itself.
    self = alias;
    EXPECT_EQ(Text(self), "same");
}

TEST(CJXStringStorage, CharConstructorAndIndexing)
{
    // A single char is stored as it is, without the encoding rule: one byte plus the terminator,
    // not the two bytes that Latin-1 decoding would give.
    const CJXString c('\xE9');
    EXPECT_EQ(c.GetLength(), 1u);
    EXPECT_EQ(c.GetBufferLength(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(c[0]), 0xE9);
    EXPECT_EQ(CJXString('\0').GetLength(), 0u);

    const CJXString s("abc");
    struct Case {
        const char* name;
        int index;
        char expected;
    };
    // Any index outside the text, on either side, reads as 0, so a loop may look one position
    // ahead without a length check.
    const Case cases[] = {{"first", 0, 'a'}, {"last", 2, 'c'}, {"terminator", 3, 0},
                          {"past the end", 4, 0}, {"negative", -1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(s[k.index], k.expected);
        EXPECT_EQ(s[static_cast<short>(k.index)], k.expected);
        // A negative value turned into unsigned is a different, very large index, so the negative
        // row is left out for this overload.
        if (k.index >= 0) {
            EXPECT_EQ(s[static_cast<unsigned int>(k.index)], k.expected);
        }
    }
}

TEST(CJXStringStorage, CopyFrom)
{
    CJXString source("abcdefgh");
    // The text is now shorter than the one the block was made for. CopyFrom has to match the size
    // of the source's block, not just the room that "ab" needs.
    source = "ab";
    CJXString target("xyz");
    target.CopyFrom(&source);
    EXPECT_EQ(Text(target), "ab");
    EXPECT_GE(target.GetBufferLength(), source.GetBufferLength());

    const CJXString noBlock;
    target.CopyFrom(&noBlock);
    EXPECT_EQ(target.GetLength(), 0u);
    EXPECT_EQ(Text(target), "");

    target.CopyFrom(static_cast<const CJXString*>(nullptr));
    // Null releases the block altogether, while copying from a string without a block is only
    // required to leave empty text.
    EXPECT_EQ(target.GetBufferLength(), 0u);
}

TEST(CJXStringStorage, StealFromABuffer)
{
    CJXBuffer block(3u);
    std::memcpy(block.GetNonConstBufferPtr(), "abc", 3);
    CacheProbe s("old");
    // Fills the cache first, so that the steal has an old form to discard.
    s.GetUCS2Ptr();
    s.StealCJXStringFromCJXBuffer(block);
    EXPECT_EQ(s.GetLength(), 3u);
    // The three bytes fill the block, so it has to grow by one to hold the terminator.
    EXPECT_EQ(s.GetBufferLength(), 4u);
    EXPECT_EQ(s.GetBufferPtr()[3], 0);
    EXPECT_FALSE(s.HasCache());
    EXPECT_EQ(block.GetBufferPtr(), nullptr);

    CJXBuffer withNul(5u);
    std::memcpy(withNul.GetNonConstBufferPtr(), "ab\0de", 5);
    s.StealCJXStringFromCJXBuffer(withNul);
    // The text ends at the first NUL. A terminator is thus already inside the block, and its size
    // stays 5.
    EXPECT_EQ(s.GetLength(), 2u);
    EXPECT_EQ(s.GetBufferLength(), 5u);

    CJXBuffer none;
    s.StealCJXStringFromCJXBuffer(none);
    EXPECT_EQ(s.GetLength(), 0u);

    CJXString fromString("text");
    // A string can be passed where a buffer is expected. Taking just its block would leave the old
    // length behind, so the length of the source must drop to 0 as well.
    s.StealCJXStringFromCJXBuffer(fromString);
    EXPECT_EQ(Text(s), "text");
    EXPECT_EQ(fromString.GetLength(), 0u) << "a string source is left consistent";
}

TEST(CJXStringStorage, EmptyAndFree)
{
    CJXString s("abc");
    // The argument is the size of the new block in bytes, not a text length; the block is zeroed
    // throughout.
    s.Empty(10);
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetBufferLength(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.GetBufferPtr()), 10), std::string(10, '\0'));
    // Empty keeps a block for later use, whereas this call gives it back.
    s.FreeString();
    EXPECT_EQ(s.GetBufferLength(), 0u);
    EXPECT_EQ(s.GetLength(), 0u);
}

TEST(CJXStringStorage, StreamsTheTextUpToItsNul)
{
    CJXString s;
    s.AppendRawBytes("ab\0cd", 5);
    std::ostringstream out;
    // The stream sees "ab" although the stored length is 5, and a string that was never set adds
    // nothing.
    out << s << CJXString() << CJXString("!");
    EXPECT_EQ(out.str(), "ab!");
}

// ---------------------------------------------------------------- appending and inserting

TEST(CJXStringAppend, BytesAndConversions)
{
    CJXString s;
    s.Append(static_cast<char>(0xE9));
    EXPECT_EQ(s.GetLength(), 1u);
    EXPECT_FALSE(CJXString::IsLegalUTF8String(s.GetBufferPtr())) << "the char form stores the byte unchanged";

    CJXString t("a");
    t.Append('\0');
    t.AppendUTF8(nullptr);
    t.AppendUTF8(U(""));
    t.Append(static_cast<const CJXString*>(nullptr));
    t.Append(CJXString());
    // A source that starts with NUL counts as empty whatever the count says. The literal holds a
    // single byte, so this has to be decided before three bytes are copied.
    t.AppendRawBytes("", 3);
    t.AppendRawBytes("x", 0);
    t.AppendLatin1(nullptr);
    t.AppendMultiple('x', 0);
    t.AppendMultiple('\0', 3);  // NULs would hide inside the length
    EXPECT_EQ(Text(t), "a") << "empty sources append nothing";

    // A NUL further inside is copied, because the raw append goes by its count: "a" plus three
    // bytes gives length 4.
    t.AppendRawBytes("b\0c", 3);
    EXPECT_EQ(Text(t), std::string("ab\0c", 4));

    CJXString u("x");
    u.AppendMultiple('-', 3);
    u.AppendLatin1("\xE9");
    u.AppendWindows1252("\x80");
    EXPECT_EQ(Text(u), "x---\xC3\xA9\xE2\x82\xAC");
}

TEST(CJXStringAppend, AppendingItselfOrItsOwnBytes)
{
    CJXString s("abc");
    // The source is the block being extended. If growing moves the text, the old bytes must stay
    // readable until they have been copied.
    s.Append(s);
    EXPECT_EQ(Text(s), "abcabc");
    s += s;
    EXPECT_EQ(Text(s), "abcabcabcabc");

    CJXString t("hello");
    // The pointer leads into the string's own block at "lo", which must still be read correctly
    // while the block grows.
    t.AppendUTF8(t.GetBufferPtr() + 3);
    EXPECT_EQ(Text(t), "hellolo");

    CJXString u("hello world");
    // Source and target overlap: "world" moves from offset 6 to the front of the same text.
    u.SetFromUTF8(u.GetBufferPtr() + 6);
    EXPECT_EQ(Text(u), "world");

    CJXString v("abc");
    // Here the source is split by the insertion itself: a, then the whole old text abc, then the
    // remaining bc.
    v.Insert(v, 1);
    EXPECT_EQ(Text(v), "aabcbc");
}

TEST(CJXStringAppend, HugeLengthsFailCleanly)
{
    CJXString s("abc");
    // One more byte for the terminator would wrap a 32-bit length to 0. The call has to fail
    // before it copies from a source that has only a few bytes.
    EXPECT_THROW(s.SetFromUTF8WithLength(U("xyz"), 0xFFFFFFFFu), std::bad_alloc);
}

TEST(CJXStringInsert, Positions)
{
    struct Case {
        const char* name;
        std::string text;
        const char* insert;
        unsigned int pos;
        // Selects InsertRaw, which uses the byte position as given; InsertUTF8 first moves it to a
        // character boundary.
        bool raw;
        std::string expected;
    };
    const std::string eb = std::string(kEAcute) + "b";
    // The text is C3 A9 62. Position 1 lies inside the accented letter, so X goes to 2, after it;
    // the raw call puts X at 1 and splits the letter. When the letter is the last one, the moved
    // position equals the length and the insertion turns into an append.
    const Case cases[] = {
        {"inside a two-byte character goes after it", eb, "X", 1, false, std::string(kEAcute) + "Xb"},
        {"raw does not move", eb, "X", 1, true, "\xC3X\xA9" "b"},
        {"at the start", eb, "X", 0, false, "X" + eb},
        {"at the length appends", eb, "X", 3, false, eb + "X"},
        {"past the length appends", eb, "X", 99, false, eb + "X"},
        {"inside the last character appends", kEAcute, "X", 1, false, std::string(kEAcute) + "X"},
        {"empty text inserts nothing", eb, "", 1, false, eb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXString s(c.text.c_str());
        if (c.raw)
            s.InsertRaw(U(c.insert), c.pos);
        else
            s.InsertUTF8(U(c.insert), c.pos);
        EXPECT_EQ(Text(s), c.expected);
    }
    CJXString s("ac");
    s.Insert('b', 1);
    s.InsertLatin1("\xE9", 0);
    EXPECT_EQ(Text(s), std::string(kEAcute) + "abc");
    // Null sources leave the text alone, in the byte form as well as in the string form.
    s.InsertUTF8(nullptr, 0);
    s.Insert(static_cast<const CJXString*>(nullptr), 0);
    EXPECT_EQ(Text(s), std::string(kEAcute) + "abc");
}

// ---------------------------------------------------------------- scanning

TEST(CJXStringScan, TakesOneWordOrLine)
{
    struct Case {
        const char* name;
        const char* text;
        bool toEndOfLine;
        int type;
        std::string expected;
    };
    // Leading blanks are skipped. A word ends at the next blank or line feed; with toEndOfLine
    // set, blanks inside the line are kept and only the line feed ends it. Type 4 decodes 0xE9 by
    // the encoding rule, unlike the constructor with the same number.
    const Case cases[] = {
        {"one word", "  word rest", false, 2, "word"},
        {"to the end of the line", "  word rest\nnext", true, 2, "word rest"},
        {"stops at a line feed", "abc\ndef", false, 2, "abc"},
        {"Latin-1", " \xE9t\xE9 x", false, 1, "\xC3\xA9t\xC3\xA9"},
        {"Windows-1252", "\x80", false, 5, "\xE2\x82\xAC"},
        {"type 4 uses the rule", "\xE9", false, 4, "\xC3\xA9"},
        {"blanks only", "   ", false, 2, ""},
        {"empty", "", false, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Old text must disappear even if nothing is found, as in the rows with blanks only and
        // with empty input.
        CJXString s("previous");
        s.ScanFrom(c.text, c.toEndOfLine, static_cast<CJXString::ConstructorType>(c.type));
        EXPECT_EQ(Text(s), c.expected);
    }
    CJXString s("previous");
    s.ScanFrom(nullptr, false, CJXString::kFromUTF8);
    EXPECT_EQ(s.GetLength(), 0u);
}

// ---------------------------------------------------------------- growing string

TEST(CJXGrowString, GrowsWithAMargin)
{
    CJXGrowString s;
    s.Append('a');
    // The append needs two bytes, a and the terminator, and 512 spare bytes are added on top.
    EXPECT_EQ(s.GetBufferLength(), 2u + 512u);
    const unsigned char* block = s.GetBufferPtr();
    // After 512 more characters the length is 513, and with the terminator the 514 bytes are
    // exactly full.
    for (int i = 0; i < 512; ++i)
        s.Append('b');
    EXPECT_EQ(s.GetBufferPtr(), block) << "no reallocation within the margin";
    EXPECT_EQ(s.GetBufferLength(), 514u);
    s.Append('c');
    // The next character needs 515 bytes, one more than the block has, so a new margin is added to
    // the size needed now and not to the old block.
    EXPECT_EQ(s.GetBufferLength(), 515u + 512u);
    EXPECT_EQ(s.GetLength(), 514u);
}

TEST(CJXGrowString, CopiesAndAssignment)
{
    CJXString plain("plain");
    CJXGrowString fromPlain(plain);
    EXPECT_EQ(Text(fromPlain), "plain");

    CJXGrowString copy(fromPlain);
    EXPECT_EQ(Text(copy), "plain");
    copy.Append('!');
    // The text "plain!" and its terminator take 7 bytes. The new margin shows that the copy had no
    // spare room of its own; with one, its block would have kept its earlier size.
    EXPECT_EQ(copy.GetBufferLength(), 7u + 512u);

    CJXGrowString moved(std::move(copy));
    EXPECT_EQ(Text(moved), "plain!");

    CJXGrowString target;
    target = moved;
    EXPECT_EQ(Text(target), "plain!");
    const CJXGrowString nothing;
    target = nothing;
    // Assigning from a string that was never set has to clear the text that was there.
    EXPECT_EQ(target.GetLength(), 0u);
    // Assignment from plain text must also work on the growing class, although a derived class
    // hides the base class operators unless it brings them in.
    target = "via the string operator";
    EXPECT_EQ(Text(target), "via the string operator");
}
