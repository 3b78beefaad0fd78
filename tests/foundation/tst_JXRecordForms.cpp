#include "JXRecordForms.h"
#include "JXTestStrings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string TextOf(const CRecordForm& form)
{
    return form.GetBuffer() != nullptr ? std::string(form.GetBuffer(), form.GetLength()) : std::string("<none>");
}

std::vector<int32_t> MarkersOf(const CRecordForm& form)
{
    std::vector<int32_t> markers;
    for (uint32_t position = 1; position <= form.GetOffsets().GetCount(); ++position)
        markers.push_back(form.GetOffsets().GetOffsetAt(position));
    return markers;
}

// Every marker byte of the text, in order: what the cache must always hold.
std::vector<int32_t> ScannedMarkersOf(const CRecordForm& form)
{
    std::vector<int32_t> markers;
    for (uint32_t i = 0; i < form.GetLength(); ++i)
    {
        if (form.GetBuffer()[i] == '%')
            markers.push_back(static_cast<int32_t>(i));
    }
    return markers;
}

} // namespace

TEST(CRecordForm, ConstructionTurnsEscapedMarkersIntoMarkers)
{
    CRecordForm form("a%25name%b");
    EXPECT_EQ("a%name%b", TextOf(form));
    EXPECT_EQ((std::vector<int32_t>{1, 6}), MarkersOf(form));
    EXPECT_EQ(512u, form.GetCapacity());

    CRecordForm twice("%2525");
    EXPECT_EQ("%25", TextOf(twice)) << "the escape is undone once";

    CRecordForm none;
    EXPECT_EQ(nullptr, none.GetBuffer());
    EXPECT_EQ(nullptr, none.GetFormOutput());
    EXPECT_EQ(CRecordForm::kRecordFormNoBuffer, none.Append("x"));
    EXPECT_EQ(CRecordForm::kRecordFormNoBuffer, none.Append('x'));
    EXPECT_EQ(CRecordForm::kRecordFormNoBuffer, none.Replace("%A%", "1", nullptr));
    EXPECT_EQ(CRecordForm::kRecordFormNoBuffer, none.ReplaceAll("abc", "1"));
    EXPECT_EQ(0u, none.ReplaceManyOccurrences("a", "b"));
}

TEST(CRecordForm, CapacityIsAWholeNumberOfBlocks)
{
    struct Row { const char* name; unsigned int n; unsigned int extra; uint32_t capacity; };
    const Row rows[] = {
        {"exactly one block", 512, 0, 512},
        {"one byte over", 10, 503, 1024},
        {"nothing at all", 0, 0, 512},
    };
    const std::string text(600, 'x');
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CRecordForm form;
        ASSERT_TRUE(form.IRecordForm(text.c_str(), row.n, row.extra));
        EXPECT_EQ(row.capacity, form.GetCapacity());
        EXPECT_EQ(row.n, form.GetLength());
        EXPECT_FALSE(form.IRecordForm("again", 5, 0));
    }

    CRecordForm growing("");
    const std::string chunk(700, 'y');
    ASSERT_EQ(CRecordForm::kRecordFormDone, growing.Append(chunk.c_str()));
    EXPECT_EQ(1024u, growing.GetCapacity()) << "700 with the low 9 bits cleared, plus 512";
    EXPECT_EQ(chunk, TextOf(growing));
}

TEST(CRecordForm, AppendRecordsMarkers)
{
    CRecordForm form("x");
    EXPECT_EQ(CRecordForm::kRecordFormDone, form.Append("a%b%"));
    EXPECT_EQ(CRecordForm::kRecordFormDone, form.Append('%'));
    EXPECT_EQ(CRecordForm::kRecordFormDone, form.Append(static_cast<const char*>(nullptr)));
    EXPECT_EQ(CRecordForm::kRecordFormDone, form.Append(""));
    EXPECT_EQ("xa%b%%", TextOf(form));
    EXPECT_EQ((std::vector<int32_t>{2, 4, 5}), MarkersOf(form));

    // Appending the form's own text, which growing may move.
    form.Append(form.GetFormOutput());
    EXPECT_EQ(std::string("xa%b%%\0xa%b%%", 13), TextOf(form));
    EXPECT_EQ(ScannedMarkersOf(form), MarkersOf(form));
}

TEST(CRecordForm, OutputAndDetach)
{
    CRecordForm form("abc");
    const char* output = form.GetFormOutput();
    EXPECT_STREQ("abc", output);
    EXPECT_EQ(4u, form.GetLength());
    form.GetFormOutput();
    EXPECT_EQ(4u, form.GetLength()) << "a text that ends in NUL gets no second one";

    char* detached = const_cast<char*>(form.Detach());
    EXPECT_STREQ("abc", detached);
    std::free(detached);
    EXPECT_EQ(nullptr, form.GetBuffer());
    EXPECT_EQ(0u, form.GetLength());
    EXPECT_EQ(CRecordForm::kRecordFormNoBuffer, form.Append("more"));
}

TEST(CRecordForm, FieldCodesMatchIgnoringAsciiCase)
{
    CRecordForm form("Dear %NAME%, your %name% is %Id%.");
    EXPECT_EQ(CRecordForm::kRecordFormDone, form.Replace("%name%", "Ann", nullptr));
    EXPECT_EQ("Dear Ann, your %name% is %Id%.", TextOf(form));
    EXPECT_EQ(CRecordForm::kRecordFormDone, form.Replace("%absent%", "x", nullptr));
    EXPECT_EQ(CRecordForm::kRecordFormDone, form.ReplaceAll("%NAME%", "Bo"));
    EXPECT_EQ(CRecordForm::kRecordFormDone, form.Replace("%ID%", 42, nullptr));
    EXPECT_EQ("Dear Ann, your Bo is 42.", TextOf(form));
    EXPECT_TRUE(MarkersOf(form).empty());
}

TEST(CRecordForm, ReplaceAllFieldCodesWithAValueHoldingTheCode)
{
    CRecordForm form("%A% and %a%");
    CCharOffsetCache& cache = const_cast<CCharOffsetCache&>(form.GetOffsets());
    EXPECT_EQ(2u, cache.ReplaceAllFieldCodes(form, CJXString("%A%"), "<%A%>"));
    EXPECT_EQ("<%A%> and <%A%>", TextOf(form));
    EXPECT_EQ(ScannedMarkersOf(form), MarkersOf(form));
}

TEST(CRecordForm, NonFieldCodeReplacementResults)
{
    struct Row { const char* name; const char* text; const char* find; const char* value; int result;
                 const char* after; };
    const Row rows[] = {
        {"ascii, ignoring case", "Hello World", "WORLD", "there", 0, "Hello there"},
        {"ascii, not found", "Hello", "bye", "x", 2, "Hello"},
        {"non-ascii, ignoring case", "Stra\xC3\x9F" "e \xC3\x84rger", "\xC3\xA4rger", "Freude", 0,
         "Stra\xC3\x9F" "e Freude"},
        {"non-ascii, not found", "abc", "\xC3\xA4", "x", 2, "abc"},
        {"null find", "abc", nullptr, "x", 2, "abc"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CRecordForm form(row.text);
        int position = 0;
        EXPECT_EQ(row.result, form.Replace(row.find, row.value, &position));
        EXPECT_EQ(row.after, TextOf(form));
    }
}

TEST(CRecordForm, ReplaceAllResults)
{
    struct Row { const char* name; const char* text; const char* find; const char* value; int result;
                 const char* after; };
    const Row rows[] = {
        {"several ascii", "a-b-c", "-", "+-+", 0, "a+-+b+-+c"},
        {"ascii none", "abc", "x", "y", 2, "abc"},
        {"several non-ascii", "\xC3\xA9t\xC3\xA9", "\xC3\x89", "e", 0, "ete"},
        {"marker code none", "abc", "%X%", "y", 0, "abc"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CRecordForm form(row.text);
        EXPECT_EQ(row.result, form.ReplaceAll(row.find, row.value));
        EXPECT_EQ(row.after, TextOf(form));
    }

    CRecordForm numbers("n=N, m=M");
    EXPECT_EQ(0, numbers.ReplaceAll("N", -3));
    EXPECT_EQ(0, numbers.ReplaceAll("M", 4000000000u));
    EXPECT_EQ("-3=-3, 4000000000=4000000000", TextOf(numbers));
}

TEST(CRecordForm, EscapedReplacements)
{
    CRecordForm form("<p>%V%</p><p>%V%</p>");
    EXPECT_EQ(0, form.ReplaceXtoE("%V%", "a<b"));
    EXPECT_EQ("<p>a&lt;b</p><p>%V%</p>", TextOf(form));
    EXPECT_EQ(0, form.ReplaceAllXtoE("%v%", "\"q\""));
    EXPECT_EQ("<p>a&lt;b</p><p>&quot;q&quot;</p>", TextOf(form));
}

TEST(CRecordForm, NonUnicodeFieldCodePositionMovesBehindTheValue)
{
    CRecordForm form("ab ab ab");
    int position = 0;
    EXPECT_EQ(0, form.ReplaceNonUnicodeFieldCode("AB", "abab", &position));
    EXPECT_EQ(4, position);
    EXPECT_EQ(0, form.ReplaceAllNonUnicodeFieldCode("ab", "x"));
    EXPECT_EQ("xx x x", TextOf(form));
    EXPECT_EQ(2, form.ReplaceAllNonUnicodeFieldCode("zz", "x"));
    EXPECT_EQ(2, form.ReplaceNonUnicodeFieldCode(nullptr, "x", nullptr));
}

TEST(CRecordForm, ReplaceManyOccurrences)
{
    struct Row { const char* name; const char* text; const char* find; const char* value; uint32_t count;
                 const char* after; int grown; };
    const Row rows[] = {
        {"longer value", "ab-ab-ab", "ab", "%12%x", 3, "%12%x-%12%x-%12%x", 9},
        {"shorter value", "abcabc", "abc", "%", 2, "%%", -4},
        {"non-overlapping", "aaaa", "aa", "b", 2, "bb", -2},
        {"empty value", "a%b%a", "a", nullptr, 2, "%b%", -2},
        {"none", "abc", "x", "y", 0, "abc", 0},
        {"null find", "abc", nullptr, "y", 0, "abc", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CRecordForm form(row.text);
        const uint32_t before = form.GetLength();
        EXPECT_EQ(row.count, form.ReplaceManyOccurrences(row.find, row.value));
        EXPECT_EQ(row.after, TextOf(form));
        EXPECT_EQ(ScannedMarkersOf(form), MarkersOf(form));
        EXPECT_EQ(int64_t(before) + row.grown, int64_t(form.GetLength()));
    }

    std::string big;
    for (int i = 0; i < 300; ++i)
        big += "ab";
    CRecordForm grown(big.c_str());
    EXPECT_EQ(300u, grown.ReplaceManyOccurrences("ab", "12345"));
    EXPECT_EQ(1500u, grown.GetLength());
    EXPECT_EQ(1536u, grown.GetCapacity());
    EXPECT_EQ(0, TextOf(grown).compare(0, 10, "1234512345"));
}

TEST(CRecordForm, FindStringOffsetForms)
{
    // "Ä" and "ä" are two bytes each; "İ" (U+0130, two bytes) lower-cases to the one-byte "i".
    CRecordForm form("x %CODE% \xC3\x84pfel \xC4\xB0stanbul end");
    struct Row { const char* name; const char* text; int start; bool backwards; int offset; };
    const Row rows[] = {
        {"field code", "%code%", 0, false, 2},
        {"field code after start", "%code%", 3, false, -1},
        {"ascii", "END", 0, false, 26},
        {"ascii backwards", "x", 5, true, 0},
        {"non-ascii", "\xC3\xA4PFEL", 0, false, 9},
        {"non-ascii backwards", "\xC3\xA4pfel", 20, true, 9},
        {"null text", nullptr, 0, false, -1},
        {"start past the text", "end", 400, false, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.offset, form.FindStringOffset(row.text, row.start, row.backwards));
    }
}

TEST(CRecordForm, FindStringMapsBackThroughCharacterIndexes)
{
    // "İ" (two bytes) lower-cases to "i" (one byte), so offsets in the lower-cased copy lag behind the form's own.
    CRecordForm form("\xC4\xB0\xC4\xB0 \xC3\xA9t\xC3\xA9");
    const int offset = form.FindStringOffset("\xC3\x89T", 0, false);
    EXPECT_EQ(5, offset);
    CJXString piece;
    ASSERT_TRUE(form.GetStringAtOffset(offset, 3, piece));
    EXPECT_EQ("\xC3\xA9t", JXTest::Bytes(piece));
    EXPECT_EQ(0, form.Replace("\xC3\x89T\xC3\x89", "ete", nullptr));
    EXPECT_EQ("\xC4\xB0\xC4\xB0 ete", TextOf(form));
}

TEST(CRecordForm, ScansStayInsideTheText)
{
    // The form's text carries no terminator: a search must not read beyond its length.
    CRecordForm form;
    const char bytes[] = {'a', 'b', 'c', 'a', 'b'};
    ASSERT_TRUE(form.IRecordForm(bytes, sizeof(bytes), 507));
    EXPECT_EQ(nullptr, form.FindNonUnicodeFieldCode("abx", 3, false));
    EXPECT_EQ(nullptr, form.FindNonUnicodeFieldCode("b", -3, false));
    EXPECT_EQ(form.GetBuffer() + 3, form.FindNonUnicodeFieldCode("AB", 0 + 3, false));
    EXPECT_EQ(nullptr, form.FindString("\xC3\xA4", 0, false));

    CJXString out;
    EXPECT_TRUE(form.GetStringAtOffset(3, 100, out));
    EXPECT_EQ("ab", JXTest::Bytes(out));
    EXPECT_FALSE(form.GetStringAtOffset(6, 1, out));
    EXPECT_FALSE(form.GetStringAtOffset(-1, 1, out));
}

TEST(CRecordForm, ReplaceCharsAtOffsetKeepsTheMarkerInvariant)
{
    struct Row { const char* name; int offset; int count; const char* text; const char* after; };
    const Row rows[] = {
        {"marker removed", 1, 3, "", "ac%d%"},
        {"marker inserted", 0, 0, "%", "%a%b%c%d%"},
        {"grow and shift", 2, 1, "%%%%", "a%%%%%%c%d%"},
        {"null text", 0, 1, nullptr, "%b%c%d%"},
        {"count cut at the end", 8, 50, "!", "a%b%c%d%!"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CRecordForm form("a%b%c%d%");
        EXPECT_EQ(0, form.ReplaceCharsAtOffset(row.offset, row.count, row.text));
        EXPECT_EQ(row.after, TextOf(form));
        EXPECT_EQ(ScannedMarkersOf(form), MarkersOf(form));
    }
    CRecordForm form("abc");
    EXPECT_EQ(CRecordForm::kRecordFormNotFound, form.ReplaceCharsAtOffset(4, 1, "x"));
    EXPECT_EQ(CRecordForm::kRecordFormNotFound, form.ReplaceCharsAtOffset(-1, 1, "x"));
    EXPECT_EQ("abc", TextOf(form));
}

namespace
{
// The text replaced from the front one occurrence at a time, ignoring ASCII case, each search behind
// the value inserted before: plain string work, independent of the form.
std::string ReplacedInText(std::string text, const std::string& find, const std::string& value)
{
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string lowered = lower(text);
    const std::string lowerFind = lower(find);
    const std::string lowerValue = lower(value);
    for (size_t at = lowered.find(lowerFind); at != std::string::npos; at = lowered.find(lowerFind, at))
    {
        text.replace(at, find.size(), value);
        lowered.replace(at, find.size(), lowerValue);
        at += value.size();
    }
    return text;
}

struct OneAtATime
{
    std::string text;
    uint32_t capacity;
    uint32_t count;
};

// The form's own single replacement repeated with a running position.
OneAtATime ReplacedOneAtATime(CRecordForm& form, const char* find, const char* value)
{
    int position = 0;
    uint32_t count = 0;
    while (form.ReplaceNonUnicodeFieldCode(find, value, &position) == CRecordForm::kRecordFormDone)
        ++count;
    return {TextOf(form), form.GetCapacity(), count};
}

std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string Rows(int rows)
{
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += "<tr><td>Item " + std::to_string(i) + "</td><td>%NAME%</td><td>%State%</td></tr>\n";
    return text;
}
} // namespace

// Replacing every occurrence rewrites the text once; it must leave what replacing them one after the
// other leaves: the same text, markers and capacity.
TEST(CRecordForm, ReplaceAllEqualsReplacingOneAtATime)
{
    struct Row { const char* name; std::string text; const char* find; const char* value; };
    const std::string block = Repeated("ab%A%", 102) + "xy"; // 512 bytes: length equals capacity
    const Row rows[] = {
        {"no occurrence", "abc %X% def", "%Y%", "v"},
        {"at start and end", "%A%middle%A%", "%A%", "[x]"},
        {"adjacent", "%A%%A%%A%", "%a%", "1"},
        {"overlapping", "%A%A%A%", "%A%", "z"},
        {"value holds the code", "%A% and %a%", "%A%", "<%A%>"},
        {"empty value", "x%LONGCODE%y%longcode%", "%LongCode%", ""},
        {"value holds markers", "%A%-%A%", "%A%", "%%"},
        {"grows over several blocks", Repeated("%A%", 600), "%A%", "12345"},
        {"one full block grows", block, "%A%", "%B%%"},
        {"one full block shrinks", block, "%a%", ""},
        {"large template, first code", Rows(2000), "%name%", "Anne Example"},
        {"large template, second code", Rows(2000), "%STATE%", "open"},
        {"plain text", "<td>a</td><TD>b</td>", "<td>", "<td class=\"c\">"},
        {"plain text holds the find", "aXa", "a", "aa"},
        {"plain text ignoring case", "Hello WORLD world", "world", "there"},
        {"plain text none", "abc", "zz", "y"},
        {"large template, plain text", Rows(2000), "</td>", "</TD >"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CRecordForm whole(row.text.c_str());
        CRecordForm single(row.text.c_str());
        const OneAtATime expected = ReplacedOneAtATime(single, row.find, row.value);
        EXPECT_EQ(expected.count > 0 || row.find[0] == '%' ? CRecordForm::kRecordFormDone
                                                            : CRecordForm::kRecordFormNotFound,
                  whole.ReplaceAll(row.find, row.value));
        EXPECT_EQ(ReplacedInText(row.text, row.find, row.value), TextOf(whole));
        EXPECT_EQ(expected.text, TextOf(whole));
        EXPECT_EQ(expected.capacity, whole.GetCapacity());
        EXPECT_EQ(ScannedMarkersOf(whole), MarkersOf(whole));
        if (row.find[0] == '%')
        {
            CRecordForm counted(row.text.c_str());
            CCharOffsetCache& cache = const_cast<CCharOffsetCache&>(counted.GetOffsets());
            EXPECT_EQ(expected.count, cache.ReplaceAllFieldCodes(counted, CJXString(row.find), row.value));
            EXPECT_EQ(expected.text, TextOf(counted));
        }
    }
}

TEST(CRecordForm, ReplaceAllEdgesOfTheOnePassRewrite)
{
    {
        SCOPED_TRACE("plain text search stops at a NUL byte");
        const char text[] = {'a', '-', 'b', '\0', 'c', '-', 'd'};
        CRecordForm whole;
        ASSERT_TRUE(whole.IRecordForm(text, sizeof text, 0));
        EXPECT_EQ(CRecordForm::kRecordFormDone, whole.ReplaceAll("-", "+-+"));
        EXPECT_EQ(std::string("a+-+b\0c-d", 9), TextOf(whole));
    }
    {
        SCOPED_TRACE("non-ASCII field code, ignoring case");
        CRecordForm whole("%\xC3\x84RGER% und %\xC3\xA4rger%!");
        EXPECT_EQ(CRecordForm::kRecordFormDone, whole.ReplaceAll("%\xC3\xA4rger%", "x%"));
        EXPECT_EQ("x% und x%!", TextOf(whole));
        EXPECT_EQ(ScannedMarkersOf(whole), MarkersOf(whole));
    }
    {
        SCOPED_TRACE("value taken from the form's own text");
        CRecordForm whole("%A%:%A%");
        whole.GetFormOutput();
        EXPECT_EQ(CRecordForm::kRecordFormDone, whole.ReplaceAll("%A%", whole.GetBuffer() + 3));
        EXPECT_EQ(std::string(":%A%::%A%\0", 10), TextOf(whole));
    }
    {
        SCOPED_TRACE("no buffer");
        CRecordForm empty;
        EXPECT_EQ(CRecordForm::kRecordFormNoBuffer, empty.ReplaceAll("x", "y"));
        EXPECT_EQ(CRecordForm::kRecordFormNoBuffer, empty.ReplaceAll("%X%", "y"));
    }
}
