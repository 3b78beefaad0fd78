/*
 * Checks date-time values held in GMT against their local readings, for conversions, increments,
 * readers, Qt values and relative setters, and then the client date-time and the list built on
 * them. Most tests fix the time zone first with a StTimeZone object, because local results depend
 * on the zone in force at the call. Values are compared as text through Ymd, which prints the
 * stored fields, so a local reading has to be converted before it is printed. Tests that read the
 * clock repeat themselves when it moves on during the run. The buffer tests write values, put the
 * cursor behind the header and read them back.
 */
#include "WNDateTimeValue.h"

#include "CJXReqBuffer.h"
#include "JXDateTestHelpers.h"
#include "WNDate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

using JXDateTest::kCentralEurope;
using JXDateTest::kEasternUS;
using JXDateTest::StTimeZone;
using JXDateTest::Ymd;

namespace {

// Builds a value from fields taken as GMT and reports a test failure if they don't form a valid
// date, so a mistyped table row shows up at its source.
CWNDateTime At(short year, short month, short day, short hour = 0, short minute = 0, short second = 0)
{
    CWNDateTime value(year, month, day, hour, minute, second);
    EXPECT_TRUE(value.IsDateTimeSet());
    return value;
}

// Converts into a second value and prints that, leaving the argument in GMT. The caller's
// StTimeZone decides the result.
std::string LocalYmd(const CWNDateTime& value)
{
    CWNDateTime local;
    value.ConvertGMTDateTimeToLocal(local);
    return Ymd(local);
}

} // namespace

TEST(CWNDateTime, ConstructionTypes)
{
    EXPECT_FALSE(CWNDateTime(kDateTimeUnset).IsDateTimeSet());
    // A number outside the enumeration must give an unset value, just like the explicit unset
    // type.
    EXPECT_FALSE(CWNDateTime(static_cast<DateTimeConstructionType>(9)).IsDateTimeSet());
    EXPECT_TRUE(CWNDateTime(kDateTimeInfinitelyOld).IsDateTimeInfinitelyOld());
    EXPECT_TRUE(CWNDateTime(kDateTimeInfinitelyNew).IsDateTimeInfinitelyNew());
    // The clock is read on both sides of the call. The exact second can't be known, but it has to
    // lie between the two readings.
    const time_t before = std::time(nullptr);
    const CWNDateTime now = CWNDateTime::Now();
    const time_t after = std::time(nullptr);
    EXPECT_GE(now.GetSecondsSince1970GMT(), static_cast<unsigned int>(before));
    EXPECT_LE(now.GetSecondsSince1970GMT(), static_cast<unsigned int>(after));
    EXPECT_EQ(Ymd(CWNDateTime(2024, 3, 5)), "2024-03-05 00:00:00");
    // The fourth argument is a count of seconds within the day: 3661 is 3600 + 60 + 1, hence
    // 01:01:01.
    EXPECT_EQ(Ymd(CWNDateTime(2024, 3, 5, 3661u)), "2024-03-05 01:01:01");
    EXPECT_EQ(Ymd(CWNDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC))), "2024-03-05 14:07:09");
}

TEST(CWNDateTime, NowLocalIsTheLocalClockReading)
{
    StTimeZone zone(kEasternUS);
    // If the second changes between the two clock readings, there is no telling which one the
    // constructor saw, so the attempt is dropped and made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const time_t before = std::time(nullptr);
        const CWNDateTime local(kDateTimeNowLocal);
        const time_t after = std::time(nullptr);
        if (before != after)
            continue;
        struct tm parts;
        localtime_r(&before, &parts);
        // The C structure counts years from 1900 and months from 0. Both sides are local fields
        // printed as stored, so no conversion may come in between.
        EXPECT_EQ(Ymd(local), Ymd(CWNDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                              parts.tm_min, parts.tm_sec)));
        return;
    }
}

TEST(CWNDateTime, SetDateTimeFromSeconds)
{
    CWNDateTime value;
    // Zero is a real moment, the start of 1970, and must not be taken for an unset value.
    EXPECT_TRUE(value.SetDateTimeFromSeconds(0));
    EXPECT_EQ(Ymd(value), "1970-01-01 00:00:00");
    EXPECT_TRUE(value.SetDateTimeFromSeconds(1709647629));
    EXPECT_EQ(Ymd(value), "2024-03-05 14:07:09");
    EXPECT_EQ(value.GetSecondsSince1970GMT(), 1709647629u);
}

TEST(CWNDateTime, DayIncrementsKeepTheLocalClockAcrossDaylightSaving)
{
    StTimeZone zone(kCentralEurope);
    // Starts are in GMT. On 30 March 09:00 GMT is 10:00 local; a day later summer time applies, so
    // keeping 10:00 means moving to 08:00 GMT. Adding 24 hours instead keeps 09:00 GMT and the
    // local clock shows 11:00. Days, weeks, months and years follow the first rule, hours and
    // minutes the second.
    struct Case {
        const char* name;
        CWNDateTime start;
        std::function<void(CWNDateTime&)> step;
        const char* gmt;
        const char* local;
    } cases[] = {
        {"one day into summer time", At(2024, 3, 30, 9), [](CWNDateTime& v) { v.IncrementByDays(1); },
         "2024-03-31 08:00:00", "2024-03-31 10:00:00"},
        {"24 hours into summer time", At(2024, 3, 30, 9), [](CWNDateTime& v) { v.IncrementByHours(24); },
         "2024-03-31 09:00:00", "2024-03-31 11:00:00"},
        {"one week into summer time", At(2024, 3, 25, 9), [](CWNDateTime& v) { v.IncrementByWeeks(1); },
         "2024-04-01 08:00:00", "2024-04-01 10:00:00"},
        {"one day back into winter time", At(2024, 3, 31, 8), [](CWNDateTime& v) { v.IncrementByDays(-1); },
         "2024-03-30 09:00:00", "2024-03-30 10:00:00"},
        {"one month into winter time", At(2024, 10, 15, 8), [](CWNDateTime& v) { v.IncrementByMonths(1); },
         "2024-11-15 09:00:00", "2024-11-15 10:00:00"},
        {"one year, same season", At(2023, 7, 1, 8), [](CWNDateTime& v) { v.IncrementByYears(1); },
         "2024-07-01 08:00:00", "2024-07-01 10:00:00"},
        {"one day, no change", At(2024, 1, 10, 9), [](CWNDateTime& v) { v.IncrementByDays(1); },
         "2024-01-11 09:00:00", "2024-01-11 10:00:00"},
        {"minutes are plain", At(2024, 3, 31, 0, 30), [](CWNDateTime& v) { v.IncrementByMinutes(90); },
         "2024-03-31 02:00:00", "2024-03-31 04:00:00"},
    };
    // The reference isn't const because each step changes the start value in its own row.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step(c.start);
        EXPECT_EQ(Ymd(c.start), c.gmt);
        EXPECT_EQ(LocalYmd(c.start), c.local);
    }
}

namespace {

// One moment in one zone with its expected local reading. Zones are either POSIX rule strings,
// where the sign is reversed so that "IST-5:30" lies east of GMT, or names from the zone database.
struct ZoneCase {
    const char* name;
    const char* zone;
    CWNDateTime gmt;
    // The word "unset" is expected when the local time falls outside the calendar: 20:00 on the
    // last day of 9999 plus 5:30 would be in year 10000.
    const char* local;
    // Seconds to add to GMT, negative in the west. Whole hours wouldn't do: New York in 1850 is
    // 4:56:02 behind, so 12:00:00 becomes 07:03:58 and the offset is -17762.
    int offset;
};

// Expected local readings and offsets from Python: datetime(..., tzinfo=timezone.utc).astimezone(ZoneInfo(zone)),
// with America/New_York, Europe/Berlin and Asia/Kolkata for the rows by POSIX rules.
const ZoneCase kZoneCases[] = {
    // Zones by POSIX rules, which need no zone database.
    {"PosixUTC", "UTC0", CWNDateTime(2024, 3, 5, 14, 7, 9), "2024-03-05 14:07:09", 0},
    {"PosixEasternWinter", kEasternUS, CWNDateTime(2024, 1, 15, 12, 0, 0), "2024-01-15 07:00:00", -18000},
    {"PosixEasternSummer", kEasternUS, CWNDateTime(2024, 7, 15, 12, 0, 0), "2024-07-15 08:00:00", -14400},
    {"PosixCentralEuropeSummer", kCentralEurope, CWNDateTime(2024, 7, 15, 12, 0, 0), "2024-07-15 14:00:00", 7200},
    {"PosixHalfHourZone", "IST-5:30", CWNDateTime(2024, 3, 5, 20, 0, 0), "2024-03-06 01:30:00", 19800},
    {"PosixEasternWinterBefore1970", kEasternUS, CWNDateTime(1960, 1, 15, 12, 0, 0), "1960-01-15 07:00:00", -18000},
    {"PosixEasternWinter2100", kEasternUS, CWNDateTime(2100, 1, 15, 12, 0, 0), "2100-01-15 07:00:00", -18000},
    {"PosixEasternSummer2100", kEasternUS, CWNDateTime(2100, 7, 15, 12, 0, 0), "2100-07-15 08:00:00", -14400},
    {"PosixNoDaylightRules2100", "EST5", CWNDateTime(2100, 1, 15, 12, 0, 0), "2100-01-15 07:00:00", -18000},
    {"PosixEasternYear9999", kEasternUS, CWNDateTime(9999, 12, 30, 12, 0, 0), "9999-12-30 07:00:00", -18000},
    {"PosixOutOfTheCalendarInLocalTime", "IST-5:30", CWNDateTime(9999, 12, 31, 20, 0, 0), "unset", 0},
    {"UTC", "UTC", CWNDateTime(2024, 3, 5, 14, 7, 9), "2024-03-05 14:07:09", 0},
    {"NewYorkWinter2100", "America/New_York", CWNDateTime(2100, 1, 1, 6, 0, 0), "2100-01-01 01:00:00", -18000},
    {"NewYorkSummer2100", "America/New_York", CWNDateTime(2100, 7, 15, 12, 0, 0), "2100-07-15 08:00:00", -14400},
    {"NewYorkBefore1970", "America/New_York", CWNDateTime(1969, 12, 31, 12, 0, 0), "1969-12-31 07:00:00", -18000},
    {"NewYorkLocalMeanTime1850", "America/New_York", CWNDateTime(1850, 6, 1, 12, 0, 0), "1850-06-01 07:03:58", -17762},
    {"NewYorkLastSecondBeforeTheChange", "America/New_York", CWNDateTime(2024, 3, 10, 6, 59, 59), "2024-03-10 01:59:59",
     -18000},
    {"NewYorkFirstSecondAfterTheChange", "America/New_York", CWNDateTime(2024, 3, 10, 7, 0, 0), "2024-03-10 03:00:00", -14400},
    {"NewYorkYear9999", "America/New_York", CWNDateTime(9999, 12, 30, 12, 0, 0), "9999-12-30 07:00:00", -18000},
    {"Kolkata2063", "Asia/Kolkata", CWNDateTime(2063, 10, 28, 8, 25, 5), "2063-10-28 13:55:05", 19800},
    {"Kolkata2024", "Asia/Kolkata", CWNDateTime(2024, 3, 5, 14, 7, 9), "2024-03-05 19:37:09", 19800},
    {"KolkataWartime1943", "Asia/Kolkata", CWNDateTime(1943, 6, 1, 12, 0, 0), "1943-06-01 18:30:00", 23400},
};

// GoogleTest finds this by argument lookup and prints the row's name in its messages in place of
// the raw bytes of the structure.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class LocalConversionInZones : public ::testing::TestWithParam<ZoneCase>
{
};

} // namespace

TEST_P(LocalConversionInZones, MatchesTheZoneRules)
{
    const ZoneCase& c = GetParam();
    // The database names in the table hold no digit, while a POSIX rule needs one for its offset.
    // Only the former depend on installed zone files and are skipped without them.
    const bool posixRule = std::strpbrk(c.zone, "0123456789") != nullptr;
    if (!posixRule && !JXDateTest::HasZoneFile(c.zone))
        GTEST_SKIP() << "time zone " << c.zone << " is not installed (tzdata)";
    StTimeZone zone(c.zone);
    CWNDateTime local;
    EXPECT_EQ(c.gmt.ConvertGMTDateTimeToLocal(local), c.offset);
    EXPECT_EQ(Ymd(local), c.local) << "first call";
    // An unset result has no way back to GMT, so the remaining checks apply only to real local
    // times.
    if (!local.IsDateTimeSet())
        return;
    // Integer division cuts toward zero: 19800 seconds give 5 hours, and -17762 give -4.
    EXPECT_EQ(c.gmt.GetThisTimeZoneDifferenceInHours(), c.offset / 3600);
    // Other conversions in between, far in the past and the future, change nothing.
    for (const CWNDateTime& other : {At(1900, 1, 1), At(2038, 1, 19, 3, 14, 8), At(7000, 6, 1), At(1, 1, 2)}) {
        CWNDateTime ignored;
        other.ConvertGMTDateTimeToLocal(ignored);
        // Converting back runs the other direction too, with one object as source and target, so
        // both paths have handled distant years before the first moment is tried again.
        ignored.SetGMTDateTimeFromLocal(ignored);
    }
    // The same call must give the same answer as before. An offset remembered from one of the
    // distant dates would show up here.
    EXPECT_EQ(c.gmt.ConvertGMTDateTimeToLocal(local), c.offset);
    EXPECT_EQ(Ymd(local), c.local) << "after other conversions";
    // The way back is unambiguous for these rows, since none has a local time in the hour that an
    // autumn change repeats.
    CWNDateTime back;
    back.SetGMTDateTimeFromLocal(local);
    EXPECT_EQ(Ymd(back), Ymd(c.gmt)) << "back from local time";
}

// The row's name becomes part of the test name, where GoogleTest accepts no spaces. That is why
// these names are written as one word, unlike those in the other tables.
INSTANTIATE_TEST_SUITE_P(Zones, LocalConversionInZones, ::testing::ValuesIn(kZoneCases),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

TEST(CWNDateTime, UnsetValuesStayUnsetThroughConversions)
{
    StTimeZone zone(kEasternUS);
    const CWNDateTime unset;
    // The target starts with a real date to prove that converting an unset value clears it and
    // doesn't just leave it alone.
    CWNDateTime local = At(2000, 1, 1);
    EXPECT_EQ(unset.ConvertGMTDateTimeToLocal(local), 0);
    EXPECT_FALSE(local.IsDateTimeSet());
    CWNDateTime gmt = At(2000, 1, 1);
    gmt.SetGMTDateTimeFromLocal(unset);
    EXPECT_FALSE(gmt.IsDateTimeSet());
    CWNDateTime value;
    // Stepping an unset value must not produce a date out of nothing. The readers that follow
    // answer 0 or false for it.
    value.IncrementByDays(3);
    value.IncrementByMonthsLocal(1);
    EXPECT_FALSE(value.IsDateTimeSet());
    EXPECT_EQ(value.GetHourIn12HourFormatGMT(), 0);
    EXPECT_EQ(value.GetDayLocal(), 0);
    EXPECT_FALSE(value.IsPMTimeLocal());
}

TEST(CWNDateTime, ConversionIntoItselfIsSafe)
{
    StTimeZone zone(kEasternUS);
    CWNDateTime value = At(2024, 1, 15, 12);
    // Source and target are the same object, so the conversion has to finish reading before it
    // writes. Clearing the target first would lose the input.
    value.ConvertGMTDateTimeToLocal(value);
    EXPECT_EQ(Ymd(value), "2024-01-15 07:00:00");
    value.SetGMTDateTimeFromLocal(value);
    EXPECT_EQ(Ymd(value), "2024-01-15 12:00:00");
}

TEST(CWNDateTime, TwelveHourReaders)
{
    // Hours 0 and 12 both read as 12, and only the afternoon flag tells them apart. The flag turns
    // at 12:00 exactly, and 13 reads as 1.
    struct Case {
        const char* name;
        short hour, minute;
        short twelve;
        bool pm;
    } cases[] = {
        {"00:30", 0, 30, 12, false}, {"11:59", 11, 59, 11, false}, {"12:00", 12, 0, 12, true},
        {"12:30", 12, 30, 12, true}, {"13:30", 13, 30, 1, true},   {"23:00", 23, 0, 11, true},
    };
    // With no offset the local reader must agree with the GMT one, so one expected column serves
    // both.
    StTimeZone zone("UTC0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CWNDateTime value = At(2024, 3, 5, c.hour, c.minute);
        EXPECT_EQ(value.GetHourIn12HourFormatGMT(), c.twelve);
        EXPECT_EQ(value.IsPMTimeGMT(), c.pm);
        EXPECT_EQ(value.GetHourInMilitaryFormatGMT(), c.hour);
        EXPECT_EQ(value.GetMinuteGMT(), c.minute);
        EXPECT_EQ(value.GetHourIn12HourFormatLocal(), c.twelve);
    }
}

TEST(CWNDateTime, LocalReaders)
{
    StTimeZone zone(kEasternUS);
    const CWNDateTime value = At(2024, 3, 1, 2, 3, 4); // 2024-02-29 21:03:04 local
    // The offset of five hours carries the value back over midnight into the previous month, so a
    // reader that used the GMT fields would return 3 for the month and 1 for the day.
    EXPECT_EQ(value.GetYearLocal(), 2024);
    EXPECT_EQ(value.GetMonthLocal(), 2);
    EXPECT_EQ(value.GetDayLocal(), 29);
    EXPECT_EQ(value.GetHourInMilitaryFormatLocal(), 21);
    EXPECT_EQ(value.GetHourIn12HourFormatLocal(), 9);
    EXPECT_TRUE(value.IsPMTimeLocal());
    EXPECT_EQ(value.GetMinuteLocal(), 3);
    EXPECT_EQ(value.GetSecondLocal(), 4);
    // The weekday follows the local date: 29 February 2024 was a Thursday, while the GMT date, 1
    // March, was a Friday.
    EXPECT_EQ(value.GetDayOfWeekLocal(), CWNBaseDateTime::kThursday);
    EXPECT_EQ(value.GetMonthEnumLocal(), CWNBaseDateTime::kFebruary);
    // The local count is the GMT count moved by the offset, so it gives the local clock when read
    // as if it were GMT.
    EXPECT_EQ(value.GetSecondsSince1970Local(), value.GetSecondsSince1970GMT() - 5 * 3600);
}

TEST(CWNDateTime, QtValues)
{
    QDateTime qt;
    // An unset value reports failure and leaves the Qt value invalid, with a null date.
    EXPECT_FALSE(CWNDateTime().GetQDateTimeGMT(qt));
    EXPECT_FALSE(qt.isValid());
    EXPECT_TRUE(qt.date().isNull());

    EXPECT_TRUE(At(2024, 3, 5, 14, 7, 9).GetQDateTimeGMT(qt));
    EXPECT_EQ(qt, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC));
    EXPECT_EQ(qt.timeSpec(), Qt::UTC);

    // The stored year is 50. Only the Qt value gets the century added.
    EXPECT_TRUE(At(50, 6, 1).GetQDateTimeGMT(qt));
    EXPECT_EQ(qt.date(), QDate(1950, 6, 1)) << "years below 100 are taken as the 1900s";

    StTimeZone zone(kEasternUS);
    EXPECT_TRUE(At(2024, 1, 15, 12).GetQDateTimeLocal(qt));
    EXPECT_EQ(qt.date(), QDate(2024, 1, 15));
    EXPECT_EQ(qt.time(), QTime(7, 0));

    CWNDateTime fromLocal;
    // The Qt value carries local time, so 07:00 in winter is stored as 12:00 GMT.
    EXPECT_TRUE(fromLocal.SetFromLocalQDateTime(QDateTime(QDate(2024, 1, 15), QTime(7, 0))));
    EXPECT_EQ(Ymd(fromLocal), "2024-01-15 12:00:00");
    // An invalid Qt value fails and also clears the date set just before, so no old value survives
    // a failed call.
    EXPECT_FALSE(fromLocal.SetFromLocalQDateTime(QDateTime()));
    EXPECT_FALSE(fromLocal.IsDateTimeSet());
}

TEST(CWNDateTime, GMTQtValueWithTheCenturyWindow)
{
    // The window moves with the calendar, so the rows are computed from the current year. With
    // 2024 as that year, 74 becomes 2074, exactly 50 years ahead, while 75 would be 51 ahead and
    // becomes 1975.
    const int current = QDate::currentDate().year();
    struct Case {
        const char* name;
        int year;
        int expected;
    } cases[] = {
        {"50 years ahead stays ahead", (current + 50) % 100, current + 50},
        {"49 years ahead", (current + 49) % 100, current + 49},
        {"51 years ahead falls back a century", (current + 51) % 100, current + 51 - 100},
        {"this year", current % 100, current},
        {"a full year far back keeps its digits", current - 41, current - 41},
        {"a full year far ahead keeps its digits", current + 30, current + 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWNDateTime value;
        // The second argument turns the window on. It affects two-digit years only, so the rows
        // with a full year must come out unchanged.
        EXPECT_TRUE(value.SetFromGMTQDateTime(QDateTime(QDate(c.year, 6, 1), QTime(1, 2, 3), Qt::UTC), true));
        EXPECT_EQ(value.GetBaseYearGMT(), c.expected);
    }
    CWNDateTime plain;
    EXPECT_TRUE(plain.SetFromGMTQDateTime(QDateTime(QDate(76, 6, 1), QTime(0, 0), Qt::UTC), false));
    EXPECT_EQ(plain.GetBaseYearGMT(), 76) << "no window, no change";
    EXPECT_FALSE(plain.SetFromGMTQDateTime(QDateTime(), true));
    EXPECT_FALSE(plain.IsDateTimeSet());
}

TEST(CWNDateTime, MacSecondsAreLocalClockTime)
{
    StTimeZone zone(kEasternUS);
    CWNDateTime value;
    // The count is made from the stored fields, midnight on 21 February. Reading it back as local
    // clock time puts that midnight in the Eastern zone, which is 05:00 GMT.
    const unsigned int macSeconds = At(2024, 2, 21).GetMacSecondsFromDate();
    value.SetDateTimeFromMacSeconds(macSeconds); // taken as 2024-02-21 00:00:00 local
    EXPECT_EQ(Ymd(value), "2024-02-21 05:00:00");
    // This count yields an unset value, replacing the date stored before.
    value.SetDateTimeFromMacSeconds(0xFFFFFFFFu);
    EXPECT_FALSE(value.IsDateTimeSet());
}

TEST(CWNDateTime, MonthIncrementsInLocalTime)
{
    StTimeZone zone(kEasternUS);
    CWNDateTime value = At(2024, 2, 1, 3); // 2024-01-31 22:00 local
    // The month is added to the local date, 31 January, and the day is cut to the last one of
    // February. Adding to the GMT date, 1 February, would have led to March.
    value.IncrementByMonthsLocal(1);
    EXPECT_EQ(LocalYmd(value), "2024-02-29 22:00:00");
    // Twelve months back from 29 February 2024 there is no such day, so the result is 28 February
    // 2023. The 31st of the first start date doesn't come back.
    value.IncrementByMonthsLocal(-12);
    EXPECT_EQ(LocalYmd(value), "2023-02-28 22:00:00");
}

TEST(CWNDateTime, LastSecondOfTheValuesMonth)
{
    struct Case {
        const char* name;
        CWNDateTime value;
        const char* expected;
    } cases[] = {
        {"leap February", At(2024, 2, 10, 5), "2024-02-29 23:59:59"},
        {"December", At(2023, 12, 1), "2023-12-31 23:59:59"},
        {"April", At(2023, 4, 30, 23, 59, 59), "2023-04-30 23:59:59"},
        {"last month of the calendar", At(9999, 12, 5), "9999-12-31 23:59:59"},
        {"unset", CWNDateTime(), "unset"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The month is that of the stored fields, and the result is printed without conversion, so
        // no time zone is set here. In December 9999 the end of the month must be found without
        // stepping into year 10000.
        c.value.SetToLastSecondOfMonthLocal();
        EXPECT_EQ(Ymd(c.value), c.expected);
    }
}

TEST(CWNDateTime, Differences)
{
    const CWNDateTime a = At(2024, 3, 5, 12);
    const CWNDateTime b = At(2024, 3, 5, 10, 30);
    // From 10:30 to 12:00 is 5400 seconds, 90 minutes or 1.5 hours. The sign is negative when the
    // earlier value asks, and an unset operand gives 0.
    EXPECT_DOUBLE_EQ(a.GetDifferenceInSecondsSince(b), 5400.0);
    EXPECT_DOUBLE_EQ(a.GetDifferenceInMinutesSince(b), 90.0);
    EXPECT_DOUBLE_EQ(b.GetDifferenceInHoursSince(a), -1.5);
    EXPECT_DOUBLE_EQ(a.GetDifferenceInSecondsSince(CWNDateTime()), 0.0);
}

// The relative setters against the local calendar that Qt computes on its own.
TEST(CWNDateTime, RelativeSettersInLocalTime)
{
    StTimeZone zone(kCentralEurope);
    // The expected values hold only for the hour in which they were computed, so a run that
    // crosses an hour is repeated.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDateTime start = QDateTime::currentDateTime();
        const QDate today = start.date();
        const int hour = start.time().hour();
        // Qt numbers the days from Monday as 1 to Sunday as 7. The remainder makes Sunday 0, so
        // weeks begin on Sunday: a Wednesday goes back 3 days, a Sunday none.
        const QDate weekStart = today.addDays(-(today.dayOfWeek() % 7));
        const QDate monthStart(today.year(), today.month(), 1);
        const QDate yearStart(today.year(), 1, 1);
        const QTime first(0, 0, 0);
        const QTime last(23, 59, 59);
        // Ends of months are reached as the first day of the following month minus one day, which
        // avoids month lengths and leap years. The neighbouring hours are reached by adding
        // seconds, so they may fall on another day.
        struct Case {
            const char* name;
            void (CWNDateTime::*setter)();
            QDateTime expected;
        } cases[] = {
            {"first of today", &CWNDateTime::SetToFirstSecondOfTodayLocal, QDateTime(today, first)},
            {"last of today", &CWNDateTime::SetToLastSecondOfTodayLocal, QDateTime(today, last)},
            {"first of yesterday", &CWNDateTime::SetToFirstSecondOfYesterdayLocal, QDateTime(today.addDays(-1), first)},
            {"last of yesterday", &CWNDateTime::SetToLastSecondOfYesterdayLocal, QDateTime(today.addDays(-1), last)},
            {"first of tomorrow", &CWNDateTime::SetToFirstSecondOfTomorrowLocal, QDateTime(today.addDays(1), first)},
            {"last of tomorrow", &CWNDateTime::SetToLastSecondOfTomorrowLocal, QDateTime(today.addDays(1), last)},
            {"first of this week", &CWNDateTime::SetToFirstSecondOfThisWeekLocal, QDateTime(weekStart, first)},
            {"last of this week", &CWNDateTime::SetToLastSecondOfThisWeekLocal, QDateTime(weekStart.addDays(6), last)},
            {"first of last week", &CWNDateTime::SetToFirstSecondOfLastWeekLocal, QDateTime(weekStart.addDays(-7), first)},
            {"last of last week", &CWNDateTime::SetToLastSecondOfLastWeekLocal, QDateTime(weekStart.addDays(-1), last)},
            {"first of next week", &CWNDateTime::SetToFirstSecondOfNextWeekLocal, QDateTime(weekStart.addDays(7), first)},
            {"last of next week", &CWNDateTime::SetToLastSecondOfNextWeekLocal, QDateTime(weekStart.addDays(13), last)},
            {"first of this month", &CWNDateTime::SetToFirstSecondOfThisMonthLocal, QDateTime(monthStart, first)},
            {"last of this month", &CWNDateTime::SetToLastSecondOfThisMonthLocal,
             QDateTime(monthStart.addMonths(1).addDays(-1), last)},
            {"first of last month", &CWNDateTime::SetToFirstSecondOfLastMonthLocal,
             QDateTime(monthStart.addMonths(-1), first)},
            {"last of last month", &CWNDateTime::SetToLastSecondOfLastMonthLocal,
             QDateTime(monthStart.addDays(-1), last)},
            {"first of next month", &CWNDateTime::SetToFirstSecondOfNextMonthLocal,
             QDateTime(monthStart.addMonths(1), first)},
            {"last of next month", &CWNDateTime::SetToLastSecondOfNextMonthLocal,
             QDateTime(monthStart.addMonths(2).addDays(-1), last)},
            {"first of this year", &CWNDateTime::SetToFirstSecondOfThisYearLocal, QDateTime(yearStart, first)},
            {"last of this year", &CWNDateTime::SetToLastSecondOfThisYearLocal,
             QDateTime(QDate(today.year(), 12, 31), last)},
            {"first of last year", &CWNDateTime::SetToFirstSecondOfLastYearLocal,
             QDateTime(yearStart.addYears(-1), first)},
            {"last of last year", &CWNDateTime::SetToLastSecondOfLastYearLocal,
             QDateTime(yearStart.addDays(-1), last)},
            {"first of next year", &CWNDateTime::SetToFirstSecondOfNextYearLocal,
             QDateTime(yearStart.addYears(1), first)},
            {"last of next year", &CWNDateTime::SetToLastSecondOfNextYearLocal,
             QDateTime(QDate(today.year() + 1, 12, 31), last)},
            {"first of this hour", &CWNDateTime::SetToFirstSecondOfThisHourLocal, QDateTime(today, QTime(hour, 0))},
            {"last of this hour", &CWNDateTime::SetToLastSecondOfThisHourLocal,
             QDateTime(today, QTime(hour, 59, 59))},
            {"first of last hour", &CWNDateTime::SetToFirstSecondOfLastHourLocal,
             QDateTime(today, QTime(hour, 0)).addSecs(-3600)},
            {"last of last hour", &CWNDateTime::SetToLastSecondOfLastHourLocal,
             QDateTime(today, QTime(hour, 0)).addSecs(-1)},
            {"first of next hour", &CWNDateTime::SetToFirstSecondOfNextHourLocal,
             QDateTime(today, QTime(hour, 0)).addSecs(3600)},
            {"last of next hour", &CWNDateTime::SetToLastSecondOfNextHourLocal,
             QDateTime(today, QTime(hour, 59, 59)).addSecs(3600)},
        };
        // Results are collected first and compared later. Checking inside the loop would report
        // failures for a run that has to be thrown away because the hour changed.
        std::vector<std::pair<std::string, QDateTime>> results;
        for (const Case& c : cases) {
            CWNDateTime value;
            (value.*c.setter)();
            // The setters store GMT, so the value is read back in local time to match the table.
            QDateTime local;
            value.GetQDateTimeLocal(local);
            results.emplace_back(c.name, local);
        }
        const QDateTime end = QDateTime::currentDateTime();
        if (end.date() != today || end.time().hour() != hour)
            continue; // the clock passed an hour while the table ran
        // Results were added in table order, so one index fits both.
        for (size_t i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(results[i].first);
            EXPECT_EQ(results[i].second, cases[i].expected);
        }
        return;
    }
}

// ---- CWNClientDateTime ----

TEST(CWNClientDateTime, ComparesThroughTheClientOffset)
{
    StTimeZone zone("EET-2");
    CWNClientDateTime client;
    // The sign in a POSIX zone is reversed, so "EET-2" is two hours ahead of GMT. The rows below
    // rest on this offset, and the test stops if it differs.
    ASSERT_EQ(client.GetClientOffsetInHours(), 2);
    client.SetDateTime(2024, 3, 5, 10, 0, 0);
    // The client's 10:00 is corrected to 08:00 by the offset. Less and less-or-equal compare that
    // time with the other value, while greater and greater-or-equal use the same time one day
    // later. For moments between the two, less and greater are therefore both true, as the row one
    // second after shows.
    struct Case {
        const char* name;
        CWNDateTime other;
        bool less, lessOrEqual, greater, greaterOrEqual;
    } cases[] = {
        {"corrected time itself", At(2024, 3, 5, 8), false, true, true, true},
        {"a second after the corrected time", At(2024, 3, 5, 8, 0, 1), true, true, true, true},
        {"a second before the corrected time", At(2024, 3, 5, 7, 59, 59), false, false, true, true},
        {"the next day's corrected time", At(2024, 3, 6, 8), true, true, false, true},
        {"just after the next day's", At(2024, 3, 6, 8, 0, 1), true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client < c.other, c.less);
        EXPECT_EQ(client <= c.other, c.lessOrEqual);
        EXPECT_EQ(client > c.other, c.greater);
        EXPECT_EQ(client >= c.other, c.greaterOrEqual);
    }
    EXPECT_TRUE(client == At(2024, 3, 5, 10)) << "equality compares the stored values";
    // With true the corrected time is moved on by a day, which gives the upper bound seen in the
    // greater-than columns.
    EXPECT_EQ(Ymd(client.GetCorrectedDateTime(true)), "2024-03-06 08:00:00");
}

TEST(CWNClientDateTime, WireFormCarriesTheOffset)
{
    // Written in one zone and read in another, so the offset must come from the buffer: a reader
    // that kept its own would report 2 and not -5.
    CJXReqBuffer buffer;
    {
        StTimeZone zone("EST5");
        CWNClientDateTime client;
        client.SetDateTime(2024, 3, 5, 10, 0, 0);
        EXPECT_TRUE(client.WriteToReqBuffer(buffer));
    }
    // The 13 bytes are one for the set flag, eight for the time as a double and four for the
    // offset, which therefore begins at byte 9.
    ASSERT_EQ(buffer.GetLength(), CJXReqBuffer::kHeaderSize + 13);
    const unsigned char* bytes = buffer.GetBufferPtr() + CJXReqBuffer::kHeaderSize;
    EXPECT_EQ(bytes[0], 1);
    const unsigned char offset[4] = {0xFB, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(bytes + 9, offset, 4), 0) << "-5 as a little-endian signed 32-bit number";

    StTimeZone zone("EET-2");
    CWNClientDateTime read;
    // Reading starts behind the header, so the cursor has to be placed there after writing.
    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    EXPECT_TRUE(read.ReadFromReqBuffer(buffer));
    EXPECT_EQ(read.GetClientOffsetInHours(), -5);
    EXPECT_EQ(Ymd(read), "2024-03-05 10:00:00");

    // Holds the flag and the time but ends before the offset. The read reports failure, and the
    // offset taken from the zone at construction stays.
    CJXReqBuffer truncated;
    truncated += true;
    truncated += 1.0e10;
    truncated.SetCursor(CJXReqBuffer::kHeaderSize);
    CWNClientDateTime partial;
    EXPECT_FALSE(partial.ReadFromReqBuffer(truncated));
    EXPECT_EQ(partial.GetClientOffsetInHours(), 2) << "a missing offset keeps the own one";
}

TEST(CWNClientDateTime, DatesFromAndToQt)
{
    StTimeZone zone("UTC0");
    CWNClientDateTime client;
    // A date alone is stored as its midnight.
    EXPECT_TRUE(client.SetDate(QDate(2024, 2, 29)));
    EXPECT_EQ(Ymd(client), "2024-02-29 00:00:00");
    QDate date;
    EXPECT_TRUE(client.GetDate(date));
    EXPECT_EQ(date, QDate(2024, 2, 29));
    // A null date fails and clears the value, after which GetDate has nothing to return and fails
    // as well.
    EXPECT_FALSE(client.SetDate(QDate()));
    EXPECT_FALSE(client.IsDateTimeSet());
    EXPECT_FALSE(client.GetDate(date));
}

// ---- CWNDateTimeList ----

TEST(CWNDateTimeList, OwnsAndFindsItems)
{
    CWNDateTimeList list;
    // A null pointer is refused and not stored as an empty place.
    EXPECT_FALSE(list.AddDateTime(nullptr));
    EXPECT_FALSE(list.IsDateTimeInList(At(2024, 1, 1)));
    // The list takes over each allocated value, so the test deletes none of them itself.
    list.AddDateTime(new CWNDateTime(At(2024, 1, 1)));
    list.AddDateTime(new CWNDateTime(At(2024, 1, 2)));
    list.AddDateTime(new CWNDateTime(At(2024, 1, 1)));
    EXPECT_EQ(list.GetCount(), 3u);
    // Positions count from 1. Zero and anything above the count give null.
    EXPECT_EQ(Ymd(*list.GetDateTimePtr(2)), "2024-01-02 00:00:00");
    EXPECT_EQ(list.GetDateTimePtr(0), nullptr);
    EXPECT_EQ(list.GetDateTimePtr(4), nullptr);
    EXPECT_TRUE(list.IsDateTimeInList(At(2024, 1, 2)));
    EXPECT_FALSE(list.IsDateTimeInList(At(2024, 1, 3))) << "membership, not the first differing item";
    // Only the first match goes: the second 1 January remains, the count drops from 3 to 2, and 2
    // January moves up to position 1.
    EXPECT_TRUE(list.DeleteDateTime(At(2024, 1, 1)));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(Ymd(*list.GetDateTimePtr(1)), "2024-01-02 00:00:00");
    EXPECT_FALSE(list.DeleteDateTime(At(2030, 1, 1)));
    list.EmptyListAndDeleteContents();
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(CWNDateTimeList, WireFormAndClone)
{
    CWNDateTimeList list;
    list.AddDateTime(new CWNDateTime(At(2024, 3, 5, 14, 7, 9)));
    list.AddDateTime(new CWNDateTime());
    CJXReqBuffer buffer;
    EXPECT_TRUE(list.WriteToReqBuffer(buffer));
    // Four bytes for the count and nine for each item, a flag and a double. An unset item takes
    // the same nine bytes as a set one.
    EXPECT_EQ(buffer.GetLength(), CJXReqBuffer::kHeaderSize + 4 + 2 * 9);

    CWNDateTimeList target;
    target.AddDateTime(new CWNDateTime(At(2000, 1, 1)));
    target.AddDateTime(new CWNDateTime(At(2000, 1, 2)));
    // Cloning adds to the target without emptying it, so the copies follow its two own dates at
    // positions 3 and 4. The unset item is copied as unset.
    list.Clone(target);
    ASSERT_EQ(target.GetCount(), 4u);
    EXPECT_EQ(Ymd(*target.GetDateTimePtr(3)), "2024-03-05 14:07:09");
    EXPECT_FALSE(target.GetDateTimePtr(4)->IsDateTimeSet());
}

TEST(CWNDateTimeList, HostileCountsStopAtTheEndOfTheBuffer)
{
    // The announced count and the items really in the buffer are set apart. Reading must end with
    // the data whatever the count says, keep the items it got and report whether all were there: 3
    // announced and 2 present gives false with 2 items in the list.
    struct Case {
        const char* name;
        unsigned int count;
        unsigned int itemsPresent;
        bool ok;
    } cases[] = {
        {"exact count", 2, 2, true},
        {"count one too many", 3, 2, false},
        {"huge count", 0xFFFFFFFFu, 1, false},
        {"huge count, no items", 0x7FFFFFFFu, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJXReqBuffer buffer;
        buffer += c.count;
        // Days start at 1, so the index is raised by one to form a valid date.
        for (unsigned int i = 0; i < c.itemsPresent; ++i)
            At(2024, 1, static_cast<short>(i + 1)).WriteToReqBuffer(buffer);
        buffer.SetCursor(CJXReqBuffer::kHeaderSize);
        CWNDateTimeList list;
        EXPECT_EQ(list.ReadFromReqBuffer(buffer), c.ok);
        EXPECT_EQ(list.GetCount(), c.itemsPresent);
    }
    CJXReqBuffer strict;
    strict += 5u;
    At(2024, 1, 1).WriteToReqBuffer(strict);
    strict.SetCursor(CJXReqBuffer::kHeaderSize);
    // In strict mode running out of data throws where the other cases return false. The one item
    // read before that point stays in the list.
    strict.SetStrict(true);
    CWNDateTimeList list;
    EXPECT_ANY_THROW(list.ReadFromReqBuffer(strict));
    EXPECT_EQ(list.GetCount(), 1u);
}
