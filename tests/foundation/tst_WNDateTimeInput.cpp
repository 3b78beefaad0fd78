/*
 * Feeds dates and times as people, locales and ISO 8601 write them to the readers of CWNDate and
 * CWNDateTime, and compares what was stored with a fixed text. Free-form text goes through
 * ReadDate or ReadDateTime, which also check that the reader's result agrees with the state of the
 * value; the locale readers are called directly. The order of day, month and year and the window
 * for two-digit years are process-wide settings, so the tests run in a fixture that saves them
 * before and puts them back after. The later tests repeat the readings under several time zones,
 * among them clock times that a daylight-saving change skips.
 */
#include "CJXString.h"
#include "JXDateTestHelpers.h"
#include "JXTestStrings.h"
#include "WNDate.h"
#include "WNDateTimeValue.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

#include <ostream>
#include <string>


using JXDateTest::StTimeZone;
using JXDateTest::Ymd;

namespace {

// Keeps the process-wide date settings of one test from leaking into the next.
class DateInputTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the saved values are those in force before that test changes
    // anything.
    void SetUp() override
    {
        m_short = CWNBaseDateTime::GetLinuxShortDateFormatStr();
        m_end = CWNBaseDateTime::GetLinuxTwoDigitDateEndRange();
        m_positions[0] = gLinuxMonthLocation;
        m_positions[1] = gLinuxDayLocation;
        m_positions[2] = gLinuxYearLocation;
    }
    // GoogleTest calls this even when an ASSERT has ended the test body early, so a half-finished
    // SettingsDecideTheOrder still gives the settings back.
    void TearDown() override
    {
        CWNBaseDateTime::SetLinuxShortDateFormatStr(m_short);
        CWNBaseDateTime::SetLinuxTwoDigitDateEndRange(m_end);
        // The three positions are written after the format string, so the saved numbers are what
        // remains even if setting the format changes them.
        gLinuxMonthLocation = m_positions[0];
        gLinuxDayLocation = m_positions[1];
        gLinuxYearLocation = m_positions[2];
    }

private:
    CJXString m_short;
    // The initial values here are placeholders: SetUp overwrites them before a test body can run.
    short m_end = 2029;
    int m_positions[3] = {0, 1, 2};
};

// Returns the date as text, "failed" for a refused text, or a third text when the reader's result
// contradicts its value. A test can thus compare one string and still notice a refusal that did
// not clear the date.
std::string ReadDate(const char* text)
{
    // Starts from a date that is set. If SetDate refused a text but left 2000-01-01 in place, ok
    // would be false and IsDateTimeSet() true, and the disagreement would be reported.
    CWNDate date(2000, 1, 1);
    const bool ok = date.SetDate(CJXString(text));
    if (ok != date.IsDateTimeSet())
        return "result and value disagree";
    return ok ? Ymd(date) : "failed";
}

// The counterpart of ReadDate for a date with a time, read as GMT. It too starts from a set value,
// so a refused text has to unset it.
std::string ReadDateTime(const char* text)
{
    CWNDateTime value(2000, 1, 1);
    const bool ok = value.SetDateTimeGMT(text);
    if (ok != value.IsDateTimeSet())
        return "result and value disagree";
    return ok ? Ymd(value) : "failed";
}

} // namespace

using WNDateTimeInput = DateInputTest;

// Each text must yield three tokens, which are sorted into month, day and year by what they can
// be; the settings decide only what is left open. In "6/25/2024" the 25 cannot be a month, so 6
// is. In "5/6/24" nothing is certain and the order in the settings applies. The expected values
// need month, day, year order and a two-digit window ending in 2029, neither of which is set here:
// 29 becomes 2029 and 30 becomes 1930.
TEST_F(WNDateTimeInput, FreeFormDates)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"month first", "12/25/2024", "2024-12-25 00:00:00"},
        {"points, day first", "25.12.2024", "2024-12-25 00:00:00"},
        {"ISO", "2024-12-25", "2024-12-25 00:00:00"},
        {"month name", "Dec 25 2024", "2024-12-25 00:00:00"},
        {"full month name and comma", "December 25, 2024", "2024-12-25 00:00:00"},
        {"month name in the middle", "25-dec-2024", "2024-12-25 00:00:00"},
        {"backslashes", "12\\25\\2024", "2024-12-25 00:00:00"},
        {"nothing determined: settings order", "5/6/24", "2024-05-06 00:00:00"},
        {"25 can only be the day", "6/25/2024", "2024-06-25 00:00:00"},
        {"all small", "1/2/3", "2003-01-02 00:00:00"},
        {"year 0 as a token", "0/5/6", "2000-05-06 00:00:00"},
        {"year first, then settings order", "2024/5/6", "2024-05-06 00:00:00"},
        {"ISO date-time drops the time", "2024-03-05T14:30:00", "2024-03-05 00:00:00"},
        {"window end", "1/1/29", "2029-01-01 00:00:00"},
        {"window start", "1/1/30", "1930-01-01 00:00:00"},
        {"two letter tokens", "Dec Jan 2024", "failed"},
        {"two numbers above 31", "2024/40/5", "failed"},
        {"a fourth token", "1/2/2024/5", "failed"},
        {"two tokens", "1/2", "failed"},
        {"empty", "", "failed"},
        {"unknown month name", "Smarch 5 2024", "failed"},
        {"no digits", "#/5/2024", "failed"},
        {"31 February", "2/31/2024", "failed"},
        {"huge number", "99999999999/1/1", "failed"},
        {"year beyond 16 bits", "1/2/70000", "failed"},
    };
    for (const Case& c : cases) {
        // The trace adds the row's name to a failure message, since the EXPECT line is the same
        // for the whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadDate(c.text), c.expected);
    }
}

// Shows where the settings take effect: only among tokens that could still be more than one thing.
// The steps build on each other, as the year-first format stays in force for the last three
// readings.
TEST_F(WNDateTimeInput, SettingsDecideTheOrder)
{
    // An ASSERT, because the readings below mean nothing if the format was refused.
    ASSERT_TRUE(CWNBaseDateTime::SetLinuxShortDateFormatStr("%d/%m/%Y"));
    EXPECT_EQ(ReadDate("5/6/24"), "2024-06-05 00:00:00");
    // 0 is a candidate for the year but not for the day, so it becomes 2000. That leaves 5 and 6,
    // and the day-first format makes them 5 June.
    EXPECT_EQ(ReadDate("0/5/6"), "2000-06-05 00:00:00") << "year known, day before month";
    ASSERT_TRUE(CWNBaseDateTime::SetLinuxShortDateFormatStr("%Y-%m-%d"));
    // The name fixes the month, but 24 and 5 could each be a day or a year. Year-first order takes
    // 24 as 2024 and 5 as the day.
    EXPECT_EQ(ReadDate("Mar 24 5"), "2024-03-05 00:00:00") << "month known: the year comes first";
    // Moves the window to 1950 through 2049, so 49 becomes 2049 and 50 becomes 1950. Both numbers
    // are above 31 and cannot be days, so 5 is the day although the format puts the year first.
    CWNBaseDateTime::SetLinuxTwoDigitDateEndRange(2049);
    EXPECT_EQ(ReadDate("Mar 5 49"), "2049-03-05 00:00:00");
    EXPECT_EQ(ReadDate("Mar 5 50"), "1950-03-05 00:00:00");
}

// The outputs are positions of tokens counted from 0, not the values themselves. For "25", "12",
// "2024" the month is token 1, the day token 0 and the year token 2.
TEST_F(WNDateTimeInput, TokenIdentities)
{
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        bool ok;
        int month, day, year;
    } cases[] = {
        {"Dec", "25", "2024", true, 0, 1, 2}, {"25", "12", "2024", true, 1, 0, 2},
        {"2024", "12", "25", true, 1, 2, 0},  {"5", "6", "24", true, 0, 1, 2},
        {"13", "13", "13", false, -1, -1, -1}, {"", "5", "2024", false, -1, -1, -1},
        {"x", "y", "1", false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b + "|" + c.c);
        // 9 is no valid position, so an output that the call leaves untouched fails the comparison
        // below.
        int month = 9;
        int day = 9;
        int year = 9;
        EXPECT_EQ(CWNBaseDateTime::DetermineTokenIdentities(c.a, c.b, c.c, month, day, year), c.ok);
        // After a refusal the outputs are not compared; the -1 entries in those rows only fill the
        // table.
        if (c.ok) {
            EXPECT_EQ(month, c.month);
            EXPECT_EQ(day, c.day);
            EXPECT_EQ(year, c.year);
        }
    }
    int first = -1;
    int second = -1;
    // The first argument is the position already taken. With 1 taken, 0 and 2 remain and are
    // handed out in rising order for true. With 0 taken and false, the remaining 1 and 2 are
    // handed out in falling order.
    CWNBaseDateTime::ResolveTokenConflict(1, first, second, true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    CWNBaseDateTime::ResolveTokenConflict(0, first, second, false);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

// A month name counts as its three-letter form or its full form, in either case, and gives 1 to
// 12. "Sept" lies between the two forms and yields -1, as do "Ma" and the empty token.
TEST_F(WNDateTimeInput, MonthNames)
{
    struct Case {
        const char* token;
        int month;
    } cases[] = {{"dec", 12}, {"DECEMBER", 12}, {"May", 5}, {"jan", 1}, {"Sept", -1}, {"Ma", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(CWNBaseDateTime::GetMonthIndexFromString(c.token), c.month);
    }
    // Being a candidate is a weaker test than being a month: "x" passes here, yet an unknown name
    // such as "Smarch" still makes the whole date fail.
    EXPECT_TRUE(CWNBaseDateTime::IsTokenMonthCandidate("x"));
    EXPECT_FALSE(CWNBaseDateTime::IsTokenDayCandidate("x"));
    EXPECT_TRUE(CWNBaseDateTime::IsTokenYearCandidate("0"));
    EXPECT_FALSE(CWNBaseDateTime::IsTokenDayCandidate("0"));
}

// The time follows the date and its marker shifts the hour: 12 AM becomes 0, 12 PM stays 12 and 2
// PM becomes 14. An hour already above 12 is kept with PM but refused with AM. An offset in ISO
// text is taken off to reach GMT: 14:30 at +05:30 gives 09:00, and 22:30 at -04:00 gives 02:30 on
// the next day.
TEST_F(WNDateTimeInput, DatesWithTimes)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"afternoon", "3/5/2024 2:15 PM", "2024-03-05 14:15:00"},
        {"midnight", "3/5/2024 12:00 AM", "2024-03-05 00:00:00"},
        {"noon", "3/5/2024 12:00 PM", "2024-03-05 12:00:00"},
        {"dotted marker", "3/5/2024 5 P.M.", "2024-03-05 17:00:00"},
        {"lower-case marker", "3/5/2024 9:30 am", "2024-03-05 09:30:00"},
        {"marker glued to the seconds", "3/5/2024 1:02:03 pm", "2024-03-05 13:02:03"},
        {"no time", "3/5/2024", "2024-03-05 00:00:00"},
        {"no marker: 24-hour clock", "3/5/2024 14:30", "2024-03-05 14:30:00"},
        {"last second of the day", "3/5/2024 23:59:59", "2024-03-05 23:59:59"},
        {"midnight without a marker", "3/5/2024 0:00", "2024-03-05 00:00:00"},
        {"marker against the digits", "3/5/2024 2:15PM", "2024-03-05 14:15:00"},
        {"dotted marker against the digits", "3/5/2024 5p.m.", "2024-03-05 17:00:00"},
        {"marker against the seconds", "3/5/2024 11:59:59am", "2024-03-05 11:59:59"},
        {"24-hour reading with PM", "3/5/2024 14:30 PM", "2024-03-05 14:30:00"},
        {"AM with an hour above 12", "3/5/2024 14:30 AM", "failed"},
        {"AM glued, hour above 12", "3/5/2024 13:00am", "failed"},
        {"hour 24", "3/5/2024 24:00", "failed"},
        {"hour above 23 with PM", "3/5/2024 25:00 PM", "failed"},
        {"ISO date-time", "2024-03-05T14:30:00", "2024-03-05 14:30:00"},
        // Zones moved to GMT as Python's datetime.fromisoformat(text).astimezone(timezone.utc) does.
        {"ISO with Z", "2024-03-05T14:30:00Z", "2024-03-05 14:30:00"},
        {"ISO with +05:30", "2024-03-05T14:30:00+05:30", "2024-03-05 09:00:00"},
        {"ISO with +0530", "2024-03-05T14:30:00+0530", "2024-03-05 09:00:00"},
        {"ISO with +05", "2024-03-05T14:30:00+05", "2024-03-05 09:30:00"},
        {"ISO with -04:00", "2024-03-05T22:30:00-04:00", "2024-03-06 02:30:00"},
        {"ISO with a fraction and a zone", "2024-03-05T00:30:00.250+01:00", "2024-03-04 23:30:00"},
        {"five tokens ending in a marker", "3/5/2024 1:2:3 x PM", "2024-03-05 13:02:03"},
        {"further tokens ignored", "3/5/2024 1:2:3:x:PM:7", "2024-03-05 13:02:03"},
        {"unknown word counts as 0", "3/5/2024 XYZ", "2024-03-05 00:00:00"},
        {"marker alone", "3/5/2024 PM", "failed"},
        {"four numbers", "3/5/2024 1:2:3:4", "failed"},
        {"five numbers", "3/5/2024 1:2:3:4:5", "failed"},
        {"minute 60", "3/5/2024 1:60", "failed"},
        {"second 60", "3/5/2024 1:00:60", "failed"},
        {"bad date", "2/30/2024 1:00", "failed"},
        {"empty", "", "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadDateTime(c.text), c.expected);
    }
}

// Text without a zone is taken as local time and moved to GMT. The zone is five hours behind GMT
// in March, so 14:15 is stored as 19:15, and four hours behind in July, so local midnight on 4
// July is stored as 04:00.
TEST_F(WNDateTimeInput, LocalReadersStoreGMT)
{
    StTimeZone zone(JXDateTest::kEasternUS);
    CWNDateTime value;
    EXPECT_TRUE(value.SetDateTimeLocal("3/5/2024 2:15 PM"));
    EXPECT_EQ(Ymd(value), "2024-03-05 19:15:00");
    EXPECT_TRUE(value.SetDateLocal("7/4/2024"));
    EXPECT_EQ(Ymd(value), "2024-07-04 04:00:00");
    // The value still holds 4 July from the step above, so this also shows that a refused text
    // clears it.
    EXPECT_FALSE(value.SetDateLocal("nonsense"));
    EXPECT_FALSE(value.IsDateTimeSet());
    EXPECT_TRUE(value.SetDateGMT("7/4/2024"));
    EXPECT_EQ(Ymd(value), "2024-07-04 00:00:00");
    // A text with its own zone names its instant; the local zone does not move it again.
    EXPECT_TRUE(value.SetDateTimeLocal("2024-03-05T14:30:00+05:30"));
    EXPECT_EQ(Ymd(value), "2024-03-05 09:00:00");
    EXPECT_TRUE(value.SetDateTimeLocal("2024-03-05T14:30:00Z"));
    EXPECT_EQ(Ymd(value), "2024-03-05 14:30:00");
    EXPECT_TRUE(value.SetDateTimeLocal("2024-03-05T14:30:00"));
    EXPECT_EQ(Ymd(value), "2024-03-05 19:30:00") << "no zone: local time";
    EXPECT_TRUE(value.SetDateTimeLocal("3/5/2024 23:59:59"));
    EXPECT_EQ(Ymd(value), "2024-03-06 04:59:59");
}

TEST_F(WNDateTimeInput, QtValues)
{
    CWNDateTime value;
    EXPECT_TRUE(value.ParseQtDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))));
    EXPECT_EQ(Ymd(value), "2024-03-05 14:07:09");
    // An invalid QDateTime is refused and also clears the value stored by the reading before it.
    EXPECT_FALSE(value.ParseQtDateTime(QDateTime()));
    EXPECT_FALSE(value.IsDateTimeSet());
    EXPECT_TRUE(value.ParseQtDate(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))));
    EXPECT_EQ(Ymd(value), "2024-03-05 00:00:00");
}

// Unlike SetDate, this reader leaves the old date alone when it refuses a text, which is why the
// refused rows expect the starting date 2000-01-01.
TEST_F(WNDateTimeInput, ShortDatesOfALocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* name;
        // The rows hold references, so the locale objects must be declared before the table and
        // outlive it.
        const QLocale& locale;
        const char* text;
        bool ok;
        const char* expected;
    } cases[] = {
        {"US as the locale writes it", us, "3/5/2024", true, "2024-03-05 00:00:00"},
        {"US padded, two-digit year", us, "03/05/24", true, "2024-03-05 00:00:00"},
        {"US 1970s", us, "1/2/70", true, "1970-01-02 00:00:00"},
        {"German", german, "5.3.2024", true, "2024-03-05 00:00:00"},
        {"German, two-digit year", german, "05.03.24", true, "2024-03-05 00:00:00"},
        {"garbage keeps the value", us, "hello", false, "2000-01-01 00:00:00"},
        {"wrong separator keeps the value", german, "5/3/2024", false, "2000-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWNDate date(2000, 1, 1);
        EXPECT_EQ(date.SetShortDateInLocale(c.text, c.locale), c.ok);
        EXPECT_EQ(Ymd(date), c.expected);
    }
}

// Here a refused text unsets the value, in contrast to the date-only reader above. The year window
// differs from the free-form one too: 50 becomes 2050 here, while a window ending in 2029 would
// make it 1950. A year typed as 0050 is treated like the short number 50, but 1950 stays as typed.
TEST_F(WNDateTimeInput, ShortDateTimesOfALocale)
{
    StTimeZone zone("UTC0");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    struct Case {
        const char* name;
        const QLocale& locale;
        const char* text;
        bool seconds;
        bool ok;
        const char* expected;
    } cases[] = {
        {"US", us, "3/5/24 2:15 PM", false, true, "2024-03-05 14:15:00"},
        {"US with seconds", us, "3/5/24 2:15:30 PM", true, true, "2024-03-05 14:15:30"},
        {"US 1980s", us, "3/5/85 2:15 AM", false, true, "1985-03-05 02:15:00"},
        {"German", german, "05.03.24 14:15", false, true, "2024-03-05 14:15:00"},
        {"German, full year typed", german, "05.03.2024 14:15", false, true, "2024-03-05 14:15:00"},
        {"garbage", german, "hello", false, false, "unset"},
        {"four-digit year typed in full", swedish, "1950-03-05 14:15", false, true, "1950-03-05 14:15:00"},
        {"four-digit year with a short number", swedish, "0050-03-05 14:15", false, true, "2050-03-05 14:15:00"},
        {"four-digit year with a short number, 1970s", swedish, "0085-03-05 14:15", false, true,
         "1985-03-05 14:15:00"},
        {"two digits where the pattern has four", swedish, "50-03-05 14:15", false, true, "2050-03-05 14:15:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWNDateTime value(2000, 1, 1);
        EXPECT_EQ(value.SetDateTimeGMTInLocale(c.text, c.locale, c.seconds, false), c.ok);
        EXPECT_EQ(Ymd(value), c.expected);
    }
}

// Central European clocks jump from 02:00 to 03:00 on 31 March 2024, so 02:30 does not exist
// there. A reader that went through local time could shift or refuse it.
TEST_F(WNDateTimeInput, IsoTextInsideALocalDaylightSavingGap)
{
    StTimeZone zone(JXDateTest::kCentralEurope);
    EXPECT_EQ(ReadDateTime("2024-03-31T02:30:00"), "2024-03-31 02:30:00");
    EXPECT_EQ(ReadDate("2024-03-31T02:30:00"), "2024-03-31 00:00:00");
    EXPECT_EQ(ReadDateTime("2024-03-31T02:30:00+01:00"), "2024-03-31 01:30:00") << "moved to GMT";
    // As an instant this is 23:30 GMT on 30 March. ReadDate nevertheless gives the 31st, because
    // SetDate ignores the offset while SetDateTimeGMT applies it.
    EXPECT_EQ(ReadDate("2024-03-31T00:30:00+01:00"), "2024-03-31 00:00:00") << "a date is read as written";
}

namespace {

struct LocaleCase {
    const char* name;
    const char* locale; // Qt's own pattern data: no system locale is needed
    const char* text;
    // Chooses the reader: true for SetDateTimeGMTInLocale, false for SetShortDateInLocale. The
    // seconds flag matters only to the first.
    bool dateTime;
    bool seconds;
    const char* expected;
};

// Texts typed the way each locale's short pattern reads (Qt: M/d/yy h:mm AP, dd.MM.yy HH:mm,
// dd/MM/yyyy HH:mm, d.MM.yy 'г'. H:mm 'ч'., yyyy-MM-dd HH 'h' mm); expected values from the calendar.
const LocaleCase kLocaleCases[] = {
    {"C", "C", "5 Mar 2024 14:15", true, false, "2024-03-05 14:15:00"},
    {"UsAfternoon", "en_US", "3/5/24 2:15 PM", true, false, "2024-03-05 14:15:00"},
    {"UsPaddedFullYear", "en_US", "03/05/2024 02:15 PM", true, false, "2024-03-05 14:15:00"},
    {"UsSeconds", "en_US", "3/5/24 2:15:30 PM", true, true, "2024-03-05 14:15:30"},
    {"UsDaylightSavingGapInNewYork", "en_US", "3/10/2024 2:30 AM", true, false, "2024-03-10 02:30:00"},
    {"UsDate", "en_US", "3/5/24", false, false, "2024-03-05 00:00:00"},
    {"GermanUnpadded", "de_DE", "5.3.24 14:15", true, false, "2024-03-05 14:15:00"},
    {"GermanMorningHour", "de_DE", "5.3.24 4:15", true, false, "2024-03-05 04:15:00"},
    {"GermanSeconds", "de_DE", "5.3.24 14:15:30", true, true, "2024-03-05 14:15:30"},
    {"GermanDate", "de_DE", "5.3.24", false, false, "2024-03-05 00:00:00"},
    {"BritishUnpadded", "en_GB", "5/3/2024 14:15", true, false, "2024-03-05 14:15:00"},
    {"BritishDate", "en_GB", "5/3/2024", false, false, "2024-03-05 00:00:00"},
    {"BulgarianDate", "bg_BG", "5.3.24 г.", false, false, "2024-03-05 00:00:00"},
    {"BulgarianDateTime", "bg_BG", "5.3.24 г. 14:15 ч.", true, false, "2024-03-05 14:15:00"},
    {"CanadianFrench", "fr_CA", "2024-3-5 14 h 15", true, false, "2024-03-05 14:15:00"},
    {"CanadianFrenchDate", "fr_CA", "2024-3-5", false, false, "2024-03-05 00:00:00"},
    {"GermanWrongSeparator", "de_DE", "5/3/24 14:15", true, false, "unset"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LocaleCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface rather than TestWithParam, because DateInputTest already brings in the
// ::testing::Test base and a second one would be ambiguous.
class LocaleInput : public DateInputTest, public ::testing::WithParamInterface<LocaleCase>
{
};

} // namespace

TEST_P(LocaleInput, ReadsWhatUsersType)
{
    const LocaleCase& c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    // QLocale falls back to the C locale for a name it does not know. Without this check such a
    // row would be read with the wrong patterns and fail for a misleading reason.
    ASSERT_TRUE(std::string(c.locale) == "C" || locale != QLocale::c()) << "Qt knows " << c.locale;
    // A GMT reading does not depend on the local zone, not even inside its daylight-saving gap.
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        // A zone without a file is passed over, so the remaining zones are still tried.
        if (!JXDateTest::HasZoneFile(zone))
            continue;
        SCOPED_TRACE(zone);
        StTimeZone scope(zone);
        if (c.dateTime) {
            CWNDateTime value;
            // The result is not needed: the value starts unset, so a refused text shows up as
            // "unset" in the comparison.
            value.SetDateTimeGMTInLocale(c.text, locale, c.seconds, false);
            EXPECT_EQ(Ymd(value), c.expected);
        } else {
            CWNDate date;
            date.SetShortDateInLocale(c.text, locale);
            EXPECT_EQ(Ymd(date), c.expected);
        }
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores. That is why these names have no blanks, unlike those in the tables above.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleInput, ::testing::ValuesIn(kLocaleCases),
                         [](const ::testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });
