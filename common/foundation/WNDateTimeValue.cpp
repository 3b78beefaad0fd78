/*
 * Handles points in time held as a count of seconds in the inherited m_value, normally read as
 * GMT. Going to local time, LocalReadingOf shifts a copy by the zone offset in force at that
 * moment, and the plain GMT getters then read the shifted copy. Coming back,
 * SetGMTDateTimeFromLocal lets mktime find the shift. The "first/last second of" setters take the
 * local clock's fields, convert them once and step from there. CWNClientDateTime adds an hour
 * offset to a calendar day, and CWNDateTimeList owns heap-allocated values; both travel through
 * CJXReqBuffer, where reads must follow the order of the writes.
 */
#include "WNDateTimeValue.h"

#include "CJXReqBuffer.h"
#include "WNDate.h"
#include "WNDateTimePrivate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerMinute = 60.0;
// One item on the wire: the is-set byte and the eight-byte number.
constexpr unsigned int kDateTimeWireSize = 9;

} // namespace

// Rounds down rather than toward zero, so a fraction before 1970 lands in the second that contains
// it: half a second before the epoch gives -1, where a plain cast would give 0.
time_t WNDateTimePrivate::UnixSecondsOf(double value)
{
    return static_cast<time_t>(std::floor(value - CWNBaseDateTime::kUnixEpochValue));
}

// Gives the seconds to add to GMT for local time at this very moment, so summer and winter dates
// can differ. On failure offsetSeconds is 0, and the abbreviation string is left untouched.
bool WNDateTimePrivate::LocalOffsetAt(double gmtValue, int& offsetSeconds, std::string* abbreviation)
{
    offsetSeconds = 0;
    // Written as negated comparisons so that NaN, for which every comparison is false, is refused
    // here too and never reaches the cast to time_t.
    if (!(gmtValue >= 0.0) || !(gmtValue <= CWNBaseDateTime::kUpperBoundValue + 1.0))
        return false;
    const time_t t = WNDateTimePrivate::UnixSecondsOf(gmtValue);
    // localtime_r need not look at the zone setting again; tzset makes it follow the current one.
    tzset();
    struct tm parts;
    if (!localtime_r(&t, &parts))
        return false;
    if (abbreviation)
        *abbreviation = parts.tm_zone ? parts.tm_zone : "";
    offsetSeconds = static_cast<int>(parts.tm_gmtoff);
    return true;
}

// The result carries local clock fields in a value that otherwise reads as GMT. A return of 0
// means either failure or a zone level with GMT; whether local is set tells them apart.
int WNDateTimePrivate::LocalReadingOf(const CWNDateTime& gmt, CWNDateTime& local, std::string* abbreviation)
{
    // Clearing the output first means gmt and local must be different objects, or the input would
    // be lost before it is read.
    local.UnsetDateTime();
    int offset = 0;
    if (!gmt.IsDateTimeSet() || !LocalOffsetAt(gmt.GetBaseDateTimeAsDouble(), offset, abbreviation))
        return 0;
    local.SetBaseDateTime(gmt);
    local.IncrementByUnits(static_cast<double>(offset), 1.0);
    // The shift can carry a value near either end of the calendar out of range, so the result is
    // checked again before the offset is reported.
    if (!local.IsDateTimeSet()) {
        local.UnsetDateTime();
        return 0;
    }
    return offset;
}

// ---- construction and setting ----

CWNDateTime::CWNDateTime() = default;

CWNDateTime::CWNDateTime(const CWNBaseDateTime& other) : CWNBaseDateTime(other) {}

CWNDateTime::CWNDateTime(short year, short month, short day, unsigned int secondsOfDay)
{
    SetBaseDateTime(year, month, day, secondsOfDay);
}

CWNDateTime::CWNDateTime(short year, short month, short day) { SetBaseDateTime(year, month, day, 0u); }

CWNDateTime::CWNDateTime(short year, short month, short day, short hour, short minute, short second)
{
    SetBaseDateTime(year, month, day, hour, minute, second);
}

// Takes the date and time fields as they stand, without looking at the QDateTime's time spec: a
// value showing 14:00 is stored as 14:00 GMT whatever its zone.
CWNDateTime::CWNDateTime(const QDateTime& value) { SetFromGMTQDateTime(value, false); }

CWNDateTime::CWNDateTime(DateTimeConstructionType type)
{
    switch (type) {
    case kDateTimeNow:
        SetWithCurrentDateTime();
        break;
    case kDateTimeNowLocal:
        SetWithCurrentDateTimeLocal();
        break;
    case kDateTimeInfinitelyOld:
        MakeInfinitelyOld();
        break;
    case kDateTimeInfinitelyNew:
        MakeInfinitelyNew();
        break;
    // Another enum value leaves the object as default construction made it.
    default:
        break;
    }
}

CWNDateTime::~CWNDateTime() = default;

CWNDateTime CWNDateTime::Now() { return CWNDateTime(kDateTimeNow); }

bool CWNDateTime::SetDateTime(short year, short month, short day, unsigned int secondsOfDay)
{
    return SetBaseDateTime(year, month, day, secondsOfDay);
}

bool CWNDateTime::SetDateTime(short year, short month, short day, short hour, short minute, short second)
{
    return SetBaseDateTime(year, month, day, hour, minute, second);
}

bool CWNDateTime::SetDateTime(const CWNBaseDateTime& other) { return SetBaseDateTime(other); }

// Breaks the Unix time down in GMT. Despite its name, SetFromLocalParts applies no zone shift; it
// only range-checks the fields and stores them.
bool CWNDateTime::SetDateTimeFromSeconds(time_t seconds)
{
    struct tm parts;
    if (!gmtime_r(&seconds, &parts)) {
        UnsetDateTime();
        return false;
    }
    // struct tm counts years from 1900 and months from 0, so 2024 March arrives as 124 and 2.
    SetFromLocalParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                      parts.tm_sec);
    return IsDateTimeSet();
}

bool CWNDateTime::SetWithCurrentDateTime() { return SetDateTimeFromSeconds(std::time(nullptr)); }

// Stores the local clock's fields without converting them to GMT. At 14:00 in a zone two hours
// ahead this holds 14:00, while SetWithCurrentDateTime holds 12:00. Passing this value to a local
// reader would apply the offset twice.
bool CWNDateTime::SetWithCurrentDateTimeLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return false;
    }
    // Unlike struct tm, JXtmStruct's year is passed on without adding 1900; the month still counts
    // from 0.
    return SetBaseDateTime(now.tm_year, static_cast<short>(now.tm_mon + 1), now.tm_mday, now.tm_hour, now.tm_min,
                           now.tm_sec);
}

unsigned int CWNDateTime::GetSecondsSince1970GMT() const { return GetSecondsSince1970FromDate(); }

// Parts outside the 16-bit range of the setter fail instead of wrapping into a valid date.
void CWNDateTime::SetFromLocalParts(int year, int month, int day, int hour, int minute, int second)
{
    const int parts[6] = {year, month, day, hour, minute, second};
    for (int part : parts) {
        // Without this check a year of 67560 would become 2024 in the cast to short.
        if (part < -32768 || part > 32767) {
            UnsetDateTime();
            return;
        }
    }
    SetBaseDateTime(static_cast<short>(year), static_cast<short>(month), static_cast<short>(day),
                    static_cast<short>(hour), static_cast<short>(minute), static_cast<short>(second));
}

// Stores the fields without a zone shift and drops milliseconds. With window set, the century of a
// non-negative year is discarded and the two last digits are placed in the century that brings
// them nearest to the current year.
bool CWNDateTime::SetFromGMTQDateTime(const QDateTime& value, bool window)
{
    if (!value.isValid()) {
        UnsetDateTime();
        return false;
    }
    const QDate date = value.date();
    const QTime time = value.time();
    int year = date.year();
    if (window && year >= 0) {
        const int current = QDate::currentDate().year();
        // With 2024 as the current year, 74 becomes 2074, exactly 50 years ahead, and stays; 75
        // becomes 2075, 51 ahead, and drops to 1975. With 2060 as the current year, 5 becomes
        // 2005, 55 behind, and rises to 2105.
        int nearest = year % 100 + current / 100 * 100;
        if (nearest - current > 50)
            nearest -= 100;
        else if (current - nearest > 50)
            nearest += 100;
        year = nearest;
    }
    SetFromLocalParts(year, date.month(), date.day(), time.hour(), time.minute(), time.second());
    return IsDateTimeSet();
}

bool CWNDateTime::SetFromLocalQDateTime(const QDateTime& value)
{
    if (!value.isValid()) {
        UnsetDateTime();
        return false;
    }
    // The fields are first stored unshifted in a temporary, which then serves as the local reading
    // to convert.
    CWNDateTime local;
    if (!local.SetFromGMTQDateTime(value, false))
        return false;
    SetGMTDateTimeFromLocal(local);
    return true;
}

// The count is treated as local clock time, so the date it yields still has to be converted to
// GMT.
void CWNDateTime::SetDateTimeFromMacSeconds(unsigned int seconds)
{
    CWNDateTime local;
    local.SetDateFromMacSeconds(seconds);
    SetGMTDateTimeFromLocal(local);
}

// Finds the GMT moment at which the local clock shows the given fields. The local value is broken
// down as though it were GMT, which recovers the clock fields, and mktime then interprets those
// fields in the current zone.
void CWNDateTime::SetGMTDateTimeFromLocal(const CWNDateTime& localValueIn)
{
    // The argument may be this very object, so it is copied before anything is overwritten.
    const CWNDateTime local(localValueIn);
    if (!local.IsDateTimeSet()) {
        UnsetDateTime();
        return;
    }
    const double localValue = local.GetBaseDateTimeAsDouble();
    const time_t t = WNDateTimePrivate::UnixSecondsOf(localValue);
    struct tm parts;
    if (gmtime_r(&t, &parts)) {
        // A negative value asks mktime to work out whether summer time applies on that date; the 0
        // left by gmtime_r would assert that it does not.
        parts.tm_isdst = -1;
        // mktime gives -1 for an error and for one real second; a weekday it did not fill tells them apart.
        parts.tm_wday = -1;
        const time_t gmt = mktime(&parts);
        if (gmt != static_cast<time_t>(-1) || parts.tm_wday != -1) {
            SetBaseDateTime(local);
            // Both numbers stand for the same clock fields, so their difference is the zone shift.
            // For 14:00 two hours ahead of GMT it is -7200, which gives 12:00.
            IncrementByUnits(static_cast<double>(gmt - t), 1.0);
            return;
        }
    }
    // With a 64-bit time_t the C library breaks down every calendar value; should it not, no guess.
    UnsetDateTime();
}

void CWNDateTime::SetGMTDateTimeFromLocal(const CWNDate& local) { SetGMTDateTimeFromLocal(CWNDateTime(local)); }

void CWNDateTime::SetGMTDateTimeFromLocal(short year, short month, short day, short hour, short minute, short second)
{
    SetGMTDateTimeFromLocal(CWNDateTime(year, month, day, hour, minute, second));
}

void CWNDateTime::ClearTimePortion() { RemoveTimeBySettingToMidnightGMT(); }

// ---- local time ----

int CWNDateTime::ConvertGMTDateTimeToLocal(CWNDateTime& local) const
{
    // A copy: local may be this object.
    return WNDateTimePrivate::LocalReadingOf(CWNDateTime(*this), local);
}

void CWNDateTime::GetDateTimeLocal(CWNDateTime& local) const { ConvertGMTDateTimeToLocal(local); }

// Division drops part hours toward zero: an offset of 19800 seconds (5:30) gives 5, and -12600
// gives -3. The answer belongs to this value's date, not to today, and is 0 when the value is not
// set.
int CWNDateTime::GetThisTimeZoneDifferenceInHours() const
{
    CWNDateTime local;
    return ConvertGMTDateTimeToLocal(local) / 3600;
}

// Uses the offset in force now, so the result can change over the year in a zone with summer time.
int CWNDateTime::GetTimeZoneDifferenceInHours() { return Now().GetThisTimeZoneDifferenceInHours(); }

// ---- reading ----

short CWNDateTime::GetSecondGMT() const
{
    JXtmStruct tm;
    return ConvertToJXTmStructGMT(tm) ? tm.tm_sec : 0;
}

short CWNDateTime::GetMinuteGMT() const
{
    JXtmStruct tm;
    return ConvertToJXTmStructGMT(tm) ? tm.tm_min : 0;
}

short CWNDateTime::GetHourInMilitaryFormatGMT() const
{
    JXtmStruct tm;
    return ConvertToJXTmStructGMT(tm) ? tm.tm_hour : 0;
}

// Midnight and noon both read 12, and 13 reads 1. As no real hour reads 0 here, 0 marks a value
// that could not be broken down.
short CWNDateTime::GetHourIn12HourFormatGMT() const
{
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm))
        return 0;
    if (tm.tm_hour == 0)
        return 12;
    return tm.tm_hour > 12 ? static_cast<short>(tm.tm_hour - 12) : tm.tm_hour;
}

bool CWNDateTime::IsPMTimeGMT() const
{
    JXtmStruct tm;
    // Noon counts as PM and midnight does not; a value that is not set gives false.
    return ConvertToJXTmStructGMT(tm) && tm.tm_hour > 11;
}

// Builds a local reader from a GMT one by shifting into a temporary and reading that. When the
// conversion fails the temporary is unset, so the caller gets whatever the GMT reader returns for
// an unset value.
#define JX_LOCAL_READER(type, name, gmtName)                                                                 \
    type CWNDateTime::name() const                                                                           \
    {                                                                                                        \
        CWNDateTime local;                                                                                   \
        ConvertGMTDateTimeToLocal(local);                                                                    \
        return local.gmtName();                                                                              \
    }

JX_LOCAL_READER(short, GetSecondLocal, GetSecondGMT)
JX_LOCAL_READER(short, GetMinuteLocal, GetMinuteGMT)
JX_LOCAL_READER(short, GetHourInMilitaryFormatLocal, GetHourInMilitaryFormatGMT)
JX_LOCAL_READER(short, GetHourIn12HourFormatLocal, GetHourIn12HourFormatGMT)
JX_LOCAL_READER(bool, IsPMTimeLocal, IsPMTimeGMT)
JX_LOCAL_READER(short, GetDayLocal, GetBaseDayGMT)
JX_LOCAL_READER(short, GetMonthLocal, GetBaseMonthGMT)
JX_LOCAL_READER(short, GetYearLocal, GetBaseYearGMT)
JX_LOCAL_READER(CWNBaseDateTime::Weekday, GetDayOfWeekLocal, GetDayOfWeek)
JX_LOCAL_READER(unsigned int, GetSecondsSince1970Local, GetSecondsSince1970GMT)

#undef JX_LOCAL_READER

CWNBaseDateTime::Month CWNDateTime::GetMonthEnumLocal() const
{
    QDateTime local;
    if (!GetQDateTimeLocal(local))
        return kInvalidMonth;
    return QtMonthToMonthEnum(local.date().month());
}

// The output is assigned on both paths: a failed conversion leaves an invalid QDateTime that still
// has the UTC spec, so an earlier value in it does not survive.
bool CWNDateTime::GetQDateTimeGMT(QDateTime& out) const
{
    JXtmStruct tm;
    if (ConvertToJXTmStructGMT(tm)) {
        const QDate date(AdjustYearTo1900sIfNeeded(tm.tm_year), tm.tm_mon + 1, tm.tm_mday);
        const QTime time(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
        out = QDateTime(date, time, Qt::UTC);
        if (out.isValid())
            return true;
    }
    out = QDateTime(QDate(), QTime(), Qt::UTC);
    return false;
}

bool CWNDateTime::GetQDateTimeLocal(QDateTime& out) const
{
    CWNDateTime local;
    ConvertGMTDateTimeToLocal(local);
    JXtmStruct tm;
    if (local.ConvertToJXTmStructGMT(tm)) {
        const QDate date(AdjustYearTo1900sIfNeeded(tm.tm_year), tm.tm_mon + 1, tm.tm_mday);
        const QTime time(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
        // Without a spec QDateTime takes its fields as local time, which suits the already shifted
        // reading; marking it UTC would make Qt name a different moment.
        out = QDateTime(date, time);
        if (out.isValid())
            return true;
    }
    out = QDateTime(QDate(), QTime());
    return false;
}

// Positive when this value is the later one. If either side is not set the answer is 0.0, the same
// as for equal times, so callers that care must check first.
double CWNDateTime::GetDifferenceInSecondsSince(const CWNBaseDateTime& other) const
{
    if (!IsDateTimeSet() || !other.IsDateTimeSet())
        return 0.0;
    return m_value - other.GetBaseDateTimeAsDouble();
}

double CWNDateTime::GetDifferenceInMinutesSince(const CWNBaseDateTime& other) const
{
    // Fractions are kept: 90 seconds gives 1.5.
    return GetDifferenceInSecondsSince(other) / kSecondsPerMinute;
}

double CWNDateTime::GetDifferenceInHoursSince(const CWNBaseDateTime& other) const
{
    return GetDifferenceInSecondsSince(other) / kSecondsPerHour;
}

// ---- arithmetic ----

void CWNDateTime::IncrementByDays(int count)
{
    const int before = GetThisTimeZoneDifferenceInHours();
    IncrementByUnits(count, kSecondsPerDay);
    const int after = GetThisTimeZoneDifferenceInHours();
    if (before != after)
        IncrementByUnits(before - after, kSecondsPerHour);
}

void CWNDateTime::IncrementByWeeks(int count)
{
    const int before = GetThisTimeZoneDifferenceInHours();
    IncrementByUnits(7.0 * count, kSecondsPerDay);
    const int after = GetThisTimeZoneDifferenceInHours();
    if (before != after)
        IncrementByUnits(before - after, kSecondsPerHour);
}

// Steps the month on the GMT calendar and then applies the same hour correction as
// IncrementByDays. Near midnight the GMT day may belong to another month than the local one;
// IncrementByMonthsLocal is for those cases.
void CWNDateTime::IncrementByMonths(int count)
{
    const int before = GetThisTimeZoneDifferenceInHours();
    CWNBaseDateTime::IncrementByMonths(count);
    const int after = GetThisTimeZoneDifferenceInHours();
    if (before != after)
        IncrementByUnits(before - after, kSecondsPerHour);
}

void CWNDateTime::IncrementByYears(int count)
{
    const int before = GetThisTimeZoneDifferenceInHours();
    CWNBaseDateTime::IncrementByYears(count);
    const int after = GetThisTimeZoneDifferenceInHours();
    if (before != after)
        IncrementByUnits(before - after, kSecondsPerHour);
}

// Hours, minutes and seconds are elapsed time, so these three make no correction for a changed
// zone offset.
void CWNDateTime::IncrementByHours(int count) { IncrementByUnits(count, kSecondsPerHour); }
void CWNDateTime::IncrementByMinutes(int count) { IncrementByUnits(count, kSecondsPerMinute); }
void CWNDateTime::IncrementBySeconds(int count) { IncrementByUnits(count, 1.0); }

// Steps the month on the local calendar. One hour ahead of GMT, local midnight on 1 March 2023 is
// 28 February 23:00 GMT; a month added there would lead to 29 March local, while stepping the
// local reading gives 1 April.
void CWNDateTime::IncrementByMonthsLocal(int count)
{
    CWNDateTime local;
    ConvertGMTDateTimeToLocal(local);
    // The qualified call skips the override's hour correction, which would treat this already
    // local reading as GMT. The zone change is accounted for when the result is converted back.
    local.CWNBaseDateTime::IncrementByMonths(count);
    SetGMTDateTimeFromLocal(local);
}

// ---- relative points in time ----

bool CWNDateTime::GetCurrentLocalParts(JXtmStruct& now) { return GetCurrentLocalDateTimeInJXTmStruct(now); }

// Local midnight expressed in GMT. The other day setters start from it, and an unreadable clock
// leaves the value unset.
void CWNDateTime::SetToFirstSecondOfTodayLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return;
    }
    SetGMTDateTimeFromLocal(now.tm_year, static_cast<short>(now.tm_mon + 1), now.tm_mday, 0, 0, 0);
}

// Goes to the next local midnight and back one second. Adding 86399 seconds instead would miss
// 23:59:59 on days of 23 or 25 hours.
void CWNDateTime::SetToLastSecondOfTodayLocal()
{
    SetToFirstSecondOfTodayLocal();
    IncrementByDays(1);
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfYesterdayLocal()
{
    SetToFirstSecondOfTodayLocal();
    IncrementByDays(-1);
}

void CWNDateTime::SetToLastSecondOfYesterdayLocal()
{
    SetToFirstSecondOfTodayLocal();
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfTomorrowLocal()
{
    SetToFirstSecondOfTodayLocal();
    IncrementByDays(1);
}

void CWNDateTime::SetToLastSecondOfTomorrowLocal()
{
    SetToLastSecondOfTodayLocal();
    IncrementByDays(1);
}

void CWNDateTime::SetToFirstSecondOfThisWeekLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return;
    }
    SetGMTDateTimeFromLocal(now.tm_year, static_cast<short>(now.tm_mon + 1), now.tm_mday, 0, 0, 0);
    // Goes back to the weekday numbered 0, which is where the week starts here. Stepping by days
    // keeps local midnight even if the clocks changed since then.
    IncrementByDays(-now.tm_wday);
}

void CWNDateTime::SetToLastSecondOfThisWeekLocal()
{
    SetToFirstSecondOfThisWeekLocal();
    IncrementByDays(7);
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfLastWeekLocal()
{
    SetToFirstSecondOfThisWeekLocal();
    IncrementByDays(-7);
}

void CWNDateTime::SetToLastSecondOfLastWeekLocal()
{
    SetToFirstSecondOfThisWeekLocal();
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfNextWeekLocal()
{
    SetToFirstSecondOfThisWeekLocal();
    IncrementByWeeks(1);
}

void CWNDateTime::SetToLastSecondOfNextWeekLocal()
{
    SetToLastSecondOfThisWeekLocal();
    IncrementByDays(7);
}

void CWNDateTime::SetToFirstSecondOfThisMonthLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return;
    }
    SetGMTDateTimeFromLocal(now.tm_year, static_cast<short>(now.tm_mon + 1), 1, 0, 0, 0);
}

// The month must be stepped locally, since the first of the month at local midnight can still be
// the previous month in GMT. Starting from day 1 also avoids days that the next month lacks.
void CWNDateTime::SetToLastSecondOfThisMonthLocal()
{
    SetToFirstSecondOfThisMonthLocal();
    IncrementByMonthsLocal(1);
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfLastMonthLocal()
{
    SetToFirstSecondOfThisMonthLocal();
    IncrementByMonthsLocal(-1);
}

void CWNDateTime::SetToLastSecondOfLastMonthLocal()
{
    SetToFirstSecondOfThisMonthLocal();
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfNextMonthLocal()
{
    SetToFirstSecondOfThisMonthLocal();
    IncrementByMonthsLocal(1);
}

void CWNDateTime::SetToLastSecondOfNextMonthLocal()
{
    SetToFirstSecondOfNextMonthLocal();
    IncrementByMonthsLocal(1);
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfThisYearLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return;
    }
    SetGMTDateTimeFromLocal(now.tm_year, 1, 1, 0, 0, 0);
}

// Built straight from the last second's fields, so it does not have to pass through the following
// year.
void CWNDateTime::SetToLastSecondOfThisYearLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return;
    }
    SetGMTDateTimeFromLocal(now.tm_year, 12, 31, 23, 59, 59);
}

void CWNDateTime::SetToFirstSecondOfLastYearLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return;
    }
    SetGMTDateTimeFromLocal(static_cast<short>(now.tm_year - 1), 1, 1, 0, 0, 0);
}

void CWNDateTime::SetToLastSecondOfLastYearLocal()
{
    SetToFirstSecondOfThisYearLocal();
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfNextYearLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return;
    }
    SetGMTDateTimeFromLocal(static_cast<short>(now.tm_year + 1), 1, 1, 0, 0, 0);
}

// A plain year step is enough here: the start of a local year falls on 31 December or 1 January in
// GMT, and every year has both days.
void CWNDateTime::SetToLastSecondOfNextYearLocal()
{
    SetToFirstSecondOfNextYearLocal();
    IncrementByYears(1);
    IncrementBySeconds(-1);
}

// Minutes are cleared on the local clock, not in GMT. In a zone 5:30 ahead, 14:20 local becomes
// 14:00 local, which is 08:30 GMT.
void CWNDateTime::SetToFirstSecondOfThisHourLocal()
{
    JXtmStruct now;
    if (!GetCurrentLocalParts(now)) {
        UnsetDateTime();
        return;
    }
    SetGMTDateTimeFromLocal(now.tm_year, static_cast<short>(now.tm_mon + 1), now.tm_mday, now.tm_hour, 0, 0);
}

void CWNDateTime::SetToLastSecondOfThisHourLocal()
{
    SetToFirstSecondOfThisHourLocal();
    IncrementByHours(1);
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfLastHourLocal()
{
    SetToFirstSecondOfThisHourLocal();
    IncrementByHours(-1);
}

void CWNDateTime::SetToLastSecondOfLastHourLocal()
{
    SetToFirstSecondOfThisHourLocal();
    IncrementBySeconds(-1);
}

void CWNDateTime::SetToFirstSecondOfNextHourLocal()
{
    SetToFirstSecondOfThisHourLocal();
    IncrementByHours(1);
}

void CWNDateTime::SetToLastSecondOfNextHourLocal()
{
    SetToLastSecondOfThisHourLocal();
    IncrementByHours(1);
}

// Works on the value's own fields without any zone conversion, so the object should already hold
// the reading whose month is meant. For 15 February 2024 it gives 29 February 23:59:59. An unset
// value is left alone.
void CWNDateTime::SetToLastSecondOfMonthLocal()
{
    JXtmStruct tm;
    if (!ConvertToJXTmStructGMT(tm))
        return;
    // Built from the month's own length, so that December 9999 keeps its last second too.
    const short month = static_cast<short>(tm.tm_mon + 1);
    SetBaseDateTime(tm.tm_year, month, static_cast<short>(DaysInMonth(tm.tm_year, month)), 23, 59, 59);
}

// ---- CWNClientDateTime ----

CWNClientDateTime::CWNClientDateTime() : m_clientOffsetHours(GetHoursBetweenLocalAndGMT()) {}

CWNClientDateTime::~CWNClientDateTime() = default;

// Stores the day as midnight with no zone shift; the client's offset is kept beside it and is
// applied later, in comparisons.
bool CWNClientDateTime::SetDate(const QDate& date)
{
    if (!date.isValid()) {
        UnsetDateTime();
        return false;
    }
    // QDate accepts years far outside the four-digit calendar, so they are stopped before the cast
    // to short could wrap them.
    if (date.year() < 1 || date.year() > 9999) {
        UnsetDateTime();
        return false;
    }
    return SetBaseDateTime(static_cast<short>(date.year()), static_cast<short>(date.month()),
                           static_cast<short>(date.day()), 0u);
}

bool CWNClientDateTime::GetDate(QDate& date) const
{
    CWNDateTime local;
    ConvertGMTDateTimeToLocal(local);
    JXtmStruct tm;
    if (!local.ConvertToJXTmStructGMT(tm)) {
        date = QDate();
        return false;
    }
    date = QDate(AdjustYearTo1900sIfNeeded(tm.tm_year), tm.tm_mon + 1, tm.tm_mday);
    return date.isValid();
}

// Gives one edge of the client's day: its start, or with nextDay the start of the day after. For
// 10 March and an offset of 2 these are 9 March 22:00 and 10 March 22:00.
CWNDateTime CWNClientDateTime::GetCorrectedDateTime(bool nextDay) const
{
    // The cast picks the constructor from the base type, so the copy is a plain CWNDateTime
    // without the client offset.
    CWNDateTime corrected(static_cast<const CWNBaseDateTime&>(*this));
    corrected.IncrementByHours(-m_clientOffsetHours);
    if (nextDay)
        corrected.IncrementByDays(1);
    return corrected;
}

// This and operator< compare the start of the client's day, while operator>= and operator> compare
// its end. A moment inside the day can therefore satisfy both directions, which makes these
// operators unsuitable as a sort order.
bool CWNClientDateTime::operator<=(const CWNBaseDateTime& other) const
{
    return GetCorrectedDateTime(false).CompareValues(other, true) <= 0;
}

bool CWNClientDateTime::operator<(const CWNBaseDateTime& other) const
{
    return GetCorrectedDateTime(false).CompareValues(other, true) < 0;
}

bool CWNClientDateTime::operator>=(const CWNBaseDateTime& other) const
{
    return GetCorrectedDateTime(true).CompareValues(other, true) >= 0;
}

bool CWNClientDateTime::operator>(const CWNBaseDateTime& other) const
{
    return GetCorrectedDateTime(true).CompareValues(other, true) > 0;
}

// The offset follows the date value, and ReadFromReqBuffer depends on that order.
bool CWNClientDateTime::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    CWNDateTime::WriteToReqBuffer(buffer);
    buffer += m_clientOffsetHours;
    return true;
}

bool CWNClientDateTime::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    const bool readValue = CWNDateTime::ReadFromReqBuffer(buffer);
    int offset = 0;
    // The offset is read even if the value before it failed, and the member changes only once a
    // number has arrived. By then the date value may already have been replaced.
    if (!buffer.GetDetail(&offset))
        return false;
    m_clientOffsetHours = offset;
    return readValue;
}

// ---- CWNDateTimeList ----

CWNDateTimeList::CWNDateTimeList() : LList(sizeof(CWNDateTime*)) {}

// The array holds bare pointers, so its own cleanup would not free the objects they point to; the
// list deletes them here.
CWNDateTimeList::~CWNDateTimeList() { EmptyListAndDeleteContents(); }

// On true the list owns the object and will delete it, so it must come from new and not be added
// twice. On false, for null, nothing was taken over.
bool CWNDateTimeList::AddDateTime(CWNDateTime* dateTime)
{
    if (!dateTime)
        return false;
    // The list stores raw bytes of pointer size, hence the address of the pointer and not the
    // pointer itself.
    InsertItemsAt(1, kLArrayLastIndex, &dateTime, sizeof(dateTime));
    return true;
}

// The pointer still belongs to the list and dies with its entry; a position that cannot be fetched
// gives null.
CWNDateTime* CWNDateTimeList::GetDateTimePtr(uint32_t position) const
{
    CWNDateTime* item = nullptr;
    uint32_t size = sizeof(item);
    if (!FetchItemAt(position, &item, size))
        return nullptr;
    return item;
}

// Removes and frees just the first match; further equal items stay.
bool CWNDateTimeList::DeleteDateTime(const CWNBaseDateTime& value)
{
    // Positions in this list run from 1 up to and including the count.
    for (uint32_t position = 1; position <= GetCount(); ++position) {
        CWNDateTime* item = GetDateTimePtr(position);
        if (item && *item == value) {
            // The entry goes before the object, so the list at no time holds a pointer to freed
            // memory.
            RemoveItemsAt(1, position);
            delete item;
            return true;
        }
    }
    return false;
}

// Answers membership: true when an item equals the value.
bool CWNDateTimeList::IsDateTimeInList(const CWNBaseDateTime& value) const
{
    for (uint32_t position = 1; position <= GetCount(); ++position) {
        const CWNDateTime* item = GetDateTimePtr(position);
        if (item && *item == value)
            return true;
    }
    return false;
}

void CWNDateTimeList::EmptyListAndDeleteContents() { TEmptyListAndDeleteContents<CWNDateTime>(*this); }

bool CWNDateTimeList::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    // The count leads because the reader uses it to know how many items follow.
    buffer += static_cast<unsigned int>(GetCount());
    bool allWritten = true;
    for (uint32_t position = 1; position <= GetCount(); ++position) {
        const CWNDateTime* item = GetDateTimePtr(position);
        if (!item) {
            allWritten = false;
            continue;
        }
        item->WriteToReqBuffer(buffer);
    }
    return allWritten;
}

// Adds to what the list already holds and does not empty it first. If it stops early, the items
// read up to then remain.
bool CWNDateTimeList::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    unsigned int count = 0;
    if (!buffer.GetDetail(&count))
        return false;
    for (unsigned int index = 0; index < count; ++index) {
        // The count comes from the peer: stop when the bytes left cannot hold another item. In strict
        // mode the read below raises the buffer's own past-the-end error instead.
        if (buffer.GetBytesLeft() < kDateTimeWireSize && !buffer.IsStrict())
            return false;
        // The smart pointer frees the item if the read fails or throws; release hands it to the
        // list once it is complete.
        std::unique_ptr<CWNDateTime> item(new CWNDateTime);
        if (!item->ReadFromReqBuffer(buffer))
            return false;
        AddDateTime(item.release());
    }
    return true;
}

// Copies by writing to a buffer and reading back, so the target gets objects of its own and the
// two lists can be destroyed independently. Items already in the target stay.
void CWNDateTimeList::Clone(CWNDateTimeList& target) const
{
    CJXReqBuffer buffer;
    WriteToReqBuffer(buffer);
    // Moves back to the start of the written data, just behind the buffer's header, so that
    // reading begins at the count.
    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    target.ReadFromReqBuffer(buffer);
}
