#include "WNDateFormat.h"

#include "WNDateTime.h"

#include <QLocale>

#include <string>

namespace {

// The next character without consuming it; false at the end, and never puts the stream in a failed state.
bool PeekChar(std::istream& input, char& c)
{
    if (!input.good())
        return false;
    const int next = input.peek();
    if (next == std::char_traits<char>::eof())
        return false;
    c = static_cast<char>(next);
    return true;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Up to count characters, stopping before a line feed or at the end.
std::string ReadUpTo(std::istream& input, unsigned int count)
{
    std::string text;
    char c = 0;
    while (text.size() < count && PeekChar(input, c) && c != '\n') {
        input.get();
        text += c;
    }
    return text;
}

CJXString FromStd(const std::string& text)
{
    CJXString result;
    result.InitializeFromUTF8(text.data(), static_cast<unsigned int>(text.size()));
    return result;
}

std::string ToStd(const CJXString& text)
{
    return std::string(reinterpret_cast<const char*>(text.GetBufferPtr()), text.GetLength());
}

bool SanitizeWithoutZeros(std::istream& input, CJXString& piece)
{
    CWNParsedDateDigits digits(input);
    digits.GetDigitsWithoutLeadingZeroes(piece);
    return true;
}

bool SanitizePadded(std::istream& input, CJXString& piece)
{
    CWNParsedDateDigits digits(input);
    digits.GetDigitsPaddedWithLeadingZeroes(2, piece);
    return true;
}

} // namespace

CWNAbstractDateTimeFormatFragment::~CWNAbstractDateTimeFormatFragment() = default;

// ---- numeric fragments ----

bool CWNNumericDayWithoutLeadingZeroFormat::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    return SanitizeWithoutZeros(input, piece);
}

bool CWNNumericDayWithLeadingZeroFormat::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    return SanitizePadded(input, piece);
}

bool CWNNumericMonthWithoutLeadingZeroFormat::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    return SanitizeWithoutZeros(input, piece);
}

bool CWNNumericMonthWithLeadingZeroFormat::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    return SanitizePadded(input, piece);
}

bool CWNTwoDigitYearFormat::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    CWNParsedDateDigits digits(input);
    if (digits.GetCount() == 2) {
        digits.GetDigitsAfterOffset(0, piece);
        return true;
    }
    if (digits.GetCount() == 4) {
        digits.GetDigitsAfterOffset(2, piece);
        return true;
    }
    return false;
}

bool CWNFourDigitYearFormat::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    CWNParsedDateDigits digits(input);
    const long long value = digits.GetDigitValue();
    if (value < 0)
        return false;
    if (digits.GetCount() == 4) {
        digits.GetDigitsAfterOffset(0, piece);
        return true;
    }
    if (digits.GetCount() == 2) {
        ConvertTwoDigitYearToFourDigits(static_cast<unsigned int>(value), piece);
        return true;
    }
    return false;
}

unsigned int CWNFourDigitYearFormat::ConvertTwoDigitYearToFourDigits(unsigned int year)
{
    if (year >= 70 && year <= 99)
        return 1900 + year;
    return 2000 + year;
}

void CWNFourDigitYearFormat::ConvertTwoDigitYearToFourDigits(unsigned int year, CJXString& text)
{
    text = CJXString::fromUInt(ConvertTwoDigitYearToFourDigits(year));
}

// ---- plain text ----

CWNDatePlainTextFormat::CWNDatePlainTextFormat(const CJXString& text, unsigned int length)
    : m_text(text), m_length(length)
{
}

// The text as Qt writes it: the apostrophes that open and close quoted stretches go, a doubled one
// stands for itself.
void CWNDatePlainTextFormat::GetUnescapedMatchTest(CJXString& text) const
{
    const std::string whole = ToStd(m_text);
    std::string unescaped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i] != m_EscapeChar) {
            unescaped += whole[i];
        } else if (i + 1 < whole.size() && whole[i + 1] == m_EscapeChar) {
            unescaped += m_EscapeChar;
            ++i;
        }
    }
    text = FromStd(unescaped);
}

bool CWNDatePlainTextFormat::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    CJXString match;
    GetUnescapedMatchTest(match);
    const std::string expected = ToStd(match);
    const std::string read = ReadUpTo(input, static_cast<unsigned int>(expected.size()));
    if (input.fail() || read != expected)
        return false;
    piece = match;
    return true;
}

// ---- digits ----

CWNParsedDateDigits::CWNParsedDateDigits(std::istream& input, unsigned int maximum)
{
    std::string digits;
    char c = 0;
    while (digits.size() < maximum && PeekChar(input, c) && IsAsciiDigit(c)) {
        input.get();
        digits += c;
    }
    m_digits = FromStd(digits);
}

CWNParsedDateDigits::~CWNParsedDateDigits() = default;

void CWNParsedDateDigits::GetDigitsWithoutLeadingZeroes(CJXString& text) const
{
    const std::string digits = ToStd(m_digits);
    const size_t first = digits.find_first_not_of('0');
    text = FromStd(first == std::string::npos ? std::string() : digits.substr(first));
}

void CWNParsedDateDigits::GetDigitsPaddedWithLeadingZeroes(unsigned int width, CJXString& text) const
{
    std::string digits = ToStd(m_digits);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    text = FromStd(digits);
}

void CWNParsedDateDigits::GetDigitsAfterOffset(unsigned int offset, CJXString& text) const
{
    const std::string digits = ToStd(m_digits);
    if (digits.size() >= offset)
        text = FromStd(digits.substr(offset));
}

long long CWNParsedDateDigits::GetDigitValue() const
{
    const std::string digits = ToStd(m_digits);
    if (digits.empty())
        return -1;
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 0xFFFFFFFFLL)
            return -1;
    }
    return value;
}

// ---- the format ----

CWNDateFormat::CWNDateFormat(std::unique_ptr<CWNDateFormatFragments> fragments) : m_fragments(std::move(fragments)) {}

CWNDateFormat::~CWNDateFormat() = default;

std::unique_ptr<CWNDateFormat> CWNDateFormat::CreateShortDateFormat(const QLocale& locale)
{
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    CWNBaseDateTime::EnsureFullYearForQtDateFormat(pattern);
    CWNDateFormatParser parser;
    std::unique_ptr<CWNDateFormatFragments> fragments = parser.Parse(pattern);
    if (!fragments)
        return nullptr;
    return std::unique_ptr<CWNDateFormat>(new CWNDateFormat(std::move(fragments)));
}

bool CWNDateFormat::SanitizeInput(CJXString& text) const
{
    if (!m_fragments)
        return false;
    std::istringstream input(ToStd(text));
    CJXString result;
    for (const auto& fragment : *m_fragments) {
        if (fragment->RequiresLocalization())
            return false;
        CJXString piece;
        if (!fragment->SanitizeTextToMatchFormat(input, piece))
            return false;
        result.Append(piece);
    }
    text = result;
    return true;
}

bool CWNDateFormat::RequiresLocalization() const
{
    if (!m_fragments)
        return false;
    for (const auto& fragment : *m_fragments) {
        if (fragment->RequiresLocalization())
            return true;
    }
    return false;
}

bool CWNDateFormat::RequiresTwoDigitYearAdjustment() const
{
    if (!m_fragments)
        return false;
    for (const auto& fragment : *m_fragments) {
        if (fragment->RequiresTwoDigitYearAdjustment())
            return true;
    }
    return false;
}

bool CWNDateFormat::RequiresFourDigitYearAdjustment() const
{
    if (!m_fragments)
        return false;
    for (const auto& fragment : *m_fragments) {
        if (fragment->RequiresFourDigitYearAdjustment())
            return true;
    }
    return false;
}

unsigned int CWNDateFormat::AdjustYearToExpectedTwoDigitCentury(unsigned int year)
{
    return CWNFourDigitYearFormat::ConvertTwoDigitYearToFourDigits(year % 100);
}

// ---- the parser ----

CWNDateFormatParser::~CWNDateFormatParser() = default;

std::unique_ptr<CWNDateFormatFragments> CWNDateFormatParser::CreateFormatFragmentContainer()
{
    std::unique_ptr<CWNDateFormatFragments> fragments(new CWNDateFormatFragments);
    fragments->reserve(m_FormatFragmentReserveSize);
    return fragments;
}

std::unique_ptr<CWNDateFormatFragments> CWNDateFormatParser::Parse(const QString& pattern)
{
    std::unique_ptr<CWNDateFormatFragments> fragments = CreateFormatFragmentContainer();
    Iterator position = pattern.begin();
    const Iterator end = pattern.end();
    while (position != end) {
        std::unique_ptr<CWNAbstractDateTimeFormatFragment> fragment = CreateFragment(position, end);
        const unsigned int length = fragment ? fragment->GetLength() : 0;
        // A fragment that stands for no pattern character would never let the walk end.
        if (!fragment || length == 0 || length > static_cast<unsigned int>(end - position))
            return nullptr;
        position += length;
        fragments->push_back(std::move(fragment));
    }
    return fragments;
}

std::unique_ptr<CWNAbstractDateTimeFormatFragment> CWNDateFormatParser::CreateFragment(Iterator begin, Iterator end)
{
    if (begin == end)
        return nullptr;
    const QChar c = *begin;
    if (c == QLatin1Char('d'))
        return CreateDayFormat(DetermineFormatterLength(begin, end, c));
    if (c == QLatin1Char('M'))
        return CreateMonthFormat(DetermineFormatterLength(begin, end, c));
    if (c == QLatin1Char('y'))
        return CreateYearFormat(DetermineFormatterLength(begin, end, c));
    CJXString text;
    const unsigned int length = CollectLiteralText(begin, end, text);
    return CreatePlainTextFormat(text, length);
}

std::unique_ptr<CWNAbstractDateTimeFormatFragment> CWNDateFormatParser::CreateDayFormat(unsigned int length)
{
    switch (length) {
    case 1:
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNNumericDayWithoutLeadingZeroFormat);
    case 2:
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNNumericDayWithLeadingZeroFormat);
    case 3:
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNAbbreviatedLocalizedDayFormat);
    case 4:
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNLocalizedDayFormat);
    default:
        return nullptr;
    }
}

std::unique_ptr<CWNAbstractDateTimeFormatFragment> CWNDateFormatParser::CreateMonthFormat(unsigned int length)
{
    switch (length) {
    case 1:
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNNumericMonthWithoutLeadingZeroFormat);
    case 2:
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNNumericMonthWithLeadingZeroFormat);
    case 3:
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNAbbreviatedLocalizedMonthFormat);
    case 4:
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNLocalizedMonthFormat);
    default:
        return nullptr;
    }
}

std::unique_ptr<CWNAbstractDateTimeFormatFragment> CWNDateFormatParser::CreateYearFormat(unsigned int length)
{
    if (length == 2)
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNTwoDigitYearFormat);
    if (length == 4)
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNFourDigitYearFormat);
    return nullptr;
}

std::unique_ptr<CWNAbstractDateTimeFormatFragment> CWNDateFormatParser::CreatePlainTextFormat(const CJXString& text,
                                                                                              unsigned int length)
{
    return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNDatePlainTextFormat(text, length));
}

unsigned int CWNDateFormatParser::DetermineFormatterLength(Iterator begin, Iterator end, QChar c)
{
    unsigned int length = 0;
    for (Iterator it = begin; it != end && *it == c; ++it)
        ++length;
    return length;
}

bool CWNDateFormatParser::IsFormatCharacter(QChar c)
{
    return c == QLatin1Char('M') || c == QLatin1Char('d') || c == QLatin1Char('y');
}

namespace {

template <typename BeginsField>
unsigned int CollectUntilField(CWNDateFormatParser::Iterator begin, CWNDateFormatParser::Iterator end,
                               CJXString& text, BeginsField beginsField)
{
    QString collected;
    bool quoted = false;
    CWNDateFormatParser::Iterator it = begin;
    for (; it != end; ++it) {
        const QChar c = *it;
        if (c == QLatin1Char(CWNDatePlainTextFormat::m_EscapeChar)) {
            quoted = !quoted;
        } else if (!quoted && beginsField(c)) {
            break;
        }
        collected += c;
    }
    const QByteArray utf8 = collected.toUtf8();
    text.InitializeFromUTF8(utf8.constData(), static_cast<unsigned int>(utf8.size()));
    return static_cast<unsigned int>(it - begin);
}

} // namespace

unsigned int CWNDateFormatParser::CollectPlainText(Iterator begin, Iterator end, CJXString& text)
{
    return CollectUntilField(begin, end, text, &CWNDateFormatParser::IsFormatCharacter);
}

unsigned int CWNDateFormatParser::CollectLiteralText(Iterator begin, Iterator end, CJXString& text) const
{
    return CollectUntilField(begin, end, text, [this](QChar c) { return BeginsField(c); });
}

// ---- time specifiers ----

CWNAbstractDateTimeFormatSpecifier::~CWNAbstractDateTimeFormatSpecifier() = default;

CWNDateTimePeriodSpecifier::CWNDateTimePeriodSpecifier(const char* text)
    : CWNAbstractDateTimeFormatSpecifier(m_PeriodLength), m_text(text)
{
    BuildValidPeriods();
}

CWNDateTimePeriodSpecifier::CWNDateTimePeriodSpecifier(const CWNDateTimePeriodSpecifier& other)
    : CWNAbstractDateTimeFormatSpecifier(m_PeriodLength), m_text(other.m_text)
{
    BuildValidPeriods();
}

void CWNDateTimePeriodSpecifier::BuildValidPeriods() { m_validPeriods = {"am", "pm", "AM", "PM"}; }

char CWNDateTimePeriodSpecifier::GetSpecifierChar() const
{
    return m_text.GetLength() > 0 ? static_cast<char>(m_text.GetBufferPtr()[0]) : 0;
}

bool CWNDateTimePeriodSpecifier::HasOptionalExtraDifferentCharacter() const { return true; }

char CWNDateTimePeriodSpecifier::GetOptionalExtraDifferentSpecifierCharacter() const
{
    const unsigned int length = m_text.GetLength();
    return length > 1 ? static_cast<char>(m_text.GetBufferPtr()[length - 1]) : 0;
}

bool CWNDateTimePeriodSpecifier::IsValidPeriod(const CJXString& text) const
{
    return text.GetLength() == m_MinSequenceLength && m_validPeriods.count(ToStd(text)) != 0;
}

CWNTimeFormatSpecifiers::CWNTimeFormatSpecifiers()
{
    for (char c : {'h', 'H', 'm', 's'}) {
        m_specifiers[{c, 1}].reset(new CWNDateTimeNumericFormatSpecifier(c, 1, 2));
        m_specifiers[{c, 2}].reset(new CWNDateTimeNumericFormatSpecifier(c, 2, 2));
    }
    m_specifiers[{'z', 1}].reset(new CWNDateTimeNumericFormatSpecifier('z', 1, 2));
    m_specifiers[{'z', 3}].reset(new CWNDateTimeNumericFormatSpecifier('z', 3, 3));
    m_specifiers[{'a', 1}].reset(new CWNDateTimePeriodSpecifier("ap"));
    m_specifiers[{'A', 1}].reset(new CWNDateTimePeriodSpecifier("AP"));
    m_beginningChars = {'h', 'H', 'm', 's', 'z', 'a', 'A'};
}

const CWNAbstractDateTimeFormatSpecifier* CWNTimeFormatSpecifiers::GetSpecifier(char c, unsigned int length) const
{
    const auto found = m_specifiers.find({c, length});
    return found == m_specifiers.end() ? nullptr : found->second.get();
}

bool CWNTimeFormatSpecifiers::IsBeginningFormatSpecifier(char c) const { return m_beginningChars.count(c) != 0; }

// ---- ignore fragments ----

bool CWNDateTimeNumericIgnoreFragment::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    CWNParsedDateDigits digits(input, m_maxIgnoreLength);
    // A two-letter field such as HH or mm wants both digits from Qt: 4 is written 04.
    if (m_length == 2 && digits.GetCount() == 1)
        digits.GetDigitsPaddedWithLeadingZeroes(2, piece);
    else
        digits.GetDigitsAfterOffset(0, piece);
    return true;
}

CWNDateTimePeriodIgnoreFragment::CWNDateTimePeriodIgnoreFragment(const CWNDateTimePeriodSpecifier& specifier,
                                                                 unsigned int length)
    : CWNAbstractDateTimeIgnoreFragment(specifier.GetSpecifierChar(), length, m_TextLength), m_specifier(specifier)
{
}

bool CWNDateTimePeriodIgnoreFragment::SanitizeTextToMatchFormat(std::istream& input, CJXString& piece)
{
    const CJXString read = FromStd(ReadUpTo(input, m_TextLength));
    if (input.fail() || !m_specifier.IsValidPeriod(read))
        return false;
    piece = read;
    return true;
}

// ---- the date-time parser ----

std::unique_ptr<CWNAbstractDateTimeFormatFragment> CWNDateTimeFormatParser::CreateFragment(Iterator begin,
                                                                                          Iterator end)
{
    if (begin == end)
        return nullptr;
    const QChar c = *begin;
    const char latin = c.toLatin1();
    if (c.unicode() < 128 && m_specifiers.IsBeginningFormatSpecifier(latin)) {
        const unsigned int length = DetermineFormatterLength(begin, end, c);
        const CWNAbstractDateTimeFormatSpecifier* specifier = m_specifiers.GetSpecifier(latin, length);
        if (!specifier)
            return nullptr;
        if (specifier->HasOptionalExtraDifferentCharacter()) {
            const Iterator next = begin + length;
            return HandleSpecifierWithExtraCharacter(length, next == end ? QChar(0) : *next, *specifier);
        }
        return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(
            new CWNDateTimeNumericIgnoreFragment(latin, length, specifier->GetMaximumLength()));
    }
    return CWNDateFormatParser::CreateFragment(begin, end);
}

std::unique_ptr<CWNAbstractDateTimeFormatFragment>
CWNDateTimeFormatParser::HandleSpecifierWithExtraCharacter(unsigned int runLength, QChar next,
                                                           const CWNAbstractDateTimeFormatSpecifier& specifier) const
{
    const CWNDateTimePeriodSpecifier* period = dynamic_cast<const CWNDateTimePeriodSpecifier*>(&specifier);
    if (!period)
        return nullptr;
    const char extra = period->GetOptionalExtraDifferentSpecifierCharacter();
    const unsigned int length = runLength + (extra != 0 && next == QLatin1Char(extra) ? 1 : 0);
    return std::unique_ptr<CWNAbstractDateTimeFormatFragment>(new CWNDateTimePeriodIgnoreFragment(*period, length));
}

bool CWNDateTimeFormatParser::BeginsField(QChar c) const
{
    return IsFormatCharacter(c) || (c.unicode() < 128 && m_specifiers.IsBeginningFormatSpecifier(c.toLatin1()));
}

std::unique_ptr<CWNDateTimeFormat> CWNDateTimeFormat::CreateShortDateTimeFormat(const QLocale& locale)
{
    return CreateDateTimeFormat(locale.dateTimeFormat(QLocale::ShortFormat));
}

std::unique_ptr<CWNDateTimeFormat> CWNDateTimeFormat::CreateDateTimeFormat(const QString& pattern)
{
    CWNDateTimeFormatParser parser;
    std::unique_ptr<CWNDateFormatFragments> fragments = parser.Parse(pattern);
    if (!fragments)
        return nullptr;
    return std::unique_ptr<CWNDateTimeFormat>(new CWNDateTimeFormat(std::move(fragments)));
}
