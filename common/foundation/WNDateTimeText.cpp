/*
 * Writes date and date-time values as fixed text layouts and reads such texts back. The writers
 * break the value down with ConvertToJXTmStructGMT or the base getters and format the parts; for
 * an unset value some give blanks or an empty text, some zeros for the month, and some leave the
 * text alone. The stricter readers check the characters at fixed positions before they turn digits
 * into numbers, and leave the calendar check to SetBaseDateTime. A zone in the text is subtracted
 * from the reading, so that the stored value is GMT.
 */
#include "CJXString.h"
#include "WNDate.h"
#include "WNDateTime.h"
#include "WNDateTimePrivate.h"
#include "WNDateTimeValue.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstring>

// These blanks stand for an unset value in both directions: a writer puts them out and the
// matching reader accepts them as a success.
const char* const cszBlank16CharDate = "                ";
const char* const cszBlankSoapFormat = "                   ";

namespace {

// The lengths are also the shortest texts the readers accept, and the second is the position just
// behind the seconds in "2024-05-06T10:20:30", where the search for a zone starts.
constexpr unsigned int kBlank16Length = 16;
constexpr unsigned int kBlankSoapLength = 19;
// Only CreateFromIso8601 and the two IsStringIso8601 checks apply this year range;
// SetDateTimeFromSoap by itself does not.
constexpr int kOldestIso8601Year = 1753;
constexpr int kNewestIso8601Year = 7999;

const char* Bytes(const CJXString& text) { return reinterpret_cast<const char*>(text.GetBufferPtr()); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool InRange(char c, char low, char high) { return c >= low && c <= high; }

// The number of count digits starting at position; the caller has checked that they are digits.
int Digits(const char* text, unsigned int position, unsigned int count)
{
    int value = 0;
    for (unsigned int i = 0; i < count; ++i)
        value = value * 10 + (text[position + i] - '0');
    return value;
}

// Like Digits, but stops at the first character that is not a digit.
int LeadingDigits(const char* text, unsigned int position, unsigned int count)
{
    // Gives 0 when the first character is no digit. The bounds of the text are not checked, so
    // callers must know that count characters exist there.
    int value = 0;
    for (unsigned int i = 0; i < count && IsDigit(text[position + i]); ++i)
        value = value * 10 + (text[position + i] - '0');
    return value;
}

bool IsExactly(const CJXString& text, const char* expected)
{
    // The length is compared first, so the memory comparison cannot run past either text.
    return text.GetLength() == std::strlen(expected) && std::memcmp(Bytes(text), expected, text.GetLength()) == 0;
}

// Reads ten characters, so the caller must have checked the length. Only the shape is tested:
// month 19 or day 39 gets through and is left to SetBaseDateTime.
bool HasDatePattern(const char* t)
{
    return IsDigit(t[0]) && IsDigit(t[1]) && IsDigit(t[2]) && IsDigit(t[3]) && t[4] == '-' && InRange(t[5], '0', '1')
           && IsDigit(t[6]) && t[7] == '-' && InRange(t[8], '0', '3') && IsDigit(t[9]);
}

// Needs 19 characters. Hours up to 29 and seconds up to 69 match the shape and are left to
// SetBaseDateTime.
bool HasTimePattern(const char* t)
{
    return (t[10] == 'T' || t[10] == ' ') && InRange(t[11], '0', '2') && IsDigit(t[12]) && t[13] == ':'
           && InRange(t[14], '0', '5') && IsDigit(t[15]) && t[16] == ':' && InRange(t[17], '0', '6') && IsDigit(t[18]);
}

// Where a zone may begin from position on: the first "+", "-" or "Z" (fraction digits come before it).
unsigned int FindZone(const char* text, unsigned int position, unsigned int length)
{
    // In "2024-05-06T10:20:30.123+02:00" a search from 19 passes the fraction and stops at 23.
    // Without a zone the result is length, which makes the remaining suffix empty and so kNoZone.
    for (; position < length; ++position) {
        const char c = text[position];
        if (c == 'Z' || c == '+' || c == '-')
            return position;
    }
    return length;
}

} // namespace

WNDateTimePrivate::ZoneSuffix WNDateTimePrivate::ReadZoneSuffix(const char* text, size_t length, int& offsetSeconds)
{
    // Cleared first, so the offset is 0 on every path except a well-formed signed zone.
    offsetSeconds = 0;
    if (length == 0)
        return kNoZone;
    if (text[0] == 'Z')
        return kZone;
    if (text[0] != '+' && text[0] != '-')
        return kNoZone;
    if (length < 3 || !IsDigit(text[1]) || !IsDigit(text[2]))
        return kNoZone;
    const int hours = Digits(text, 1, 2);
    int minutes = 0;
    // The minutes are optional: "+05:30" gives 30, while "+05" and the incomplete "+05:3" count as
    // whole hours. Text behind the zone is ignored.
    if (length >= 6 && text[3] == ':' && IsDigit(text[4]) && IsDigit(text[5]))
        minutes = Digits(text, 4, 2);
    else if (length >= 5 && IsDigit(text[3]) && IsDigit(text[4]))
        minutes = Digits(text, 3, 2);
    if (hours > 23 || minutes > 59)
        return kBadZone;
    // "+05:30" becomes 5 * 3600 + 30 * 60 = 19800 and "-0430" becomes -16200. Callers subtract
    // this to get from the local reading to GMT.
    offsetSeconds = (text[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    return kZone;
}

// ---- CWNBaseDateTime ----

void CWNBaseDateTime::GetDate8CharFormatGMT(CJXString& text) const
{
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm)) {
        text.Empty();
        return;
    }
    // Unlike the C library's tm, this structure holds the full year, so nothing is added to it;
    // months do count from 0 and need the 1.
    text.SafeFormat("%04u%02u%02u", static_cast<unsigned>(tm.tm_year), static_cast<unsigned>(tm.tm_mon + 1),
                    static_cast<unsigned>(tm.tm_mday));
}

void CWNBaseDateTime::GetDate16CharFormatGMT(CJXString& text) const
{
    // Eight date digits and eight time characters make up the 16. An unset date stays an empty
    // text here, while GetDateTime16CharFormatGMT writes blanks.
    GetDate8CharFormatGMT(text);
    if (text.GetLength() != 0)
        text.Append("00:00:00");
}

void CWNBaseDateTime::GetDateTime16CharFormatGMT(CJXString& text) const
{
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm)) {
        text = cszBlank16CharDate;
        return;
    }
    text.SafeFormat("%04u%02u%02u%02u:%02u:%02u", static_cast<unsigned>(tm.tm_year),
                    static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday),
                    static_cast<unsigned>(tm.tm_hour), static_cast<unsigned>(tm.tm_min),
                    static_cast<unsigned>(tm.tm_sec));
}

void CWNBaseDateTime::GetGMTDateTimeInHTTPFormat(CJXString& text) const
{
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm)) {
        text.Empty();
        return;
    }
    // The day is not padded, as in "Mon, 6 May 2024 10:20:30 GMT"; SetFromGMTQString has a second
    // pattern for exactly this.
    text.SafeFormat("%s, %d %s %d %02d:%02d:%02d GMT", gShortDayName[tm.tm_wday], tm.tm_mday,
                    gShortMonthName[tm.tm_mon], tm.tm_year, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

bool CWNBaseDateTime::SetDateFrom8CharFormat(const CJXString& text)
{
    // Unsetting first means that a refused text never leaves an earlier date behind.
    UnsetDateTime();
    if (text.GetLength() != 8)
        return false;
    const char* t = Bytes(text);
    if (!IsDigit(t[0]) || !IsDigit(t[1]) || !IsDigit(t[2]) || !IsDigit(t[3]) || !InRange(t[4], '0', '1')
        || !IsDigit(t[5]) || !InRange(t[6], '0', '3') || !IsDigit(t[7]))
        return false;
    return SetBaseDateTime(static_cast<short>(Digits(t, 0, 4)), static_cast<short>(Digits(t, 4, 2)),
                           static_cast<short>(Digits(t, 6, 2)), 0u);
}

bool CWNBaseDateTime::SetBaseDateTimeFrom16CharFormat(const CJXString& text, bool withTime)
{
    // An empty or all-blank text is a success that leaves the value unset, so true does not mean
    // that there is a date.
    UnsetDateTime();
    if (text.GetLength() == 0)
        return true;
    // Longer texts are accepted and their tail ignored, but the blank form must be exactly 16
    // characters.
    if (text.GetLength() < kBlank16Length)
        return false;
    if (IsExactly(text, cszBlank16CharDate))
        return true;
    const char* t = Bytes(text);
    if (!IsDigit(t[0]) || !IsDigit(t[1]) || !IsDigit(t[2]) || !IsDigit(t[3]) || !InRange(t[4], '0', '1')
        || !IsDigit(t[5]) || !InRange(t[6], '0', '3') || !IsDigit(t[7]) || !InRange(t[8], '0', '2')
        || !IsDigit(t[9]) || t[10] != ':' || !InRange(t[11], '0', '5') || !IsDigit(t[12]) || t[13] != ':'
        || !InRange(t[14], '0', '5') || !IsDigit(t[15]))
        return false;
    const short year = static_cast<short>(Digits(t, 0, 4));
    const short month = static_cast<short>(Digits(t, 4, 2));
    const short day = static_cast<short>(Digits(t, 6, 2));
    // The time part has been checked by now even though it is dropped, so a malformed time fails a
    // date-only read too.
    if (!withTime)
        return SetBaseDateTime(year, month, day, 0u);
    return SetBaseDateTime(year, month, day, static_cast<short>(Digits(t, 8, 2)), static_cast<short>(Digits(t, 11, 2)),
                           static_cast<short>(Digits(t, 14, 2)));
}

// ---- CWNDateTime ----

void CWNDateTime::FormatDateTimeToIso8601(CJXString& text) const
{
    JXtmStruct tm;
    const bool set = ConvertToJXTmStructGMT(tm);
    // An unset value still gives a text. Its month is written as 0 because tm_mon + 1 would name a
    // real month.
    text.SafeFormat("%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year, set ? tm.tm_mon + 1 : 0, tm.tm_mday,
                    tm.tm_hour, tm.tm_min, tm.tm_sec);
}

CJXString CWNDateTime::FormatDateTimeToIso8601() const
{
    CJXString text;
    FormatDateTimeToIso8601(text);
    return text;
}

void CWNDateTime::FormatYYMMDDHHMMSSGMTString(CJXString& text) const
{
    JXtmStruct tm;
    const bool set = ConvertToJXTmStructGMT(tm);
    // Fourteen digits without separators; the year has four of them despite the YY in the name.
    text.SafeFormat("%04d%02d%02d%02d%02d%02d", tm.tm_year, set ? tm.tm_mon + 1 : 0, tm.tm_mday, tm.tm_hour,
                    tm.tm_min, tm.tm_sec);
}

void CWNDateTime::FormatMMDDYYYYHHMMSSGMTString(CJXString& text) const
{
    JXtmStruct tm;
    const bool set = ConvertToJXTmStructGMT(tm);
    text.SafeFormat("%d/%d/%d %d:%d:%d", set ? tm.tm_mon + 1 : 0, tm.tm_mday, tm.tm_year, tm.tm_hour, tm.tm_min,
                    tm.tm_sec);
}

void CWNDateTime::FormatMMDDYYYYHHMMSSLocalString(CJXString& text, bool padded) const
{
    // The local clock reading is held in a second CWNDateTime, so the GMT breakdown of that object
    // yields local parts.
    CWNDateTime local;
    ConvertGMTDateTimeToLocal(local);
    JXtmStruct tm;
    const bool set = local.ConvertToJXTmStructGMT(tm);
    const int month = set ? tm.tm_mon + 1 : 0;
    if (padded)
        text.SafeFormat("%02d/%02d/%04d %02d:%02d:%02d", month, tm.tm_mday, tm.tm_year, tm.tm_hour, tm.tm_min,
                        tm.tm_sec);
    else
        text.SafeFormat("%d/%d/%d %d:%d:%d", month, tm.tm_mday, tm.tm_year, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

bool CWNDateTime::GetDateTimeSoapFormatGMT(CJXString& text) const
{
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm)) {
        // SetDateTimeFromSoap accepts these blanks as a success, although this method reports
        // false.
        text = cszBlankSoapFormat;
        return false;
    }
    // ReadZoneSuffix takes "-00:00" as a zone with offset 0, so the text reads back unchanged as
    // GMT.
    text.SafeFormat("%04d-%02d-%02dT%02d:%02d:%02d-00:00", tm.tm_year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                    tm.tm_min, tm.tm_sec);
    return true;
}

bool CWNDateTime::GetDateTimeSoapFormatLocal(CJXString& text) const
{
    CWNDateTime local;
    // The offset is in seconds, -17762 for the -04:56:02 below. Subtracting 30 gives -17792, and
    // the division, which cuts toward zero, followed by the multiplication gives -17760, which is
    // -04:56. Adding 30 to a negative offset would round it the wrong way.
    const int exact = ConvertGMTDateTimeToLocal(local);
    // "+hh:mm" holds no seconds, which a local mean time before the time zones has (New York's
    // -04:56:02): the clock written is GMT moved by the offset rounded to the minute, so the text names
    // its own instant. Today's zones give the same text either way.
    const int difference = (exact >= 0 ? exact + 30 : exact - 30) / 60 * 60;
    if (difference != exact && local.IsDateTimeSet()) {
        // Starts again from the GMT value, because local already contains the unrounded offset.
        local.SetBaseDateTime(*this);
        local.IncrementByUnits(static_cast<double>(difference), 1.0);
    }
    JXtmStruct tm;
    const bool set = local.ConvertToJXTmStructGMT(tm);
    // Hours and minutes of the offset, so that a zone such as +05:30 reads back to the same instant.
    const int magnitude = set ? (difference < 0 ? -difference : difference) : 0;
    // For 19800 seconds this writes +05:30: 19800 / 3600 is 5, and 19800 / 60 % 60 is 30. The sign
    // is written apart, which is why the magnitude must not be negative.
    text.SafeFormat("%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", tm.tm_year, set ? tm.tm_mon + 1 : 0, tm.tm_mday,
                    tm.tm_hour, tm.tm_min, tm.tm_sec, difference < 0 ? '-' : '+', magnitude / 3600,
                    magnitude / 60 % 60);
    return set;
}

bool CWNDateTime::SetFromGMTQString(const QString& text)
{
    // Date and time are read apart: read as one, Qt would take them as local time and refuse a
    // reading that falls into the local clock's daylight-saving gap.
    const QLocale c = QLocale::c();
    // In "Mon, 06 May 2024 10:20:30 GMT" the first four blank-separated parts are the date and the
    // fifth is the time. Everything after that is the zone, so extra text behind GMT makes the
    // comparison fail.
    const QString datePart = text.section(QLatin1Char(' '), 0, 3);
    const QString timePart = text.section(QLatin1Char(' '), 4, 4);
    const QString zonePart = text.section(QLatin1Char(' '), 5);
    QDate date = c.toDate(datePart, QStringLiteral("ddd, dd MMM yyyy"));
    // The writer above leaves the day unpadded; its own texts must read back.
    if (!date.isValid())
        date = c.toDate(datePart, QStringLiteral("ddd, d MMM yyyy"));
    const QTime time = c.toTime(timePart, QStringLiteral("HH:mm:ss"));
    // A refused text goes on as an invalid QDateTime, so SetFromGMTQDateTime alone settles what
    // happens to the value.
    if (zonePart != QLatin1String("GMT") || !date.isValid() || !time.isValid())
        return SetFromGMTQDateTime(QDateTime(), false);
    return SetFromGMTQDateTime(QDateTime(date, time, Qt::UTC), false);
}

// The reading is built in a separate object and copied only at the end, so a failure leaves the
// current value untouched. An empty or blank text returns true and leaves it untouched too; it
// does not unset it.
bool CWNDateTime::SetDateTimeFromXMLFormat_Private(const CJXString& text, bool withTime)
{
    const unsigned int length = text.GetLength();
    if (length == 0)
        return true;
    const char* t = Bytes(text);
    CWNDateTime result;
    if (withTime) {
        if (length < kBlankSoapLength)
            return false;
        if (IsExactly(text, cszBlankSoapFormat))
            return true;
        if (!HasDatePattern(t) || !HasTimePattern(t))
            return false;
        if (!result.SetBaseDateTime(static_cast<short>(Digits(t, 0, 4)), static_cast<short>(Digits(t, 5, 2)),
                                    static_cast<short>(Digits(t, 8, 2)), static_cast<short>(Digits(t, 11, 2)),
                                    static_cast<short>(Digits(t, 14, 2)), static_cast<short>(Digits(t, 17, 2))))
            return false;
        // Without a zone the reading is taken as GMT. With "+02:00" the offset is 7200, and
        // 10:20:30 is stored as 08:20:30.
        const unsigned int zoneAt = FindZone(t, kBlankSoapLength, length);
        int offset = 0;
        const WNDateTimePrivate::ZoneSuffix zone = WNDateTimePrivate::ReadZoneSuffix(t + zoneAt, length - zoneAt, offset);
        if (zone == WNDateTimePrivate::kBadZone)
            return false;
        // The offset turns the reading back into GMT.
        if (zone == WNDateTimePrivate::kZone)
            result.IncrementBySeconds(-offset);
    } else {
        // A date-only read looks at the first ten characters; a time or zone behind them is
        // neither checked nor applied.
        if (length < 10)
            return false;
        if (IsExactly(text, cszBlankSoapFormat))
            return true;
        if (!HasDatePattern(t))
            return false;
        if (!result.SetBaseDateTime(static_cast<short>(Digits(t, 0, 4)), static_cast<short>(Digits(t, 5, 2)),
                                    static_cast<short>(Digits(t, 8, 2)), 0u))
            return false;
    }
    SetBaseDateTime(result);
    return true;
}

bool CWNDateTime::SetDateTimeFromSoap(const CJXString& text) { return SetDateTimeFromXMLFormat_Private(text, true); }

CWNDateTime CWNDateTime::CreateFromIso8601(const CJXString& text)
{
    CWNDateTime value;
    // The result can be ignored: after a failure the value is still as constructed, and the year
    // check below covers it. That check sees the GMT year, so "1753-01-01T00:00:00+02:00" falls
    // into 1752 and is unset.
    value.SetDateTimeFromSoap(text);
    const short year = value.GetBaseYearGMT();
    if (year < kOldestIso8601Year || year > kNewestIso8601Year)
        value.UnsetDateTime();
    return value;
}

bool CWNDateTime::IsStringIso8601DateTimeFormat(const CJXString& text)
{
    CWNDateTime value;
    // Read as a date only, so the time part does not influence the answer. Empty and blank texts
    // pass the reader with the value as constructed, which leaves the decision to the year range.
    if (!value.SetDateTimeFromXMLFormat_Private(text, false))
        return false;
    const short year = value.GetBaseYearGMT();
    return year >= kOldestIso8601Year && year <= kNewestIso8601Year;
}

// ---- CWNDate ----

void CWNDate::FormatDateToIso8601(CJXString& text) const
{
    const short month = GetBaseMonthGMT();
    const short day = GetBaseDayGMT();
    // Month or day 0 marks a date that is not set. The caller's text is then left as it was, not
    // emptied.
    if (month == 0 || day == 0)
        return;
    text.SafeFormat("%04d-%02d-%02dT00:00:00Z", GetBaseYearGMT(), month, day);
}

void CWNDate::FormatDateOnlyToIso8601(CJXString& text) const
{
    const short month = GetBaseMonthGMT();
    const short day = GetBaseDayGMT();
    if (month == 0 || day == 0)
        return;
    text.SafeFormat("%04d-%02d-%02d", GetBaseYearGMT(), month, day);
}

CJXString CWNDate::FormatDateOnlyToIso8601() const
{
    CJXString text;
    FormatDateOnlyToIso8601(text);
    return text;
}

bool CWNDate::GetDateSoapFormat(CJXString& text) const
{
    const short year = GetBaseYearGMT();
    const short month = GetBaseMonthGMT();
    const short day = GetBaseDayGMT();
    // Year 0 is refused here as well, and the false result tells the caller that the text was not
    // written.
    if (year == 0 || month == 0 || day == 0)
        return false;
    text.SafeFormat("%04d-%02d-%02d", year, month, day);
    return true;
}

bool CWNDate::SetDateSoapFormat(const CJXString& text)
{
    const unsigned int length = text.GetLength();
    const char* t = Bytes(text);
    if (length < 10) {
        UnsetDateTime();
        return false;
    }
    // More lenient than the date-time reader: the separators are not checked, and a part ends at
    // its first non-digit.
    const short year = static_cast<short>(LeadingDigits(t, 0, 4));
    const short month = static_cast<short>(LeadingDigits(t, 5, 2));
    const short day = static_cast<short>(LeadingDigits(t, 8, 2));
    if (!SetDate(year, month, day))
        return false;
    // The date is the GMT date of the instant the text names: its time of day less its zone's offset.
    const unsigned int timeAt = 11;
    // The search starts behind the date, since its hyphens would otherwise be taken for a zone
    // sign. For a text of ten characters the loop does not run and the suffix is empty.
    const unsigned int zoneAt = FindZone(t, timeAt, length);
    int offset = 0;
    // With no zone, a bad zone or offset 0, the date stays as written. A bad zone is therefore no
    // failure here, while SetDateTimeFromXMLFormat_Private refuses it.
    if (WNDateTimePrivate::ReadZoneSuffix(t + zoneAt, length - zoneAt, offset) != WNDateTimePrivate::kZone
        || offset == 0)
        return true;
    const short hour = static_cast<short>(length >= 13 ? LeadingDigits(t, 11, 2) : 0);
    // Minutes count only if they lie wholly before the zone. In "2024-05-06T01+02:00" the zone is
    // at 13, and position 14 would give the 02 of the offset.
    const short minute = static_cast<short>(zoneAt >= 16 ? LeadingDigits(t, 14, 2) : 0);
    const short second = static_cast<short>(zoneAt >= 19 ? LeadingDigits(t, 17, 2) : 0);
    CWNDateTime instant(year, month, day, hour, minute, second);
    // If the time of day cannot be used, the date set above remains and the read still succeeds.
    if (!instant.IsDateTimeSet())
        return true;
    // "2024-05-06T01:00:00+02:00" is 23:00 GMT on the day before, so the stored date becomes 5
    // May.
    instant.IncrementBySeconds(-offset);
    // An instant moved out of the calendar has no date: that fails and unsets.
    return SetDate(instant.GetBaseYearGMT(), instant.GetBaseMonthGMT(), instant.GetBaseDayGMT());
}

bool CWNDate::IsStringIso8601DateFormat(const CJXString& text)
{
    // The length must be exact, so a date followed by a time is refused. Only form and ranges are
    // tested, not the length of the month: "2023-02-31" passes.
    if (text.GetLength() != 10)
        return false;
    const char* t = Bytes(text);
    if (t[4] != '-' || t[7] != '-')
        return false;
    for (unsigned int i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!IsDigit(t[i]))
            return false;
    }
    const int year = Digits(t, 0, 4);
    const int month = Digits(t, 5, 2);
    const int day = Digits(t, 8, 2);
    return year >= kOldestIso8601Year && year <= kNewestIso8601Year && month >= 1 && month <= 12 && day >= 1
           && day <= 31;
}
