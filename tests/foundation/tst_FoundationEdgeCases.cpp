// Foundation members fed inputs they accept but that used to leave them inconsistent: each row
// names one such input. Run in the sanitizer build, the old faults show as heap overflows or uses
// after free; in the plain build as wrong bytes.
#include "CJXBuffer.h"
#include "CJXDropdownData.h"
#include "CJXReqBuffer.h"
#include "CJXString.h"
#include "CJXURLEncode.h"
#include "JXBase64.h"
#include "JXTestStrings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using JXTest::Bytes;
using JXTest::U8;

std::string BlockBytes(const CJXBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetBufferPtr()), buffer.GetBufferLength());
}

std::vector<unsigned char> WireBytes(const CJXReqBuffer& buffer)
{
    const unsigned char* p = buffer.GetBufferPtr();
    return std::vector<unsigned char>(p, p + buffer.GetLength());
}

// A string's text as its readers see it: its length bytes, its terminator and its UCS-2 form,
// which comes from the cache once converted.
void ExpectText(const CJXString& s, const std::string& text)
{
    ASSERT_EQ(text, Bytes(s));
    ASSERT_GE(s.GetBufferLength(), s.GetLength() + 1) << "the terminator lies inside the block";
    EXPECT_EQ(0, s.GetBufferPtr()[s.GetLength()]);
    const unsigned short* units = s.GetUCS2Ptr();
    ASSERT_NE(nullptr, units);
    std::string narrowed;
    for (; *units; ++units)
        narrowed.push_back(static_cast<char>(*units));
    EXPECT_EQ(text, narrowed) << "the cached form follows the text";
}

// "hello world" with its UCS-2 form cached.
CJXString CachedHello()
{
    CJXString s("hello world");
    s.GetUCS2Ptr();
    return s;
}

// A plain buffer whose block holds "ab" and its terminator.
CJXBuffer ShortBlock()
{
    CJXBuffer buffer;
    buffer = "ab";
    return buffer;
}

using Choices = std::vector<std::pair<uint32_t, std::string>>;

// Every choice's value and text, read through the stored text pointers.
Choices ChoicesOf(const CJXDropdownData& dropdown)
{
    Choices choices;
    for (uint32_t position = 1; position <= dropdown.GetCount(); ++position) {
        uint32_t value = 0;
        CJXString text;
        if (dropdown.GetEntryAt(position, &value, text))
            choices.emplace_back(value, Bytes(text));
    }
    return choices;
}

struct EdgeCase
{
    const char* name;
    std::function<void()> check;
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

const EdgeCase kCases[] = {
    {"host label with bytes that are not UTF-8 keeps the rest of the host",
     [] {
         CJXString out;
         InternationalizedDomainName(U8("\xC3\xBC\xC3.com"), out);
         EXPECT_EQ("\xC3\xBC\xC3.com", Bytes(out)) << "such a label is kept as it is";
         // python3: "bücher".encode("punycode") == b"bcher-kva"
         InternationalizedDomainName(U8("b\xC3\xBC" "cher.\xC3\xBC\xC3.example"), out);
         EXPECT_EQ("xn--bcher-kva.\xC3\xBC\xC3.example", Bytes(out));
     }},
    {"over-padded Base64 into a buffer gives exactly the decoded bytes",
     [] {
         // python3: binascii.a2b_base64(b"QUJD====") == b"ABC"
         CJXBuffer out;
         EXPECT_TRUE(CJXString::Base64Decode(CJXString("QUJD===="), out));
         EXPECT_EQ("ABC", BlockBytes(out));
         CJXBuffer none;
         EXPECT_TRUE(Base64::DecodeBase64(CJXString("========"), none));
         EXPECT_EQ(0u, none.GetBufferLength());
     }},
    {"string shrunk through its buffer ends inside its block",
     [] {
         CJXString s = CachedHello();
         CJXBuffer& buffer = s;
         EXPECT_TRUE(buffer.ReAlloc(4));
         ExpectText(s, "hel");
         EXPECT_FALSE(buffer.ReAlloc(0));
         EXPECT_EQ(0u, s.GetLength());
         EXPECT_EQ("", Bytes(s));
     }},
    {"string given its first block through its buffer reads empty",
     [] {
         CJXString s;
         CJXBuffer& buffer = s;
         EXPECT_TRUE(buffer.ReAlloc(8));
         ExpectText(s, "");
         EXPECT_TRUE(buffer.ReAlloc(64)) << "growing keeps the text";
         CJXString t = CachedHello();
         static_cast<CJXBuffer&>(t).ReAlloc(64);
         ExpectText(t, "hello world");
     }},
    {"string copied into through its buffer takes the text of the smaller block",
     [] {
         CJXString s = CachedHello();
         const CJXBuffer source = ShortBlock();
         static_cast<CJXBuffer&>(s).CopyFrom(&source);
         ExpectText(s, "ab");
         static_cast<CJXBuffer&>(s).CopyFrom(nullptr);
         EXPECT_EQ(0u, s.GetLength());
         EXPECT_EQ("", Bytes(s));
     }},
    {"string assigned a block without terminator through its buffer",
     [] {
         CJXString s = CachedHello();
         CJXBuffer raw;
         raw.AppendToBuffer("xyz", 3);
         static_cast<CJXBuffer&>(s) = raw;
         ExpectText(s, "xyz");
     }},
    {"string assigned a shorter text through its buffer",
     [] {
         CJXString s = CachedHello();
         static_cast<CJXBuffer&>(s) = "ab";
         ExpectText(s, "ab");
     }},
    {"string taking a buffer's block through its buffer",
     [] {
         CJXString s = CachedHello();
         CJXBuffer source = ShortBlock();
         static_cast<CJXBuffer&>(s).StealContentsFrom(source);
         ExpectText(s, "ab");
         EXPECT_EQ(nullptr, source.GetBufferPtr());
     }},
    {"string whose block a buffer takes is left empty",
     [] {
         CJXString s = CachedHello();
         CJXBuffer taker;
         taker.StealContentsFrom(s);
         EXPECT_EQ(std::string("hello world", 12), BlockBytes(taker));
         EXPECT_EQ(0u, s.GetLength());
         EXPECT_EQ("", Bytes(s));
         s = "again";
         ExpectText(s, "again");
     }},
    {"request buffer written after its block was freed starts behind a fresh header",
     [] {
         CJXReqBuffer buffer(7, 461, 0x401);
         buffer += 0xAABBCCDDu;
         buffer.FreeBuffer();
         buffer += 0x01020304u;
         // Version "g", id 0, type 0, flags 0x400 (UTF-8): a new buffer's header, then the value.
         EXPECT_EQ((std::vector<unsigned char>{0x67, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 4, 3, 2, 1}), WireBytes(buffer));

         CJXReqBuffer header;
         header.FreeBuffer();
         header.SetHeaderRequestId(9);
         EXPECT_EQ((std::vector<unsigned char>{0x67, 9, 0, 0, 0, 0, 0, 0, 4, 0, 0}), WireBytes(header));

         CJXReqBuffer other;
         other += 0x05060708u;
         CJXReqBuffer copied;
         copied.FreeBuffer();
         copied.AddDetailFromBuffer(other);
         EXPECT_EQ((std::vector<unsigned char>{0x67, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 8, 7, 6, 5}), WireBytes(copied));
     }},
    {"borrowed-texts dropdown refuses a pair, whose text is a temporary",
     [] {
         CJXDropdownData_UsingPtrs dropdown;
         CJXDropdownData& base = dropdown;
         EXPECT_EQ(0u, base.AddEntry(CJXDropdownData::ValueAndText(5, CJXString("temporary"))));
         EXPECT_EQ(Choices(), ChoicesOf(dropdown));
     }},
    {"borrowed-texts dropdown leaves JSON alone, whose texts are temporaries",
     [] {
         const CJXString kept("kept");
         CJXDropdownData_UsingPtrs dropdown;
         dropdown.AddEntry(3, kept);
         CJXDropdownData& base = dropdown;
         CJXString json("{'a':1, 'b':2}");
         base.FromJSON(json);
         EXPECT_EQ((Choices{{3, "kept"}}), ChoicesOf(dropdown));
     }},
};

class FoundationEdgeCase : public ::testing::TestWithParam<EdgeCase>
{
};

}  // namespace

TEST_P(FoundationEdgeCase, StaysConsistent)
{
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Table, FoundationEdgeCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
