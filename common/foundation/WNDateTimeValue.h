#pragma once

#include "LArray.h"
#include "WNDateTime.h"

#include <ctime>

class CJXString;
class CWNDate;
class QDate;
class QDateTime;
class QLocale;
class QString;

// How a date-time value starts out; any other number leaves it unset.
enum DateTimeConstructionType {
    kDateTimeUnset = 0,
    kDateTimeNow = 1,
    kDateTimeNowLocal = 2,
    kDateTimeInfinitelyOld = 3,
    kDateTimeInfinitelyNew = 4
};

// A date and time held in GMT, with the conversions to and from local time.
class CWNDateTime : public CWNBaseDateTime
{
public:
    CWNDateTime();
    CWNDateTime(const CWNBaseDateTime& other);
    CWNDateTime(const CWNDateTime& other) = default;
    CWNDateTime(short year, short month, short day, unsigned int secondsOfDay);
    CWNDateTime(short year, short month, short day);
    CWNDateTime(short year, short month, short day, short hour, short minute, short second);
    explicit CWNDateTime(const QDateTime& value);
    explicit CWNDateTime(DateTimeConstructionType type);
    CWNDateTime& operator=(const CWNDateTime& other) = default;
    ~CWNDateTime() override;

    static CWNDateTime Now();

    // Increments that keep the local clock reading across a daylight-saving change.
    void IncrementByDays(int count) override;
    void IncrementByWeeks(int count) override;
    void IncrementByMonths(int count) override;
    void IncrementByYears(int count) override;

    bool SetDateTime(short year, short month, short day, unsigned int secondsOfDay);
    bool SetDateTime(short year, short month, short day, short hour, short minute, short second);
    bool SetDateTime(const CWNBaseDateTime& other);
    bool SetDateTimeFromSeconds(time_t seconds);
    bool SetWithCurrentDateTime();
    bool SetWithCurrentDateTimeLocal();
    unsigned int GetSecondsSince1970GMT() const;
    bool SetFromGMTQDateTime(const QDateTime& value, bool window = false);
    bool SetFromLocalQDateTime(const QDateTime& value);
    void SetDateTimeFromMacSeconds(unsigned int seconds);
    void SetGMTDateTimeFromLocal(const CWNDateTime& local);
    void SetGMTDateTimeFromLocal(const CWNDate& local);
    void SetGMTDateTimeFromLocal(short year, short month, short day, short hour, short minute, short second);
    void ClearTimePortion();

    // Local time; returns the local value minus this value in seconds.
    int ConvertGMTDateTimeToLocal(CWNDateTime& local) const;
    void GetDateTimeLocal(CWNDateTime& local) const;

    short GetSecondGMT() const;
    short GetMinuteGMT() const;
    short GetHourInMilitaryFormatGMT() const;
    short GetHourIn12HourFormatGMT() const;
    bool IsPMTimeGMT() const;
    short GetSecondLocal() const;
    short GetMinuteLocal() const;
    short GetHourInMilitaryFormatLocal() const;
    short GetHourIn12HourFormatLocal() const;
    bool IsPMTimeLocal() const;
    short GetDayLocal() const;
    short GetMonthLocal() const;
    short GetYearLocal() const;
    Weekday GetDayOfWeekLocal() const;
    unsigned int GetSecondsSince1970Local() const;
    Month GetMonthEnumLocal() const;
    bool GetQDateTimeGMT(QDateTime& out) const;
    bool GetQDateTimeLocal(QDateTime& out) const;

    double GetDifferenceInSecondsSince(const CWNBaseDateTime& other) const;
    double GetDifferenceInMinutesSince(const CWNBaseDateTime& other) const;
    double GetDifferenceInHoursSince(const CWNBaseDateTime& other) const;
    static int GetTimeZoneDifferenceInHours();
    int GetThisTimeZoneDifferenceInHours() const;

    // Plain steps of fixed length; they do not keep the local clock.
    void IncrementByHours(int count);
    void IncrementByMinutes(int count);
    void IncrementBySeconds(int count);
    void IncrementByMonthsLocal(int count);

    // Points in time relative to the current local date and time, stored in GMT.
    void SetToFirstSecondOfTodayLocal();
    void SetToLastSecondOfTodayLocal();
    void SetToFirstSecondOfYesterdayLocal();
    void SetToLastSecondOfYesterdayLocal();
    void SetToFirstSecondOfTomorrowLocal();
    void SetToLastSecondOfTomorrowLocal();
    void SetToFirstSecondOfThisWeekLocal();
    void SetToLastSecondOfThisWeekLocal();
    void SetToFirstSecondOfLastWeekLocal();
    void SetToLastSecondOfLastWeekLocal();
    void SetToFirstSecondOfNextWeekLocal();
    void SetToLastSecondOfNextWeekLocal();
    void SetToFirstSecondOfThisMonthLocal();
    void SetToLastSecondOfThisMonthLocal();
    void SetToFirstSecondOfLastMonthLocal();
    void SetToLastSecondOfLastMonthLocal();
    void SetToFirstSecondOfNextMonthLocal();
    void SetToLastSecondOfNextMonthLocal();
    void SetToFirstSecondOfThisYearLocal();
    void SetToLastSecondOfThisYearLocal();
    void SetToFirstSecondOfLastYearLocal();
    void SetToLastSecondOfLastYearLocal();
    void SetToFirstSecondOfNextYearLocal();
    void SetToLastSecondOfNextYearLocal();
    void SetToFirstSecondOfThisHourLocal();
    void SetToLastSecondOfThisHourLocal();
    void SetToFirstSecondOfLastHourLocal();
    void SetToLastSecondOfLastHourLocal();
    void SetToFirstSecondOfNextHourLocal();
    void SetToLastSecondOfNextHourLocal();
    void SetToLastSecondOfMonthLocal();

    // ---- machine text forms (WNDateTimeText.cpp) ----
    void FormatDateTimeToIso8601(CJXString& text) const;
    CJXString FormatDateTimeToIso8601() const;
    void FormatYYMMDDHHMMSSGMTString(CJXString& text) const;
    void FormatMMDDYYYYHHMMSSGMTString(CJXString& text) const;
    void FormatMMDDYYYYHHMMSSLocalString(CJXString& text, bool padded) const;
    bool GetDateTimeSoapFormatGMT(CJXString& text) const;
    bool GetDateTimeSoapFormatLocal(CJXString& text) const;
    bool SetFromGMTQString(const QString& text);
    bool SetDateTimeFromSoap(const CJXString& text);
    static CWNDateTime CreateFromIso8601(const CJXString& text);
    static bool IsStringIso8601DateTimeFormat(const CJXString& text);

    // ---- display texts (WNDateTimeDisplay.cpp) ----
    void GetShortDateGMT(CJXString& text) const;
    void GetLongDateGMT(CJXString& text) const;
    void GetShortTimeGMT(CJXString& text, bool seconds, bool hour24) const;
    void GetShortDateTimeGMT(CJXString& text, bool seconds, bool hour24) const;
    void GetLongDateTimeGMT(CJXString& text, bool seconds, bool hour24) const;
    void GetShortDateGMTForCurrentLocale(CJXString& text) const;
    void GetShortTimeGMTForCurrentLocale(CJXString& text) const;
    void GetShortDateTimeGMTForCurrentLocale(CJXString& text) const;

    void GetInternationalDateLocal(CJXString& text, bool date, bool time, bool longForm, bool seconds, bool hour24,
                                   bool currentLocale) const;
    void GetShortDateLocal(CJXString& text) const;
    void GetLongDateLocal(CJXString& text) const;
    void GetShortTimeLocal(CJXString& text, bool seconds, bool hour24) const;
    void GetShortDateTimeLocal(CJXString& text, bool seconds, bool hour24) const;
    void GetLongDateTimeLocal(CJXString& text, bool seconds, bool hour24) const;
    void GetShortDateLocalForCurrentLocale(CJXString& text) const;
    void GetShortTimeLocalForCurrentLocale(CJXString& text) const;
    void GetShortDateTimeLocalForCurrentLocale(CJXString& text, bool seconds) const;

    void GetInternationalDateWithOffset(CJXString& text, int offsetSeconds, bool date, bool time, bool longForm,
                                        bool seconds, bool hour24, bool currentLocale) const;
    void GetShortDateWithOffset(CJXString& text, int offsetSeconds) const;
    void GetLongDateWithOffset(CJXString& text, int offsetSeconds) const;
    void GetShortTimeWithOffset(CJXString& text, int offsetSeconds, bool seconds, bool hour24) const;
    void GetShortDateTimeWithOffset(CJXString& text, int offsetSeconds, bool seconds, bool hour24) const;
    void GetLongDateTimeWithOffset(CJXString& text, int offsetSeconds, bool seconds, bool hour24) const;
    void GetShortDateTimeWithOffsetForCurrentLocale(CJXString& text, int offsetSeconds) const;

    void GetShortDateTimeGMTInLocale(CJXString& text, const QLocale& locale, bool seconds) const;
    void GetShortTimeGMTInLocale(CJXString& text, const QLocale& locale, bool seconds) const;
    void GetInternationalDateLocalInLocale(CJXString& text, bool date, bool time, bool longForm, bool seconds,
                                           const QLocale& locale) const;
    void GetShortDateTimeLocalInLocale(CJXString& text, const QLocale& locale, bool seconds) const;
    void GetShortDateLocalInLocale(CJXString& text, const QLocale& locale) const;
    void GetShortTimeLocalInLocale(CJXString& text, const QLocale& locale, bool seconds) const;
    void GetLongDateLocalInLocale(CJXString& text, const QLocale& locale) const;
    void GetLongDateTimeLocalInLocale(CJXString& text, const QLocale& locale, bool seconds) const;
    void GetInternationalDateWithOffsetInLocale(CJXString& text, int offsetSeconds, bool date, bool time,
                                                bool longForm, bool seconds, const QLocale& locale) const;
    void GetShortDateTimeWithOffsetInLocale(CJXString& text, const QLocale& locale, int offsetSeconds,
                                            bool seconds) const;

    // ---- typed input (WNDateTimeInput.cpp) ----
    bool SetDateGMT(const CJXString& text);
    bool SetInternationalDateLocal(unsigned int unused, const CJXString& text);
    bool SetDateLocal(const CJXString& text);
    bool SetDateTimeGMT(const CJXString& text);
    bool SetDateTimeLocal(const CJXString& text);
    bool SetDateTimeGMTInLocale(const CJXString& text, const QLocale& locale, bool seconds, bool twoDigitYear);
    bool ParseQtDateTime(const QDateTime& value);

protected:
    bool SetDateTimeFromXMLFormat_Private(const CJXString& text, bool withTime);
    // The typed-text reader behind SetDateTimeGMT; carriesZone tells whether the text named its zone.
    bool ReadTypedDateTime(const CJXString& text, bool& carriesZone);
    // The current local clock reading as a value; unset when it cannot be read.
    static bool GetCurrentLocalParts(JXtmStruct& now);
    void SetFromLocalParts(int year, int month, int day, int hour, int minute, int second);
};

// A date-time that also carries the local-minus-GMT offset of the machine that built it.
class CWNClientDateTime : public CWNDateTime
{
public:
    CWNClientDateTime();
    CWNClientDateTime(const CWNClientDateTime& other) = default;
    CWNClientDateTime& operator=(const CWNClientDateTime& other) = default;
    ~CWNClientDateTime() override;

    bool operator<=(const CWNBaseDateTime& other) const override;
    bool operator>=(const CWNBaseDateTime& other) const override;
    bool operator<(const CWNBaseDateTime& other) const override;
    bool operator>(const CWNBaseDateTime& other) const override;
    // Wire form: the base form, then the offset in whole hours as a signed 32-bit integer.
    bool WriteToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadFromReqBuffer(CJXReqBuffer& buffer) override;

    bool SetDate(const QDate& date);
    bool GetDate(QDate& date) const;
    CWNDateTime GetCorrectedDateTime(bool nextDay) const;
    int GetClientOffsetInHours() const { return m_clientOffsetHours; }

protected:
    int m_clientOffsetHours;
};

// An owning list of date-times, 1-based.
class CWNDateTimeList : public LList
{
public:
    CWNDateTimeList();
    ~CWNDateTimeList() override;

    bool AddDateTime(CWNDateTime* dateTime);
    CWNDateTime* GetDateTimePtr(uint32_t position) const;
    bool DeleteDateTime(const CWNBaseDateTime& value);
    bool IsDateTimeInList(const CWNBaseDateTime& value) const;
    void EmptyListAndDeleteContents();
    bool WriteToReqBuffer(CJXReqBuffer& buffer) const;
    bool ReadFromReqBuffer(CJXReqBuffer& buffer);
    void Clone(CWNDateTimeList& target) const;
};
