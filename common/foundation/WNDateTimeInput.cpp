/*
 * Reads typed text into date and date-time values. The free-form readers try ISO 8601 through Qt
 * first; otherwise they cut the text into tokens, work out which is the month, the day and the
 * year, and hand the numbers to SetBaseDateTime. Where the tokens leave the order open, the global
 * month, day and year positions decide. The Local variants read into a temporary value first and
 * then convert that to GMT. The locale readers use Qt patterns instead and retry with sanitized
 * text. A free-form text refused here unsets the value, while a locale reader can fail with the
 * old value still in place.
 */
#include "CJXString.h"
#include "WNDate.h"
#include "WNDateFormat.h"
#include "WNDateTime.h"
#include "WNDateTimeValue.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kDateDelimiters = " -/,.\\";
const char* const kTimeDelimiters = " :";
// Enough for hour, minute, second, one further number and a closing word. SplitTokens stops there,
// so text behind the fifth token is not looked at.
constexpr size_t kMaxTimeTokens = 5;
// Numbers typed into a date saturate here: far beyond any part of a date, far below overflow.
constexpr int kNumberCeiling = 1000000;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the leading decimal digits; -1 when the token does not start with one.
int LeadingNumber(const char* token)
{
    // Characters behind the digits are ignored, so "3rd" gives 3. Callers rely on -1 to tell a
    // token without a number from a typed 0.
    if (!token || !IsAsciiDigit(*token))
        return -1;
    int value = 0;
    for (; IsAsciiDigit(*token); ++token) {
        value = value * 10 + (*token - '0');
        // Clamping inside the loop keeps the next step small: at most 1000000 * 10 + 9, whatever
        // the number of digits typed.
        if (value > kNumberCeiling)
            value = kNumberCeiling;
    }
    return value;
}

bool StartsWithLetter(const char* token) { return token && IsAsciiLetter(*token); }
bool IsEmptyToken(const char* token) { return !token || !*token; }

// Splits at any of the delimiters, runs of them counting as one. Stops after maxTokens tokens and
// reports where the text after the last token taken begins.
std::vector<std::string> SplitTokens(const char* text, const char* delimiters, size_t maxTokens, size_t* restAt)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    const size_t length = std::strlen(text);
    // With "1/2/2024 10:30" and a limit of 3 the loop ends at index 8, the blank behind the year,
    // and that index goes to restAt. Trailing delimiters add no empty token, because the inner
    // check breaks once they reach the end.
    while (i < length && tokens.size() < maxTokens) {
        while (i < length && std::strchr(delimiters, text[i]))
            ++i;
        if (i >= length)
            break;
        const size_t start = i;
        while (i < length && !std::strchr(delimiters, text[i]))
            ++i;
        tokens.emplace_back(text + start, i - start);
    }
    if (restAt)
        *restAt = i;
    return tokens;
}

const char* Bytes(const CJXString& text) { return reinterpret_cast<const char*>(text.GetBufferPtr()); }

QString ToQString(const CJXString& text)
{
    return QString::fromUtf8(Bytes(text), static_cast<int>(text.GetLength()));
}

// An ISO date-time as Qt reads it, its parts as written; carriesZone tells whether the text named
// its zone ("Z" or an offset), so that the value can be moved to UTC.
bool ParsesAsIsoDateTime(const CJXString& text, QDateTime& value, bool& carriesZone)
{
    const QString qtText = ToQString(text);
    value = QDateTime::fromString(qtText, Qt::ISODate);
    // Qt marks a text without a zone as local time, so any other time spec means that the text
    // named one.
    carriesZone = value.isValid() && value.timeSpec() != Qt::LocalTime;
    if (carriesZone)
        return true;
    // Without a zone Qt takes the text as local time and refuses a reading inside the local clock's
    // daylight-saving gap; only the parts are used, so they are read once more as UTC.
    if (!value.isValid())
        value = QDateTime::fromString(qtText + QLatin1Char('Z'), Qt::ISODate);
    // carriesZone stays false after the second reading although the value is now marked UTC; the Z
    // was added here and did not come from the text.
    return value.isValid();
}

// "AM" or "PM" in any case, dotted or not; 0 when the text is neither.
char DayHalfMarker(const std::string& token)
{
    CJXString upper(token.c_str());
    upper.MakeUpper();
    const std::string candidate = Bytes(upper);
    if (candidate == "AM" || candidate == "A.M.")
        return 'A';
    if (candidate == "PM" || candidate == "P.M.")
        return 'P';
    return 0;
}

// A marker typed against the digits before it ("2:15PM") becomes a token of its own.
void SplitGluedMarker(std::vector<std::string>& tokens)
{
    if (tokens.empty())
        return;
    // This has to be a copy: tokens.back() is overwritten below before the marker part is taken
    // from it.
    const std::string last = tokens.back();
    size_t digits = 0;
    while (digits < last.size() && IsAsciiDigit(last[digits]))
        ++digits;
    // "15PM" has two digits and the marker "PM", so it is split. Plain "15", a lone "PM" and "3rd"
    // stay whole.
    if (digits == 0 || digits == last.size() || !DayHalfMarker(last.substr(digits)))
        return;
    tokens.back() = last.substr(0, digits);
    tokens.push_back(last.substr(digits));
}

// Qt reads a pattern's date and time as local time, and refuses or moves a reading inside the local
// clock's daylight-saving gap. The reading is a GMT value, so it is read as UTC where the pattern
// leaves room to say so.
QDateTime ReadDateTimeInLocale(const QLocale& locale, const QString& text, const QString& pattern)
{
    if (!pattern.contains(QLatin1Char('t'))) {
        const QDateTime value =
            locale.toDateTime(text + QStringLiteral(" UTC"), pattern + QStringLiteral(" t"));
        // If the text cannot be read with the added zone, the plain reading below still gets its
        // chance.
        if (value.isValid())
            return value;
    }
    return locale.toDateTime(text, pattern);
}

// Date parts are stored as short. Without this check a year such as 40000 would wrap to -25536 in
// the cast.
bool FitsShort(int value) { return value >= -32768 && value <= 32767; }

} // namespace

// ---- token identification ----

int CWNBaseDateTime::GetMonthIndexFromString(const char* token)
{
    // Gives 1 to 12, or -1 when nothing matches. The length alone picks the table: three
    // characters are compared with the short names only, any other length with the long names
    // only.
    if (!token)
        return -1;
    const size_t length = std::strlen(token);
    const char* const* names = length == 3 ? gShortMonthName : gLongMonthName;
    for (int month = 0; month < 12; ++month) {
        if (CJXString::stricmpLatin1(token, names[month]) == 0)
            return month + 1;
    }
    return -1;
}

// Any word counts as a possible month here. Whether it names one is looked up later in
// GetLinuxDateFromTokens, where an unknown word gives month -1.
bool CWNBaseDateTime::IsTokenMonthCandidate(const char* token)
{
    if (IsEmptyToken(token))
        return false;
    if (StartsWithLetter(token))
        return true;
    const int number = LeadingNumber(token);
    return number >= 1 && number <= 12;
}

bool CWNBaseDateTime::IsTokenDayCandidate(const char* token)
{
    if (IsEmptyToken(token) || StartsWithLetter(token))
        return false;
    const int number = LeadingNumber(token);
    return number >= 1 && number <= 31;
}

// Any token that starts with a digit may be a year, 0 included, so small numbers are candidates
// for several parts at once and have to be told apart by DetermineTokenIdentities.
bool CWNBaseDateTime::IsTokenYearCandidate(const char* token)
{
    if (IsEmptyToken(token) || StartsWithLetter(token))
        return false;
    return LeadingNumber(token) >= 0;
}

// DetermineTokenIdentities passes 0, 1 and 2 as kind and uses the same constants as table columns,
// so the three constants must keep exactly those values.
bool CWNBaseDateTime::CheckIsTokenCandidateFor(const char* token, int kind)
{
    switch (kind) {
    case kMonthCandidatePos:
        return IsTokenMonthCandidate(token);
    case kDayCandidatePos:
        return IsTokenDayCandidate(token);
    case kYearCandidatePos:
        return IsTokenYearCandidate(token);
    default:
        return false;
    }
}

// A row belongs to a token and a column to a kind. With row set this counts the parts a token
// could be, otherwise the tokens that could be a given part.
int CWNBaseDateTime::DetermineNumCandidates(const CandidateTable& table, int position, bool row)
{
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (row ? table[position][i] : table[i][position])
            ++count;
    }
    return count;
}

// Once a token is settled both its row and the column of its kind are cleared, so that neither is
// counted again; that is what can leave another kind with a single candidate.
void CWNBaseDateTime::ZeroRowCol(CandidateTable& table, int position, bool row)
{
    for (int i = 0; i < 3; ++i) {
        if (row)
            table[position][i] = false;
        else
            table[i][position] = false;
    }
}

// Shares out the two positions left beside the known one. With known 1 they are 0 and 2: first
// gets 0 and second 2 when firstBeforeSecond holds, and the other way round when it does not.
void CWNBaseDateTime::ResolveTokenConflict(int known, int& first, int& second, bool firstBeforeSecond)
{
    int low = -1;
    int high = -1;
    for (int position = 0; position < 3; ++position) {
        if (position == known)
            continue;
        if (low < 0)
            low = position;
        else
            high = position;
    }
    first = firstBeforeSecond ? low : high;
    second = firstBeforeSecond ? high : low;
}

// The results are token positions from 0 to 2, not the numbers themselves, and -1 marks a part
// still open. Certain tokens are settled first, then those left as the only candidate, and the
// global positions fill in the rest.
bool CWNBaseDateTime::DetermineTokenIdentities(const char* first, const char* second, const char* third, int& month,
                                               int& day, int& year)
{
    month = day = year = -1;
    const char* tokens[3] = {first, second, third};
    CandidateTable table = {};
    for (int token = 0; token < 3; ++token) {
        for (int kind = 0; kind < 3; ++kind)
            table[token][kind] = CheckIsTokenCandidateFor(tokens[token], kind);
    }
    // Each part needs at least one possible token and each token at least one possible part. "13
    // 14 15" fails here, since no token can be the month.
    for (int i = 0; i < 3; ++i) {
        if (DetermineNumCandidates(table, i, false) == 0 || DetermineNumCandidates(table, i, true) == 0)
            return false;
    }

    // Only a year can be 0 or above 31, and a word can only be a month. Two tokens of the same
    // sort would compete for one part, so such a text is refused.
    int letterTokens = 0;
    int yearOnlyTokens = 0;
    for (int token = 0; token < 3; ++token) {
        if (StartsWithLetter(tokens[token])) {
            ++letterTokens;
        } else {
            const int number = LeadingNumber(tokens[token]);
            if (number == 0 || number > 31)
                ++yearOnlyTokens;
        }
    }
    if (letterTokens > 1 || yearOnlyTokens > 1)
        return false;

    // Counts the parts settled from the text itself. The choice of fallback at the end depends on
    // it, so it must go up with every assignment made before that.
    int determined = 0;
    for (int token = 0; token < 3; ++token) {
        if (StartsWithLetter(tokens[token])) {
            month = token;
            ZeroRowCol(table, token, true);
            ZeroRowCol(table, kMonthCandidatePos, false);
            ++determined;
        } else {
            const int number = LeadingNumber(tokens[token]);
            if (number == 0 || number > 31) {
                year = token;
                ZeroRowCol(table, token, true);
                ZeroRowCol(table, kYearCandidatePos, false);
                ++determined;
            }
        }
    }

    // The one remaining candidate of a kind is that kind, until a pass decides nothing.
    auto takeSingle = [&](int kind, int& result) {
        // A kind that is already settled must not be given out again, and two or more candidates
        // are left for a later pass.
        if (result >= 0 || DetermineNumCandidates(table, kind, false) != 1)
            return false;
        for (int token = 0; token < 3; ++token) {
            if (table[token][kind]) {
                result = token;
                ZeroRowCol(table, token, true);
                ZeroRowCol(table, kind, false);
                ++determined;
                return true;
            }
        }
        return false;
    };
    bool decided = true;
    // Each decision can leave another kind with one candidate. In "25 12 99" the year is already
    // 99; 12 is then the only possible month, and with its row cleared 25 is the only possible
    // day.
    while (decided) {
        decided = false;
        decided |= takeSingle(kMonthCandidatePos, month);
        decided |= takeSingle(kYearCandidatePos, year);
        decided |= takeSingle(kDayCandidatePos, day);
    }

    if (month >= 0 && day >= 0 && year >= 0)
        return true;
    // Nothing stood out, as in "1 2 3", so the configured positions are taken for all three parts.
    // They are not checked here; GetLinuxDateFromTokens does that.
    if (determined == 0) {
        month = gLinuxMonthLocation;
        day = gLinuxDayLocation;
        year = gLinuxYearLocation;
        return true;
    }
    // One part is known and the other two are ambiguous, so only the relative order of their
    // configured positions counts. For "March 5 6" with the day configured before the year, the
    // day is token 1 and the year token 2.
    if (determined == 1) {
        if (month >= 0)
            ResolveTokenConflict(month, year, day, gLinuxYearLocation < gLinuxDayLocation);
        else if (year >= 0)
            ResolveTokenConflict(year, month, day, gLinuxMonthLocation < gLinuxDayLocation);
        else
            ResolveTokenConflict(day, month, year, gLinuxMonthLocation < gLinuxYearLocation);
        return true;
    }
    return false;
}

bool CWNBaseDateTime::GetLinuxDateFromTokens(const char* first, const char* second, const char* third, short& month,
                                             short& day, short& year) const
{
    // The outputs stay 0 on every failure because they are assigned only at the end. Success means
    // that three numbers were found; whether they form a date is left to SetBaseDateTime.
    month = day = year = 0;
    int monthAt = -1;
    int dayAt = -1;
    int yearAt = -1;
    if (!DetermineTokenIdentities(first, second, third, monthAt, dayAt, yearAt))
        return false;
    // The format settings may name the same position twice; a token can be only one part.
    if (monthAt < 0 || monthAt > 2 || dayAt < 0 || dayAt > 2 || yearAt < 0 || yearAt > 2 || monthAt == dayAt
        || monthAt == yearAt || dayAt == yearAt)
        return false;
    const char* tokens[3] = {first, second, third};
    const int monthNumber = StartsWithLetter(tokens[monthAt]) ? GetMonthIndexFromString(tokens[monthAt])
                                                              : LeadingNumber(tokens[monthAt]);
    const int dayNumber = LeadingNumber(tokens[dayAt]);
    int yearNumber = LeadingNumber(tokens[yearAt]);
    // Places a short year in the hundred years that finish at the configured end. With an end of
    // 2049, 30 gets 2000 added and becomes 2030, while 50 gets 1900 and becomes 1950. The test is
    // on the number, so "0030" is treated like "30".
    if (yearNumber >= 0 && yearNumber < 100) {
        const int end = GetLinuxTwoDigitDateEndRange();
        const int endInCentury = end % 100;
        yearNumber += yearNumber > endInCentury ? end - endInCentury - 100 : end - endInCentury;
    }
    // Numbers saturated by LeadingNumber end here too, as 1000000 does not fit.
    if (!FitsShort(monthNumber) || !FitsShort(dayNumber) || !FitsShort(yearNumber))
        return false;
    month = static_cast<short>(monthNumber);
    day = static_cast<short>(dayNumber);
    year = static_cast<short>(yearNumber);
    return true;
}

bool CWNBaseDateTime::SetLinuxDateFromTokens(const char* first, const char* second, const char* third)
{
    short month = 0;
    short day = 0;
    short year = 0;
    if (!GetLinuxDateFromTokens(first, second, third, month, day, year)) {
        UnsetDateTime();
        return false;
    }
    return SetBaseDateTime(year, month, day, 0u);
}

// ---- free-form readers ----

bool CWNBaseDateTime::ParseQtDate(const QDateTime& value)
{
    // Only the calendar date is used. The time and zone of the Qt value are ignored, which keeps a
    // date on the day it was typed.
    const QDate date = value.date();
    if (!date.isValid() || !FitsShort(date.year())) {
        UnsetDateTime();
        return false;
    }
    return SetBaseDateTime(static_cast<short>(date.year()), static_cast<short>(date.month()),
                           static_cast<short>(date.day()), 0u);
}

bool CWNBaseDateTime::SetInternationalDateGMT(unsigned int, const CJXString& text)
{
    if (text.GetLength() == 0) {
        UnsetDateTime();
        return false;
    }
    QDateTime iso;
    bool carriesZone = false;
    // A date is read as written: a zone in the text does not move it to another day.
    if (ParsesAsIsoDateTime(text, iso, carriesZone))
        return ParseQtDate(iso);
    // One token more than needed is asked for, so that surplus text is noticed: "1/2/2024 10:30"
    // gives four tokens and is refused instead of losing its time silently.
    const std::vector<std::string> tokens = SplitTokens(Bytes(text), kDateDelimiters, 4, nullptr);
    if (tokens.size() != 3) {
        UnsetDateTime();
        return false;
    }
    return SetLinuxDateFromTokens(tokens[0].c_str(), tokens[1].c_str(), tokens[2].c_str());
}

bool CWNDateTime::ParseQtDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    // Qt accepts years that a short cannot hold, so a valid value can still be refused.
    // Milliseconds are dropped.
    if (!value.isValid() || !FitsShort(date.year()) || time.hour() > 23 || time.minute() > 59 || time.second() > 59) {
        UnsetDateTime();
        return false;
    }
    return SetBaseDateTime(static_cast<short>(date.year()), static_cast<short>(date.month()),
                           static_cast<short>(date.day()), static_cast<short>(time.hour()),
                           static_cast<short>(time.minute()), static_cast<short>(time.second()));
}

bool CWNDateTime::SetDateGMT(const CJXString& text) { return SetInternationalDateGMT(0, text); }

bool CWNDateTime::SetInternationalDateLocal(unsigned int unused, const CJXString& text)
{
    // The text is first read as if it were GMT, then that reading is taken as local clock time and
    // converted. The return value reports the reading alone, not the conversion.
    CWNDateTime local;
    const bool read = local.SetInternationalDateGMT(unused, text);
    SetGMTDateTimeFromLocal(local);
    return read;
}

bool CWNDateTime::SetDateLocal(const CJXString& text) { return SetInternationalDateLocal(0, text); }

bool CWNDateTime::SetDateTimeGMT(const CJXString& text)
{
    bool carriesZone = false;
    return ReadTypedDateTime(text, carriesZone);
}

// Shared by the GMT and local readers. carriesZone becomes true only on the ISO path, where
// "2024-05-06T10:00:00+02:00" is stored as 08:00 GMT; SetDateTimeLocal needs it to avoid a second
// conversion.
bool CWNDateTime::ReadTypedDateTime(const CJXString& text, bool& carriesZone)
{
    carriesZone = false;
    if (text.GetLength() == 0) {
        UnsetDateTime();
        return false;
    }
    QDateTime iso;
    if (ParsesAsIsoDateTime(text, iso, carriesZone))
        return ParseQtDateTime(carriesZone ? iso.toUTC() : iso);

    const char* bytes = Bytes(text);
    size_t restAt = 0;
    // Three tokens make the date and restAt tells where the time begins. In "5/6/2024 2:15PM" the
    // rest gives "2" and "15PM", then "2", "15" and "PM" after the split, and so 14:15.
    const std::vector<std::string> dateTokens = SplitTokens(bytes, kDateDelimiters, 3, &restAt);
    short month = 0;
    short day = 0;
    short year = 0;
    if (dateTokens.size() != 3
        || !GetLinuxDateFromTokens(dateTokens[0].c_str(), dateTokens[1].c_str(), dateTokens[2].c_str(), month, day,
                                   year)) {
        UnsetDateTime();
        return false;
    }
    std::vector<std::string> timeTokens = SplitTokens(bytes + restAt, kTimeDelimiters, kMaxTimeTokens, nullptr);
    SplitGluedMarker(timeTokens);

    int hour = 0;
    int minute = 0;
    int second = 0;
    // Without any time tokens the value is midnight of the date.
    if (!timeTokens.empty()) {
        const std::string& last = timeTokens.back();
        const char marker = DayHalfMarker(last);
        const size_t count = timeTokens.size();
        // A marker needs an hour before it. Four or five tokens must end in a word, though not
        // necessarily AM or PM: "10:20:30 GMT" is read as 10:20:30 and the word is ignored. Six
        // tokens arise only when SplitGluedMarker divides the fifth.
        if ((marker && count == 1) || count > kMaxTimeTokens
            || (count == kMaxTimeTokens && !StartsWithLetter(last.c_str()))
            || (count == 4 && !StartsWithLetter(last.c_str()))) {
            UnsetDateTime();
            return false;
        }
        const size_t numbers = marker ? count - 1 : count;
        int parts[3] = {0, 0, 0};
        // Only the first three tokens count, and one without leading digits becomes 0, so a word
        // in the place of the seconds does no harm to the time.
        for (size_t i = 0; i < numbers && i < 3; ++i) {
            const int number = LeadingNumber(timeTokens[i].c_str());
            parts[i] = number < 0 ? 0 : number;
        }
        // Without a marker the hour is read as given. 12 AM is midnight and 12 PM noon; a morning
        // hour above 12 is no time, an afternoon hour above 12 is already on the 24-hour clock.
        hour = parts[0];
        if (marker == 'A') {
            // The -1 is not a time; it makes the range check below refuse the text.
            if (hour > 12)
                hour = -1;
            else
                hour %= 12;
        } else if (marker == 'P' && hour < 12) {
            hour += 12;
        }
        minute = parts[1];
        second = parts[2];
    }
    // Saturated numbers are caught here as well, so the casts to short below cannot wrap.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        UnsetDateTime();
        return false;
    }
    return SetBaseDateTime(year, month, day, static_cast<short>(hour), static_cast<short>(minute),
                           static_cast<short>(second));
}

bool CWNDateTime::SetDateTimeLocal(const CJXString& text)
{
    CWNDateTime read;
    bool carriesZone = false;
    const bool ok = read.ReadTypedDateTime(text, carriesZone);
    // A text with its own zone already names its instant; only a bare clock reading is local.
    if (carriesZone)
        SetBaseDateTime(read);
    else
        SetGMTDateTimeFromLocal(read);
    return ok;
}

// ---- readers with the patterns of a locale ----

bool CWNDate::SetShortDateInLocale(const CJXString& text, const QLocale& locale)
{
    // Every return of false before SetDate leaves the stored date as it was, unlike the free-form
    // readers, which unset it. The text is tried as typed first and sanitized only when that
    // fails.
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    EnsureFullYearForQtDateFormat(pattern);
    const std::unique_ptr<CWNDateFormat> format = CWNDateFormat::CreateShortDateFormat(locale);
    if (!format)
        return false;
    QDate date = locale.toDate(ToQString(text), pattern);
    if (!date.isValid()) {
        CJXString sanitized(text);
        if (!format->SanitizeInput(sanitized))
            return false;
        date = locale.toDate(ToQString(sanitized), pattern);
        if (!date.isValid())
            return false;
    }
    return SetDate(date);
}

bool CWNDateTime::SetDateTimeGMTInLocale(const CJXString& text, const QLocale& locale, bool seconds,
                                         bool twoDigitYear)
{
    QString pattern = locale.dateTimeFormat(QLocale::ShortFormat);
    if (seconds)
        AddSecondsIfNecessaryToQtTimeFormat(pattern);
    else
        RemoveSecondsFromQtTimeFormat(pattern);
    const QString input = ToQString(text);

    // Kept apart from value, which may be replaced by a sanitized reading or get another year
    // below; the last fallback needs the untouched first reading.
    const QDateTime firstRead = ReadDateTimeInLocale(locale, input, pattern);
    QDateTime value = firstRead;
    // The text is rewritten for the pattern it is parsed with, seconds added or removed.
    const std::unique_ptr<CWNDateTimeFormat> format = CWNDateTimeFormat::CreateDateTimeFormat(pattern);
    if (!format)
        return false;
    if (!value.isValid()) {
        CJXString sanitized(text);
        if (format->SanitizeInput(sanitized))
            value = ReadDateTimeInLocale(locale, ToQString(sanitized), pattern);
    }
    if (value.isValid()) {
        // Qt reads a two-digit year into the 1900s and short digits of a four-digit year as they are; a
        // year typed in full stays as typed.
        const QDate date = value.date();
        if (format->RequiresTwoDigitYearAdjustment()
            || (format->RequiresFourDigitYearAdjustment() && date.year() >= 0 && date.year() < 100)) {
            // The adjustment takes an unsigned year, so a negative one is passed as 0 instead of
            // turning into a huge number.
            const unsigned int year = date.year() < 0 ? 0u : static_cast<unsigned int>(date.year());
            value.setDate(QDate(static_cast<int>(CWNDateFormat::AdjustYearToExpectedTwoDigitCentury(year)),
                                date.month(), date.day()));
        }
        if (SetFromGMTQDateTime(value, false))
            return true;
    }

    // Reached when no reading was valid or the value was not accepted. The original input, not the
    // sanitized text, is then read with the pattern as EnsureFullYearForQtDateFormat leaves it.
    QString fullYearPattern = pattern;
    EnsureFullYearForQtDateFormat(fullYearPattern);
    bool result = SetFromGMTQDateTime(ReadDateTimeInLocale(locale, input, fullYearPattern), false);
    // With twoDigitYear set, the full-year reading stands only if it succeeded with a year above
    // 99. Otherwise the first reading replaces it and decides the result. The year is examined
    // only after a success.
    if (twoDigitYear && !(result && GetBaseYearGMT() > 99))
        result = SetFromGMTQDateTime(firstRead, true);
    return result;
}
