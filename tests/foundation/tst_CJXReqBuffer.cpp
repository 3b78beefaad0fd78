/*
 * Pins down the byte format and the cursor rules of CJXReqBuffer: an 11-byte header (version byte,
 * 4-byte id, 2-byte type, 4-byte flags, little-endian) followed by untagged details. Writers put
 * bytes at the cursor and make the length end there, so a test that writes and then reads moves
 * the cursor back to 11 first and reads in the order of writing. Tests that need exact or
 * malformed input fill the details through LoadDetails, and DetailBytes or AllBytes gives the raw
 * result to compare. A read past the end returns false or zero in the default mode and throws the
 * int 0 in strict mode. Table-driven tests build a fresh buffer for each row, so no cursor, flag
 * or block size carries over.
 */
#include "CJXReqBuffer.h"

#include "CJXFile.h"
#include "CJXString.h"
#include "WNDateTime.h"
#include "JXTestReqBuffer.h"
#include "JXTestStrings.h"

#include <QString>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using JXTest::DetailBytes;
using JXTest::LoadDetails;
using Bytes = std::vector<unsigned char>;

// Copies the header and details up to GetLength(), not the whole allocated block, which is usually
// larger (512 bytes for a new buffer). Spare bytes behind the length therefore never affect a
// comparison.
Bytes AllBytes(const CJXReqBuffer& buffer)
{
    const unsigned char* p = buffer.GetBufferPtr();
    return Bytes(p, p + buffer.GetLength());
}

// The length comes from strlen, so the text must be non-null and cannot carry an embedded NUL.
// Non-ASCII characters are passed as escaped UTF-8 bytes, which keeps the tests independent of the
// source file's encoding.
CJXString FromUtf8(const char* text)
{
    CJXString s;
    s.SetFromUTF8WithLength(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned int>(std::strlen(text)));
    return s;
}
} // namespace

TEST(CJXReqBuffer, NewBufferHoldsTheClearedHeader)
{
    CJXReqBuffer buffer;
    // The flags start at byte 7, so the default value 0x400 shows up as 0x04 in byte 8. That is
    // the UTF-8 bit, which is why a new buffer reports UTF-8 strings.
    EXPECT_EQ(AllBytes(buffer), (Bytes{0x67, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0}));
    EXPECT_EQ(buffer.GetLength(), 11u);
    EXPECT_EQ(buffer.GetDetailLength(), 0u);
    // The checksum covers the header too: 0x67 is odd and 0x04 is even, which leaves a count of 1
    // for a buffer without details.
    EXPECT_EQ(buffer.GetChecksum(), 1u);
    // The cursor of a new buffer stands behind the header, so the first write or read touches a
    // detail and never the header.
    EXPECT_EQ(buffer.GetCursor(), 11u);
    EXPECT_EQ(buffer.GetBufferLength(), 512u);
    EXPECT_EQ(buffer.GetGrowthBlock(), 1024u);
    EXPECT_FALSE(buffer.IsStrict());
    EXPECT_EQ(buffer.GetHeaderRequestVersion(), 'g');
    EXPECT_EQ(buffer.GetHeaderRequestFlags(), 0x400u);
    EXPECT_TRUE(buffer.IsUTF8Encoded());
    EXPECT_FALSE(buffer.IsResponse());
    EXPECT_FALSE(buffer.DoesClientSupportAES());
}

TEST(CJXReqBuffer, HeaderConstructorWritesTheThreeFields)
{
    CJXReqBuffer buffer(0x01020304u, static_cast<unsigned short>(707), 0x409u);
    // Little-endian fields: 707 is 0x02C3 and gives C3 02, and 0x409 gives 09 04 00 00. The flags
    // combine 0x400 for UTF-8, 0x8 for AES support and 0x1, the bit left over for the response
    // state checked below.
    EXPECT_EQ(AllBytes(buffer), (Bytes{0x67, 0x04, 0x03, 0x02, 0x01, 0xC3, 0x02, 0x09, 0x04, 0, 0}));
    EXPECT_EQ(buffer.GetCursor(), 11u);
    EXPECT_EQ(buffer.GetHeaderRequestId(), 0x01020304u);
    EXPECT_EQ(buffer.GetHeaderRequestType(), 707);
    EXPECT_TRUE(buffer.IsResponse());
    EXPECT_TRUE(buffer.DoesClientSupportAES());
}

// An initial size must be larger than the 11 header bytes, and a growth block larger than 1024;
// 2147483647 is already too large for both. A value outside its range is replaced by its default,
// 512 or 1024, independently of the other argument. A growth of 1024 is itself out of range but
// looks accepted because it equals the default, so other tests use 1025 as the smallest custom
// value.
TEST(CJXReqBuffer, ConstructorRangesFallBackToDefaults)
{
    struct Case {
        const char* name;
        unsigned int initial, growth, expectedBlock, expectedGrowth;
    } cases[] = {
        {"both below their ranges", 11, 1024, 512, 1024},
        {"both at their lower bounds", 12, 1025, 12, 1025},
        {"zero", 0, 0, 512, 1024},
        {"beyond the upper bounds", 2147483647u, 2147483647u, 512, 1024},
        {"largest growth block", 4096, 2147483646u, 4096, 2147483646u},
        {"all bits set", 0xFFFFFFFFu, 0xFFFFFFFFu, 512, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXReqBuffer buffer(c.initial, c.growth);
        EXPECT_EQ(buffer.GetBufferLength(), c.expectedBlock);
        EXPECT_EQ(buffer.GetGrowthBlock(), c.expectedGrowth);
        EXPECT_EQ(AllBytes(buffer), (Bytes{0x67, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0}));
    }
}

TEST(CJXReqBuffer, FlagSettersTouchOnlyTheirBit)
{
    // Starting from all bits set makes any stray clearing visible. Clearing UTF-8 removes 0x400
    // (FFFFFBFF), clearing AES then removes 0x8 (FFFFFBF7), and setting both again must restore
    // the full mask.
    CJXReqBuffer buffer(1u, static_cast<unsigned short>(2), 0xFFFFFFFFu);
    buffer.SetUTF8Encoded(false);
    EXPECT_EQ(buffer.GetHeaderRequestFlags(), 0xFFFFFBFFu);
    buffer.SetClientSupportsAES(false);
    EXPECT_EQ(buffer.GetHeaderRequestFlags(), 0xFFFFFBF7u);
    buffer.SetUTF8Encoded(true);
    buffer.SetClientSupportsAES(true);
    EXPECT_EQ(buffer.GetHeaderRequestFlags(), 0xFFFFFFFFu);
    EXPECT_EQ(buffer.GetLength(), 11u);
    EXPECT_EQ(buffer.GetCursor(), 11u);
}

// Header getters must work without a block after FreeBuffer. The numeric fields read as 0, but the
// version reads as the character '0', not as a zero byte, so callers can't test it against 0.
TEST(CJXReqBuffer, HeaderOfAMissingBlockReadsAsZero)
{
    CJXReqBuffer buffer(5u, static_cast<unsigned short>(6), 7u);
    buffer.FreeBuffer();
    EXPECT_EQ(buffer.GetHeaderRequestVersion(), '0');
    EXPECT_EQ(buffer.GetHeaderRequestId(), 0u);
    EXPECT_EQ(buffer.GetHeaderRequestType(), 0);
    EXPECT_EQ(buffer.GetHeaderRequestFlags(), 0u);
    EXPECT_EQ(buffer.GetChecksum(), 0u);
    // Setting a field grows the block back to header size.
    buffer.SetHeaderRequestType(9);
    EXPECT_GE(buffer.GetBufferLength(), 11u);
    EXPECT_EQ(buffer.GetHeaderRequestType(), 9);
}

// One row of the writer table: the UTF-8 flag to set beforehand, a single write, and the exact
// detail bytes it must leave behind the header.
struct WriterCase {
    // Also becomes the suffix of the generated test name, so it has to be unique in the table and
    // consist of characters GoogleTest accepts in names, such as letters and digits.
    const char* name;
    bool utf8;
    // Takes the buffer by reference and performs the write, so one table can cover overloads of +=
    // as well as the named methods.
    std::function<void(CJXReqBuffer&)> write;
    Bytes expected;
};

class CJXReqBufferWriters : public ::testing::TestWithParam<WriterCase>
{
};

TEST_P(CJXReqBufferWriters, WriteExactBytes)
{
    const WriterCase& c = GetParam();
    CJXReqBuffer buffer;
    // The flag must be set before the write, because the string writers choose their encoding at
    // the time of writing; bytes already in the buffer are not converted later.
    buffer.SetUTF8Encoded(c.utf8);
    c.write(buffer);
    EXPECT_EQ(DetailBytes(buffer), c.expected);
    // A write leaves the cursor at the end of the valid bytes, which lets consecutive writes
    // append without any repositioning.
    EXPECT_EQ(buffer.GetCursor(), buffer.GetLength());
}

// Holds one CR LF pair and one lone CR at the end. Conversion turns the pair into LF and leaves
// the lone CR, so 5 bytes become 4; without conversion all 5 stay.
CJXString CrLfText() { return FromUtf8("a\r\nb\r"); }

// Integers are little-endian at their full width, with long expected to take 8 bytes. Strings are
// a 4-byte byte count followed by the bytes, without a terminator, and null or empty ones are just
// a zero count. The count is in encoded bytes, not characters: "caf\xE9" as std::string becomes 5
// bytes. The rows with the flag off show which writers ignore it: AddDetail with a CJXString,
// std::string and QString still write UTF-8.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, CJXReqBufferWriters,
    ::testing::Values(
        WriterCase{"char", true, [](CJXReqBuffer& b) { b += 'A'; }, {0x41}},
        WriterCase{"unsignedChar", true, [](CJXReqBuffer& b) { b += static_cast<unsigned char>(0xFF); }, {0xFF}},
        WriterCase{"boolTrue", true, [](CJXReqBuffer& b) { b += true; }, {0x01}},
        WriterCase{"boolFalse", true, [](CJXReqBuffer& b) { b += false; }, {0x00}},
        WriterCase{"optionalPresent", true, [](CJXReqBuffer& b) { b += CJXReqBuffer::kOptionalDetailPresent; }, {1}},
        WriterCase{"optionalAbsent", true, [](CJXReqBuffer& b) { b += CJXReqBuffer::kOptionalDetailAbsent; }, {0}},
        WriterCase{"short", true, [](CJXReqBuffer& b) { b += static_cast<short>(-2); }, {0xFE, 0xFF}},
        WriterCase{"unsignedShort", true, [](CJXReqBuffer& b) { b += static_cast<unsigned short>(0x1234); },
                   {0x34, 0x12}},
        WriterCase{"int", true, [](CJXReqBuffer& b) { b += -1; }, {0xFF, 0xFF, 0xFF, 0xFF}},
        WriterCase{"unsignedInt", true, [](CJXReqBuffer& b) { b += 0x01020304u; }, {4, 3, 2, 1}},
        WriterCase{"enumAsInt", true, [](CJXReqBuffer& b) { b.WriteEnumAsInt(7); }, {7, 0, 0, 0}},
        WriterCase{"long", true, [](CJXReqBuffer& b) { b += -2L; }, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        WriterCase{"unsignedLong", true, [](CJXReqBuffer& b) { b += 0x0102030405060708UL; }, {8, 7, 6, 5, 4, 3, 2, 1}},
        WriterCase{"longLong", true, [](CJXReqBuffer& b) { b += static_cast<long long>(1) << 40; },
                   {0, 0, 0, 0, 0, 1, 0, 0}},
        WriterCase{"unsignedLongLong", true, [](CJXReqBuffer& b) { b += 0x8000000000000001ULL; },
                   {1, 0, 0, 0, 0, 0, 0, 0x80}},
        WriterCase{"double", true, [](CJXReqBuffer& b) { b += 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        WriterCase{"negativeDouble", true, [](CJXReqBuffer& b) { b += -2.5; }, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
        WriterCase{"rawBlock", true, [](CJXReqBuffer& b) { b.AddDetail("xyz", 3); }, {'x', 'y', 'z'}},
        WriterCase{"blockWithLength", true, [](CJXReqBuffer& b) { b.AddDetailWithLen("xy", 2); },
                   {2, 0, 0, 0, 'x', 'y'}},
        WriterCase{"rawStringDetail", true, [](CJXReqBuffer& b) { b.AddRawStringDetail("q", 1); }, {1, 0, 0, 0, 'q'}},
        WriterCase{"emptyBlockWithLength", true, [](CJXReqBuffer& b) { b.AddDetailWithLen(nullptr, 0); },
                   {0, 0, 0, 0}},
        WriterCase{"stringUtf8", true, [](CJXReqBuffer& b) { b += CJXString("abc"); }, {3, 0, 0, 0, 'a', 'b', 'c'}},
        WriterCase{"stringNonAsciiUtf8", true, [](CJXReqBuffer& b) { b += FromUtf8("\xC3\xA9"); },
                   {2, 0, 0, 0, 0xC3, 0xA9}},
        WriterCase{"emptyString", true, [](CJXReqBuffer& b) { b += CJXString(); }, {0, 0, 0, 0}},
        WriterCase{"stringLocal8Bit", false, [](CJXReqBuffer& b) { b += CJXString("abc"); },
                   {3, 0, 0, 0, 'a', 'b', 'c'}},
        WriterCase{"addDetailStringIgnoresFlag", false, [](CJXReqBuffer& b) { b.AddDetail(FromUtf8("\xC3\xA9")); },
                   {2, 0, 0, 0, 0xC3, 0xA9}},
        WriterCase{"cStringUtf8", true, [](CJXReqBuffer& b) { b += "abc"; }, {3, 0, 0, 0, 'a', 'b', 'c'}},
        WriterCase{"cStringLocal8Bit", false, [](CJXReqBuffer& b) { b += "ab"; }, {2, 0, 0, 0, 'a', 'b'}},
        WriterCase{"nullCString", true, [](CJXReqBuffer& b) { b += static_cast<const char*>(nullptr); },
                   {0, 0, 0, 0}},
        WriterCase{"nullCStringLocal8Bit", false, [](CJXReqBuffer& b) { b += static_cast<const char*>(nullptr); },
                   {0, 0, 0, 0}},
        WriterCase{"stdStringLatin1BecomesUtf8", false, [](CJXReqBuffer& b) { b += std::string("caf\xE9"); },
                   {5, 0, 0, 0, 'c', 'a', 'f', 0xC3, 0xA9}},
        WriterCase{"qString", false, [](CJXReqBuffer& b) { b += QString::fromUtf8("\xC3\xA9!"); },
                   {3, 0, 0, 0, 0xC3, 0xA9, '!'}},
        WriterCase{"nullQString", true, [](CJXReqBuffer& b) { b += QString(); }, {0, 0, 0, 0}},
        WriterCase{"addStringConvertingCrLf", true, [](CJXReqBuffer& b) { b.AddString(CrLfText(), true); },
                   {4, 0, 0, 0, 'a', '\n', 'b', '\r'}},
        WriterCase{"addStringKeepingCrLf", true, [](CJXReqBuffer& b) { b.AddString(CrLfText(), false); },
                   {5, 0, 0, 0, 'a', '\r', '\n', 'b', '\r'}},
        WriterCase{"setDateTime", true,
                   [](CJXReqBuffer& b) {
                       // A date-time takes 9 bytes: a byte telling whether it is set, then its
                       // value as a double. Here 1.0 gives F0 3F at the end, while the unset value
                       // in the next row gives nine zero bytes.
                       CWNBaseDateTime d;
                       d.SetBaseDateTimeFromDouble(1.0);
                       b += d;
                   },
                   {1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        WriterCase{"unsetDateTime", true, [](CJXReqBuffer& b) { b += CWNBaseDateTime(); },
                   {0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(CJXReqBuffer, StringAbcWithUtf8FlagGivesItsGoldenBytes)
{
    CJXReqBuffer buffer;
    buffer += CJXString("abc");
    EXPECT_EQ(DetailBytes(buffer), (Bytes{0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63}));
    // "g", "a" and "c" have their lowest bit set; so do the 0x03 of the length and 0x67.
    EXPECT_EQ(buffer.GetChecksum(), 4u);
}

// Details carry no type tag, so the reads below must follow the order and types of the writes
// exactly. One reader that takes a wrong width would shift everything after it, and the final
// cursor check catches this.
TEST(CJXReqBuffer, EveryKindRoundTrips)
{
    CJXReqBuffer buffer;
    CWNBaseDateTime when;
    // A leap day with a time part. This is a fatal assertion because the comparison at the end
    // means nothing if the date was not accepted.
    ASSERT_TRUE(when.SetBaseDateTime(2024, 2, 29, 12, 30, 15));
    buffer += 'z';
    buffer += true;
    buffer += CJXReqBuffer::kOptionalDetailPresent;
    buffer += static_cast<short>(-12345);
    buffer += -123456789;
    buffer.WriteEnumAsInt(42);
    buffer += -1234567890123LL;
    buffer += 3.25;
    buffer.AddDetail("raw", 3);
    buffer += FromUtf8("gr\xC3\xBC\xC3\x9F");
    buffer += std::string("std");
    buffer += QString::fromUtf8("\xE2\x82\xAC");
    buffer += when;
    buffer += 0xFFFFFFFFu;

    buffer.SetCursor(11);
    char c = 0;
    bool flag = false;
    short s = 0;
    int i = 0;
    long long ll = 0;
    double d = 0;
    char raw[3] = {};
    CJXString text;
    std::string stdText;
    QString qText;
    CWNBaseDateTime readWhen;
    unsigned int u = 0;
    EXPECT_TRUE(buffer.GetDetail(&c));
    EXPECT_TRUE(buffer.GetDetail(&flag));
    // Consumes the marker byte as well as testing it, so it takes a place in the read sequence
    // like any other detail.
    EXPECT_TRUE(buffer.IsOptionalDetailPresent());
    EXPECT_TRUE(buffer.GetDetail(&s));
    EXPECT_TRUE(buffer.GetDetail(&i));
    EXPECT_EQ(buffer.GetDetailEnumAsInt(), 42);
    EXPECT_TRUE(buffer.GetDetail(&ll));
    EXPECT_TRUE(buffer.GetDetail(&d));
    EXPECT_TRUE(buffer.GetDetail(raw, 3));
    EXPECT_TRUE(buffer.GetDetail(text));
    EXPECT_TRUE(buffer.GetDetail(stdText));
    EXPECT_TRUE(buffer.GetDetail(qText));
    EXPECT_TRUE(buffer.GetDetail(readWhen));
    EXPECT_TRUE(buffer.GetDetail(&u));
    EXPECT_EQ(c, 'z');
    EXPECT_TRUE(flag);
    EXPECT_EQ(s, -12345);
    EXPECT_EQ(i, -123456789);
    EXPECT_EQ(ll, -1234567890123LL);
    EXPECT_EQ(d, 3.25);
    EXPECT_EQ(std::string(raw, 3), "raw");
    // JXTest::Bytes is a helper function that gives the string's UTF-8 bytes; it is unrelated to
    // the Bytes vector alias at the top, hence the qualification.
    EXPECT_EQ(JXTest::Bytes(text), "gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(stdText, "std");
    EXPECT_EQ(qText, QString::fromUtf8("\xE2\x82\xAC"));
    EXPECT_TRUE(readWhen == when);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_EQ(buffer.GetCursor(), buffer.GetLength());
    EXPECT_EQ(buffer.GetBytesLeft(), 0u);
}

// A failed fixed-width read clears its target and leaves the cursor in place, so a narrower read
// can still use the remaining bytes. With 34 12 left, the int read fails and the short read then
// gives 0x1234 and moves the cursor from 11 to 13.
TEST(CJXReqBuffer, ShortIntegerReadGivesZeroAndKeepsTheCursor)
{
    CJXReqBuffer buffer;
    LoadDetails(buffer, {0x34, 0x12});
    int value = 99;
    EXPECT_FALSE(buffer.GetDetail(&value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(buffer.GetCursor(), 11u);
    short second = 0;
    EXPECT_TRUE(buffer.GetDetail(&second));
    EXPECT_EQ(second, 0x1234);
    EXPECT_EQ(buffer.GetCursor(), 13u);
    // Readers that return their value directly have no separate failure result: at the end of the
    // data the enumeration gives 0 and the optional marker counts as absent.
    EXPECT_EQ(buffer.GetDetailEnumAsInt(), 0);
    EXPECT_FALSE(buffer.IsOptionalDetailPresent());
}

// A string length is checked against the bytes left before it is used. When the length field
// itself is complete, it stays consumed, so the cursor ends at 11 + 4 = 15; with fewer than four
// bytes nothing is consumed and it stays at 11. The previous content of the target is discarded in
// either case.
TEST(CJXReqBuffer, HostileStringLengthsReadEmptyBehindTheLengthField)
{
    struct Case {
        const char* name;
        Bytes details;
        unsigned int cursorAfter;
        // A QString length is signed: a negative one is a null string, not a refusal.
        bool qStringRefused;
    } cases[] = {
        {"length 100 with 10 bytes left", {100, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}, 15, true},
        {"length all bits set", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 15, false},
        {"length 2^31", {0, 0, 0, 0x80, 'a', 'b'}, 15, false},
        {"length 2^31 - 1", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, 15, true},
        {"length one more than left", {3, 0, 0, 0, 'a', 'b'}, 15, true},
        {"fewer than four bytes", {1, 0, 0}, 11, true},
        {"nothing left", {}, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXReqBuffer buffer;
        LoadDetails(buffer, c.details);
        CJXString text("previous");
        EXPECT_FALSE(buffer.GetDetail(text));
        EXPECT_EQ(text.GetLength(), 0u);
        EXPECT_EQ(buffer.GetCursor(), c.cursorAfter);

        // A second buffer is needed because the first read has already moved the cursor of the
        // other one.
        CJXReqBuffer second;
        LoadDetails(second, c.details);
        QString qText = QStringLiteral("previous");
        // The two string types disagree on lengths from 2^31 up: read as unsigned they are too
        // long and CJXString refuses them, while read as signed they are negative and the QString
        // read succeeds with a null string.
        EXPECT_EQ(second.GetDetail(qText), !c.qStringRefused);
        EXPECT_TRUE(qText.isNull());
        EXPECT_EQ(second.GetCursor(), c.cursorAfter);
    }
}

// The payload of a refused string is not skipped. After the length 100 the cursor is at 15, so the
// next int is taken from 2A 00 00 00 and gives 42.
TEST(CJXReqBuffer, NextReadStartsBehindARefusedLength)
{
    CJXReqBuffer buffer;
    LoadDetails(buffer, {100, 0, 0, 0, 0x2A, 0, 0, 0, 'e', 'f', 'g', 'h', 'i', 'j'});
    CJXString text;
    EXPECT_FALSE(buffer.GetDetail(text));
    int next = 0;
    EXPECT_TRUE(buffer.GetDetail(&next));
    EXPECT_EQ(next, 42);
}

// Strict mode replaces the false result by an exception, but the cursor ends where it would
// without it. Fixed-width reads stay at 11, and a string that is too long stops at 15 behind its
// length. A date-time stops at 12, because its state byte is read before the missing double.
TEST(CJXReqBuffer, StrictModeThrowsOnEveryReadPastTheEnd)
{
    struct Case {
        const char* name;
        Bytes details;
        std::function<void(CJXReqBuffer&)> read;
        unsigned int cursorAfter;
    } cases[] = {
        {"int from two bytes", {1, 2}, [](CJXReqBuffer& b) { int v; b.GetDetail(&v); }, 11},
        {"char from nothing", {}, [](CJXReqBuffer& b) { char v; b.GetDetail(&v); }, 11},
        {"double from seven bytes", {1, 2, 3, 4, 5, 6, 7}, [](CJXReqBuffer& b) { double v; b.GetDetail(&v); }, 11},
        {"raw block", {1}, [](CJXReqBuffer& b) { char v[2]; b.GetDetail(v, 2); }, 11},
        {"string without length", {1, 0}, [](CJXReqBuffer& b) { CJXString v; b.GetDetail(v); }, 11},
        {"string too long", {9, 0, 0, 0, 'a'}, [](CJXReqBuffer& b) { CJXString v; b.GetDetail(v); }, 15},
        {"QString too long", {9, 0, 0, 0, 'a'}, [](CJXReqBuffer& b) { QString v; b.GetDetail(v); }, 15},
        {"enumeration", {}, [](CJXReqBuffer& b) { b.GetDetailEnumAsInt(); }, 11},
        {"date-time", {1}, [](CJXReqBuffer& b) { CWNBaseDateTime v; b.GetDetail(v); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXReqBuffer buffer;
        LoadDetails(buffer, c.details);
        // Strict mode is switched on after loading, so that only the read under test can throw.
        buffer.SetStrict(true);
        bool threwIntZero = false;
        // Only an int is caught, so an exception of another type escapes and fails the test, and a
        // read that doesn't throw leaves the flag false.
        try {
            c.read(buffer);
        } catch (int thrown) {
            threwIntZero = thrown == 0;
        }
        EXPECT_TRUE(threwIntZero);
        EXPECT_EQ(buffer.GetCursor(), c.cursorAfter);
    }
}

// In strict mode a cleared UTF-8 flag means Latin-1, not the local encoding. The single byte E9
// becomes one character, which is C3 A9 in UTF-8, whatever locale the process runs in.
TEST(CJXReqBuffer, StrictModeReadsStringsWithoutUtf8FlagAsLatin1)
{
    CJXReqBuffer buffer;
    buffer.SetUTF8Encoded(false);
    LoadDetails(buffer, {4, 0, 0, 0, 'c', 'a', 'f', 0xE9});
    buffer.SetStrict(true);
    CJXString text;
    EXPECT_TRUE(buffer.GetDetail(text));
    EXPECT_EQ(JXTest::Bytes(text), "caf\xC3\xA9");
}

// The flag in the header of the receiving buffer selects the decoder. The second half uses plain
// ASCII because the local encoding depends on the environment; the locale test at the end covers
// other characters.
TEST(CJXReqBuffer, Utf8FlagDecidesHowStringBytesAreRead)
{
    CJXReqBuffer utf8;
    LoadDetails(utf8, {2, 0, 0, 0, 0xC3, 0xA9});
    CJXString text;
    EXPECT_TRUE(utf8.GetDetail(text));
    EXPECT_EQ(JXTest::Bytes(text), "\xC3\xA9");

    CJXReqBuffer local;
    local.SetUTF8Encoded(false);
    LoadDetails(local, {3, 0, 0, 0, 'a', 'b', 'c'});
    EXPECT_TRUE(local.GetDetail(text));
    EXPECT_EQ(JXTest::Bytes(text), "abc");
}

// The two markers take one byte each and the empty string takes its four length bytes, so the
// cursor goes 11, 12, 13, 17. The byte 2 is true for a bool, whereas an optional detail needs
// exactly 1.
TEST(CJXReqBuffer, SmallReadersTakeTheirWidth)
{
    CJXReqBuffer buffer;
    LoadDetails(buffer, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    bool flag = false;
    EXPECT_TRUE(buffer.GetDetail(&flag));
    EXPECT_TRUE(flag) << "any nonzero byte is true";
    EXPECT_FALSE(buffer.IsOptionalDetailPresent()) << "only the byte 1 marks a present detail";
    CJXString empty("x");
    EXPECT_TRUE(buffer.GetDetail(empty));
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_EQ(buffer.GetCursor(), 17u);
}

// A NUL ends the text but not the detail: for "ab", NUL, "c" the result is "ab" while the cursor
// passes all four bytes, 11 + 4 + 4 = 19. The next detail is then read from the right place.
TEST(CJXReqBuffer, QStringDetailEndsAtLengthZeroOrNul)
{
    struct Case {
        const char* name;
        Bytes details;
        bool isNull;
        const char* expected;
        unsigned int cursorAfter;
    } cases[] = {
        {"length zero", {0, 0, 0, 0}, true, "", 15},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF}, true, "", 15},
        {"NUL inside", {4, 0, 0, 0, 'a', 'b', 0, 'c'}, false, "ab", 19},
        {"plain", {2, 0, 0, 0, 'h', 'i'}, false, "hi", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXReqBuffer buffer;
        LoadDetails(buffer, c.details);
        QString text = QStringLiteral("previous");
        EXPECT_TRUE(buffer.GetDetail(text));
        // Checked apart from the text because Qt treats a null QString and an empty one as equal,
        // so the comparison below could not tell them apart.
        EXPECT_EQ(text.isNull(), c.isNull);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        EXPECT_EQ(buffer.GetCursor(), c.cursorAfter);
    }
}

TEST(CJXReqBuffer, StdStringReadStopsAtTheFirstNul)
{
    CJXReqBuffer buffer;
    LoadDetails(buffer, {3, 0, 0, 0, 'a', 0, 'b'});
    std::string text;
    EXPECT_TRUE(buffer.GetDetail(text));
    EXPECT_EQ(text, "a");
    // The byte behind the NUL is consumed too: 11 + 4 + 3 = 18, although the string holds one
    // character.
    EXPECT_EQ(buffer.GetCursor(), 18u);
}

// The four bytes to overwrite must lie between the header and the end of the valid bytes, not just
// inside the block. With 8 detail bytes the length is 19, so offset 15 fits (15 + 4 = 19) and 16
// does not. The offsets near 2^32 guard against a wrapped sum: 0xFFFFFFFE + 4 is 2 in 32 bits and
// would pass a simple end check.
TEST(CJXReqBuffer, SetUIntAtStaysInsideTheDetails)
{
    struct Case {
        const char* name;
        unsigned int detailBytes;
        unsigned int offset;
        bool succeeds;
    } cases[] = {
        {"inside the header", 4, 10, false},
        {"first detail, length 15", 4, 11, true},
        {"first detail, length 14", 3, 11, false},
        {"last four bytes", 8, 15, true},
        {"one past", 8, 16, false},
        {"offset near 2^32", 8, 0xFFFFFFFEu, false},
        {"offset all bits set", 8, 0xFFFFFFFFu, false},
        {"offset 2^32 - 4", 8, 0xFFFFFFFCu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXReqBuffer buffer;
        for (unsigned int i = 0; i < c.detailBytes; ++i)
            buffer += static_cast<unsigned char>(0xEE);
        // The snapshot lets a refused call be checked for leaving the bytes unchanged, and a
        // successful one for changing exactly four.
        const Bytes before = AllBytes(buffer);
        const unsigned int cursor = buffer.GetCursor();
        EXPECT_EQ(buffer.SetUIntAt(c.offset, 0x04030201u), c.succeeds);
        EXPECT_EQ(buffer.GetCursor(), cursor);
        EXPECT_EQ(buffer.GetLength(), 11 + c.detailBytes);
        Bytes expected = before;
        if (c.succeeds)
            for (unsigned int i = 0; i < 4; ++i)
                expected[c.offset + i] = static_cast<unsigned char>(i + 1);
        EXPECT_EQ(AllBytes(buffer), expected);
    }
}

// The usual way to write a list whose size is known only afterwards: remember the position, write
// a placeholder count, append the items, then patch the count. Patching leaves the cursor alone,
// so appending could go on afterwards.
TEST(CJXReqBuffer, SetUIntAtPatchesACountedList)
{
    CJXReqBuffer buffer;
    // Must be taken before the placeholder is written, since the length is then the offset at
    // which the count will start.
    const unsigned int countAt = buffer.GetLength();
    buffer += 0u;
    buffer += 7;
    buffer += 8;
    EXPECT_TRUE(buffer.SetUIntAt(countAt, 2u));
    buffer.SetCursor(11);
    unsigned int count = 0;
    buffer.GetDetail(&count);
    EXPECT_EQ(count, 2u);
}

// A write of zero bytes is not a no-op. The length is 19 after the two ints, and the empty write
// at cursor 15 cuts it to 15, dropping the second int.
TEST(CJXReqBuffer, EmptyWriteSetsTheLengthToTheCursor)
{
    CJXReqBuffer buffer;
    buffer += 1;
    buffer += 2;
    buffer.SetCursor(15);
    buffer.AddDetail("unused", 0);
    EXPECT_EQ(buffer.GetLength(), 15u);
    EXPECT_EQ(buffer.GetCursor(), 15u);
}

// Writing doesn't insert. After the first int is read the cursor is at 15, and the short goes
// there and ends the buffer at 17, so the rest of the second int and the whole third one are gone.
TEST(CJXReqBuffer, WritingAfterReadingCutsTheLength)
{
    CJXReqBuffer buffer;
    buffer += 1;
    buffer += 2;
    buffer += 3;
    buffer.SetCursor(11);
    int first = 0;
    buffer.GetDetail(&first);
    buffer += static_cast<short>(9);
    EXPECT_EQ(buffer.GetLength(), 17u);
    EXPECT_EQ(DetailBytes(buffer), (Bytes{1, 0, 0, 0, 9, 0}));
}

// The limit is the length, not the block: 400 would fit into the 512 allocated bytes, but only 15
// of them are valid.
TEST(CJXReqBuffer, SetCursorNeverPassesTheValidBytes)
{
    CJXReqBuffer buffer;
    buffer += 1;
    buffer.SetCursor(400);
    EXPECT_EQ(buffer.GetCursor(), 15u);
}

// The block must stay larger than the bytes it holds, so an exact fit grows too: 11 + 501 = 512
// gives 1536, while 11 + 500 = 511 stays at 512. Growth adds as many whole steps as needed: 3011
// bytes go past 1536 and 2560 and end at 3584.
TEST(CJXReqBuffer, GrowsByWholeBlocks)
{
    struct Case {
        const char* name;
        unsigned int initial, growth, written, expectedBlock;
    } cases[] = {
        {"600 bytes into 512", 512, 1024, 600, 1536},
        {"one byte short of full", 512, 1024, 500, 512},
        {"filling exactly grows", 512, 1024, 501, 1536},
        {"far past one block", 512, 1024, 3000, 3584},
        {"own growth block", 100, 2000, 100, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXReqBuffer buffer(c.initial, c.growth);
        const std::string bytes(c.written, 'q');
        buffer.AddDetail(bytes.data(), c.written);
        EXPECT_EQ(buffer.GetBufferLength(), c.expectedBlock);
        EXPECT_EQ(buffer.GetLength(), 11 + c.written);
        EXPECT_EQ(std::memcmp(buffer.GetBufferPtr() + 11, bytes.data(), c.written), 0);
    }
}

// Values written in place must still grow a block they would fill exactly, by whole blocks.
TEST(CJXReqBuffer, FixedWidthWritersGrowAtTheBlockEdge)
{
    struct Case {
        const char* name;
        // The number of bytes the write takes in total; for the string this is 4 for the length
        // plus 3 for the text.
        unsigned int width;
        std::function<void(CJXReqBuffer&)> write;
        Bytes expected;
    } cases[] = {
        {"bool", 1, [](CJXReqBuffer& b) { b += true; }, {1}},
        {"short", 2, [](CJXReqBuffer& b) { b += static_cast<short>(-2); }, {0xFE, 0xFF}},
        {"int", 4, [](CJXReqBuffer& b) { b += 0x01020304; }, {4, 3, 2, 1}},
        {"long long", 8, [](CJXReqBuffer& b) { b += static_cast<long long>(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"double", 8, [](CJXReqBuffer& b) { b += 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"string", 7, [](CJXReqBuffer& b) { b += CJXString("abc"); }, {3, 0, 0, 0, 'a', 'b', 'c'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool fillsExactly : {false, true}) {
            SCOPED_TRACE(fillsExactly ? "fills the block" : "one byte to spare");
            CJXReqBuffer buffer(64, 1025);
            // Pads so that the write ends at byte 64 or one short of it. For an int that fills the
            // block the padding is 64 - 4 - 0 - 11 = 49, and 11 + 49 + 4 = 64 forces growth to
            // 1089.
            const unsigned int before = 64 - c.width - (fillsExactly ? 0 : 1) - 11;
            const std::string padding(before, 'p');
            buffer.AddDetail(padding.data(), before);
            c.write(buffer);
            EXPECT_EQ(buffer.GetBufferLength(), fillsExactly ? 64u + 1025u : 64u);
            EXPECT_EQ(buffer.GetLength(), 11 + before + c.width);
            EXPECT_EQ(buffer.GetCursor(), buffer.GetLength());
            const Bytes details = DetailBytes(buffer);
            // Looks at the bytes behind the padding, so a value lost or misplaced while the block
            // was being replaced would show.
            EXPECT_EQ(Bytes(details.begin() + before, details.end()), c.expected);
        }
    }
}

// A block cut under the valid bytes through the plain-buffer interface is never read past.
TEST(CJXReqBuffer, ReadsStopAtABlockShrunkUnderTheDetails)
{
    CJXReqBuffer buffer;
    for (int i = 1; i <= 20; ++i)
        buffer += i;
    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    // The details run to byte 91 at this point, but the block now ends at 20. Two ints fit, at
    // 11-14 and 15-18, and the third would start at 19, so reads have to respect the smaller of
    // the two limits.
    ASSERT_TRUE(buffer.ReAlloc(20));
    int value = 0;
    EXPECT_TRUE(buffer.GetDetail(&value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(buffer.GetDetail(&value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(buffer.GetDetail(&value)) << "bytes 19-22 lie past the 20-byte block";
    EXPECT_EQ(value, 0);
    EXPECT_EQ(buffer.GetCursor(), 19u);
    unsigned char byte = 9;
    // Byte 19 is the last one in the block and the low byte of the third int, hence 3.
    EXPECT_TRUE(buffer.GetDetail(&byte));
    EXPECT_EQ(byte, 3);
    CJXString text("kept");
    // From here the second int, 2, is taken as a string length, and only byte 19 remains behind
    // it.
    buffer.SetCursor(15);
    EXPECT_FALSE(buffer.GetDetail(text)) << "a length of 2 with 1 byte left in the block";
    EXPECT_EQ(text.GetLength(), 0u);
    buffer.SetStrict(true);
    buffer.SetCursor(19);
    EXPECT_THROW(buffer.GetDetail(&value), int);
}

// Header and text alone need 16 of the 20 bytes, so a growth check that left out the length field
// would keep the old block and write up to its very end.
TEST(CJXReqBuffer, BlockWithLengthCountsItsLengthFieldWhenGrowing)
{
    CJXReqBuffer buffer(20, 1025);
    buffer.AddDetailWithLen("12345", 5);
    EXPECT_EQ(buffer.GetBufferLength(), 1045u) << "11 + 5 + 4 fills 20 exactly, so the block grows";
}

// The bytes 01, 03 and FF are odd and so is the 0x67 of the header, which makes 4. The new id adds
// four more odd bytes, so changes to header fields alter the checksum as well.
TEST(CJXReqBuffer, ChecksumCountsBytesWithTheLowestBitSet)
{
    CJXReqBuffer buffer;
    buffer.AddDetail("\x01\x02\x03\xFF\xFE", 5);
    EXPECT_EQ(buffer.GetChecksum(), 4u);
    buffer.SetHeaderRequestId(0x01010101u);
    EXPECT_EQ(buffer.GetChecksum(), 8u);
}

// Counted eight bytes at a time and folded every 255 words: the rows sit on both sides of those steps.
TEST(CJXReqBuffer, ChecksumOfLongBlocksAtWordAndFoldBoundaries)
{
    // 255 is the largest count a single byte can hold, which makes 255 * 8 = 2040 bytes the
    // critical length. The empty row passes whatever pointer an empty vector gives, which must not
    // be read.
    struct Row { const char* name; unsigned int length; };
    const Row rows[] = {{"empty", 0},          {"seven", 7},           {"one word", 8},
                        {"word and one", 9},   {"one fold", 255 * 8},  {"fold and one", 255 * 8 + 1},
                        {"two folds less one", 510 * 8 - 1}, {"a mebibyte and three", (1u << 20) + 3}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every byte odd: the count is the length. Odd and even alternating from odd: half, rounded up.
        const std::vector<unsigned char> odd(row.length, 0xFF);
        EXPECT_EQ(CJXReqBuffer::CountOddBytes(odd.data(), row.length), row.length);
        std::vector<unsigned char> alternating(row.length);
        for (unsigned int i = 0; i < row.length; ++i)
            alternating[i] = i % 2 == 0 ? 0x81 : 0x7E;
        // Seven alternating bytes hold odd values at indexes 0, 2, 4 and 6, which gives 4; a tail
        // that is skipped or counted twice changes the result.
        EXPECT_EQ(CJXReqBuffer::CountOddBytes(alternating.data(), row.length), (row.length + 1) / 2);
    }
    // An unaligned start counts the same bytes.
    const std::vector<unsigned char> odd(4099, 0x01);
    EXPECT_EQ(CJXReqBuffer::CountOddBytes(odd.data() + 3, 4096), 4096u);
}

// A result of 0 has two meanings here. A source smaller than the header is refused and the buffer
// keeps its content, but a source with a wrong first byte is copied all the same and only then
// reported as 0. Callers can't assume that the old content survives a failure.
TEST(CJXReqBuffer, LoadBufferFromPlainBuffer)
{
    {
        SCOPED_TRACE("ten bytes are too few");
        CJXBuffer source(10);
        std::memset(source.GetNonConstBufferPtr(), 'g', 10);
        CJXReqBuffer buffer;
        buffer += 5;
        EXPECT_EQ(buffer.LoadBufferFromBuffer(source), 0u);
        EXPECT_EQ(buffer.GetLength(), 15u);
        EXPECT_EQ(buffer.GetCursor(), 15u);
    }
    {
        SCOPED_TRACE("foreign first byte");
        CJXBuffer source(16);
        std::memset(source.GetNonConstBufferPtr(), 'x', 16);
        CJXReqBuffer buffer;
        EXPECT_EQ(buffer.LoadBufferFromBuffer(source), 0u);
        EXPECT_EQ(buffer.GetLength(), 16u);
        EXPECT_EQ(buffer.GetCursor(), 11u);
        EXPECT_EQ(buffer.GetBufferPtr()[15], 'x');
    }
    {
        SCOPED_TRACE("a request");
        CJXBuffer source(600);
        std::memset(source.GetNonConstBufferPtr(), 0, 600);
        source.GetNonConstBufferPtr()[0] = 'g';
        // Byte 11 is the first one behind the header, so together with the zeros after it this
        // reads back as the int 42.
        source.GetNonConstBufferPtr()[11] = 42;
        CJXReqBuffer buffer;
        EXPECT_EQ(buffer.LoadBufferFromBuffer(source), 600u);
        EXPECT_EQ(buffer.GetLength(), 600u);
        EXPECT_GE(buffer.GetBufferLength(), 600u);
        int value = 0;
        buffer.GetDetail(&value);
        EXPECT_EQ(value, 42);
    }
}

TEST(CJXReqBuffer, LoadBufferFromRequestBufferTakesItsLength)
{
    CJXReqBuffer source(3u, static_cast<unsigned short>(4), 0x401u);
    source += 77;
    CJXReqBuffer buffer;
    buffer += 1234567;
    buffer += 1234567;
    // The result is the size of the source's block, while the length taken over is the 15 valid
    // bytes. The result therefore can't be used as the length of the loaded request.
    EXPECT_EQ(buffer.LoadBufferFromBuffer(source), 512u);
    EXPECT_EQ(buffer.GetLength(), 15u);
    EXPECT_EQ(buffer.GetCursor(), 11u);
    EXPECT_EQ(buffer.GetHeaderRequestType(), 4);
    EXPECT_EQ(buffer.GetDetailEnumAsInt(), 77);
}

TEST(CJXReqBuffer, LoadDetailFromBufferKeepsTheHeader)
{
    CJXReqBuffer buffer(9u, static_cast<unsigned short>(10), 0x400u);
    buffer += 1;
    CJXString source("hello");
    // The string is taken as a plain buffer, so its five bytes arrive without a length field or
    // terminator. They replace the existing int rather than follow it, and the cursor returns to
    // the first detail.
    EXPECT_EQ(buffer.LoadDetailFromBuffer(source), 5u);
    EXPECT_EQ(buffer.GetLength(), 16u);
    EXPECT_EQ(buffer.GetCursor(), 11u);
    EXPECT_EQ(buffer.GetHeaderRequestId(), 9u);
    EXPECT_EQ(DetailBytes(buffer), (Bytes{'h', 'e', 'l', 'l', 'o'}));
}

// Only the details of the other buffer are appended; its header is left out, and a buffer with
// nothing but a header adds nothing.
TEST(CJXReqBuffer, AddDetailFromBufferAppendsTheOthersDetails)
{
    CJXReqBuffer other(1u, static_cast<unsigned short>(2), 3u);
    other += 0x0A0B0C0D;
    CJXReqBuffer buffer;
    buffer += 'x';
    buffer.AddDetailFromBuffer(other);
    EXPECT_EQ(DetailBytes(buffer), (Bytes{'x', 0x0D, 0x0C, 0x0B, 0x0A}));

    CJXReqBuffer empty;
    buffer.AddDetailFromBuffer(empty);
    EXPECT_EQ(buffer.GetLength(), 16u);

    // Appending a buffer to itself must double the details exactly once, although the length grows
    // during the write: 5 detail bytes become 10.
    buffer.AddDetailFromBuffer(buffer);
    EXPECT_EQ(DetailBytes(buffer), (Bytes{'x', 0x0D, 0x0C, 0x0B, 0x0A, 'x', 0x0D, 0x0C, 0x0B, 0x0A}));
}

TEST(CJXReqBuffer, ClearBufferStartsOver)
{
    CJXReqBuffer buffer(5u, static_cast<unsigned short>(6), 0x7u);
    buffer += 123;
    buffer.ClearBuffer();
    EXPECT_EQ(AllBytes(buffer), (Bytes{0x67, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0}));
    EXPECT_EQ(buffer.GetCursor(), 11u);
    // Byte 11 held the 123 written above and now lies outside the valid length, so it is read
    // through the raw pointer.
    EXPECT_EQ(buffer.GetBufferPtr()[11], 0) << "the whole block is zero-filled";
}

TEST(CJXReqBuffer, CopyKeepsBytesLengthAndCursor)
{
    CJXReqBuffer buffer;
    buffer += 5;
    buffer += 6;
    buffer.SetCursor(15);
    CJXReqBuffer copy(buffer);
    EXPECT_EQ(AllBytes(copy), AllBytes(buffer));
    EXPECT_EQ(copy.GetCursor(), 15u);
    CJXReqBuffer assigned;
    assigned = buffer;
    EXPECT_EQ(AllBytes(assigned), AllBytes(buffer));
    // The cursor was copied as well, so the read starts at byte 15 and gives the second int
    // without any repositioning.
    EXPECT_EQ(assigned.GetDetailEnumAsInt(), 6);
}

namespace
{
// A file holding the bytes, opened for reading at its start.
struct TemporaryFileWith {
    explicit TemporaryFileWith(const Bytes& bytes)
    {
        // Non-fatal checks are used because GoogleTest's fatal assertions return from the function
        // and can't be used in a constructor.
        EXPECT_TRUE(temp.open());
        temp.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        // The file is opened a second time by name below, so the bytes must have left Qt's write
        // buffer before that.
        temp.flush();
        const QByteArray path = temp.fileName().toUtf8();
        file.Initialize(CJXString(path.constData()));
        EXPECT_TRUE(file.OpenReadOnly());
    }
    // Declared before the CJXFile, so it is destroyed after it. QTemporaryFile deletes the file on
    // destruction, which also means that the whole object must outlive any reading.
    QTemporaryFile temp;
    CJXFile file;
};

// Builds a header with id 1, type 2 and flags 0x400, followed by details counting up from 1. Nine
// detail bytes give a request of 20 bytes, and another first byte makes it one that the loader
// rejects.
Bytes Request(unsigned int detailBytes, unsigned char first = 'g')
{
    Bytes bytes{first, 1, 0, 0, 0, 2, 0, 0, 4, 0, 0};
    for (unsigned int i = 0; i < detailBytes; ++i)
        bytes.push_back(static_cast<unsigned char>(i + 1));
    return bytes;
}
} // namespace

// The claimed size is an upper limit, not a promise: the loader takes the smaller of it and what
// the file holds, and must not allocate from the claim alone. A claim of 10 is refused before
// loading, and a wrong first byte gives 0 although the 20 bytes are in the buffer.
TEST(CJXReqBuffer, LoadBufferFromFile)
{
    struct Case {
        const char* name;
        Bytes contents;
        unsigned int claimed;
        unsigned int result;
        unsigned int length;
    } cases[] = {
        {"ten bytes are too few", Request(9), 10, 0, 11},
        {"whole request", Request(9), 20, 20, 20},
        {"claimed size far beyond the file", Request(9), 1000000, 20, 20},
        {"claimed size all bits set", Request(9), 0xFFFFFFFFu, 20, 20},
        {"part of the file", Request(9), 15, 15, 15},
        {"foreign first byte", Request(9, 'x'), 20, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFileWith temp(c.contents);
        CJXReqBuffer buffer;
        EXPECT_EQ(buffer.LoadBufferFromFile(temp.file, c.claimed), c.result);
        EXPECT_EQ(buffer.GetLength(), c.length);
        EXPECT_LT(buffer.GetBufferLength(), 4096u) << "nothing is reserved beyond what the file holds";
        // With a claim of 10 nothing is loaded, so the buffer still has its own cleared header and
        // not the file's bytes.
        if (c.claimed > 10) {
            EXPECT_EQ(buffer.GetCursor(), 11u);
            EXPECT_EQ(AllBytes(buffer), Bytes(c.contents.begin(), c.contents.begin() + c.length));
        }
    }
}

TEST(CJXReqBuffer, LoadDetailFromFileKeepsTheHeader)
{
    TemporaryFileWith temp(Bytes{'a', 'b', 'c', 'd'});
    CJXReqBuffer buffer(7u, static_cast<unsigned short>(8), 0x400u);
    // Details have no minimum size, unlike a whole request, so four bytes are enough. The very
    // large claim is again limited by the file.
    EXPECT_EQ(buffer.LoadDetailFromFile(temp.file, 0x7FFFFFFFu), 4u);
    EXPECT_EQ(buffer.GetLength(), 15u);
    EXPECT_EQ(buffer.GetCursor(), 11u);
    EXPECT_EQ(buffer.GetHeaderRequestId(), 7u);
    EXPECT_EQ(DetailBytes(buffer), (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_LT(buffer.GetBufferLength(), 4096u);
}

TEST(CJXReqBuffer, StringsWithoutUtf8FlagTravelInTheLocalEncoding)
{
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    // The text is copied because the pointer returned by setlocale may become invalid with the
    // next call, which follows at once.
    const std::string restore = previous ? previous : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale here";
    CJXReqBuffer buffer;
    buffer.SetUTF8Encoded(false);
    buffer += FromUtf8("\xC3\xA9t\xC3\xA9");
    // The C string is taken as Latin-1 and then converted to the local encoding. Under C.UTF-8 the
    // byte E9 becomes C3 A9, so four input bytes give a length of 5.
    buffer += "caf\xE9";
    EXPECT_EQ(DetailBytes(buffer), (Bytes{5, 0, 0, 0, 0xC3, 0xA9, 't', 0xC3, 0xA9, 5, 0, 0, 0, 'c', 'a', 'f', 0xC3, 0xA9}));
    buffer.SetCursor(11);
    CJXString first;
    CJXString second;
    EXPECT_TRUE(buffer.GetDetail(first));
    EXPECT_TRUE(buffer.GetDetail(second));
    EXPECT_EQ(JXTest::Bytes(first), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(JXTest::Bytes(second), "caf\xC3\xA9");
    // The locale is shared by the whole process, so it has to be restored for the tests that
    // follow. The checks above are non-fatal, so a failed one still reaches this line.
    std::setlocale(LC_CTYPE, restore.c_str());
}
