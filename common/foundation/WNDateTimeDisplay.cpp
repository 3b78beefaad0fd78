/*
 * Turns date-time values into text for people, and month-year text back into values. One route
 * breaks a value into its fields, builds a strftime pattern from flags and the process-wide
 * settings, and lets the C library write it. The other takes a pattern from a QLocale, rewrites
 * its seconds, year and zone fields, and lets Qt write it. Both routes print the GMT parts of the
 * value they are handed, so the local and offset forms first make a shifted copy and send that
 * down the same route. On both routes a value that cannot be broken into parts gives an empty
 * text.
 */
#include "CJXString.h"
#include "WNDate.h"
#include "WNDateTime.h"
#include "WNDateTimePrivate.h"
#include "WNDateTimeValue.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// Indexed directly by tm_wday, so Sunday has to stay first. GetWeekdayStr counts from Monday and
// keeps tables of its own for that reason.
const char* const gShortDayName[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const gShortMonthName[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const gLongMonthName[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

// Process-wide date settings: set at start-up, read without a lock afterwards.
CJXString gLinuxShortDateFormatStr("%m/%d/%Y");
CJXString gLinuxLongDateFormatStr("%a %b %d %Y");
// Zero-based ranks of the three fields within the short-date format, not character offsets. These
// defaults match "%m/%d/%Y" above, so a change to one default needs a change to the other.
int gLinuxMonthLocation = 0;
int gLinuxDayLocation = 1;
int gLinuxYearLocation = 2;
short gLinuxTwoDigitDateEndRange = 2029;
bool gLinuxDateMonthBeforeDay = true;
bool gLinuxTime24HourFormat = false;

namespace {

// Counts bytes, including the terminating zero, so the longest text strftime can deliver here is
// 79 bytes.
constexpr size_t kStrftimeBufferSize = 80;

// Changes only the character type and converts no encoding. The callers read the bytes as a
// zero-terminated strftime pattern or as UTF-8 with an explicit length.
const char* Bytes(const CJXString& text) { return reinterpret_cast<const char*>(text.GetBufferPtr()); }

// Formats with strftime; an empty result or one that does not fit leaves the text empty.
void FormatWithStrftime(CJXString& text, const std::string& format, const JXtmStruct& jx)
{
    // Cleared before anything can fail, so the early return below never leaves a previous text
    // behind.
    text.Empty();
    struct tm parts;
    // Zeroing covers the members not assigned below, among them tm_isdst and the C library's own
    // extra zone members, which strftime may read.
    std::memset(&parts, 0, sizeof(parts));
    parts.tm_sec = jx.tm_sec;
    parts.tm_min = jx.tm_min;
    parts.tm_hour = jx.tm_hour;
    parts.tm_mday = jx.tm_mday;
    parts.tm_mon = jx.tm_mon;
    // The C library counts years from 1900 while JXtmStruct holds the full year: 2024 becomes 124,
    // and year 1 becomes -1899.
    parts.tm_year = jx.tm_year - 1900;
    parts.tm_wday = jx.tm_wday;
    // The GMT conversion numbers days of the year from 1, strftime from 0, so 1 January goes from
    // 1 to 0. The test keeps a 0 from turning into -1.
    parts.tm_yday = jx.tm_yday > 0 ? jx.tm_yday - 1 : 0;
    char buffer[kStrftimeBufferSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const size_t length = std::strftime(buffer, sizeof(buffer), format.c_str(), &parts);
#pragma GCC diagnostic pop
    // Zero means either that the output was empty or that it did not fit. In the second case the
    // buffer's content is undefined, so it must not be copied.
    if (length == 0)
        return;
    // strftime writes month and day names in the character set of the C locale, hence the local
    // 8-bit conversion rather than UTF-8.
    text.InitializeFromLocal8Bit(buffer, static_cast<unsigned int>(length));
}

bool IsQtSeparator(QChar c)
{
    // In ASCII everything but letters and digits counts, including the blank and the apostrophe.
    // Callers therefore need the quoted mask as well, or they would take the quote marks of a
    // literal for separators.
    if (c.unicode() < 128)
        return !((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                 || (c >= QLatin1Char('0') && c <= QLatin1Char('9')));
    // Outside ASCII the Unicode class decides: a narrow no-break space is a separator, while an
    // ideograph used as a date label is a letter and stays in place.
    return !c.isLetterOrNumber();
}

bool IsAsciiLetterOrDigit(QChar c)
{
    // False for every character outside ASCII, even for letters.
    return c.unicode() < 128 && !IsQtSeparator(c);
}

constexpr QChar kQuote = QLatin1Char('\'');

// For each character of a Qt pattern, whether it is part of quoted literal text (the apostrophes
// included), so that letters inside quotes are never taken for fields.
std::vector<bool> QuotedCharacters(const QString& format)
{
    std::vector<bool> quoted(static_cast<size_t>(format.size()), false);
    bool inside = false;
    for (int i = 0; i < format.size(); ++i) {
        if (format.at(i) == kQuote) {
            quoted[static_cast<size_t>(i)] = true;
            // A doubled apostrophe flips the state twice, so the literal continues after it: in
            // 'o''clock' all ten characters are marked. If a quote is never closed, the rest of
            // the pattern counts as quoted.
            inside = !inside;
        } else {
            quoted[static_cast<size_t>(i)] = inside;
        }
    }
    // The mask matches the pattern by index, so it holds only until that pattern is edited. The
    // adjusters below finish all their lookups before they insert or remove.
    return quoted;
}

// The first (or last) position of a field letter outside quotes; -1 when there is none.
int FindField(const QString& format, const std::vector<bool>& quoted, QChar letter, bool last = false)
{
    int found = -1;
    for (int i = 0; i < format.size(); ++i) {
        // The comparison is case-sensitive, which keeps minutes ("m") apart from months ("M") in a
        // combined date and time pattern.
        if (format.at(i) == letter && !quoted[static_cast<size_t>(i)]) {
            found = i;
            if (!last)
                break;
        }
    }
    return found;
}

// The end (one past) of the run of the same field letter that starts at position.
int EndOfRun(const QString& format, int position)
{
    // Needs a valid index, so callers test the result of FindField for -1 first. The run cannot
    // reach into a literal, because the opening apostrophe differs from the field letter and ends
    // it.
    int end = position;
    while (end < format.size() && format.at(end) == format.at(position))
        ++end;
    return end;
}

// The first separator of the run of separators that ends just before position; quoted text is no
// separator, so a literal is never cut.
int StartOfSeparatorsBefore(const QString& format, const std::vector<bool>& quoted, int position)
{
    // Walks left only. In "h:mm:ss" with position 5, the first "s", it steps over the colon and
    // stops at 4; with no separator in front it returns position unchanged.
    int start = position;
    while (start > 0 && !quoted[static_cast<size_t>(start - 1)] && IsQtSeparator(format.at(start - 1)))
        --start;
    return start;
}

// The end (one past) of a quoted literal that follows position after blanks; position when none does.
int EndOfQuotedLiteralAfter(const QString& format, int position)
{
    int i = position;
    while (i < format.size() && format.at(i) == QLatin1Char(' '))
        ++i;
    if (i >= format.size() || format.at(i) != kQuote)
        return position;
    for (int j = i + 1; j < format.size(); ++j) {
        if (format.at(j) != kQuote)
            continue;
        // Two apostrophes in a row stand for one apostrophe within the literal, so they do not
        // close it and the second is skipped too.
        if (j + 1 < format.size() && format.at(j + 1) == kQuote) {
            ++j;
            continue;
        }
        return j + 1;
    }
    // Reached when the literal is never closed. Returning position makes the caller cut nothing
    // extra.
    return position;
}

// Every zone field ("t") outside quotes written as the given name, quoted; no name: the zone field is
// removed as RemoveTimeZoneFromQtTimeFormat removes it.
QString WithZoneName(QString format, const QString& zone)
{
    // Without a name the field goes together with the separators before it, so no trailing blank
    // remains.
    if (zone.isEmpty()) {
        CWNBaseDateTime::RemoveTimeZoneFromQtTimeFormat(format);
        return format;
    }
    QString quotedZone = zone;
    // Apostrophes in the name are doubled before the outer quotes are added. In the other order
    // the outer quotes would be doubled as well and would no longer enclose the name.
    quotedZone.replace(kQuote, QStringLiteral("''"));
    quotedZone = kQuote + quotedZone + kQuote;
    const std::vector<bool> quoted = QuotedCharacters(format);
    // Built as a separate string so that the mask stays aligned with format, and so that a "t"
    // within an inserted name is not taken for another zone field.
    QString result;
    for (int i = 0; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('t') && !quoted[static_cast<size_t>(i)])
            result += quotedZone;
        else
            result += format.at(i);
    }
    return result;
}

void SetFromQString(CJXString& text, const QString& value)
{
    // The named array keeps the bytes alive during the call below, and its size is the length in
    // bytes, which exceeds the number of characters for non-ASCII text.
    const QByteArray utf8 = value.toUtf8();
    text.InitializeFromUTF8(utf8.constData(), static_cast<unsigned int>(utf8.size()));
}

} // namespace

// ---- settings ----

bool CWNBaseDateTime::SetLinuxShortDateFormatStr(const CJXString& format)
{
    // The pattern is stored before it is examined. A return of false therefore means that the
    // three positions kept their former values, not that the former pattern is still in use.
    gLinuxShortDateFormatStr = format;
    const char* text = Bytes(format);
    if (format.GetLength() == 0)
        return false;
    int positions[3] = {-1, -1, -1}; // month, day, year
    int found = 0;
    int percentCount = 0;
    // Counts every percent sign separately because the scan below stops after three fields. The
    // count is what rejects a pattern with a fourth, such as "%m/%d/%Y %H".
    for (const char* p = text; *p; ++p) {
        if (*p == '%')
            ++percentCount;
    }
    for (const char* p = std::strchr(text, '%'); p; p = std::strchr(p + 1, '%')) {
        if (found == 3)
            break;
        int kind = -1;
        switch (p[1]) {
        case 'd':
            kind = kDayCandidatePos;
            break;
        case 'm':
        case 'b':
        case 'B':
            kind = kMonthCandidatePos;
            break;
        case 'y':
        case 'Y':
            kind = kYearCandidatePos;
            break;
        default:
            break;
        }
        // An unknown letter, a percent sign at the very end, "%%", or a second field of the same
        // kind ends the scan with fewer than three found, which makes the check below fail.
        // "%m/%b/%Y" fails this way, as both "m" and "b" are months.
        if (kind < 0 || positions[kind] >= 0)
            break;
        // Stores the rank of the field: "%d.%m.%Y" gives day 0, month 1 and year 2.
        positions[kind] = found++;
        if (p[1] == '\0')
            break;
    }
    if (percentCount != 3 || found != 3)
        return false;
    // The globals are written only after the whole pattern has passed, so they always hold three
    // different ranks from 0 to 2.
    gLinuxMonthLocation = positions[kMonthCandidatePos];
    gLinuxDayLocation = positions[kDayCandidatePos];
    gLinuxYearLocation = positions[kYearCandidatePos];
    return true;
}

// Returns the global itself by reference, so a later set changes what the caller sees. Take a copy
// to keep the present format.
const CJXString& CWNBaseDateTime::GetLinuxShortDateFormatStr() { return gLinuxShortDateFormatStr; }
void CWNBaseDateTime::SetLinuxLongDateFormatStr(const CJXString& format) { gLinuxLongDateFormatStr = format; }
const CJXString& CWNBaseDateTime::GetLinuxLongDateFormatStr() { return gLinuxLongDateFormatStr; }
void CWNBaseDateTime::SetLinuxTwoDigitDateEndRange(short year) { gLinuxTwoDigitDateEndRange = year; }
short CWNBaseDateTime::GetLinuxTwoDigitDateEndRange() { return gLinuxTwoDigitDateEndRange; }
// Independent of the field positions: SetLinuxShortDateFormatStr does not touch this flag, so code
// that changes the order of the fields has to set both.
void CWNBaseDateTime::SetLinuxDateMonthBeforeDay(bool monthBeforeDay) { gLinuxDateMonthBeforeDay = monthBeforeDay; }
bool CWNBaseDateTime::GetLinuxDateMonthBeforeDay() { return gLinuxDateMonthBeforeDay; }
void CWNBaseDateTime::SetLinuxTime24HourFormat(bool hour24) { gLinuxTime24HourFormat = hour24; }
bool CWNBaseDateTime::GetLinuxTime24HourFormat() { return gLinuxTime24HourFormat; }
bool CWNBaseDateTime::SetLinuxDateFormatStrsFromCurrentLocale() { return false; }

// ---- strftime forms ----

void CWNBaseDateTime::GetInternationalDateGMT(CJXString& text, bool date, bool time, bool longForm, bool seconds,
                                              bool hour24, bool currentLocale) const
{
    text.Empty();
    JXtmStruct tm;
    // Taking the parts first means that a failed conversion returns with the text already empty.
    if (!ConvertToJXTmStructGMT(tm))
        return;
    std::string format;
    if (date) {
        // The long form is tested first, so it uses the process-wide long pattern even when
        // currentLocale is set. The locale's own "%x" serves short dates only.
        if (longForm)
            format = Bytes(gLinuxLongDateFormatStr);
        else if (currentLocale)
            format = "%x";
        else
            format = Bytes(gLinuxShortDateFormatStr);
    }
    if (time) {
        if (date)
            format += ' ';
        // The locale's "%X" decides by itself about seconds and the 12 or 24 hour clock, so
        // neither flag is consulted on this path.
        if (currentLocale) {
            format += "%X";
        } else if (hour24) {
            format += "%H:%M";
            if (seconds)
                format += ":%S";
        } else {
            // With hour24 false the process-wide setting decides, so the flag can force the
            // 24-hour clock but not the 12-hour one. 13:05 is written "13:05" with the setting on
            // and "01:05" plus the day-period mark with it off.
            format += gLinuxTime24HourFormat ? "%H:%M" : "%I:%M";
            if (seconds)
                format += ":%S";
            if (!gLinuxTime24HourFormat)
                format += " %p";
        }
    }
    // Happens when neither date nor time was asked for, or when a date alone meets an empty stored
    // pattern.
    if (format.empty())
        return;
    FormatWithStrftime(text, format, tm);
}

// This wrapper and those after it only fix the flags, in the order date, time, longForm, seconds,
// hour24, currentLocale. The arguments are all bool, so the compiler will not notice two of them
// swapped.
void CWNDateTime::GetShortDateGMT(CJXString& text) const
{
    GetInternationalDateGMT(text, true, false, false, false, false, false);
}
void CWNDateTime::GetLongDateGMT(CJXString& text) const
{
    GetInternationalDateGMT(text, true, false, true, false, false, false);
}
void CWNDateTime::GetShortTimeGMT(CJXString& text, bool seconds, bool hour24) const
{
    GetInternationalDateGMT(text, false, true, false, seconds, hour24, false);
}
void CWNDateTime::GetShortDateTimeGMT(CJXString& text, bool seconds, bool hour24) const
{
    GetInternationalDateGMT(text, true, true, false, seconds, hour24, false);
}
void CWNDateTime::GetLongDateTimeGMT(CJXString& text, bool seconds, bool hour24) const
{
    GetInternationalDateGMT(text, true, true, true, seconds, hour24, false);
}
void CWNDateTime::GetShortDateGMTForCurrentLocale(CJXString& text) const
{
    GetInternationalDateGMT(text, true, false, false, false, false, true);
}
void CWNDateTime::GetShortTimeGMTForCurrentLocale(CJXString& text) const
{
    GetInternationalDateGMT(text, false, true, false, false, false, true);
}
void CWNDateTime::GetShortDateTimeGMTForCurrentLocale(CJXString& text) const
{
    GetInternationalDateGMT(text, true, true, false, false, false, true);
}

void CWNDate::GetShortDate(CJXString& text) const { GetInternationalDateGMT(text, true, false, false, false, false, false); }
void CWNDate::GetLongDate(CJXString& text) const { GetInternationalDateGMT(text, true, false, true, false, false, false); }
void CWNDate::GetShortDateForCurrentLocale(CJXString& text) const
{
    GetInternationalDateGMT(text, true, false, false, false, false, true);
}

void CWNDateTime::GetInternationalDateLocal(CJXString& text, bool date, bool time, bool longForm, bool seconds,
                                            bool hour24, bool currentLocale) const
{
    // The shift goes into a separate object whose "GMT" parts then read as local time. That is why
    // the GMT writer can print it unchanged, and why this value is not altered.
    CWNDateTime local;
    ConvertGMTDateTimeToLocal(local);
    local.GetInternationalDateGMT(text, date, time, longForm, seconds, hour24, currentLocale);
}

void CWNDateTime::GetShortDateLocal(CJXString& text) const
{
    GetInternationalDateLocal(text, true, false, false, false, false, false);
}
void CWNDateTime::GetLongDateLocal(CJXString& text) const
{
    GetInternationalDateLocal(text, true, false, true, false, false, false);
}
void CWNDateTime::GetShortTimeLocal(CJXString& text, bool seconds, bool hour24) const
{
    GetInternationalDateLocal(text, false, true, false, seconds, hour24, false);
}
void CWNDateTime::GetShortDateTimeLocal(CJXString& text, bool seconds, bool hour24) const
{
    GetInternationalDateLocal(text, true, true, false, seconds, hour24, false);
}
void CWNDateTime::GetLongDateTimeLocal(CJXString& text, bool seconds, bool hour24) const
{
    GetInternationalDateLocal(text, true, true, true, seconds, hour24, false);
}
void CWNDateTime::GetShortDateLocalForCurrentLocale(CJXString& text) const
{
    GetInternationalDateLocal(text, true, false, false, false, false, true);
}
void CWNDateTime::GetShortTimeLocalForCurrentLocale(CJXString& text) const
{
    GetInternationalDateLocal(text, false, true, false, false, false, true);
}
void CWNDateTime::GetShortDateTimeLocalForCurrentLocale(CJXString& text, bool seconds) const
{
    GetInternationalDateLocal(text, true, true, false, seconds, false, true);
}

void CWNDateTime::GetInternationalDateWithOffset(CJXString& text, int offsetSeconds, bool date, bool time,
                                                 bool longForm, bool seconds, bool hour24, bool currentLocale) const
{
    // Works on a copy, as the method is const. The shift comes before the split into parts so that
    // it carries into the date: 23:30 moved by 3600 seconds prints as 00:30 on the next day.
    CWNDateTime moved(*this);
    if (moved.IsDateTimeSet())
        moved.IncrementBySeconds(offsetSeconds);
    moved.GetInternationalDateGMT(text, date, time, longForm, seconds, hour24, currentLocale);
}

void CWNDateTime::GetShortDateWithOffset(CJXString& text, int offsetSeconds) const
{
    GetInternationalDateWithOffset(text, offsetSeconds, true, false, false, false, false, false);
}
void CWNDateTime::GetLongDateWithOffset(CJXString& text, int offsetSeconds) const
{
    GetInternationalDateWithOffset(text, offsetSeconds, true, false, true, false, false, false);
}
void CWNDateTime::GetShortTimeWithOffset(CJXString& text, int offsetSeconds, bool seconds, bool hour24) const
{
    GetInternationalDateWithOffset(text, offsetSeconds, false, true, false, seconds, hour24, false);
}
void CWNDateTime::GetShortDateTimeWithOffset(CJXString& text, int offsetSeconds, bool seconds, bool hour24) const
{
    GetInternationalDateWithOffset(text, offsetSeconds, true, true, false, seconds, hour24, false);
}
void CWNDateTime::GetLongDateTimeWithOffset(CJXString& text, int offsetSeconds, bool seconds, bool hour24) const
{
    GetInternationalDateWithOffset(text, offsetSeconds, true, true, true, seconds, hour24, false);
}
void CWNDateTime::GetShortDateTimeWithOffsetForCurrentLocale(CJXString& text, int offsetSeconds) const
{
    GetInternationalDateWithOffset(text, offsetSeconds, true, true, false, false, false, true);
}

// ---- Qt locale forms ----

namespace {

// The Qt locale form of a value's own (GMT) parts. A zone field names zone, or "UTC" when none is
// given: the local and offset writers pass the zone their parts are in.
void FormatInLocale(const CWNBaseDateTime& value, CJXString& text, bool date, bool time, bool longForm,
                    bool seconds, const QLocale& locale, const QString* zone)
{
    text.Empty();
    JXtmStruct tm;
    // A request for neither date nor time is answered with an empty text, like a value that has no
    // parts.
    if (!value.ConvertToJXTmStructGMT(tm) || (!date && !time))
        return;
    const QLocale::FormatType type = longForm ? QLocale::LongFormat : QLocale::ShortFormat;
    // QDate numbers months from 1 and tm_mon from 0, hence the added 1. The year is already the
    // full year and needs no shift.
    const QDate qdate(tm.tm_year, tm.tm_mon + 1, tm.tm_mday);
    const QTime qtime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
    QString result;
    if (date && time) {
        QString format = locale.dateTimeFormat(type);
        // A locale's pattern may or may not contain seconds, so the flag has to be enforced in
        // both directions.
        if (seconds)
            CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat(format);
        else
            CWNBaseDateTime::RemoveSecondsFromQtTimeFormat(format);
        CWNBaseDateTime::EnsureFullYearForQtDateFormat(format);
        // A null zone leaves the field for Qt, which writes UTC because the value below is marked
        // as UTC. A given but empty name removes the field instead, so the two cases are not
        // interchangeable.
        if (zone)
            format = WithZoneName(format, *zone);
        // The UTC mark keeps Qt from moving the hours. A value that was already shifted to local
        // time also passes here, and its correct label comes from the zone name put into the
        // pattern above.
        result = locale.toString(QDateTime(qdate, qtime, Qt::UTC), format);
    } else if (date) {
        // A date-only pattern gets just the year widened; the seconds and zone adjustments belong
        // to the branches that print a time.
        QString format = locale.dateFormat(type);
        CWNBaseDateTime::EnsureFullYearForQtDateFormat(format);
        result = locale.toString(qdate, format);
    } else {
        QString format = locale.timeFormat(type);
        if (seconds)
            CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat(format);
        else
            CWNBaseDateTime::RemoveSecondsFromQtTimeFormat(format);
        // A time alone carries no zone for Qt; its name is written as literal text.
        result = locale.toString(qtime, WithZoneName(format, zone ? *zone : QStringLiteral("UTC")));
    }
    SetFromQString(text, result);
}

} // namespace

void CWNBaseDateTime::GetInternationalDateGMTInLocale(CJXString& text, bool date, bool time, bool longForm,
                                                      bool seconds, const QLocale& locale) const
{
    FormatInLocale(*this, text, date, time, longForm, seconds, locale, nullptr);
}

void CWNBaseDateTime::GetShortDateInLocale(CJXString& text, const QLocale& locale) const
{
    GetInternationalDateGMTInLocale(text, true, false, false, false, locale);
}
void CWNBaseDateTime::GetLongDateInLocale(CJXString& text, const QLocale& locale) const
{
    GetInternationalDateGMTInLocale(text, true, false, true, false, locale);
}
void CWNDateTime::GetShortDateTimeGMTInLocale(CJXString& text, const QLocale& locale, bool seconds) const
{
    GetInternationalDateGMTInLocale(text, true, true, false, seconds, locale);
}
void CWNDateTime::GetShortTimeGMTInLocale(CJXString& text, const QLocale& locale, bool seconds) const
{
    GetInternationalDateGMTInLocale(text, false, true, false, seconds, locale);
}

void CWNDateTime::GetInternationalDateLocalInLocale(CJXString& text, bool date, bool time, bool longForm,
                                                    bool seconds, const QLocale& locale) const
{
    // A local reading is labelled with the local zone's own name (EST, IST, ...), never as UTC.
    CWNDateTime local;
    std::string abbreviation;
    QString zone;
    // Fetches the shifted time and its zone abbreviation in one call, so the label belongs to this
    // very moment, for example summer or winter time.
    WNDateTimePrivate::LocalReadingOf(*this, local, &abbreviation);
    if (local.IsDateTimeSet())
        zone = QString::fromLocal8Bit(abbreviation.c_str());
    // Passes the address of zone even when it is empty. A reading without an abbreviation then
    // loses its zone field, where a null pointer would have labelled local hours as UTC.
    FormatInLocale(local, text, date, time, longForm, seconds, locale, &zone);
}

void CWNDateTime::GetShortDateTimeLocalInLocale(CJXString& text, const QLocale& locale, bool seconds) const
{
    GetInternationalDateLocalInLocale(text, true, true, false, seconds, locale);
}
void CWNDateTime::GetShortDateLocalInLocale(CJXString& text, const QLocale& locale) const
{
    GetInternationalDateLocalInLocale(text, true, false, false, false, locale);
}
void CWNDateTime::GetShortTimeLocalInLocale(CJXString& text, const QLocale& locale, bool seconds) const
{
    GetInternationalDateLocalInLocale(text, false, true, false, seconds, locale);
}
void CWNDateTime::GetLongDateLocalInLocale(CJXString& text, const QLocale& locale) const
{
    GetInternationalDateLocalInLocale(text, true, false, true, false, locale);
}
void CWNDateTime::GetLongDateTimeLocalInLocale(CJXString& text, const QLocale& locale, bool seconds) const
{
    GetInternationalDateLocalInLocale(text, true, true, true, seconds, locale);
}

void CWNDateTime::GetInternationalDateWithOffsetInLocale(CJXString& text, int offsetSeconds, bool date, bool time,
                                                         bool longForm, bool seconds, const QLocale& locale) const
{
    // The same offset moves the copy and names the zone, so clock and label agree: 19800 seconds
    // turn 10:00 GMT into 15:30 with the label UTC+05:30. The date used for the label does not
    // matter, since a fixed offset is the same on every day.
    CWNDateTime moved(*this);
    if (moved.IsDateTimeSet())
        moved.IncrementBySeconds(offsetSeconds);
    // A moved reading is labelled with its offset from UTC, as Qt names a fixed offset.
    const QString zone = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, offsetSeconds).timeZoneAbbreviation();
    FormatInLocale(moved, text, date, time, longForm, seconds, locale, &zone);
}

void CWNDateTime::GetShortDateTimeWithOffsetInLocale(CJXString& text, const QLocale& locale, int offsetSeconds,
                                                     bool seconds) const
{
    GetInternationalDateWithOffsetInLocale(text, offsetSeconds, true, true, false, seconds, locale);
}

// ---- Qt format adjusters ----

void CWNBaseDateTime::RemoveSecondsFromQtTimeFormat(QString& format)
{
    const std::vector<bool> quoted = QuotedCharacters(format);
    const int first = FindField(format, quoted, QLatin1Char('s'));
    if (first < 0)
        return;
    int end = EndOfRun(format, first);
    // The separators in front go with the field, or "h:mm:ss AP" would keep a stray colon. Here
    // first is 5, end 7 and start 4, which leaves "h:mm AP".
    const int start = StartOfSeparatorsBefore(format, quoted, first);
    // A pattern that labels its minutes with a literal ("mm 'min' ss 's'") labels its seconds too:
    // that label goes with them.
    if (start > 0 && format.at(start - 1) == kQuote)
        end = EndOfQuotedLiteralAfter(format, end);
    // For "mm 'min' ss 's'" start is 8 and end has moved from 11 to 15, which leaves "mm 'min'".
    format.remove(start, end - start);
}

void CWNBaseDateTime::AddSecondsIfNecessaryToQtTimeFormat(QString& format)
{
    const std::vector<bool> quoted = QuotedCharacters(format);
    // A pattern that already shows seconds is left as it is, so a repeated call adds nothing.
    if (FindField(format, quoted, QLatin1Char('s')) >= 0)
        return;
    const int last = FindField(format, quoted, QLatin1Char('m'), true);
    if (last < 0)
        return;
    // Goes back to the start of the minutes because the separator to copy stands before them,
    // while the seconds are inserted after their last letter.
    int first = last;
    while (first > 0 && format.at(first - 1) == QLatin1Char('m'))
        --first;
    // The fallback when the minutes open the pattern or follow a letter, digit or literal:
    // "HH'h'mm" becomes "HH'h'mm:ss".
    QChar separator = QLatin1Char(':');
    if (first > 0) {
        const QChar before = format.at(first - 1);
        // A separator outside ASCII is taken as it is, like an ASCII one; a quote is no separator.
        if (!quoted[static_cast<size_t>(first - 1)] && !IsAsciiLetterOrDigit(before) && IsQtSeparator(before))
            separator = before;
    }
    // Inserted right after the minutes rather than at the end, so a day-period mark stays last:
    // "h:mm AP" becomes "h:mm:ss AP", and "HH.mm" becomes "HH.mm.ss".
    format.insert(last + 1, QString(separator) + QStringLiteral("ss"));
}

bool CWNBaseDateTime::EnsureFullYearForQtDateFormat(QString& format)
{
    const int first = FindField(format, QuotedCharacters(format), QLatin1Char('y'));
    if (first < 0)
        return false;
    // The run of "y" is brought to four letters, so "M/d/yy" becomes "M/d/yyyy". Runs of three or
    // more stay untouched, and the result is true only when the pattern was changed.
    const int length = EndOfRun(format, first) - first;
    if (length == 1) {
        format.insert(first, QStringLiteral("yyy"));
        return true;
    }
    if (length == 2) {
        format.insert(first, QStringLiteral("yy"));
        return true;
    }
    return false;
}

void CWNBaseDateTime::RemoveTimeZoneFromQtTimeFormat(QString& format)
{
    const std::vector<bool> quoted = QuotedCharacters(format);
    const int position = FindField(format, quoted, QLatin1Char('t'));
    if (position < 0)
        return;
    // The separators before the zone are cut with it: "h:mm:ss AP t" becomes "h:mm:ss AP". The
    // added 1 in the next line takes in the "t" itself.
    const int start = StartOfSeparatorsBefore(format, quoted, position);
    format.remove(start, position - start + 1);
}

// ---- month and year, names, elapsed time ----

void CWNBaseDateTime::GetInternationalMonthYearGMT(CJXString& text) const
{
    text.Empty();
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm))
        return;
    // SetFromInternationalMonthYearGMT parses with this same pattern, so the two have to change
    // together. The month name follows the C locale, and a text reads back only under a locale
    // with the same names.
    FormatWithStrftime(text, "%B %Y", tm);
}

void CWNBaseDateTime::GetInternationalMonthYearGMTInLocale(CJXString& text, const QLocale& locale) const
{
    text.Empty();
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm))
        return;
    // QDate needs a complete date, so the day is passed although the pattern does not show it.
    // SetFromMonthYearInLocale reads the same "MMMM yyyy" and has to stay in step.
    SetFromQString(text, locale.toString(QDate(tm.tm_year, tm.tm_mon + 1, tm.tm_mday), QStringLiteral("MMMM yyyy")));
}

bool CWNBaseDateTime::SetFromInternationalMonthYearGMT(const CJXString& text)
{
    struct tm parts;
    std::memset(&parts, 0, sizeof(parts));
    const char* rest = strptime(text.GetLocal8BitPtr(), "%B %Y", &parts);
    // strptime returns null when the text does not match. The year is checked before the cast to
    // short below, and outside 1 to 9999 it is refused.
    if (!rest || parts.tm_year + 1900 < 1 || parts.tm_year + 1900 > 9999) {
        // A failed parse clears the value instead of keeping the previous one, so callers that
        // need the old date must save it first.
        UnsetDateTime();
        return false;
    }
    // The text names no day, so the first of the month at midnight is used: "March 2024" gives
    // 2024-03-01 00:00:00. tm_mon counts from 0 and the setter from 1.
    return SetBaseDateTime(static_cast<short>(parts.tm_year + 1900), static_cast<short>(parts.tm_mon + 1), 1, 0u);
}

void CWNDate::GetMonthYear(CJXString& text) const { GetInternationalMonthYearGMT(text); }
bool CWNDate::SetFromMonthYear(const CJXString& text) { return SetFromInternationalMonthYearGMT(text); }
void CWNDate::GetMonthYearInLocale(CJXString& text, const QLocale& locale) const
{
    GetInternationalMonthYearGMTInLocale(text, locale);
}

bool CWNDate::SetFromMonthYearInLocale(const CJXString& text, const QLocale& locale)
{
    const QDate date = locale.toDate(QString::fromUtf8(Bytes(text), static_cast<int>(text.GetLength())),
                                     QStringLiteral("MMMM yyyy"));
    // A text that does not match gives an invalid QDate, and the outcome of SetDate for it is what
    // the caller gets.
    return SetDate(date);
}

void CWNBaseDateTime::GetWeekdayStr(CJXString& text, Weekday weekday, bool full)
{
    static const char* const kShort[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kFull[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Checked before the tables are touched, because kInvalidWeekday is 0 and would index -1.
    // Valid days run from Monday at index 0 to Sunday at index 6.
    if (!IsValidWeekday(weekday)) {
        text = "<invalid>";
        return;
    }
    text = full ? kFull[weekday - 1] : kShort[weekday - 1];
}

void CWNBaseDateTime::GetMonthStr(CJXString& text, Month month, bool abbreviated)
{
    // Guards the index in the same way. Mind the last flag: true asks for the short name here,
    // while in GetWeekdayStr true asks for the full one.
    if (!IsValidMonth(month)) {
        text = "<invalid>";
        return;
    }
    text = abbreviated ? gShortMonthName[month - 1] : gLongMonthName[month - 1];
}

const char* CWNDate::GetDayShortString() const
{
    JXtmStruct tm;
    // Returns a string constant in either case, so the pointer stays valid and must not be freed;
    // a value without parts gives "" rather than null.
    return ConvertToJXTmStructGMT(tm) ? gShortDayName[tm.tm_wday] : "";
}

const char* CWNDate::GetMonthShortString() const
{
    JXtmStruct tm;
    return ConvertToJXTmStructGMT(tm) ? gShortMonthName[tm.tm_mon] : "";
}

QString CWNDate::GetDayShortStringInLocale(const QLocale& locale) const
{
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm))
        return QString();
    // Qt numbers days from Monday 1 to Sunday 7, so only Sunday, 0 in tm_wday, has to be mapped.
    return locale.dayName(tm.tm_wday == 0 ? 7 : tm.tm_wday, QLocale::ShortFormat);
}

QString CWNDate::GetMonthShortStringInLocale(const QLocale& locale) const
{
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm))
        return QString();
    // Qt counts months from 1, unlike the zero-based gShortMonthName used in GetMonthShortString.
    return locale.monthName(tm.tm_mon + 1, QLocale::ShortFormat);
}

void CWNBaseDateTime::GetElapsedTimeStr(const CWNBaseDateTime& other, CJXString& text, const char* separator) const
{
    unsigned int hours = 0;
    unsigned int minutes = 0;
    unsigned int seconds = 0;
    GetElapsedTimeBetween(other, hours, minutes, seconds);
    const char* sep = separator ? separator : ":";
    // Two digits are a minimum, not a limit, so 100 hours, 5 minutes and 9 seconds give
    // "100:05:09". The separator is passed as an argument and not built into the pattern, so a
    // percent sign in it is printed as it is.
    text.SafeFormat("%02u%s%02u%s%02u", hours, sep, minutes, sep, seconds);
}
