#pragma once

class CJXReqBuffer;
class CJXString;
class QDateTime;
class QLocale;
class QString;

// The broken-down form of a date-time: nine signed 16-bit fields.
struct JXtmStruct
{
    short tm_sec;   // 0..59
    short tm_min;   // 0..59
    short tm_hour;  // 0..23
    short tm_mday;  // 1..31
    short tm_mon;   // 0..11, 0 = January
    short tm_year;  // the full year, 1..9999
    short tm_wday;  // 0..6, 0 = Sunday
    short tm_yday;  // 1-based from the GMT conversion, 0-based from the C library's local time
    short tm_isdst;
};

// The floor of a number as an unsigned 32-bit integer, one more when the rest is still 1 or more.
// Numbers that are not a number or below 0 give 0; numbers past the 32-bit range give 0xFFFFFFFF.
unsigned int ConvertDoubleToUnsignedLong(double value);

// Truncation toward zero into 32 bits; what does not fit saturates, what is not a number is 0.
int TruncateDoubleToInt32(double value);

// A point in time as seconds since 0000-01-01 00:00:00 GMT (proleptic Gregorian) and an is-set flag.
class CWNBaseDateTime
{
public:
    enum Weekday {
        kInvalidWeekday = 0,
        kMonday = 1,
        kTuesday,
        kWednesday,
        kThursday,
        kFriday,
        kSaturday,
        kSunday
    };

    enum Month {
        kInvalidMonth = 0,
        kJanuary = 1,
        kFebruary,
        kMarch,
        kApril,
        kMay,
        kJune,
        kJuly,
        kAugust,
        kSeptember,
        kOctober,
        kNovember,
        kDecember
    };

    static constexpr double kInfinitelyOldValue = 31622400.0;     // 0001-01-01 00:00:00
    static constexpr double kInfinitelyNewValue = 315569433600.0; // 9999-12-31 00:00:00
    static constexpr double kUpperBoundValue = 315569519999.0;    // 9999-12-31 23:59:59
    static constexpr double kUnixEpochValue = 62167219200.0;      // 1970-01-01 00:00:00
    static constexpr double kMacEpochValue = 60084374400.0;       // 1904-01-01 00:00:00
    static constexpr double kSecondsPerDay = 86400.0;

    CWNBaseDateTime();
    CWNBaseDateTime(const CWNBaseDateTime& other) = default;
    CWNBaseDateTime& operator=(const CWNBaseDateTime& other) = default;
    virtual ~CWNBaseDateTime();

    virtual bool operator==(const CWNBaseDateTime& other) const;
    virtual bool operator<=(const CWNBaseDateTime& other) const;
    virtual bool operator>=(const CWNBaseDateTime& other) const;
    virtual bool operator<(const CWNBaseDateTime& other) const;
    virtual bool operator>(const CWNBaseDateTime& other) const;
    virtual bool operator!=(const CWNBaseDateTime& other) const;
    virtual void IncrementByDays(int count);
    virtual void IncrementByWeeks(int count);
    virtual void IncrementByMonths(int count);
    virtual void IncrementByYears(int count);
    virtual bool ConvertToJXTmStructGMT(JXtmStruct& out) const;
    // Wire form: is-set as one byte, then the value as an eight-byte IEEE double.
    virtual bool WriteToReqBuffer(CJXReqBuffer& buffer) const;
    virtual bool ReadFromReqBuffer(CJXReqBuffer& buffer);

    // Setting and reading the value.
    bool SetBaseDateTime(short year, short month, short day, unsigned int secondsOfDay);
    bool SetBaseDateTime(short year, short month, short day, short hour, short minute, short second);
    bool SetBaseDateTime(const CWNBaseDateTime& other);
    bool SetBaseDateTimeFromDouble(double value);
    void UnsetDateTime();
    bool IsDateTimeSet() const { return m_isSet; }
    double GetBaseDateTimeAsDouble() const { return m_value; }
    void MakeInfinitelyOld();
    void MakeInfinitelyNew();
    bool IsDateTimeInfinitelyOld() const;
    bool IsDateTimeInfinitelyNew() const;
    unsigned int GetSecondsSince1970FromDate() const;
    unsigned int GetMacSecondsFromDate() const;
    void SetDateFromMacSeconds(unsigned int seconds);
    short GetBaseYearGMT() const;
    short GetBaseMonthGMT() const;
    short GetBaseDayGMT() const;
    unsigned int GetSecondsFromMidnightGMT() const;
    Weekday GetDayOfWeek() const;

    static bool GetCurrentLocalDateTimeInJXTmStruct(JXtmStruct& out);
    static int GetHoursBetweenLocalAndGMT();
    static short AdjustYearTo1900sIfNeeded(short year);
    static bool IsValidWeekday(int weekday) { return weekday >= kMonday && weekday <= kSunday; }
    static bool IsValidMonth(int month) { return month >= kJanuary && month <= kDecember; }
    static Month QtMonthToMonthEnum(int month);
    static unsigned int GetSecondsFromMidnight(double value);

    // Arithmetic and comparisons.
    void IncrementByUnits(double count, double unitSeconds);
    void ChangeDayValueToFirstDayOfWeek();
    void ChangeDayValueToFirstDayOfMonth();
    void ChangeTimeValueToLastSecondOfDay();
    void ChangeTimeValueToFirstSecondOfDate();
    void RemoveTimeBySettingToMidnightGMT();
    int GetDifferenceInDaysSince(const CWNBaseDateTime& other) const;
    void GetElapsedTimeBetween(const CWNBaseDateTime& other, unsigned int& hours, unsigned int& minutes,
                               unsigned int& seconds) const;
    int CompareValues(const CWNBaseDateTime& other, bool withTime) const;
    bool HasDateGreaterThan(const CWNBaseDateTime& other) const;
    bool HasDateLessThan(const CWNBaseDateTime& other) const;
    bool HasDateEqualTo(const CWNBaseDateTime& other) const;
    bool HasDateNotEqualTo(const CWNBaseDateTime& other) const;
    bool HasDateGreaterThanOrEqualTo(const CWNBaseDateTime& other) const;
    bool HasDateLessThanOrEqualTo(const CWNBaseDateTime& other) const;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // ---- machine text forms (WNDateTimeText.cpp) ----
    void GetDate8CharFormatGMT(CJXString& text) const;
    void GetDate16CharFormatGMT(CJXString& text) const;
    void GetDateTime16CharFormatGMT(CJXString& text) const;
    void GetGMTDateTimeInHTTPFormat(CJXString& text) const;
    bool SetDateFrom8CharFormat(const CJXString& text);
    bool SetBaseDateTimeFrom16CharFormat(const CJXString& text, bool withTime);

    // ---- display texts and the process-wide date settings (WNDateTimeDisplay.cpp) ----
    void GetInternationalDateGMT(CJXString& text, bool date, bool time, bool longForm, bool seconds, bool hour24,
                                 bool currentLocale) const;
    void GetInternationalDateGMTInLocale(CJXString& text, bool date, bool time, bool longForm, bool seconds,
                                         const QLocale& locale) const;
    void GetShortDateInLocale(CJXString& text, const QLocale& locale) const;
    void GetLongDateInLocale(CJXString& text, const QLocale& locale) const;
    void GetInternationalMonthYearGMT(CJXString& text) const;
    void GetInternationalMonthYearGMTInLocale(CJXString& text, const QLocale& locale) const;
    bool SetFromInternationalMonthYearGMT(const CJXString& text);
    void GetElapsedTimeStr(const CWNBaseDateTime& other, CJXString& text, const char* separator = nullptr) const;
    static void GetWeekdayStr(CJXString& text, Weekday weekday, bool full);
    static void GetMonthStr(CJXString& text, Month month, bool abbreviated);

    static void RemoveSecondsFromQtTimeFormat(QString& format);
    static void AddSecondsIfNecessaryToQtTimeFormat(QString& format);
    static bool EnsureFullYearForQtDateFormat(QString& format);
    static void RemoveTimeZoneFromQtTimeFormat(QString& format);

    static bool SetLinuxShortDateFormatStr(const CJXString& format);
    static const CJXString& GetLinuxShortDateFormatStr();
    static void SetLinuxLongDateFormatStr(const CJXString& format);
    static const CJXString& GetLinuxLongDateFormatStr();
    static void SetLinuxTwoDigitDateEndRange(short year);
    static short GetLinuxTwoDigitDateEndRange();
    static void SetLinuxDateMonthBeforeDay(bool monthBeforeDay);
    static bool GetLinuxDateMonthBeforeDay();
    static void SetLinuxTime24HourFormat(bool hour24);
    static bool GetLinuxTime24HourFormat();
    static bool SetLinuxDateFormatStrsFromCurrentLocale();

    // ---- typed date input (WNDateTimeInput.cpp) ----
    static constexpr int kMonthCandidatePos = 0;
    static constexpr int kDayCandidatePos = 1;
    static constexpr int kYearCandidatePos = 2;
    typedef bool CandidateTable[3][3];

    bool SetInternationalDateGMT(unsigned int unused, const CJXString& text);
    bool ParseQtDate(const QDateTime& value);
    bool GetLinuxDateFromTokens(const char* first, const char* second, const char* third, short& month, short& day,
                                short& year) const;
    bool SetLinuxDateFromTokens(const char* first, const char* second, const char* third);
    static bool DetermineTokenIdentities(const char* first, const char* second, const char* third, int& month,
                                         int& day, int& year);
    static int GetMonthIndexFromString(const char* token);
    static bool IsTokenMonthCandidate(const char* token);
    static bool IsTokenDayCandidate(const char* token);
    static bool IsTokenYearCandidate(const char* token);
    static bool CheckIsTokenCandidateFor(const char* token, int kind);
    static int DetermineNumCandidates(const CandidateTable& table, int position, bool row);
    static void ZeroRowCol(CandidateTable& table, int position, bool row);
    static void ResolveTokenConflict(int known, int& first, int& second, bool firstBeforeSecond);

protected:
    double m_value;
    bool m_isSet;
};

// Blank renderings of an unset value.
extern const char* const cszBlank16CharDate; // 16 blanks
extern const char* const cszBlankSoapFormat; // 19 blanks

// English names, index 0 = Sunday or January.
extern const char* const gShortDayName[7];
extern const char* const gShortMonthName[12];
extern const char* const gLongMonthName[12];

// Process-wide date settings, set at start-up and read without a lock; the accessors are the
// static members of CWNBaseDateTime. The locations are the positions of month, day and year in the
// short-date format.
extern int gLinuxMonthLocation;
extern int gLinuxDayLocation;
extern int gLinuxYearLocation;
