/*
 * Turns date and date-time patterns into fragments, rewrites typed text by them and compares each
 * outcome with a string from a table. A pattern goes through one of the two parsers, which hands
 * back an owned fragment container or null. Describe prints that container for the parsing tests,
 * while Sanitize moves it into a CWNDateFormat and lets the format rewrite the input. Other tests
 * take the parts alone: the digit reader on a stream, the time specifiers and the short formats of
 * a locale.
 */
#include "WNDateFormat.h"

#include "JXTestStrings.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using JXTest::Bytes;

namespace {

// The fragments' kinds and lengths, as "class:length" pieces, or "refused".
std::string Describe(const CWNDateFormatFragments* fragments)
{
    // Null means the parser refused the pattern. An empty container is something else: the empty
    // pattern is accepted and is described as an empty string.
    if (!fragments)
        return "refused";
    std::string text;
    for (const auto& fragment : *fragments) {
        if (!text.empty())
            text += ' ';
        // Literal text is printed in brackets, so the letters of a quoted "d" show as [d] and
        // can't be mistaken for a day fragment.
        const auto* plain = dynamic_cast<const CWNDatePlainTextFormat*>(fragment.get());
        if (plain) {
            CJXString match;
            plain->GetUnescapedMatchTest(match);
            text += "[" + Bytes(match) + "]";
        } else if (dynamic_cast<const CWNAbstractDateTimeIgnoreFragment*>(fragment.get())) {
            const auto* ignore = static_cast<const CWNAbstractDateTimeIgnoreFragment*>(fragment.get());
            const char c = ignore->GetSpecifierChar();
            // The two letters of a period differ, so repeating the specifier would print "aa" for
            // "ap". The second letter is added only at length 2 and follows the case of the first:
            // 'a' gives "ap", 'A' gives "AP", and a lone "a" stays "a".
            if (dynamic_cast<const CWNDateTimePeriodIgnoreFragment*>(fragment.get())) {
                text += c;
                if (fragment->GetLength() == 2)
                    text += c == 'a' ? 'p' : 'P';
            } else {
                text += std::string(fragment->GetLength(), c);
            }
        } else if (dynamic_cast<const CWNAbstractDayFormat*>(fragment.get())) {
            text += std::string(fragment->GetLength(), 'd');
        } else if (dynamic_cast<const CWNAbstractMonthFormat*>(fragment.get())) {
            text += std::string(fragment->GetLength(), 'M');
        } else if (dynamic_cast<const CWNAbstractYearFormat*>(fragment.get())) {
            text += std::string(fragment->GetLength(), 'y');
        } else {
            // No expected string holds a question mark outside brackets, so a fragment of an
            // unknown kind makes the comparison fail.
            text += "?";
        }
    }
    return text;
}

std::string ParseDate(const char* pattern)
{
    CWNDateFormatParser parser;
    const auto fragments = parser.Parse(QString::fromUtf8(pattern));
    return Describe(fragments.get());
}

std::string ParseDateTime(const char* pattern)
{
    CWNDateTimeFormatParser parser;
    const auto fragments = parser.Parse(QString::fromUtf8(pattern));
    return Describe(fragments.get());
}

// The rewritten text, or "failed".
std::string Sanitize(const char* pattern, const char* text, bool dateTime = false)
{
    // Both parsers return the same container type, so one variable serves either. The format then
    // takes ownership of it, and the fragments live as long as the format.
    std::unique_ptr<CWNDateFormatFragments> fragments;
    if (dateTime) {
        CWNDateTimeFormatParser parser;
        fragments = parser.Parse(QString::fromUtf8(pattern));
    } else {
        CWNDateFormatParser parser;
        fragments = parser.Parse(QString::fromUtf8(pattern));
    }
    if (!fragments)
        return "refused";
    const CWNDateFormat format(std::move(fragments));
    CJXString value(text);
    // A failed rewrite has to leave the input as it was. The second wording matches no table row,
    // so a format that gives up halfway with the text already altered is caught.
    if (!format.SanitizeInput(value))
        return Bytes(value) == text ? "failed" : "failed, but changed";
    return Bytes(value);
}

} // namespace

TEST(CWNDateFormat, DatePatternsBecomeFragments)
{
    // Literal text next to a quoted part joins it in one fragment: "d 'de' MMMM" has the single
    // literal " de ". A doubled apostrophe yields one apostrophe, inside quotes as well as
    // outside. A run of letters with no fragment of its length, such as "yyy" or "ddddd", makes
    // the parser refuse the whole pattern.
    struct Case {
        const char* pattern;
        const char* fragments;
    } cases[] = {
        {"M/d/yyyy", "M [/] d [/] yyyy"},
        {"dd.MM.yy", "dd [.] MM [.] yy"},
        {"d MMM yyyy", "d [ ] MMM [ ] yyyy"},
        {"dddd, MMMM d, yyyy", "dddd [, ] MMMM [ ] d [, ] yyyy"},
        {"yyyy-MM-dd", "yyyy [-] MM [-] dd"},
        {"'de'", "[de]"},
        {"d 'de' MMMM", "d [ de ] MMMM"},
        {"d.MM.yy 'г'.", "d [.] MM [.] yy [ г.]"},
        {"d''M", "d ['] M"},
        {"'o''clock' d", "[o'clock ] d"},
        {"'d'd", "[d] d"},
        {"hh:mm", "[hh:mm]"},
        {"", ""},
        {"ddddd", "refused"},
        {"yyy", "refused"},
        {"y", "refused"},
        {"MMMMM/d", "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ParseDate(c.pattern), c.fragments);
    }
}

TEST(CWNDateFormat, SanitizingTypedDates)
{
    // One-letter fields drop leading zeros and two-letter fields pad to two digits, but neither
    // cuts a longer number: "123" stays for MM, and "00" for d leaves nothing. The year is
    // stricter: yy takes the last two of four digits, yyyy widens two digits, and three digits
    // fail for both. Input beyond the last fragment is dropped, which is why the empty pattern
    // turns any text into an empty result.
    struct Case {
        const char* name;
        const char* pattern;
        const char* text;
        const char* expected;
    } cases[] = {
        {"zeros dropped, year widened", "M/d/yyyy", "03/05/24", "3/5/2024"},
        {"already right", "M/d/yyyy", "12/25/1999", "12/25/1999"},
        {"70 is the 1900s", "M/d/yyyy", "1/2/70", "1/2/1970"},
        {"69 is the 2000s", "M/d/yyyy", "1/2/69", "1/2/2069"},
        {"padded, year cut", "dd.MM.yy", "5.3.2024", "05.03.24"},
        {"two-digit year kept", "dd.MM.yy", "5.3.24", "05.03.24"},
        {"three year digits for yy", "dd.MM.yy", "5.3.124", "failed"},
        {"three year digits for yyyy", "M/d/yyyy", "1/2/123", "failed"},
        {"no year digits", "M/d/yyyy", "1/2/", "failed"},
        {"localized month", "d MMM yyyy", "5 Mar 2024", "failed"},
        {"trailing text dropped", "M/d/yyyy", "3/5/2024 10:30", "3/5/2024"},
        {"long month digits kept", "MM/dd/yyyy", "123/5/2024", "123/05/2024"},
        {"all zeros give nothing", "d/M/yyyy", "00/3/2024", "/3/2024"},
        {"wrong separator", "M/d/yyyy", "3-5-2024", "failed"},
        {"literal case matters", "d 'de' M", "5 DE 3", "failed"},
        {"quoted literal alone", "d'de'M", "5de3", "5de3"},
        {"quoted literal next to blanks", "d 'de' M", "5 de 3", "5 de 3"},
        {"apostrophes are not typed", "d 'de' M", "5 'de' 3", "failed"},
        {"Bulgarian year suffix", "d.MM.yyyy 'г'.", "5.3.24 г.", "5.03.2024 г."},
        {"doubled apostrophe", "d''M", "5'3", "5'3"},
        {"empty pattern", "", "anything at all", ""},
        {"stops at a line feed", "M/d/yyyy", "3\n/5/2024", "failed"},
        {"huge digit run", "M/d/yyyy", "3/5/99999999999999999999", "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row expecting "failed" also proves that the text came back unchanged, since Sanitize
        // reports an altered one differently.
        EXPECT_EQ(Sanitize(c.pattern, c.text), c.expected);
    }
}

TEST(CWNDateFormat, FormatQueries)
{
    CWNDateFormatParser parser;
    // The parser can be used again for the next pattern, because each container it returns is
    // handed over to its own format.
    const CWNDateFormat numeric(parser.Parse(QStringLiteral("dd.MM.yy")));
    EXPECT_FALSE(numeric.RequiresLocalization());
    EXPECT_TRUE(numeric.RequiresTwoDigitYearAdjustment());
    EXPECT_FALSE(numeric.RequiresFourDigitYearAdjustment());
    // A month written as MMM needs a name from a locale, which digits alone can't supply. The
    // all-numeric pattern above needs none.
    const CWNDateFormat named(parser.Parse(QStringLiteral("d MMM yyyy")));
    EXPECT_TRUE(named.RequiresLocalization());
    EXPECT_TRUE(named.RequiresFourDigitYearAdjustment());
    // A format built on null, the outcome of a refused pattern, must still answer its queries. It
    // rewrites nothing and reports failure.
    const CWNDateFormat none(nullptr);
    CJXString text("3/5/2024");
    EXPECT_FALSE(none.SanitizeInput(text));
    EXPECT_EQ(Bytes(text), "3/5/2024");
    EXPECT_FALSE(none.RequiresLocalization());

    // Only the last two digits count here, and the century changes between 69 and 70: 1924 gives
    // 24 and so 2024, while 2085 gives 85 and so 1985.
    EXPECT_EQ(CWNDateFormat::AdjustYearToExpectedTwoDigitCentury(1924), 2024u);
    EXPECT_EQ(CWNDateFormat::AdjustYearToExpectedTwoDigitCentury(2085), 1985u);
    EXPECT_EQ(CWNFourDigitYearFormat::ConvertTwoDigitYearToFourDigits(0), 2000u);
    EXPECT_EQ(CWNFourDigitYearFormat::ConvertTwoDigitYearToFourDigits(99), 1999u);
    CJXString year;
    CWNFourDigitYearFormat::ConvertTwoDigitYearToFourDigits(5, year);
    EXPECT_EQ(Bytes(year), "2005");
    // The container arrives empty but with its space reserved, so adding up to that many fragments
    // needs no reallocation.
    EXPECT_EQ(CWNDateFormatParser::CreateFormatFragmentContainer()->capacity(),
              CWNDateFormatParser::m_FormatFragmentReserveSize);
}

TEST(CWNDateFormat, ShortDateFormatOfALocale)
{
    const std::unique_ptr<CWNDateFormat> us = CWNDateFormat::CreateShortDateFormat(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(us);
    // The four y's come from the factory and not from the typed text, which is why "24" widens to
    // 2024 below.
    EXPECT_EQ(Describe(us->GetFragments()), "M [/] d [/] yyyy") << "the year is lengthened first";
    CJXString text("03/05/24");
    EXPECT_TRUE(us->SanitizeInput(text));
    EXPECT_EQ(Bytes(text), "3/5/2024");
}

TEST(CWNParsedDateDigits, Readers)
{
    // The reader takes digits from the front of the stream, up to the maximum, and leaves the rest
    // for the next fragment: "123456" with a maximum of 2 gives 12 and leaves "3456". A value of
    // -1 marks no digits or a number too large to hold, which keeps "abc" apart from "000" with
    // its value 0.
    struct Case {
        const char* input;
        unsigned int maximum;
        const char* withoutZeros;
        const char* padded4;
        long long value;
        const char* left;
    } cases[] = {
        {"0042x", CWNParsedDateDigits::kUnlimited, "42", "0042", 42, "x"},
        {"7", CWNParsedDateDigits::kUnlimited, "7", "0007", 7, ""},
        {"123456", 2, "12", "0012", 12, "3456"},
        {"000", CWNParsedDateDigits::kUnlimited, "", "0000", 0, ""},
        {"abc", CWNParsedDateDigits::kUnlimited, "", "0000", -1, "abc"},
        {"99999999999", CWNParsedDateDigits::kUnlimited, "99999999999", "99999999999", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream input(c.input);
        const CWNParsedDateDigits digits(input, c.maximum);
        CJXString text;
        digits.GetDigitsWithoutLeadingZeroes(text);
        EXPECT_EQ(Bytes(text), c.withoutZeros);
        // The string still holds the previous result, so this call must replace it. Padding fills
        // up to the width but doesn't shorten: eleven digits stay eleven at width 4.
        digits.GetDigitsPaddedWithLeadingZeroes(4, text);
        EXPECT_EQ(Bytes(text), c.padded4);
        EXPECT_EQ(digits.GetDigitValue(), c.value);
        // Declared fresh for each row, so it compares as empty when the digits used up the stream
        // and getline has nothing to read.
        std::string left;
        std::getline(input, left);
        EXPECT_EQ(left, c.left);
    }
    std::istringstream input("12");
    const CWNParsedDateDigits digits(input);
    CJXString text("kept");
    // An offset beyond the two digits leaves the output untouched instead of clearing it. Offset 1
    // skips the "1" and gives "2".
    digits.GetDigitsAfterOffset(3, text);
    EXPECT_EQ(Bytes(text), "kept");
    digits.GetDigitsAfterOffset(1, text);
    EXPECT_EQ(Bytes(text), "2");
}

TEST(CWNDateTimeFormat, DateTimePatternsBecomeFragments)
{
    // Time letters now form fragments, also right after a year as in "yyyyHH". Milliseconds exist
    // only as three z's. A period takes its second letter only in the same case, so "Ap" is the
    // period A followed by the literal "p".
    struct Case {
        const char* pattern;
        const char* fragments;
    } cases[] = {
        {"HH", "HH"},
        {"hh:mm", "hh [:] mm"},
        {"h:mm AP", "h [:] mm [ ] AP"},
        {"M/d/yy h:mm AP", "M [/] d [/] yy [ ] h [:] mm [ ] AP"},
        {"dd.MM.yy HH:mm", "dd [.] MM [.] yy [ ] HH [:] mm"},
        {"d.MM.yy 'г'. H:mm 'ч'.", "d [.] MM [.] yy [ г. ] H [:] mm [ ч.]"},
        {"yyyy-MM-dd HH 'h' mm", "yyyy [-] MM [-] dd [ ] HH [ h ] mm"},
        {"yyyy-MM-ddTHH", "yyyy [-] MM [-] dd [T] HH"},
        {"ap", "ap"},
        {"a", "a"},
        {"AP", "AP"},
        {"Ap", "A [p]"},
        {"dd.MM.yyyyHH", "dd [.] MM [.] yyyy HH"},
        {"zzz", "zzz"},
        {"zz", "refused"},
        {"hhh", "refused"},
        {"aa", "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ParseDateTime(c.pattern), c.fragments);
    }
    EXPECT_EQ(ParseDate("hh:mm"), "[hh:mm]") << "the date parser keeps time letters as text";
}

TEST(CWNDateTimeFormat, SanitizingTimeFields)
{
    // Unlike a date field, the one-letter h keeps a typed leading zero. Time fields stop at their
    // maximum length, so HH takes "12" from "123", and a missing number gives nothing instead of a
    // failure. A period must be typed in full and in one case: "pm" and "PM" pass, "Pm" and "p"
    // don't.
    struct Case {
        const char* name;
        const char* pattern;
        const char* text;
        const char* expected;
    } cases[] = {
        {"one digit for two", "HH", "7", "07"},
        {"one digit for one", "H", "7", "7"},
        {"two digits for one", "h", "07", "07"},
        {"at most two digits", "HH", "123", "12"},
        {"no digit", "HH", "x", ""},
        {"milliseconds", "zzz", "12345", "123"},
        {"lower-case period", "ap", "pm", "pm"},
        {"upper-case period", "ap", "PM", "PM"},
        {"mixed-case period", "ap", "Pm", "failed"},
        {"half a period", "ap", "p", "failed"},
        {"not a period", "AP", "xm", "failed"},
        {"date and hour", "dd.MM.yyyyHH", "5.3.2024", "05.03.2024"},
        {"time fields after a literal", "h:mm AP", "2:15 PM", "2:15 PM"},
        {"minutes padded", "h:mm AP", "2:5 PM", "2:05 PM"},
        {"US short pattern", "M/d/yy h:mm AP", "03/05/2024 2:15 PM", "3/5/24 2:15 PM"},
        {"German short pattern", "dd.MM.yy HH:mm", "5.3.24 4:15", "05.03.24 04:15"},
        {"British short pattern", "dd/MM/yyyy HH:mm", "5/3/2024 14:15", "05/03/2024 14:15"},
        {"Bulgarian short pattern", "d.MM.yy 'г'. H:mm 'ч'.", "5.3.24 г. 14:15 ч.", "5.03.24 г. 14:15 ч."},
        {"Canadian French short pattern", "yyyy-MM-dd HH 'h' mm", "2024-3-5 14 h 15", "2024-03-05 14 h 15"},
        {"literal time letters are not typed", "h:mm AP", "2:mm AP", "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sanitize(c.pattern, c.text, true), c.expected);
    }
}

TEST(CWNDateTimeFormat, Specifiers)
{
    const CWNTimeFormatSpecifiers specifiers;
    for (char c : {'h', 'H', 'm', 's', 'z', 'a', 'A'})
        EXPECT_TRUE(specifiers.IsBeginningFormatSpecifier(c)) << c;
    EXPECT_FALSE(specifiers.IsBeginningFormatSpecifier('d'));
    EXPECT_FALSE(specifiers.IsBeginningFormatSpecifier('t'));
    // A letter can be known while a length of it isn't: 'z' begins a specifier, yet only the run
    // of three has one. Null is the answer for such a length.
    EXPECT_EQ(specifiers.GetSpecifier('z', 2), nullptr);
    EXPECT_EQ(specifiers.GetSpecifier('h', 3), nullptr);
    ASSERT_NE(specifiers.GetSpecifier('z', 3), nullptr);
    EXPECT_EQ(specifiers.GetSpecifier('z', 3)->GetMaximumLength(), 3u);
    const CWNAbstractDateTimeFormatSpecifier* period = specifiers.GetSpecifier('A', 1);
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->GetSpecifierChar(), 'A');
    EXPECT_TRUE(period->HasOptionalExtraDifferentCharacter());
    EXPECT_EQ(period->GetOptionalExtraDifferentSpecifierCharacter(), 'P');

    // Made from one letter, the specifier has no second character and reports 0. It still accepts
    // the full "am", so the length of the pattern doesn't limit what may be typed.
    const CWNDateTimePeriodSpecifier lone("a");
    EXPECT_EQ(lone.GetOptionalExtraDifferentSpecifierCharacter(), 0);
    const CWNDateTimePeriodSpecifier copy(lone);
    EXPECT_TRUE(copy.IsValidPeriod("am"));
    EXPECT_FALSE(copy.IsValidPeriod("a"));
    EXPECT_FALSE(copy.IsValidPeriod("amx"));
    EXPECT_FALSE(CWNDateTimePeriodSpecifier("").GetSpecifierChar());
}

TEST(CWNDateTimeFormat, ShortDateTimeFormatOfALocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const std::unique_ptr<CWNDateTimeFormat> format = CWNDateTimeFormat::CreateShortDateTimeFormat(us);
    ASSERT_TRUE(format);
    // The expected text is parsed from the pattern Qt itself reports, so the test doesn't depend
    // on the spacing in the installed locale data.
    EXPECT_EQ(Describe(format->GetFragments()), ParseDateTime(us.dateTimeFormat(QLocale::ShortFormat).toUtf8().constData()))
        << "the year is left as the locale has it";
    EXPECT_TRUE(format->RequiresTwoDigitYearAdjustment());
}
