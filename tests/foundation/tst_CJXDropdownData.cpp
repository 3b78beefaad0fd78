/*
 * Pins down how a list of value-and-text choices behaves: its byte layout in a request buffer, its
 * one-based positions, sorted insertion, lookups, text edits, and its HTML and JSON output. A
 * typical test builds a small dropdown, acts on it and compares the whole content through
 * ChoicesOf, which reads the entries back one by one. Fruit and kFruitWire belong together, one
 * the object and the other its bytes, so a change to either needs the same change in the other.
 * Tests that read a buffer they have just written first set the cursor to kHeaderSize, where the
 * details begin. The later groups repeat the checks for dropdowns with an extended value per
 * choice, for dropdowns that point at the caller's texts, and for lists of dropdowns.
 */
#include "CJXDropdownData.h"

#include "CJXReqBuffer.h"
#include "CJXString.h"
#include "CJXStringList.h"
#include "JXTestReqBuffer.h"
#include "JXTestStrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using JXTest::DetailBytes;
using JXTest::LoadDetails;
using Bytes = std::vector<unsigned char>;

// The text is held as a std::string, so comparing two choices is exact to the byte and to the
// case, even where the dropdown's own searches ignore case.
struct Choice
{
    uint32_t value;
    std::string text;
    bool operator==(const Choice& other) const { return value == other.value && text == other.text; }
};

// gtest finds this through the argument's namespace, so it must stay in the same namespace as
// Choice; without it a failed comparison would print raw bytes instead of the pairs.
std::ostream& operator<<(std::ostream& out, const Choice& choice)
{
    return out << "(" << choice.value << ", " << choice.text << ")";
}

// A failed GetEntryAt is recorded but does not end the loop, so the result has one element for
// each entry that GetCount reports.
std::vector<Choice> ChoicesOf(const CJXDropdownData& dropdown)
{
    std::vector<Choice> choices;
    // Positions run from 1 up to and including the count; 0 is what the searches return for "not
    // found".
    for (uint32_t position = 1; position <= dropdown.GetCount(); ++position)
    {
        // Declared inside the loop so that nothing left from the previous entry can pass for the
        // current one.
        uint32_t value = 0;
        CJXString text;
        EXPECT_TRUE(dropdown.GetEntryAt(position, &value, text));
        choices.push_back({value, JXTest::Bytes(text)});
    }
    return choices;
}

// The text total of this dropdown is 5 + 4 = 9 bytes, and the selected entry 2 is "Pear"; several
// tests rely on both numbers.
CJXDropdownData Fruit()
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(3, "Apple");
    dropdown.AddEntry(7, "Pear");
    dropdown.SetSelectedIndex(2);
    return dropdown;
}

// The layout is the entry count, the selected index, then for each choice its value, its text
// length and the text without a terminator. Numbers take four bytes, lowest byte first. Here that
// makes 8 + (8 + 5) + (8 + 4) = 33 bytes.
const Bytes kFruitWire = {2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 'A', 'p', 'p', 'l', 'e',
                          7, 0, 0, 0, 4, 0, 0, 0, 'P', 'e', 'a', 'r'};

// A list of 4-byte values.
struct ValueList : LList
{
    // The item size given to LList must match the size of the values inserted below, or the items
    // would not line up.
    ValueList(std::initializer_list<uint32_t> values) : LList(sizeof(uint32_t))
    {
        // Inserting at kLArrayLastIndex appends, so the list keeps the order of the initializer.
        for (uint32_t value : values)
            InsertItemsAt(1, kLArrayLastIndex, &value, sizeof(value));
    }
};
} // namespace

// Checks both directions against fixed bytes, because a writer and a reader that were wrong in the
// same way would still pass a mere round trip.
TEST(CJXDropdownData, GoldenWireFormAndRoundTrip)
{
    CJXReqBuffer buffer;
    buffer += Fruit();
    EXPECT_EQ(kFruitWire, DetailBytes(buffer));

    // Reading starts at the cursor, so it has to be put on the first detail byte behind the
    // header.
    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    CJXDropdownData fresh;
    ASSERT_TRUE(buffer.GetDetail(fresh));
    EXPECT_EQ((std::vector<Choice>{{3, "Apple"}, {7, "Pear"}}), ChoicesOf(fresh));
    EXPECT_EQ(2u, fresh.GetSelectedIndex());
    EXPECT_EQ(9u, fresh.GetTextTotal());

    // The same bytes are read a second time, now into an object that already holds a choice.
    // Reading adds to what is there: 1 + 2 = 3 entries, with the old one still in front.
    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    CJXDropdownData holdsOne;
    holdsOne.AddEntry(1, "x");
    ASSERT_TRUE(holdsOne.ReadFromReqBuffer(buffer));
    EXPECT_EQ(3u, holdsOne.GetCount());
    EXPECT_EQ((Choice{1, "x"}), ChoicesOf(holdsOne)[0]);
}

// Each row is a damaged detail block. The expected count shows what is left in the dropdown after
// the failed read, which is not simply nothing: choices completed before the damage stay.
TEST(CJXDropdownData, HostileCounts)
{
    struct Row { const char* name; Bytes details; bool result; uint32_t count; };
    // A choice takes at least eight bytes, four for the value and four for the length. The count
    // 0x20000000 times 8 is 0x100000000, which is 0 in 32 bits, so a check done in 32 bits would
    // let it through. In the row "second choice cut short" sixteen bytes follow the selection,
    // enough for two empty choices, so the count looks possible; the first choice is read and the
    // second fails because its length 5 has no bytes behind it.
    const Row rows[] = {
        {"huge count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false, 0},
        {"overflow: count times 8 wraps 32 bits", {0, 0, 0, 0x20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false, 0},
        {"count one too many", {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false, 0},
        {"bad length: text longer than the rest", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}, false, 0},
        {"second choice cut short",
         {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0}, false, 1},
        {"no selected index", {0, 0, 0, 0}, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXReqBuffer buffer;
        LoadDetails(buffer, row.details);
        CJXDropdownData dropdown;
        EXPECT_EQ(row.result, dropdown.ReadFromReqBuffer(buffer));
        EXPECT_EQ(row.count, dropdown.GetCount());
    }
}

// Covers the copy constructor, assignment and both forms of Clone with the same expectations, so
// that a field added to the class has to survive all four.
TEST(CJXDropdownData, CopiesGoThroughTheWireForm)
{
    const CJXDropdownData source = Fruit();
    CJXDropdownData copy(source);
    CJXDropdownData assigned;
    // The targets of the assignment and of Clone(target) start with an entry of their own. Since
    // reading from a buffer adds entries, these two have to empty the target first, or "old" would
    // remain in front.
    assigned.AddEntry(9, "old");
    assigned = source;
    // This form of Clone returns a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<CJXDropdownData> cloned(source.Clone());
    CJXDropdownData target;
    target.AddEntry(9, "old");
    source.Clone(target);
    for (const CJXDropdownData* dropdown : {&copy, &assigned, cloned.get(), &target})
    {
        EXPECT_EQ(ChoicesOf(source), ChoicesOf(*dropdown));
        EXPECT_EQ(2u, dropdown->GetSelectedIndex());
    }
}

// The return value is the one-based position where the new entry landed. An equal text counts as
// smaller than the new one, so among "a", "b", "c" the text "B" goes behind "b" to position 3.
TEST(CJXDropdownData, SortedInsertionPositions)
{
    struct Row { const char* name; std::vector<const char*> texts; const char* added; uint32_t position; };
    const Row rows[] = {
        {"between", {"a", "c"}, "b", 2},
        {"after the equal text, ignoring case", {"a", "b", "c"}, "B", 3},
        {"into an empty dropdown", {}, "q", 1},
        {"before all", {"m", "n"}, "A", 1},
        {"after all", {"m", "n"}, "z", 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXDropdownData dropdown;
        // These go in by plain AddEntry, which does not sort, so a row has to list its texts in
        // ascending order already.
        for (const char* text : row.texts)
            dropdown.AddEntry(0, text);
        EXPECT_EQ(row.position, dropdown.AddEntrySortedByText(1, row.added));
    }

    // The values 1, 5, 9 take another 5 behind the equal one at position 3, giving 1, 5, 5, 9.
    // Then 0x80000000 goes to position 5; compared as a signed number it would be negative and
    // land at position 1.
    CJXDropdownData byData;
    for (uint32_t value : {1u, 5u, 9u})
        byData.AddEntry(value, "v");
    EXPECT_EQ(3u, byData.AddEntrySortedByData(5, CJXString("five")));
    // Values compare unsigned: the top bit set sorts last.
    EXPECT_EQ(5u, byData.AddEntrySortedByData(0x80000000u, CJXString("big")));
}

// The result is the position the entry really got, not the one asked for: 0 in an empty dropdown
// becomes 1, and 40 with one entry present becomes 2. An insertion at 1 moves the existing entries
// back by one.
TEST(CJXDropdownData, AddEntryAtFollowsTheArrayRules)
{
    CJXDropdownData dropdown;
    EXPECT_EQ(1u, dropdown.AddEntryAt(0, 1, "first"));
    EXPECT_EQ(2u, dropdown.AddEntryAt(40, 2, "appended"));
    EXPECT_EQ(3u, dropdown.AddEntryAt(kLArrayLastIndex, 3, "last"));
    EXPECT_EQ(1u, dropdown.AddEntryAt(1, 4, "front"));
    EXPECT_EQ((std::vector<Choice>{{4, "front"}, {1, "first"}, {2, "appended"}, {3, "last"}}),
              ChoicesOf(dropdown));
    // With four entries present, the overload that takes a value and a text as one object appends
    // as number 5.
    EXPECT_EQ(5u, dropdown.AddEntry(CJXDropdownData::ValueAndText(5, CJXString("pair"))));
}

// The selection is a plain position that does not follow its entry. It is 2 for "bb"; once entry 1
// is gone it is still 2, which now means "ccc". A caller who wants to keep the same choice
// selected has to set the index again.
TEST(CJXDropdownData, RemoveEntryKeepsALaterSelectionNumber)
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(1, "a");
    dropdown.AddEntry(2, "bb");
    dropdown.AddEntry(3, "ccc");
    dropdown.SetSelectedIndex(2);
    dropdown.RemoveEntryAt(1);
    EXPECT_EQ(2u, dropdown.GetSelectedIndex());
    EXPECT_EQ((std::vector<Choice>{{2, "bb"}, {3, "ccc"}}), ChoicesOf(dropdown));
    // Removing "a" takes its one byte off the total: 2 + 3 = 5.
    EXPECT_EQ(5u, dropdown.GetTextTotal());

    // This removes the entry the selection points to, which leaves nothing selected, written as 0.
    dropdown.RemoveEntryAt(2);
    EXPECT_EQ(0u, dropdown.GetSelectedIndex());
    // A position beyond the end changes nothing, so the remaining entry is still there.
    dropdown.RemoveEntryAt(9);
    EXPECT_EQ(1u, dropdown.GetCount());

    dropdown.ClearEntries();
    EXPECT_EQ(0u, dropdown.GetCount());
    EXPECT_EQ(0u, dropdown.GetTextTotal());
}

// The two "red" entries share a value and differ in case alone, so they reveal which of several
// matches each search returns and whether it looks at case.
TEST(CJXDropdownData, FindsAndLookUps)
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(4, "Red");
    dropdown.AddEntry(4, "red");
    dropdown.AddEntry(0x04030201u, "Swapped");

    // The search by value stops at the first match, while both searches that involve the text
    // ignore case and give the last one, so "RED" and even "Red" with value 4 yield 2. A result of
    // 0 means not found.
    EXPECT_EQ(1u, dropdown.FindIndexOfData(4));
    EXPECT_EQ(2u, dropdown.FindIndexOfText("RED"));
    EXPECT_EQ(2u, dropdown.FindIndexOfDataAndText(4, CJXString("Red")));
    EXPECT_EQ(0u, dropdown.FindIndexOfData(5));
    EXPECT_EQ(0u, dropdown.FindIndexOfText("blue"));

    CJXString text;
    // Looking up a text by value takes the first match as well, hence "Red" and not "red".
    EXPECT_TRUE(dropdown.GetTextForData(4, text));
    EXPECT_EQ("Red", JXTest::Bytes(text));
    // The value passed in has its four bytes reversed before the search: 0x01020304 becomes
    // 0x04030201, the value of the third entry.
    EXPECT_TRUE(dropdown.GetTextForUnswappedData(0x01020304u, text));
    EXPECT_EQ("Swapped", JXTest::Bytes(text));
    EXPECT_FALSE(dropdown.GetTextForData(5, text));

    uint32_t value = 0;
    EXPECT_TRUE(dropdown.GetDataForText(CJXString("swapped"), &value));
    EXPECT_EQ(0x04030201u, value);
    EXPECT_FALSE(dropdown.GetDataForText(CJXString("blue"), &value));
    // Position 1 exists, so it is the null output pointer that makes this call fail. The next one
    // fails because 4 is one past the three entries.
    EXPECT_FALSE(dropdown.GetEntryDataAt(1, nullptr));
    EXPECT_FALSE(dropdown.GetEntryDataAt(4, &value));
    const CJXString* stored = nullptr;
    EXPECT_FALSE(dropdown.GetEntryTextPtrAt(1, nullptr));
    // Position 0 is refused like any other position without an entry.
    EXPECT_FALSE(dropdown.GetEntryTextPtrAt(0, &stored));
}

// The text total is kept up to date when a text is replaced: 9 - 5 for "Apple" + 3 for "Fig" = 7.
TEST(CJXDropdownData, SettersKeepTheTextTotal)
{
    CJXDropdownData dropdown = Fruit();
    EXPECT_TRUE(dropdown.SetTextAt(1, CJXString("Fig")));
    EXPECT_EQ(7u, dropdown.GetTextTotal());
    EXPECT_FALSE(dropdown.SetTextAt(3, CJXString("none")));
    // Entry 1 exists, so the refusal comes from the overload for C strings and not from the
    // position. The comparison at the end shows that "Fig" stayed.
    EXPECT_FALSE(dropdown.SetTextAt(1, "C text"));
    EXPECT_TRUE(dropdown.SetDataAt(2, 70));
    EXPECT_FALSE(dropdown.SetDataAt(3, 70));
    EXPECT_EQ((std::vector<Choice>{{3, "Fig"}, {70, "Pear"}}), ChoicesOf(dropdown));
}

// These operations change the length of the stored texts, so the total has to be worked out anew
// each time. "a&lt;b" and "x\ry" have 6 + 3 = 9 bytes; after the way back and the replacement
// "a<bee" and "x\ry" have 5 + 3 = 8.
TEST(CJXDropdownData, TextOperationsApplyToEveryText)
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(1, "a<b");
    dropdown.AddEntry(2, "x\r\ny");
    dropdown.XtoE();
    dropdown.CR_LFtoCR();
    EXPECT_EQ((std::vector<Choice>{{1, "a&lt;b"}, {2, "x\ry"}}), ChoicesOf(dropdown));
    EXPECT_EQ(9u, dropdown.GetTextTotal());
    dropdown.EtoX();
    dropdown.ReplaceCharSequence("b", "bee");
    EXPECT_EQ((std::vector<Choice>{{1, "a<bee"}, {2, "x\ry"}}), ChoicesOf(dropdown));
    EXPECT_EQ(8u, dropdown.GetTextTotal());
}

// Each choice of the other dropdown is inserted by text order. Starting from b, d, the "e" goes to
// the end, "a" to the front and "c" between "b" and "d"; the values travel with their texts.
TEST(CJXDropdownData, AppendSortsTheOthersChoicesIn)
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(1, "b");
    dropdown.AddEntry(2, "d");
    CJXDropdownData other;
    other.AddEntry(3, "e");
    other.AddEntry(4, "a");
    other.AddEntry(5, "c");
    dropdown.AppendDropdownData(other);
    EXPECT_EQ((std::vector<Choice>{{4, "a"}, {1, "b"}, {5, "c"}, {2, "d"}, {3, "e"}}), ChoicesOf(dropdown));
    // Here source and target are the same object, so the list grows while it is being read. The
    // work has to stop after the five entries present at the start; going by the current count it
    // would not come to an end.
    dropdown.AppendDropdownData(dropdown);
    EXPECT_EQ(10u, dropdown.GetCount());
}

// The texts are escaped in the HTML and in the separate output for the selected text alike. Values
// are printed as signed numbers, so 0xFFFFFFFF appears as -1.
TEST(CJXDropdownData, GenerateHTMLForms)
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(3, "a<b");
    dropdown.AddEntry(0xFFFFFFFFu, "minus");
    dropdown.SetSelectedIndex(1);

    struct Row { const char* name; bool onlySelected; bool withValues; const char* html; const char* selected; };
    const Row rows[] = {
        {"with values", false, true,
         "<option value=\"3\" selected>a&lt;b</option>\n<option value=\"-1\">minus</option>\n", "a&lt;b"},
        {"only selected", true, true, "<option value=\"3\" selected>a&lt;b</option>\n", "a&lt;b"},
        {"without values", false, false, "<option selected>a&lt;b</option>\n<option>minus</option>\n", "a&lt;b"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both outputs start with other content, which must be gone afterwards: the results
        // replace it and are not added to it.
        CJXString html("stale");
        CJXString selected("stale");
        dropdown.GenerateHTML(html, &selected, row.onlySelected, row.withValues);
        EXPECT_EQ(row.html, JXTest::Bytes(html));
        EXPECT_EQ(row.selected, JXTest::Bytes(selected));
    }
    // Gives the same HTML as the row "without values", and shows that the output for the selected
    // text may be null.
    CJXString noValues;
    dropdown.GenerateHTMLnoValues(noValues, nullptr, false);
    EXPECT_EQ("<option selected>a&lt;b</option>\n<option>minus</option>\n", JXTest::Bytes(noValues));
}

// The last argument is the value that marks a heading. Each entry with the value 0 closes the open
// group and starts a new one with its text as the label, where quotes need escaping because the
// label is an attribute. The last group is closed at the end.
TEST(CJXDropdownData, GenerateHTMLWithOptionGroups)
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(0, "Fruit");
    dropdown.AddEntry(1, "Apple");
    dropdown.AddEntry(0, "Nuts \"raw\"");
    dropdown.AddEntry(2, "Pecan");
    // Headings count as positions, so the fourth entry "Pecan" is selected although it is the
    // second real option.
    dropdown.SetSelectedIndex(4);
    CJXString html;
    dropdown.GenerateHTMLwithOptionGroup(html, nullptr, false, true, 0);
    EXPECT_EQ("<optgroup label=\"Fruit\"><option value=\"1\">Apple</option>\n</optgroup>"
              "<optgroup label=\"Nuts &quot;raw&quot;\"><option value=\"2\" selected>Pecan</option>\n</optgroup>",
              JXTest::Bytes(html));

    // Without any heading entry the output has no optgroup at all, just plain options. The reused
    // html string is overwritten.
    CJXDropdownData noGroups;
    noGroups.AddEntry(5, "x");
    noGroups.GenerateHTMLwithOptionGroup(html, nullptr, false, true, 0);
    EXPECT_EQ("<option value=\"5\">x</option>\n", JXTest::Bytes(html));
}

// With a prefix given, each option gets an id made of the prefix, an underscore and its value, and
// the first option also a name. The initial "stale" is not in the result, so this function
// replaces the string too, in spite of its name.
TEST(CJXDropdownData, GenerateAndAppendHTMLAttributes)
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(0, "zero");
    dropdown.AddEntry(8, "eight");
    dropdown.SetSelectedIndex(2);
    // In this test 2 adds the colour style to each option and 1 adds none. The number is passed by
    // pointer, and null is accepted as well, as the last test of the dropdown group does.
    const int grey = 2;
    const int plain = 1;
    CJXString html("stale");

    dropdown.GenerateAndAppendHTML(html, nullptr, &grey, true, "p");
    EXPECT_EQ("<option value=\"0\" id=\"p_0\" name=\"IRIDp\" style=\"color: #666666\">zero</option>\n"
              "<option value=\"8\" id=\"p_8\" style=\"color: #666666\" selected>eight</option>\n",
              JXTest::Bytes(html));

    // A list without values does not clear the selection: the entry chosen by SetSelectedIndex,
    // "eight", stays marked.
    const ValueList empty({});
    dropdown.GenerateAndAppendHTML(html, &empty, &plain, false, nullptr);
    EXPECT_EQ("<option>zero</option>\n<option selected>eight</option>\n", JXTest::Bytes(html));

    // The list holds values, not positions. The 0 matches "zero", and once the list has something
    // in it, it takes the place of the selected index 2.
    const ValueList chosen({0});
    dropdown.GenerateHTML(html, &chosen, true);
    EXPECT_EQ("<option value=\"0\" selected>zero</option>\n<option value=\"8\">eight</option>\n", JXTest::Bytes(html));
}

// Writing adds to the string, so "x=" stays in front, unlike the HTML functions, which replace
// their output. An empty dropdown adds nothing, not even a pair of braces.
TEST(CJXDropdownData, JSONForms)
{
    CJXDropdownData dropdown;
    dropdown.AddEntry(1, "a");
    dropdown.AddEntry(2, "b");
    CJXString json("x=");
    dropdown.ToJSON(json);
    EXPECT_EQ("x={'a':1,'b':2}", JXTest::Bytes(json));

    CJXString nothing;
    CJXDropdownData().ToJSON(nothing);
    EXPECT_EQ("", JXTest::Bytes(nothing));

    struct Row { const char* name; const char* text; std::vector<Choice> choices; };
    // Blanks around the braces and after commas are dropped, and both kinds of quotes are
    // accepted. The value 4000000000 does not fit a signed 32-bit number, so the parser has to
    // read it as unsigned.
    const Row rows[] = {
        {"blanks and quotes", " {'a':1, 'b':2} ", {{1, "a"}, {2, "b"}}},
        {"double quotes", "{\"x\": 4000000000}", {{4000000000u, "x"}}},
        {"piece without a colon is skipped", "{'a':1,junk,'c':3}", {{1, "a"}, {3, "c"}}},
        {"empty object", "{}", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXDropdownData parsed;
        // Parsing replaces the earlier entries, even when the text is an empty object; otherwise
        // "old" would turn up in the comparison.
        parsed.AddEntry(9, "old");
        CJXString text(row.text);
        parsed.FromJSON(text);
        EXPECT_EQ(row.choices, ChoicesOf(parsed));
    }
}

// The strings carry no values, so each entry gets 0 and can be told apart by text or position
// alone. The selection is an exact match, unlike FindIndexOfText: "Two" selects entry 2, while
// "two" selects nothing and leaves 0.
TEST(CJXDropdownData, FromStringListSelectsTheMatchingText)
{
    CJXStringList list;
    list.AddStringToList("one");
    list.AddStringToList("Two");
    list.AddStringToList("three");
    CJXDropdownData dropdown;
    dropdown.FromStringList(list, CJXString("Two"));
    EXPECT_EQ((std::vector<Choice>{{0, "one"}, {0, "Two"}, {0, "three"}}), ChoicesOf(dropdown));
    EXPECT_EQ(2u, dropdown.GetSelectedIndex());

    CJXDropdownData caseSensitive;
    caseSensitive.FromStringList(list, CJXString("two"));
    EXPECT_EQ(0u, caseSensitive.GetSelectedIndex());

    // A sorted list delivers its strings in its own order, so "b", although added first, is entry
    // 2, and the selection has to follow that order.
    CJXStringSortedList sorted;
    sorted.AddString(CJXString("b"), false);
    sorted.AddString(CJXString("a"), false);
    CJXDropdownData fromSorted;
    fromSorted.FromStringList(sorted, CJXString("b"));
    EXPECT_EQ((std::vector<Choice>{{0, "a"}, {0, "b"}}), ChoicesOf(fromSorted));
    EXPECT_EQ(2u, fromSorted.GetSelectedIndex());
}

// ---- extended ----

TEST(CJXDropdownDataExtended, GoldenWireFormAndRoundTrip)
{
    // The extended form is the plain form followed by a second block: a count and one four-byte
    // value per entry, here 2, 30, 0. "b" was added without an extended value and therefore
    // carries 0, so both blocks have the same number of entries.
    CJXDropdownDataExtended dropdown;
    dropdown.AddEntry(3, CJXString("a"), 30);
    dropdown.AddEntry(7, "b");
    dropdown.SetSelectedIndex(1);
    CJXReqBuffer buffer;
    buffer += dropdown;
    EXPECT_EQ((Bytes{2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'a', 7, 0, 0, 0, 1, 0, 0, 0, 'b',
                     2, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0}),
              DetailBytes(buffer));

    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    // Reading through a pointer creates the object and leaves it to the caller, so it goes into a
    // unique_ptr straight after the check.
    CJXDropdownDataExtended* back = nullptr;
    ASSERT_TRUE(buffer.GetDetail(&back));
    std::unique_ptr<CJXDropdownDataExtended> owned(back);
    uint32_t value = 0;
    uint32_t extended = 0;
    CJXString text;
    ASSERT_TRUE(back->GetEntryAt(1, &value, text, &extended));
    EXPECT_EQ(3u, value);
    EXPECT_EQ(30u, extended);
    // Entry 2 succeeds with the value 0 and entry 3 fails, so the return value, not the number,
    // tells a missing entry from a zero.
    EXPECT_TRUE(back->GetEntryExtendedDataAt(2, &extended));
    EXPECT_EQ(0u, extended);
    EXPECT_FALSE(back->GetEntryExtendedDataAt(3, &extended));
}

// The extended values sit beside the choices and must move with each insertion. Starting with
// b=10, "a" goes in front with 20, then the value 0 goes in front with 30, and "plain" is put at
// position 2 with no extended value: 30, 0, 20, 10.
TEST(CJXDropdownDataExtended, ExtendedValuesFollowTheirChoices)
{
    CJXDropdownDataExtended dropdown;
    dropdown.AddEntry(1, CJXString("b"), 10);
    dropdown.AddEntrySortedByText(2, CJXString("a"), 20);
    dropdown.AddEntrySortedByData(0, CJXString("z"), 30);
    dropdown.AddEntryAt(2, 9, "plain");
    std::vector<uint32_t> extended;
    for (uint32_t position = 1; position <= dropdown.GetCount(); ++position)
    {
        uint32_t value = 0;
        EXPECT_TRUE(dropdown.GetEntryExtendedDataAt(position, &value));
        extended.push_back(value);
    }
    EXPECT_EQ((std::vector<uint32_t>{30, 0, 20, 10}), extended);

    // Removing the first entry has to remove its 30 as well, so that "plain" with its 0 becomes
    // the first. Three entries remain, which is why position 4 is refused below.
    dropdown.RemoveEntryAt(1);
    uint32_t first = 0;
    EXPECT_TRUE(dropdown.GetEntryExtendedDataAt(1, &first));
    EXPECT_EQ(0u, first);
    EXPECT_TRUE(dropdown.SetExtendedDataAt(1, 5));
    EXPECT_FALSE(dropdown.SetExtendedDataAt(4, 5));
    dropdown.ClearEntries();
    EXPECT_FALSE(dropdown.GetEntryExtendedDataAt(1, &first));
}

// The cast checks that Clone, called for a base class pointer, still builds the extended type and
// does not lose the extended values.
TEST(CJXDropdownDataExtended, ClonesOnlyIntoExtendedTargets)
{
    CJXDropdownDataExtended dropdown;
    dropdown.AddEntry(1, CJXString("a"), 11);
    std::unique_ptr<CJXDropdownData> clone(dropdown.Clone());
    auto* extendedClone = dynamic_cast<CJXDropdownDataExtended*>(clone.get());
    ASSERT_NE(nullptr, extendedClone);
    uint32_t extended = 0;
    EXPECT_TRUE(extendedClone->GetEntryExtendedDataAt(1, &extended));
    EXPECT_EQ(11u, extended);

    // A plain dropdown has no room for extended values, so cloning into it does nothing and its
    // own entry stays.
    CJXDropdownData plain;
    plain.AddEntry(5, "kept");
    dropdown.Clone(plain);
    EXPECT_EQ((std::vector<Choice>{{5, "kept"}}), ChoicesOf(plain));

    const CJXDropdownDataExtended copy(dropdown);
    EXPECT_TRUE(copy.GetEntryExtendedDataAt(1, &extended));
    EXPECT_EQ(11u, extended);
}

// The plain part is valid, with no entries and no selection, so the failure must come from the
// extended count. It is 0x3FFFFFFF, which times 4 is 0xFFFFFFFC and still fits in 32 bits, yet
// just four bytes follow.
TEST(CJXDropdownDataExtended, HostileExtendedCount)
{
    CJXReqBuffer buffer;
    LoadDetails(buffer, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x3F, 1, 0, 0, 0});
    CJXDropdownDataExtended dropdown;
    EXPECT_FALSE(dropdown.ReadFromReqBuffer(buffer));
    EXPECT_EQ(0u, dropdown.GetCount());
}

// ---- borrowed texts ----

TEST(CJXDropdownData_UsingPtrs, ShowsTheCallersTextsWithoutOwningThem)
{
    // The dropdown keeps pointers to these strings, so they are declared outside the inner block
    // and outlive it.
    const CJXString b("b");
    const CJXString a("a");
    {
        CJXDropdownData_UsingPtrs dropdown;
        dropdown.AddEntry(1, b);
        EXPECT_EQ(1u, dropdown.AddEntrySortedByText(2, a));
        const CJXString* stored = nullptr;
        ASSERT_TRUE(dropdown.GetEntryTextPtrAt(1, &stored));
        // Compares addresses, not contents: the entry must be the caller's own string and not a
        // copy.
        EXPECT_EQ(&a, stored);
        EXPECT_EQ(3u, dropdown.AddEntrySortedByData(2, b));
        // A C string is refused with position 0, as there is no CJXString of the caller that the
        // entry could point to.
        EXPECT_EQ(0u, dropdown.AddEntry(3, "c string"));
        // This differs from the plain dropdown, whose search by value returns the first match;
        // here the value 2 stands at positions 1 and 3.
        EXPECT_EQ(3u, dropdown.FindIndexOfData(2)) << "the last position holding the value";
        EXPECT_FALSE(dropdown.SetTextAt(1, CJXString("x")));
        dropdown.XtoE();
        EXPECT_EQ(nullptr, dropdown.Clone());

        // Borrowed texts can be written but not read back, because reading would need strings to
        // hold the new texts. The refused read has to leave the cursor alone, since the plain
        // dropdown reads from the same place right after it without setting it again.
        CJXReqBuffer buffer;
        dropdown.WriteToReqBuffer(buffer);
        buffer.SetCursor(CJXReqBuffer::kHeaderSize);
        EXPECT_FALSE(dropdown.ReadFromReqBuffer(buffer));
        CJXDropdownData owned;
        ASSERT_TRUE(owned.ReadFromReqBuffer(buffer));
        EXPECT_EQ((std::vector<Choice>{{2, "a"}, {1, "b"}, {2, "b"}}), ChoicesOf(owned));

        // Removing, clearing and then destroying the dropdown must leave the strings as they were,
        // which is checked after the block has ended.
        dropdown.RemoveEntryAt(1);
        dropdown.ClearEntries();
    }
    EXPECT_EQ("a", JXTest::Bytes(a));
    EXPECT_EQ("b", JXTest::Bytes(b));
}

// ---- list of dropdowns ----

TEST(CJXDropdownDataList, WireFormRoundTripAndHostileCount)
{
    // The new objects are handed over to the list; the test itself does not delete them.
    CJXDropdownDataList list;
    list.AddDropdownDataToList(new CJXDropdownData(Fruit()));
    list.AddDropdownDataToList(new CJXDropdownData());
    CJXReqBuffer buffer;
    ASSERT_TRUE(list.WriteItemsToReqBuffer(buffer));
    // The list form is the number of dropdowns followed by each one in its own form. An empty
    // dropdown still takes eight bytes, a zero count and a zero selection.
    Bytes expected = {2, 0, 0, 0};
    expected.insert(expected.end(), kFruitWire.begin(), kFruitWire.end());
    expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(expected, DetailBytes(buffer));

    CJXDropdownDataList copy;
    copy = list;
    ASSERT_EQ(2u, copy.GetCount());
    EXPECT_EQ(ChoicesOf(*list.FetchDropdownDataAt(1)), ChoicesOf(*copy.FetchDropdownDataAt(1)));
    EXPECT_EQ(nullptr, copy.FetchDropdownDataAt(3));

    CJXReqBuffer hostile;
    // Announces three dropdowns, but the eight bytes behind the count are enough for one empty
    // dropdown. The target has to stay empty and not keep that one.
    LoadDetails(hostile, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CJXDropdownDataList target;
    EXPECT_FALSE(target.ReadItemsFromReqBuffer(hostile));
    EXPECT_EQ(0u, target.GetCount());
}

// A null that got into the list is skipped and the count says what was written, so a value written
// behind the list reads back in its place; the adder refuses a null outright.
TEST(CJXDropdownDataList, NullEntryIsSkippedAndTheFieldBehindStays)
{
    CJXDropdownDataList list;
    EXPECT_FALSE(list.AddDropdownDataToList(nullptr));
    EXPECT_EQ(0u, list.GetCount());
    ASSERT_TRUE(list.AddDropdownDataToList(new CJXDropdownData()));
    CJXDropdownData* none = nullptr;
    // Goes past the adder, which refuses null, and puts a null pointer into the underlying array,
    // so the list counts two items of which one is an object.
    list.InsertItemsAt(1, kLArrayLastIndex, &none, sizeof(none));
    ASSERT_EQ(2u, list.GetCount());

    CJXReqBuffer buffer;
    // The false reports the skipped null; what was written is still complete and readable, as the
    // rest of the test shows.
    EXPECT_FALSE(list.WriteItemsToReqBuffer(buffer));
    buffer += uint32_t(0xA1B2C3D4);
    // One empty dropdown: count 1, then its (empty) entry list and selection, then the value behind.
    const Bytes expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ(expected, DetailBytes(buffer));

    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    CJXDropdownDataList copy;
    // The reader must consume exactly the twelve bytes of the list. If the count had been written
    // as 2, it would take the value behind for a further dropdown.
    ASSERT_TRUE(copy.ReadItemsFromReqBuffer(buffer));
    EXPECT_EQ(1u, copy.GetCount());
    uint32_t behind = 0;
    ASSERT_TRUE(buffer.GetDetail(&behind));
    EXPECT_EQ(0xA1B2C3D4u, behind);
}

// The count 0xFFFF has no choices behind it, so the read fails. The pointer starts with an invalid
// value that must not be used or freed, to show that a failure stores null in it.
TEST(CJXDropdownData, PointerReaderDropsWhatItCouldNotRead)
{
    CJXReqBuffer buffer;
    LoadDetails(buffer, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
    CJXDropdownData* dropdown = reinterpret_cast<CJXDropdownData*>(0x1);
    EXPECT_FALSE(buffer.GetDetail(&dropdown));
    EXPECT_EQ(nullptr, dropdown);
    // The cast chooses the overload for a pointer to a pointer, which a bare nullptr would not
    // settle. The call fails, and the cursor ends up behind the eight bytes that the first read
    // consumed.
    EXPECT_FALSE(buffer.GetDetail(static_cast<CJXDropdownData**>(nullptr)));
    EXPECT_EQ(CJXReqBuffer::kHeaderSize + 8, buffer.GetCursor());
}

TEST(CJXDropdownData, GenerateHTMLOutgrowsItsFirstEstimate)
{
    // Escaping makes every text six times longer than counted in advance.
    CJXDropdownData dropdown;
    std::string expected;
    for (uint32_t value = 1; value <= 300; ++value)
    {
        // Twelve quotes become 12 * 6 = 72 characters, so 300 texts need 21600 where their stored
        // length is 3600. A buffer sized by the stored length has to grow on the way without
        // losing what is already in it.
        dropdown.AddEntry(value, "\"\"\"\"\"\"\"\"\"\"\"\"");
        expected += "<option value=\"" + std::to_string(value) + "\">";
        for (int i = 0; i < 12; ++i)
            expected += "&quot;";
        expected += "</option>\n";
    }
    CJXString html;
    dropdown.GenerateHTML(html, nullptr, false, true);
    EXPECT_EQ(expected, JXTest::Bytes(html));
    // Takes a different path to the same output and writes into a string that is already full, so
    // it must replace the content and grow just as well.
    dropdown.GenerateAndAppendHTML(html, nullptr, nullptr, true, nullptr);
    EXPECT_EQ(expected, JXTest::Bytes(html));
}
