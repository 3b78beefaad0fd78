#include "CJXString.h"
#include "JXDateTestHelpers.h"
#include "JXTestStrings.h"
#include "WNDate.h"
#include "WNDateTimeValue.h"

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>


using JXDateTest::StTimeZone;
using JXDateTest::Ymd;
using JXTest::Bytes;

namespace {

const CWNDateTime kSample(2024, 3, 5, 14, 7, 9);

// Keeps the process-wide date settings and the C locale of one test from leaking into the next.
class DateSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_short = CWNBaseDateTime::GetLinuxShortDateFormatStr();
        m_long = CWNBaseDateTime::GetLinuxLongDateFormatStr();
        m_positions[0] = gLinuxMonthLocation;
        m_positions[1] = gLinuxDayLocation;
        m_positions[2] = gLinuxYearLocation;
        m_hour24 = CWNBaseDateTime::GetLinuxTime24HourFormat();
        const char* locale = std::setlocale(LC_ALL, nullptr);
        m_locale = locale ? locale : "C";
        std::setlocale(LC_ALL, "C");
    }
    void TearDown() override
    {
        CWNBaseDateTime::SetLinuxShortDateFormatStr(m_short);
        CWNBaseDateTime::SetLinuxLongDateFormatStr(m_long);
        gLinuxMonthLocation = m_positions[0];
        gLinuxDayLocation = m_positions[1];
        gLinuxYearLocation = m_positions[2];
        CWNBaseDateTime::SetLinuxTime24HourFormat(m_hour24);
        std::setlocale(LC_ALL, m_locale.c_str());
    }

private:
    CJXString m_short;
    CJXString m_long;
    int m_positions[3] = {0, 1, 2};
    bool m_hour24 = false;
    std::string m_locale;
};

std::string Text(const std::function<void(CJXString&)>& writer)
{
    CJXString text("left over");
    writer(text);
    return Bytes(text);
}

} // namespace

using WNDateTimeDisplay = DateSettingsTest;

TEST_F(WNDateTimeDisplay, InitialSettings)
{
    EXPECT_EQ(Bytes(CWNBaseDateTime::GetLinuxShortDateFormatStr()), "%m/%d/%Y");
    EXPECT_EQ(Bytes(CWNBaseDateTime::GetLinuxLongDateFormatStr()), "%a %b %d %Y");
    EXPECT_EQ(gLinuxMonthLocation, 0);
    EXPECT_EQ(gLinuxDayLocation, 1);
    EXPECT_EQ(gLinuxYearLocation, 2);
    EXPECT_EQ(CWNBaseDateTime::GetLinuxTwoDigitDateEndRange(), 2029);
    EXPECT_TRUE(CWNBaseDateTime::GetLinuxDateMonthBeforeDay());
    EXPECT_FALSE(CWNBaseDateTime::GetLinuxTime24HourFormat());
    EXPECT_FALSE(CWNBaseDateTime::SetLinuxDateFormatStrsFromCurrentLocale());
}

TEST_F(WNDateTimeDisplay, StrftimeForms)
{
    const CWNDateTime& v = kSample;
    struct Case {
        const char* name;
        bool hour24Setting;
        std::function<void(CJXString&)> writer;
        const char* expected;
    } cases[] = {
        {"short date", false, [&](CJXString& t) { v.GetShortDateGMT(t); }, "03/05/2024"},
        {"long date", false, [&](CJXString& t) { v.GetLongDateGMT(t); }, "Tue Mar 05 2024"},
        {"date of a date", false, [](CJXString& t) { CWNDate(2024, 3, 5).GetShortDate(t); }, "03/05/2024"},
        {"long date of a date", false, [](CJXString& t) { CWNDate(2024, 3, 5).GetLongDate(t); }, "Tue Mar 05 2024"},
        {"12-hour time with seconds", false, [&](CJXString& t) { v.GetShortTimeGMT(t, true, false); }, "02:07:09 PM"},
        {"12-hour time", false, [&](CJXString& t) { v.GetShortTimeGMT(t, false, false); }, "02:07 PM"},
        {"24-hour argument", false, [&](CJXString& t) { v.GetShortTimeGMT(t, true, true); }, "14:07:09"},
        {"24-hour setting", true, [&](CJXString& t) { v.GetShortTimeGMT(t, true, false); }, "14:07:09"},
        {"24-hour setting, no seconds", true, [&](CJXString& t) { v.GetShortTimeGMT(t, false, false); }, "14:07"},
        {"short date and time", false, [&](CJXString& t) { v.GetShortDateTimeGMT(t, false, false); },
         "03/05/2024 02:07 PM"},
        {"long date and time", false, [&](CJXString& t) { v.GetLongDateTimeGMT(t, true, true); },
         "Tue Mar 05 2024 14:07:09"},
        {"current locale date", false, [&](CJXString& t) { v.GetShortDateGMTForCurrentLocale(t); }, "03/05/24"},
        {"current locale time", false, [&](CJXString& t) { v.GetShortTimeGMTForCurrentLocale(t); }, "14:07:09"},
        {"current locale both", false, [&](CJXString& t) { v.GetShortDateTimeGMTForCurrentLocale(t); },
         "03/05/24 14:07:09"},
        {"current locale of a date", false, [](CJXString& t) { CWNDate(2024, 3, 5).GetShortDateForCurrentLocale(t); },
         "03/05/24"},
        {"an hour on", false, [&](CJXString& t) { v.GetShortDateTimeWithOffset(t, 3600, false, true); },
         "03/05/2024 15:07"},
        {"ten hours on, next day", false, [&](CJXString& t) { v.GetShortDateWithOffset(t, 36000); }, "03/06/2024"},
        {"long date, back a day", false, [&](CJXString& t) { v.GetLongDateWithOffset(t, -86400); }, "Mon Mar 04 2024"},
        {"neither date nor time", false, [&](CJXString& t) { v.GetInternationalDateGMT(t, false, false, false, false, false, false); },
         ""},
        {"unset", false, [](CJXString& t) { CWNDateTime().GetShortDateTimeGMT(t, true, true); }, ""},
        {"unset with offset", false, [](CJXString& t) { CWNDateTime().GetShortDateWithOffset(t, 60); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWNBaseDateTime::SetLinuxTime24HourFormat(c.hour24Setting);
        EXPECT_EQ(Text(c.writer), c.expected);
    }
}

TEST_F(WNDateTimeDisplay, StrftimeFormsInLocalTime)
{
    StTimeZone zone(JXDateTest::kEasternUS);
    EXPECT_EQ(Text([](CJXString& t) { kSample.GetShortDateTimeLocal(t, true, false); }), "03/05/2024 09:07:09 AM");
    EXPECT_EQ(Text([](CJXString& t) { CWNDateTime(2024, 3, 5, 3, 0, 0).GetShortDateLocal(t); }), "03/04/2024");
    EXPECT_EQ(Text([](CJXString& t) { kSample.GetShortTimeLocal(t, false, true); }), "09:07");
}

TEST_F(WNDateTimeDisplay, ResultsTooLongForTheBufferGiveNothing)
{
    std::string format;
    for (int i = 0; i < 20; ++i)
        format += "%Y";
    CWNBaseDateTime::SetLinuxLongDateFormatStr(format.c_str());
    EXPECT_EQ(Text([](CJXString& t) { kSample.GetLongDateGMT(t); }), "");
}

TEST_F(WNDateTimeDisplay, ShortDateFormatSettings)
{
    struct Case {
        const char* name;
        const char* format;
        bool ok;
        int month, day, year;
    } cases[] = {
        {"points", "%d.%m.%Y", true, 1, 0, 2},
        {"ISO order", "%Y-%m-%d", true, 1, 2, 0},
        {"month names", "%b %d %y", true, 0, 1, 2},
        {"full month names", "%d %B %Y", true, 1, 0, 2},
        {"a fourth directive", "%m/%d/%Y %H", false, 0, 1, 2},
        {"day as %e", "%e/%m/%Y", false, 0, 1, 2},
        {"repeated day", "%d/%d/%Y", false, 0, 1, 2},
        {"two directives", "%m/%d", false, 0, 1, 2},
        {"percent at the end", "%m/%d/%", false, 0, 1, 2},
        {"empty", "", false, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLinuxMonthLocation = 0;
        gLinuxDayLocation = 1;
        gLinuxYearLocation = 2;
        EXPECT_EQ(CWNBaseDateTime::SetLinuxShortDateFormatStr(c.format), c.ok);
        EXPECT_EQ(Bytes(CWNBaseDateTime::GetLinuxShortDateFormatStr()), c.format) << "stored in every case";
        EXPECT_EQ(gLinuxMonthLocation, c.month);
        EXPECT_EQ(gLinuxDayLocation, c.day);
        EXPECT_EQ(gLinuxYearLocation, c.year);
    }
}

TEST_F(WNDateTimeDisplay, QtFormatAdjusters)
{
    struct Case {
        const char* name;
        void (*adjust)(QString&);
        const char* format;
        const char* expected;
    } cases[] = {
        {"remove seconds before AP", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "h:mm:ss AP", "h:mm AP"},
        {"remove seconds at the end", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "HH:mm:ss", "HH:mm"},
        {"remove seconds with two separators", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "HH:mm: ss", "HH:mm"},
        {"nothing to remove", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "HH:mm", "HH:mm"},
        {"seconds alone", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "ss", ""},
        {"add after colon minutes", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "h:mm", "h:mm:ss"},
        {"add after point minutes", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "HH.mm", "HH.mm.ss"},
        {"add before AP", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "h:mm AP", "h:mm:ss AP"},
        {"minutes after a letter", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "Hmm", "Hmm:ss"},
        {"minutes first", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "mm", "mm:ss"},
        {"non-ASCII separator", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "HH\u00B7mm",
         "HH\u00B7mm\u00B7ss"},
        {"non-ASCII letter before minutes", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat,
         "HH\u65F6mm", "HH\u65F6mm:ss"},
        {"seconds already there", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "HH:mm:ss", "HH:mm:ss"},
        {"no minutes", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "HH", "HH"},
        {"remove zone", &CWNBaseDateTime::RemoveTimeZoneFromQtTimeFormat, "HH:mm:ss t", "HH:mm:ss"},
        {"remove zone after AP", &CWNBaseDateTime::RemoveTimeZoneFromQtTimeFormat, "h:mm:ss AP t", "h:mm:ss AP"},
        {"no zone", &CWNBaseDateTime::RemoveTimeZoneFromQtTimeFormat, "HH:mm", "HH:mm"},
        // Qt's long time patterns of fr_CA and bg_BG: quoted literals stay whole.
        {"seconds with their label", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "HH 'h' mm 'min' ss 's' t",
         "HH 'h' mm 'min' t"},
        {"seconds before a suffix", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "H:mm:ss 'ч'. t",
         "H:mm 'ч'. t"},
        {"s inside quotes is no field", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "HH:mm 's'", "HH:mm 's'"},
        {"seconds after a quoted s", &CWNBaseDateTime::RemoveSecondsFromQtTimeFormat, "'s' HH:mm:ss", "'s' HH:mm"},
        {"add before a suffix", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "HH:mm 'Uhr'",
         "HH:mm:ss 'Uhr'"},
        {"add despite a quoted s", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "HH:mm 's'", "HH:mm:ss 's'"},
        {"m inside quotes is no field", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "HH 'min'",
         "HH 'min'"},
        {"minutes after a quote", &CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat, "HH'h'mm", "HH'h'mm:ss"},
        {"t inside quotes is no field", &CWNBaseDateTime::RemoveTimeZoneFromQtTimeFormat, "HH:mm 'at' t",
         "HH:mm 'at'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString format = QString::fromUtf8(c.format);
        c.adjust(format);
        EXPECT_EQ(format.toStdString(), c.expected);
    }
    struct YearCase {
        const char* format;
        bool lengthened;
        const char* expected;
    } years[] = {
        {"M/d/yy", true, "M/d/yyyy"}, {"d/M/y", true, "d/M/yyyy"}, {"dd.MM.yyyy", false, "dd.MM.yyyy"},
        {"yyy", false, "yyy"},        {"MM/dd", false, "MM/dd"}, {"'yy' d.M.yy", true, "'yy' d.M.yyyy"},
    };
    for (const YearCase& c : years) {
        SCOPED_TRACE(c.format);
        QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(CWNBaseDateTime::EnsureFullYearForQtDateFormat(format), c.lengthened);
        EXPECT_EQ(format.toStdString(), c.expected);
    }
}

TEST_F(WNDateTimeDisplay, QtLocaleForms)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* name;
        std::function<void(CJXString&)> writer;
        const char* expected;
    } cases[] = {
        {"US short date, full year", [&](CJXString& t) { kSample.GetShortDateInLocale(t, us); }, "3/5/2024"},
        {"German short date, full year", [&](CJXString& t) { kSample.GetShortDateInLocale(t, german); }, "05.03.2024"},
        {"US long date", [&](CJXString& t) { kSample.GetLongDateInLocale(t, us); }, "Tuesday, March 5, 2024"},
        {"US date and time", [&](CJXString& t) { kSample.GetShortDateTimeGMTInLocale(t, us, false); },
         "3/5/2024 2:07 PM"},
        {"US date and time with seconds", [&](CJXString& t) { kSample.GetShortDateTimeGMTInLocale(t, us, true); },
         "3/5/2024 2:07:09 PM"},
        {"German time with seconds", [&](CJXString& t) { kSample.GetShortTimeGMTInLocale(t, german, true); },
         "14:07:09"},
        {"German time", [&](CJXString& t) { kSample.GetShortTimeGMTInLocale(t, german, false); }, "14:07"},
        {"an hour back", [&](CJXString& t) { kSample.GetShortDateTimeWithOffsetInLocale(t, german, -3600, false); },
         "05.03.2024 13:07"},
        {"unset", [&](CJXString& t) { CWNDateTime().GetShortDateInLocale(t, us); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.writer), c.expected);
    }
    StTimeZone zone(JXDateTest::kEasternUS);
    EXPECT_EQ(Text([&](CJXString& t) { kSample.GetShortDateTimeLocalInLocale(t, german, true); }), "05.03.2024 09:07:09");
}

TEST_F(WNDateTimeDisplay, ZoneNamesInQtLocaleForms)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale canadianFrench(QLocale::French, QLocale::Canada);
    const CWNDateTime summer(2024, 7, 5, 14, 7, 9);
    // Local readings from Python's datetime(...).astimezone(ZoneInfo("America/New_York")): 09:07:09 EST, 10:07:09 EDT.
    StTimeZone zone(JXDateTest::kEasternUS);
    struct Case {
        const char* name;
        std::function<void(CJXString&)> writer;
        const char* expected;
    } cases[] = {
        {"local winter", [&](CJXString& t) { kSample.GetLongDateTimeLocalInLocale(t, us, true); },
         "Tuesday, March 5, 2024 9:07:09 AM EST"},
        {"local summer", [&](CJXString& t) { summer.GetLongDateTimeLocalInLocale(t, us, true); },
         "Friday, July 5, 2024 10:07:09 AM EDT"},
        {"local time alone", [&](CJXString& t) { kSample.GetInternationalDateLocalInLocale(t, false, true, true, true, us); },
         "9:07:09 AM EST"},
        {"GMT", [&](CJXString& t) { kSample.GetInternationalDateGMTInLocale(t, true, true, true, true, us); },
         "Tuesday, March 5, 2024 2:07:09 PM UTC"},
        {"GMT time alone", [&](CJXString& t) { kSample.GetInternationalDateGMTInLocale(t, false, true, true, true, us); },
         "2:07:09 PM UTC"},
        {"moved by an offset",
         [&](CJXString& t) { kSample.GetInternationalDateWithOffsetInLocale(t, -18000, true, true, true, true, us); },
         "Tuesday, March 5, 2024 9:07:09 AM UTC-05:00"},
        {"long pattern with quoted labels, no seconds",
         [&](CJXString& t) { kSample.GetLongDateTimeLocalInLocale(t, canadianFrench, false); },
         "mardi 5 mars 2024 09 h 07 min EST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.writer), c.expected);
    }
}

TEST_F(WNDateTimeDisplay, LocalZoneNamesFromTheZoneDatabase)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char* zone;
        const char* expected; // Python: astimezone(ZoneInfo(zone)) and its tzname()
    } cases[] = {
        {"America/New_York", "Tuesday, March 5, 2024 9:07:09 AM EST"},
        {"Asia/Kolkata", "Tuesday, March 5, 2024 7:37:09 PM IST"},
        {"UTC", "Tuesday, March 5, 2024 2:07:09 PM UTC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        if (!JXDateTest::HasZoneFile(c.zone)) {
            std::printf("skipped %s: time zone not installed (tzdata)\n", c.zone);
            continue;
        }
        StTimeZone zone(c.zone);
        EXPECT_EQ(Text([&](CJXString& t) { kSample.GetLongDateTimeLocalInLocale(t, us, true); }), c.expected);
    }
}

TEST_F(WNDateTimeDisplay, MonthAndYear)
{
    const CWNDate date(2024, 3, 5);
    CJXString text;
    date.GetMonthYear(text);
    EXPECT_EQ(Bytes(text), "March 2024");
    CWNDate read;
    EXPECT_TRUE(read.SetFromMonthYear("December 1999"));
    EXPECT_EQ(Ymd(read), "1999-12-01 00:00:00");
    EXPECT_FALSE(read.SetFromMonthYear("Smarch 1999"));
    EXPECT_FALSE(read.IsDateTimeSet());
    CWNDate().GetMonthYear(text);
    EXPECT_EQ(Bytes(text), "");

    const QLocale german(QLocale::German, QLocale::Germany);
    date.GetMonthYearInLocale(text, german);
    EXPECT_EQ(Bytes(text), "M\u00E4rz 2024");
    EXPECT_TRUE(read.SetFromMonthYearInLocale(text, german));
    EXPECT_EQ(Ymd(read), "2024-03-01 00:00:00");
    EXPECT_FALSE(read.SetFromMonthYearInLocale("nonsense", german));
    EXPECT_FALSE(read.IsDateTimeSet());
}

TEST_F(WNDateTimeDisplay, Names)
{
    struct WeekdayCase {
        int weekday;
        const char* shortName;
        const char* fullName;
    } weekdays[] = {{1, "Mon", "Monday"}, {3, "Wed", "Wednesday"}, {7, "Sun", "Sunday"},
                    {0, "<invalid>", "<invalid>"}, {8, "<invalid>", "<invalid>"}};
    for (const WeekdayCase& c : weekdays) {
        SCOPED_TRACE(c.weekday);
        CJXString text;
        CWNBaseDateTime::GetWeekdayStr(text, static_cast<CWNBaseDateTime::Weekday>(c.weekday), false);
        EXPECT_EQ(Bytes(text), c.shortName);
        CWNBaseDateTime::GetWeekdayStr(text, static_cast<CWNBaseDateTime::Weekday>(c.weekday), true);
        EXPECT_EQ(Bytes(text), c.fullName);
    }
    struct MonthCase {
        int month;
        const char* longName;
        const char* shortName;
    } months[] = {{1, "January", "Jan"}, {5, "May", "May"}, {12, "December", "Dec"},
                  {0, "<invalid>", "<invalid>"}, {13, "<invalid>", "<invalid>"}};
    for (const MonthCase& c : months) {
        SCOPED_TRACE(c.month);
        CJXString text;
        CWNBaseDateTime::GetMonthStr(text, static_cast<CWNBaseDateTime::Month>(c.month), false);
        EXPECT_EQ(Bytes(text), c.longName);
        CWNBaseDateTime::GetMonthStr(text, static_cast<CWNBaseDateTime::Month>(c.month), true);
        EXPECT_EQ(Bytes(text), c.shortName);
    }
    const CWNDate sunday(2024, 3, 3);
    EXPECT_STREQ(sunday.GetDayShortString(), "Sun");
    EXPECT_STREQ(sunday.GetMonthShortString(), "Mar");
    EXPECT_STREQ(CWNDate().GetDayShortString(), "");
    EXPECT_STREQ(CWNDate().GetMonthShortString(), "");
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(sunday.GetDayShortStringInLocale(german), german.dayName(7, QLocale::ShortFormat));
    EXPECT_EQ(CWNDate(2024, 3, 4).GetDayShortStringInLocale(german), german.dayName(1, QLocale::ShortFormat));
    EXPECT_EQ(sunday.GetMonthShortStringInLocale(german), german.monthName(3, QLocale::ShortFormat));
    EXPECT_TRUE(CWNDate().GetDayShortStringInLocale(german).isNull());
}

TEST_F(WNDateTimeDisplay, ElapsedTime)
{
    const CWNDateTime start(2024, 3, 5, 0, 0, 0);
    CWNDateTime later(start);
    later.IncrementByHours(100);
    CJXString text;
    later.GetElapsedTimeStr(start, text, "-");
    EXPECT_EQ(Bytes(text), "100-00-00");
    CWNDateTime near(start);
    near.IncrementBySeconds(26 * 3600 + 3 * 60 + 4);
    start.GetElapsedTimeStr(near, text);
    EXPECT_EQ(Bytes(text), "26:03:04");
}
