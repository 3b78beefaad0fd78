/*
 * Checks the fixed text forms of dates and times, such as ISO 8601, SOAP, HTTP and the 8- and
 * 16-character forms, in both directions. Writers are compared with exact strings for a set and an
 * unset value; readers start from a known value, so that a refused text shows whether it was kept
 * or cleared. Round trips then join the two sides and expect the same instant back. The last suite
 * repeats the main forms under several C locales and time zones, where the bytes of the GMT forms
 * must not change.
 */
#include "CJXString.h"
#include "JXDateTestHelpers.h"
#include "JXTestLocale.h"
#include "JXTestStrings.h"
#include "WNDate.h"
#include "WNDateTimeValue.h"

#include <QString>
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <functional>
#include <string>

using JXDateTest::StTimeZone;
using JXDateTest::Ymd;
using JXTest::Bytes;

namespace {

// Month, day, minute and second all have one digit, so missing or unwanted zeros show in each
// form. The hour 14 tells a 24-hour clock from a 12-hour one.
const CWNDateTime kSample(2024, 3, 5, 14, 7, 9);

// Runs a writer on a string that already has content. A writer that appends, or that does nothing
// for an unset value, leaves "left over" in the result and fails the comparison.
std::string Write(const std::function<void(CJXString&)>& writer)
{
    CJXString text("left over");
    writer(text);
    return Bytes(text);
}

} // namespace

// What an unset value produces depends on the form: an empty text, zeros, or blanks. The 16 blanks
// and the 19 blanks are texts that the matching readers accept again, so an unset value can be
// written and read without an error.
TEST(WNDateTimeText, WritersOfTheFixedForms)
{
    const CWNDateTime unset;
    struct Case {
        const char* name;
        // Lambdas hide the differences between the writers, for example the overload that returns
        // a new string instead of filling one.
        std::function<void(const CWNDateTime&, CJXString&)> writer;
        const char* set;
        const char* unsetText;
    } cases[] = {
        {"8 characters", [](const CWNDateTime& v, CJXString& t) { v.GetDate8CharFormatGMT(t); }, "20240305", ""},
        {"16 characters, date", [](const CWNDateTime& v, CJXString& t) { v.GetDate16CharFormatGMT(t); },
         "2024030500:00:00", ""},
        {"16 characters, date and time", [](const CWNDateTime& v, CJXString& t) { v.GetDateTime16CharFormatGMT(t); },
         "2024030514:07:09", "                "},
        {"HTTP", [](const CWNDateTime& v, CJXString& t) { v.GetGMTDateTimeInHTTPFormat(t); },
         "Tue, 5 Mar 2024 14:07:09 GMT", ""},
        {"ISO 8601", [](const CWNDateTime& v, CJXString& t) { v.FormatDateTimeToIso8601(t); },
         "2024-03-05T14:07:09Z", "0000-00-00T00:00:00Z"},
        {"ISO 8601 as a new string", [](const CWNDateTime& v, CJXString& t) { t = v.FormatDateTimeToIso8601(); },
         "2024-03-05T14:07:09Z", "0000-00-00T00:00:00Z"},
        {"compact digits", [](const CWNDateTime& v, CJXString& t) { v.FormatYYMMDDHHMMSSGMTString(t); },
         "20240305140709", "00000000000000"},
        {"month first, unpadded", [](const CWNDateTime& v, CJXString& t) { v.FormatMMDDYYYYHHMMSSGMTString(t); },
         "3/5/2024 14:7:9", "0/0/0 0:0:0"},
        {"SOAP", [](const CWNDateTime& v, CJXString& t) { v.GetDateTimeSoapFormatGMT(t); },
         "2024-03-05T14:07:09-00:00", "                   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write([&](CJXString& t) { c.writer(kSample, t); }), c.set);
        EXPECT_EQ(Write([&](CJXString& t) { c.writer(unset, t); }), c.unsetText);
    }
    // The SOAP writer also reports whether the value was set. The table's function type returns
    // nothing and drops that result, so it is checked separately.
    CJXString text;
    EXPECT_TRUE(kSample.GetDateTimeSoapFormatGMT(text));
    EXPECT_FALSE(unset.GetDateTimeSoapFormatGMT(text));
}

// The weekday is not stored in the value but has to follow from the date, including a leap day and
// the first day of year 1. Day and year are written without padding, as in "1 Jan 1", while the
// time always has two digits per part.
TEST(WNDateTimeText, HTTPDatesOfEveryWeekdayAndMonth)
{
    struct Case {
        CWNDateTime value;
        const char* text;
    } cases[] = {
        {CWNDateTime(2024, 1, 7, 0, 0, 0), "Sun, 7 Jan 2024 00:00:00 GMT"},
        {CWNDateTime(2024, 2, 29, 23, 59, 59), "Thu, 29 Feb 2024 23:59:59 GMT"},
        {CWNDateTime(1999, 12, 31, 1, 2, 3), "Fri, 31 Dec 1999 01:02:03 GMT"},
        {CWNDateTime(1, 1, 1, 0, 0, 0), "Mon, 1 Jan 1 00:00:00 GMT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CJXString text;
        c.value.GetGMTDateTimeInHTTPFormat(text);
        EXPECT_EQ(Bytes(text), c.text);
    }
}

// The values are GMT and the writers move them to the zone in force. In March the zone is five
// hours behind, so 14:07:09 becomes 09:07:09; in July it is four hours behind, so the same time
// becomes 10:07:09.
TEST(WNDateTimeText, LocalWriters)
{
    StTimeZone zone(JXDateTest::kEasternUS);
    CJXString text;
    EXPECT_TRUE(kSample.GetDateTimeSoapFormatLocal(text));
    EXPECT_EQ(Bytes(text), "2024-03-05T09:07:09-05:00");
    EXPECT_TRUE(CWNDateTime(2024, 7, 5, 14, 7, 9).GetDateTimeSoapFormatLocal(text));
    EXPECT_EQ(Bytes(text), "2024-07-05T10:07:09-04:00");
    // For an unset value this writer returns false but still fills in zeros, where its GMT
    // counterpart writes blanks.
    EXPECT_FALSE(CWNDateTime().GetDateTimeSoapFormatLocal(text));
    EXPECT_EQ(Bytes(text), "0000-00-00T00:00:00+00:00");
    // The flag chooses padding: true gives 03/05/2024, false gives 3/5/2024.
    kSample.FormatMMDDYYYYHHMMSSLocalString(text, true);
    EXPECT_EQ(Bytes(text), "03/05/2024 09:07:09");
    kSample.FormatMMDDYYYYHHMMSSLocalString(text, false);
    EXPECT_EQ(Bytes(text), "3/5/2024 9:7:9");
    CWNDateTime().FormatMMDDYYYYHHMMSSLocalString(text, true);
    EXPECT_EQ(Bytes(text), "00/00/0000 00:00:00");

    // In this notation a negative number lies east of Greenwich. The clock is therefore ahead, and
    // 14:07:09 plus 5:30 is 19:37:09.
    StTimeZone east("IST-5:30");
    EXPECT_TRUE(kSample.GetDateTimeSoapFormatLocal(text));
    EXPECT_EQ(Bytes(text), "2024-03-05T19:37:09+05:30") << "the whole offset";
    CWNDateTime back;
    EXPECT_TRUE(back.SetDateTimeFromSoap(text));
    EXPECT_EQ(Ymd(back), Ymd(kSample)) << "reads back to the same instant";

    // Daylight saving starts on the second Sunday of March, which is 10 March in 2024. On 5 March
    // the standard offset still holds, and 14:07:09 less 3:30 is 10:37:09.
    StTimeZone newfoundland("NST3:30NDT,M3.2.0,M11.1.0");
    EXPECT_TRUE(kSample.GetDateTimeSoapFormatLocal(text));
    EXPECT_EQ(Bytes(text), "2024-03-05T10:37:09-03:30");
    EXPECT_TRUE(back.SetDateTimeFromSoap(text));
    EXPECT_EQ(Ymd(back), Ymd(kSample));
}

// The year 2063 lies beyond January 2038, where a signed 32-bit count of seconds since 1970 ends.
// The local clock is 08:25:05 plus 5:30, so 13:55:05.
TEST(WNDateTimeText, LocalSoapFormInKolkata)
{
    if (!JXDateTest::HasZoneFile("Asia/Kolkata"))
        GTEST_SKIP() << "time zone Asia/Kolkata is not installed (tzdata)";
    StTimeZone zone("Asia/Kolkata");
    // Python: datetime(2063, 10, 28, 8, 25, 5, tzinfo=timezone.utc).astimezone(ZoneInfo("Asia/Kolkata")).isoformat()
    CJXString text;
    EXPECT_TRUE(CWNDateTime(2063, 10, 28, 8, 25, 5).GetDateTimeSoapFormatLocal(text));
    EXPECT_EQ(Bytes(text), "2063-10-28T13:55:05+05:30");
}

// The clock that is written must fit the offset that is written. The exact local time would be
// 07:03:58, but with -04:56 behind it that would read back as 11:59:58 GMT. Writing 07:04:00 gives
// 12:00:00 again.
TEST(WNDateTimeText, LocalSoapFormOfAnOffsetWithSeconds)
{
    if (!JXDateTest::HasZoneFile("America/New_York"))
        GTEST_SKIP() << "time zone America/New_York is not installed (tzdata)";
    StTimeZone zone("America/New_York");
    // Python: the zone's offset on that day is -4:56:02 (local mean time); the text can only say -04:56,
    // so the clock written is datetime(1850, 6, 1, 12, tzinfo=timezone.utc) - timedelta(hours=4, minutes=56).
    const CWNDateTime noon(1850, 6, 1, 12, 0, 0);
    CJXString text;
    EXPECT_TRUE(noon.GetDateTimeSoapFormatLocal(text));
    EXPECT_EQ(Bytes(text), "1850-06-01T07:04:00-04:56");
    CWNDateTime back;
    EXPECT_TRUE(back.SetDateTimeFromSoap(text));
    // Compares the stored numbers exactly, so even a difference too small to show in whole seconds
    // would fail.
    EXPECT_EQ(back.GetBaseDateTimeAsDouble(), noon.GetBaseDateTimeAsDouble()) << "reads back to the same instant";
}

// For an unset date the writers that fill a string leave its old content alone, unlike the
// CWNDateTime writers above, which replace it. A caller that reuses a string therefore keeps the
// previous text.
TEST(WNDateTimeText, DateWriters)
{
    const CWNDate date(2024, 3, 5);
    const CWNDate unset;
    CJXString text;
    date.FormatDateToIso8601(text);
    EXPECT_EQ(Bytes(text), "2024-03-05T00:00:00Z");
    date.FormatDateOnlyToIso8601(text);
    EXPECT_EQ(Bytes(text), "2024-03-05");
    EXPECT_EQ(Bytes(date.FormatDateOnlyToIso8601()), "2024-03-05");
    EXPECT_TRUE(date.GetDateSoapFormat(text));
    EXPECT_EQ(Bytes(text), "2024-03-05");

    text = "kept";
    unset.FormatDateToIso8601(text);
    EXPECT_EQ(Bytes(text), "kept");
    unset.FormatDateOnlyToIso8601(text);
    EXPECT_EQ(Bytes(text), "kept");
    EXPECT_FALSE(unset.GetDateSoapFormat(text));
    EXPECT_EQ(Bytes(text), "kept");
    // The overload that returns a string has no old content to keep, so an unset date gives an
    // empty one.
    EXPECT_EQ(Bytes(unset.FormatDateOnlyToIso8601()), "");
}

// The 8-character form needs its exact length, while the 16-character form ignores what follows
// the first 16. Empty or blank text counts as a successful reading of an unset value. The time
// digits are checked even when the time is not wanted, so minute 67 is refused without withTime.
TEST(WNDateTimeText, EightAndSixteenCharacterReaders)
{
    struct Case {
        const char* name;
        const char* text;
        bool withTime;
        bool ok;
        const char* expected;
    } cases[] = {
        {"8: plain", "20240305", false, true, "2024-03-05 00:00:00"},
        {"8: leap day", "20240229", false, true, "2024-02-29 00:00:00"},
        {"8: no leap day", "20230229", false, false, "unset"},
        {"8: month digit 2", "20242105", false, false, "unset"},
        {"8: day digit 4", "20240345", false, false, "unset"},
        {"8: too short", "2024035", false, false, "unset"},
        {"8: too long", "202403055", false, false, "unset"},
        {"8: letter", "2024O305", false, false, "unset"},
        {"16: with time", "2024030514:07:09", true, true, "2024-03-05 14:07:09"},
        {"16: time ignored", "2024030514:07:09", false, true, "2024-03-05 00:00:00"},
        {"16: trailing text ignored", "2024030514:07:09 and more", true, true, "2024-03-05 14:07:09"},
        {"16: empty", "", true, true, "unset"},
        {"16: blanks", "                ", true, true, "unset"},
        {"16: too short", "2024030514:07:0", true, false, "unset"},
        {"16: hour digit 3", "2024030534:07:09", true, false, "unset"},
        {"16: hour 24", "2024030524:00:00", true, false, "unset"},
        {"16: minute digit 6", "2024030514:67:09", false, false, "unset"},
        {"16: no colon", "2024030514-07-09", true, false, "unset"},
        {"16: 31 April", "2024043100:00:00", true, false, "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWNDateTime value(2000, 1, 1);
        // The start of the row's name selects the reader, so a new row needs the "8:" prefix to
        // reach SetDateFrom8CharFormat. The withTime column has no effect on those rows.
        const bool ok = std::string(c.name).rfind("8:", 0) == 0 ? value.SetDateFrom8CharFormat(c.text)
                                                                : value.SetBaseDateTimeFrom16CharFormat(c.text, c.withTime);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(Ymd(value), c.expected);
    }
}

// The first and last days of the range, years 1 and 9999, are included because padding and range
// checks are most likely to break there.
TEST(WNDateTimeText, FixedFormsRoundTrip)
{
    const CWNDateTime values[] = {CWNDateTime(1, 1, 1, 0, 0, 0), CWNDateTime(2024, 2, 29, 23, 59, 59),
                                  CWNDateTime(9999, 12, 31, 23, 59, 59), kSample};
    for (const CWNDateTime& value : values) {
        SCOPED_TRACE(Ymd(value));
        CJXString text;
        CWNDateTime back;
        value.GetDateTime16CharFormatGMT(text);
        EXPECT_TRUE(back.SetBaseDateTimeFrom16CharFormat(text, true));
        EXPECT_TRUE(back == value);
        value.GetDateTimeSoapFormatGMT(text);
        EXPECT_TRUE(back.SetDateTimeFromSoap(text));
        EXPECT_TRUE(back == value);
        value.FormatDateTimeToIso8601(text);
        EXPECT_TRUE(back.SetDateTimeFromSoap(text));
        EXPECT_TRUE(back == value);
        value.GetDate8CharFormatGMT(text);
        EXPECT_TRUE(back.SetDateFrom8CharFormat(text));
        // The 8-character form has no time, so only the date can be compared.
        EXPECT_TRUE(back.HasDateEqualTo(value));
    }
    CJXString blanks;
    CWNDateTime().GetDateTime16CharFormatGMT(blanks);
    // A copy that is set, so the blanks have to clear it: the reading succeeds and the value ends
    // up unset.
    CWNDateTime read(kSample);
    EXPECT_TRUE(read.SetBaseDateTimeFrom16CharFormat(blanks, true));
    EXPECT_FALSE(read.IsDateTimeSet());
}

// The offset is taken off the clock time to reach GMT: 23:30 at -02:00 becomes 01:30 on the next
// day. A sign with fewer than two digits after it counts as no offset. A refused text leaves the
// old value in place, unlike the 16-character reader.
TEST(WNDateTimeText, SoapReader)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        const char* expected;
    } cases[] = {
        {"negative offset", "2024-03-05T23:30:00-02:00", true, "2024-03-06 01:30:00"},
        {"positive offset", "2024-03-05T01:30:00+02:00", true, "2024-03-04 23:30:00"},
        {"offset with minutes", "2024-03-05T12:00:00+05:30", true, "2024-03-05 06:30:00"},
        {"fraction and Z", "2024-03-05T01:30:00.250Z", true, "2024-03-05 01:30:00"},
        {"fraction and offset", "2024-03-05T01:30:00.250+01:00", true, "2024-03-05 00:30:00"},
        {"no zone", "2024-03-05T01:30:00", true, "2024-03-05 01:30:00"},
        {"blank instead of T", "2024-03-05 01:30:00", true, "2024-03-05 01:30:00"},
        {"hours only", "2024-03-05T01:30:00+02", true, "2024-03-04 23:30:00"},
        {"offset without a colon", "2024-03-05T14:30:00+0530", true, "2024-03-05 09:00:00"},
        {"offset with a colon", "2024-03-05T14:30:00+05:30", true, "2024-03-05 09:00:00"},
        {"negative offset, hours only", "2024-03-05T14:30:00-04", true, "2024-03-05 18:30:00"},
        {"sign without digits", "2024-03-05T01:30:00+", true, "2024-03-05 01:30:00"},
        {"sign with one digit", "2024-03-05T01:30:00+2", true, "2024-03-05 01:30:00"},
        {"offset hour 24", "2024-03-05T01:30:00+24:00", false, "2000-01-01 00:00:00"},
        {"offset minute 60", "2024-03-05T01:30:00+01:60", false, "2000-01-01 00:00:00"},
        {"empty leaves the value", "", true, "2000-01-01 00:00:00"},
        {"19 blanks leave the value", "                   ", true, "2000-01-01 00:00:00"},
        {"offset out of range unsets", "9999-12-31T23:30:00-02:00", true, "unset"},
        {"too short", "2024-03-05T01:30", false, "2000-01-01 00:00:00"},
        {"second 60", "2024-03-05T01:30:60Z", false, "2000-01-01 00:00:00"},
        {"month 13", "2024-13-05T01:30:00Z", false, "2000-01-01 00:00:00"},
        {"slashes", "2024/03/05T01:30:00Z", false, "2000-01-01 00:00:00"},
        {"hour digit 3", "2024-03-05T31:30:00Z", false, "2000-01-01 00:00:00"},
        {"30 February", "2024-02-30T00:00:00Z", false, "2000-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 2000-01-01 in the expected column means the value was not touched. The row that ends in
        // "unset" is different: its text is valid, but two hours after 23:30 on 31 December 9999
        // falls in the year 10000, so the call succeeds and clears the value.
        CWNDateTime value(2000, 1, 1);
        EXPECT_EQ(value.SetDateTimeFromSoap(c.text), c.ok);
        EXPECT_EQ(Ymd(value), c.expected);
    }
}

// The two checks and the conversion do not accept the same texts. A bare date passes the date-time
// check, yet CreateFromIso8601 gives an unset value for it. For 31 February the date check says
// yes, as it allows day 31 in any month, and the date-time check says no. The rows at the edges
// put the accepted years at 1753 through 7999.
TEST(WNDateTimeText, Iso8601Checks)
{
    struct Case {
        const char* name;
        const char* text;
        bool dateTime;
        const char* created;
        bool date;
    } cases[] = {
        {"plain", "2024-03-05T14:07:09Z", true, "2024-03-05 14:07:09", false},
        {"date only", "2024-03-05", true, "unset", true},
        {"year 1752", "1752-12-31T00:00:00Z", false, "unset", false},
        {"year 1753", "1753-01-01T00:00:00Z", true, "1753-01-01 00:00:00", false},
        {"year 7999", "7999-12-31", true, "unset", true},
        {"year 8000", "8000-01-01", false, "unset", false},
        {"one-digit month", "2024-3-05", false, "unset", false},
        {"day 31 of any month", "2024-02-31", false, "unset", true},
        {"month 13", "2024-13-01", false, "unset", false},
        {"day 00", "2024-01-00", false, "unset", false},
        {"empty", "", false, "unset", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CWNDateTime::IsStringIso8601DateTimeFormat(c.text), c.dateTime);
        EXPECT_EQ(Ymd(CWNDateTime::CreateFromIso8601(c.text)), c.created);
        EXPECT_EQ(CWNDate::IsStringIso8601DateFormat(c.text), c.date);
    }
}

// The stored date is that of the instant in GMT, not the one written. 05:00 at +05:30 is 23:30 on
// the day before, while 06:00 is 00:30 on the same day; 19:45 at -04:30 is 00:15 on the next.
// SetDate, in contrast, keeps the date as written. A refused text clears the date here.
TEST(WNDateTimeText, DateFromSoapWithOffset)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        const char* expected;
    } cases[] = {
        {"positive offset before its hour", "2024-03-05T01:00:00+02:00", true, "2024-03-04 00:00:00"},
        {"positive offset after its hour", "2024-03-05T03:00:00+02:00", true, "2024-03-05 00:00:00"},
        {"negative offset past midnight", "2024-03-05T23:00:00-02:00", true, "2024-03-06 00:00:00"},
        {"negative offset same day", "2024-03-05T20:00:00-02:00", true, "2024-03-05 00:00:00"},
        {"Z", "2024-03-05T01:00:00Z", true, "2024-03-05 00:00:00"},
        // The GMT date of the instant, as Python's datetime.fromisoformat(text).astimezone(timezone.utc).date().
        {"half-hour offset before its time", "2024-03-05T05:00:00+05:30", true, "2024-03-04 00:00:00"},
        {"half-hour offset after its time", "2024-03-05T06:00:00+05:30", true, "2024-03-05 00:00:00"},
        {"negative half-hour offset past midnight", "2024-03-05T19:45:00-04:30", true, "2024-03-06 00:00:00"},
        {"minutes decide", "2024-03-05T01:59:00+02:00", true, "2024-03-04 00:00:00"},
        {"offset without a colon", "2024-03-05T01:00:00+0200", true, "2024-03-04 00:00:00"},
        {"offset of hours only", "2024-03-05T01:00:00+02", true, "2024-03-04 00:00:00"},
        {"fraction and offset", "2024-03-05T23:30:00.5-01:00", true, "2024-03-06 00:00:00"},
        {"Z after a fraction", "2024-03-05T01:00:00.12345Z", true, "2024-03-05 00:00:00"},
        {"date only", "2024-03-05", true, "2024-03-05 00:00:00"},
        {"date and hour only", "2024-03-05T23", true, "2024-03-05 00:00:00"},
        {"too short", "2024-03", false, "unset"},
        {"invalid date", "2024-02-30T00:00:00Z", false, "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWNDate date(2000, 1, 1);
        EXPECT_EQ(date.SetDateSoapFormat(c.text), c.ok);
        EXPECT_EQ(Ymd(date), c.expected);
    }
}

// The day may have one digit or two, but the closing GMT is required. A refused text unsets the
// value.
TEST(WNDateTimeText, HTTPDateReader)
{
    StTimeZone zone("UTC0");
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        const char* expected;
    } cases[] = {
        {"padded day", "Tue, 05 Mar 2024 14:07:09 GMT", true, "2024-03-05 14:07:09"},
        {"written form", "Tue, 5 Mar 2024 14:07:09 GMT", true, "2024-03-05 14:07:09"},
        {"no GMT", "Tue, 05 Mar 2024 14:07:09", false, "unset"},
        {"garbage", "yesterday", false, "unset"},
        {"day 32", "Tue, 32 Mar 2024 14:07:09 GMT", false, "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWNDateTime value(2000, 1, 1);
        EXPECT_EQ(value.SetFromGMTQString(QString::fromUtf8(c.text)), c.ok);
        EXPECT_EQ(Ymd(value), c.expected);
    }
}

// The writer does not pad the day, so this makes sure the reader takes exactly what the writer
// produces, for one- and two-digit days.
TEST(WNDateTimeText, HTTPDatesReadBack)
{
    StTimeZone zone("UTC0");
    const CWNDateTime values[] = {kSample, CWNDateTime(2024, 12, 25, 0, 0, 1), CWNDateTime(1999, 1, 1, 23, 0, 0)};
    for (const CWNDateTime& value : values) {
        SCOPED_TRACE(Ymd(value));
        CJXString text;
        value.GetGMTDateTimeInHTTPFormat(text);
        CWNDateTime back;
        // fromUtf8 takes a const char pointer, hence the cast. It copies the text, so the QString
        // does not depend on the buffer afterwards.
        EXPECT_TRUE(back.SetFromGMTQString(QString::fromUtf8(reinterpret_cast<const char*>(text.GetBufferPtr()))));
        EXPECT_TRUE(back == value);
    }
}

// On that day 02:30 is skipped by Central European clocks. Building the time in the local zone
// would move it, so the reader has to treat it as GMT from the start.
TEST(WNDateTimeText, HTTPDateInsideALocalDaylightSavingGap)
{
    StTimeZone zone(JXDateTest::kCentralEurope);
    CWNDateTime value;
    EXPECT_TRUE(value.SetFromGMTQString(QStringLiteral("Sun, 31 Mar 2024 02:30:00 GMT")));
    EXPECT_EQ(Ymd(value), "2024-03-31 02:30:00") << "a GMT text knows nothing of the local clock";
}

namespace {

// The parameter is the name of a C locale. The class adds nothing of its own but gives the
// parameterized tests their suite name.
class MachineFormsInLocales : public ::testing::TestWithParam<const char*>
{
};

} // namespace

// The peer's and the stored files' forms never depend on the user's locale or zone.
TEST_P(MachineFormsInLocales, AreTheSameBytes)
{
    const JXTest::StCLocale locale(GetParam());
    // Which locales are installed depends on the machine, so a missing one skips its test instead
    // of failing it.
    if (!locale.IsAvailable())
        GTEST_SKIP() << "locale " << GetParam() << " is not installed on this machine";
    // GMT itself, a zone west of it and one east of it with a half-hour offset, so an unwanted
    // shift in either direction would change the text.
    for (const char* zone : {"UTC0", JXDateTest::kEasternUS, "IST-5:30"}) {
        SCOPED_TRACE(zone);
        StTimeZone scope(zone);
        EXPECT_EQ(Write([](CJXString& t) { kSample.FormatDateTimeToIso8601(t); }), "2024-03-05T14:07:09Z");
        EXPECT_EQ(Write([](CJXString& t) { kSample.GetDateTimeSoapFormatGMT(t); }), "2024-03-05T14:07:09-00:00");
        EXPECT_EQ(Write([](CJXString& t) { kSample.GetGMTDateTimeInHTTPFormat(t); }), "Tue, 5 Mar 2024 14:07:09 GMT");
        EXPECT_EQ(Write([](CJXString& t) { kSample.GetDateTime16CharFormatGMT(t); }), "2024030514:07:09");
        EXPECT_EQ(Write([](CJXString& t) { kSample.GetDate8CharFormatGMT(t); }), "20240305");
        CWNDateTime read;
        EXPECT_TRUE(read.SetDateTimeFromSoap("2024-03-05T14:30:00+05:30"));
        EXPECT_EQ(Ymd(read), "2024-03-05 09:00:00");
        // Reading this as 5 March needs month-first order in the process-wide date settings, which
        // this suite does not set itself.
        EXPECT_TRUE(read.SetDateTimeGMT("3/5/2024 23:59:59"));
        EXPECT_EQ(Ymd(read), "2024-03-05 23:59:59");
        CJXString local;
        // The local text differs from zone to zone, so no fixed string can be expected. What must
        // hold is that reading it back gives the sample's instant.
        EXPECT_TRUE(kSample.GetDateTimeSoapFormatLocal(local));
        EXPECT_TRUE(read.SetDateTimeFromSoap(local));
        EXPECT_EQ(Ymd(read), Ymd(kSample)) << Bytes(local);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, MachineFormsInLocales,
                         ::testing::Values("C", "en_US.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", "bg_BG.UTF-8",
                                           "fr_CA.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "en_US.UTF-8" becomes "en_US_UTF_8". Two locales that
                             // differ only in punctuation would end up with the same name, which
                             // GoogleTest refuses.
                             std::string name = info.param;
                             for (char& c : name) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });
