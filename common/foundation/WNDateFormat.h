#pragma once

#include "CJXString.h"

#include <QString>

#include <istream>
#include <sstream>
#include <string>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QLocale;

// One piece of a Qt-style date pattern, rewriting typed text to the piece's width.
class CWNAbstractDateTimeFormatFragment
{
public:
    virtual ~CWNAbstractDateTimeFormatFragment();
    // Reads this fragment's part of the input and writes the rewritten piece.
    virtual bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) = 0;
    virtual bool RequiresLocalization() const = 0;
    // The number of pattern characters the fragment stands for.
    virtual unsigned int GetLength() const = 0;
    virtual bool RequiresTwoDigitYearAdjustment() const { return false; }
    virtual bool RequiresFourDigitYearAdjustment() const { return false; }
};

class CWNAbstractDayFormat : public CWNAbstractDateTimeFormatFragment
{
public:
    virtual bool IsNumeric() const = 0;
    virtual bool IncludesLeadingZero() const = 0;
};

class CWNNumericDayWithoutLeadingZeroFormat : public CWNAbstractDayFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;
    bool RequiresLocalization() const override { return false; }
    unsigned int GetLength() const override { return 1; }
    bool IsNumeric() const override { return true; }
    bool IncludesLeadingZero() const override { return false; }
};

class CWNNumericDayWithLeadingZeroFormat : public CWNAbstractDayFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;
    bool RequiresLocalization() const override { return false; }
    unsigned int GetLength() const override { return 2; }
    bool IsNumeric() const override { return true; }
    bool IncludesLeadingZero() const override { return true; }
};

class CWNAbbreviatedLocalizedDayFormat : public CWNAbstractDayFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream&, CJXString&) override { return false; }
    bool RequiresLocalization() const override { return true; }
    unsigned int GetLength() const override { return 3; }
    bool IsNumeric() const override { return false; }
    bool IncludesLeadingZero() const override { return false; }
};

class CWNLocalizedDayFormat : public CWNAbstractDayFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream&, CJXString&) override { return false; }
    bool RequiresLocalization() const override { return true; }
    unsigned int GetLength() const override { return 4; }
    bool IsNumeric() const override { return false; }
    bool IncludesLeadingZero() const override { return false; }
};

class CWNAbstractMonthFormat : public CWNAbstractDateTimeFormatFragment
{
};

class CWNNumericMonthWithoutLeadingZeroFormat : public CWNAbstractMonthFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;
    bool RequiresLocalization() const override { return false; }
    unsigned int GetLength() const override { return 1; }
};

class CWNNumericMonthWithLeadingZeroFormat : public CWNAbstractMonthFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;
    bool RequiresLocalization() const override { return false; }
    unsigned int GetLength() const override { return 2; }
};

class CWNAbbreviatedLocalizedMonthFormat : public CWNAbstractMonthFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream&, CJXString&) override { return false; }
    bool RequiresLocalization() const override { return true; }
    unsigned int GetLength() const override { return 3; }
};

class CWNLocalizedMonthFormat : public CWNAbstractMonthFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream&, CJXString&) override { return false; }
    bool RequiresLocalization() const override { return true; }
    unsigned int GetLength() const override { return 4; }
};

class CWNAbstractYearFormat : public CWNAbstractDateTimeFormatFragment
{
};

class CWNTwoDigitYearFormat : public CWNAbstractYearFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;
    bool RequiresLocalization() const override { return false; }
    unsigned int GetLength() const override { return 2; }
    bool RequiresTwoDigitYearAdjustment() const override { return true; }
};

class CWNFourDigitYearFormat : public CWNAbstractYearFormat
{
public:
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;
    bool RequiresLocalization() const override { return false; }
    unsigned int GetLength() const override { return 4; }
    bool RequiresFourDigitYearAdjustment() const override { return true; }

    // 70..99 are the 1900s, every other value v is 2000 + v.
    static unsigned int ConvertTwoDigitYearToFourDigits(unsigned int year);
    static void ConvertTwoDigitYearToFourDigits(unsigned int year, CJXString& text);
};

// Literal text of a pattern, matched exactly.
class CWNDatePlainTextFormat : public CWNAbstractDateTimeFormatFragment
{
public:
    // text: the pattern characters as collected, quotes included; length: how many there were.
    CWNDatePlainTextFormat(const CJXString& text, unsigned int length);
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;
    bool RequiresLocalization() const override { return false; }
    unsigned int GetLength() const override { return m_length; }
    void GetUnescapedMatchTest(CJXString& text) const;

    static constexpr char m_EscapeChar = '\'';

private:
    CJXString m_text;
    unsigned int m_length;
};

// The ASCII digits one numeric fragment reads from the input.
class CWNParsedDateDigits
{
public:
    static constexpr unsigned int kUnlimited = 0xFFFFFFFFu;

    explicit CWNParsedDateDigits(std::istream& input, unsigned int maximum = kUnlimited);
    virtual ~CWNParsedDateDigits();

    void GetDigitsWithoutLeadingZeroes(CJXString& text) const;
    void GetDigitsPaddedWithLeadingZeroes(unsigned int width, CJXString& text) const;
    void GetDigitsAfterOffset(unsigned int offset, CJXString& text) const;
    // -1 when the digits are no number (none, or too many for 32 bits).
    long long GetDigitValue() const;
    unsigned int GetCount() const { return m_digits.GetLength(); }

private:
    CJXString m_digits;
};

typedef std::vector<std::unique_ptr<CWNAbstractDateTimeFormatFragment>> CWNDateFormatFragments;

// A date pattern as fragments, used to rewrite typed text into what Qt's pattern parser accepts.
class CWNDateFormat
{
public:
    explicit CWNDateFormat(std::unique_ptr<CWNDateFormatFragments> fragments);
    virtual ~CWNDateFormat();
    CWNDateFormat(const CWNDateFormat&) = delete;
    CWNDateFormat& operator=(const CWNDateFormat&) = delete;

    static std::unique_ptr<CWNDateFormat> CreateShortDateFormat(const QLocale& locale);
    bool SanitizeInput(CJXString& text) const;
    bool RequiresLocalization() const;
    bool RequiresTwoDigitYearAdjustment() const;
    bool RequiresFourDigitYearAdjustment() const;
    static unsigned int AdjustYearToExpectedTwoDigitCentury(unsigned int year);
    const CWNDateFormatFragments* GetFragments() const { return m_fragments.get(); }

private:
    std::unique_ptr<CWNDateFormatFragments> m_fragments;
};

class CWNDateFormatParser
{
public:
    typedef QString::const_iterator Iterator;
    static constexpr unsigned int m_FormatFragmentReserveSize = 5;

    virtual ~CWNDateFormatParser();

    // None when any part of the pattern has no fragment.
    std::unique_ptr<CWNDateFormatFragments> Parse(const QString& pattern);
    static std::unique_ptr<CWNDateFormatFragments> CreateFormatFragmentContainer();
    virtual std::unique_ptr<CWNAbstractDateTimeFormatFragment> CreateFragment(Iterator begin, Iterator end);

    static std::unique_ptr<CWNAbstractDateTimeFormatFragment> CreateDayFormat(unsigned int length);
    static std::unique_ptr<CWNAbstractDateTimeFormatFragment> CreateMonthFormat(unsigned int length);
    static std::unique_ptr<CWNAbstractDateTimeFormatFragment> CreateYearFormat(unsigned int length);
    static std::unique_ptr<CWNAbstractDateTimeFormatFragment> CreatePlainTextFormat(const CJXString& text,
                                                                                    unsigned int length);
    static unsigned int DetermineFormatterLength(Iterator begin, Iterator end, QChar c);
    static bool IsFormatCharacter(QChar c);
    // Literal text up to the next date field outside quotes.
    static unsigned int CollectPlainText(Iterator begin, Iterator end, CJXString& text);

protected:
    // Whether a character outside quotes begins a field, and so ends the literal text before it.
    virtual bool BeginsField(QChar c) const { return IsFormatCharacter(c); }
    unsigned int CollectLiteralText(Iterator begin, Iterator end, CJXString& text) const;
};

// ---- date-time patterns ----

class CWNAbstractDateTimeFormatSpecifier
{
public:
    explicit CWNAbstractDateTimeFormatSpecifier(unsigned int maximumLength) : m_maximumLength(maximumLength) {}
    virtual ~CWNAbstractDateTimeFormatSpecifier();
    virtual char GetSpecifierChar() const = 0;
    virtual bool HasOptionalExtraDifferentCharacter() const { return false; }
    virtual char GetOptionalExtraDifferentSpecifierCharacter() const { return 0; }
    unsigned int GetMaximumLength() const { return m_maximumLength; }

protected:
    unsigned int m_maximumLength;
};

class CWNDateTimeNumericFormatSpecifier : public CWNAbstractDateTimeFormatSpecifier
{
public:
    CWNDateTimeNumericFormatSpecifier(char c, unsigned int count, unsigned int maximumDigits)
        : CWNAbstractDateTimeFormatSpecifier(maximumDigits), m_char(c), m_count(count)
    {
    }
    char GetSpecifierChar() const override { return m_char; }
    unsigned int GetLength() const { return m_count; }

private:
    char m_char;
    unsigned int m_count;
};

class CWNDateTimePeriodSpecifier : public CWNAbstractDateTimeFormatSpecifier
{
public:
    static constexpr unsigned int m_PeriodLength = 2;
    static constexpr unsigned int m_MinSequenceLength = 2;

    explicit CWNDateTimePeriodSpecifier(const char* text);
    CWNDateTimePeriodSpecifier(const CWNDateTimePeriodSpecifier& other);
    CWNDateTimePeriodSpecifier& operator=(const CWNDateTimePeriodSpecifier&) = delete;

    char GetSpecifierChar() const override;
    bool HasOptionalExtraDifferentCharacter() const override;
    char GetOptionalExtraDifferentSpecifierCharacter() const override;
    bool IsValidPeriod(const CJXString& text) const;

private:
    void BuildValidPeriods();

    CJXString m_text;
    std::set<std::string> m_validPeriods;
};

// The time specifiers a pattern may hold, by (character, run length).
class CWNTimeFormatSpecifiers
{
public:
    CWNTimeFormatSpecifiers();
    const CWNAbstractDateTimeFormatSpecifier* GetSpecifier(char c, unsigned int length) const;
    bool IsBeginningFormatSpecifier(char c) const;

private:
    std::set<char> m_beginningChars;
    std::map<std::pair<char, unsigned int>, std::unique_ptr<CWNAbstractDateTimeFormatSpecifier>> m_specifiers;
};

// A time field in a fragment list: its text passes through unchanged.
class CWNAbstractDateTimeIgnoreFragment : public CWNAbstractDateTimeFormatFragment
{
public:
    CWNAbstractDateTimeIgnoreFragment(char c, unsigned int length, unsigned int maximumIgnoreLength)
        : m_specifierChar(c), m_length(length), m_maxIgnoreLength(maximumIgnoreLength)
    {
    }
    bool RequiresLocalization() const override { return false; }
    unsigned int GetLength() const override { return m_length; }
    virtual char GetSpecifierChar() const { return m_specifierChar; }
    virtual unsigned int GetMaxIgnoreLength() const { return m_maxIgnoreLength; }

protected:
    char m_specifierChar;
    unsigned int m_length;
    unsigned int m_maxIgnoreLength;
};

class CWNDateTimeNumericIgnoreFragment : public CWNAbstractDateTimeIgnoreFragment
{
public:
    using CWNAbstractDateTimeIgnoreFragment::CWNAbstractDateTimeIgnoreFragment;
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;
};

class CWNDateTimePeriodIgnoreFragment : public CWNAbstractDateTimeIgnoreFragment
{
public:
    static constexpr unsigned int m_TextLength = CWNDateTimePeriodSpecifier::m_PeriodLength;

    CWNDateTimePeriodIgnoreFragment(const CWNDateTimePeriodSpecifier& specifier, unsigned int length);
    bool SanitizeTextToMatchFormat(std::istream& input, CJXString& piece) override;

private:
    CWNDateTimePeriodSpecifier m_specifier;
};

class CWNDateTimeFormatParser : public CWNDateFormatParser
{
public:
    std::unique_ptr<CWNAbstractDateTimeFormatFragment> CreateFragment(Iterator begin, Iterator end) override;
    std::unique_ptr<CWNAbstractDateTimeFormatFragment>
    HandleSpecifierWithExtraCharacter(unsigned int runLength, QChar next,
                                      const CWNAbstractDateTimeFormatSpecifier& specifier) const;

protected:
    // Time fields end literal text as date fields do, so "h:mm AP" is three fields and two literals.
    bool BeginsField(QChar c) const override;

private:
    CWNTimeFormatSpecifiers m_specifiers;
};

class CWNDateTimeFormat : public CWNDateFormat
{
public:
    using CWNDateFormat::CWNDateFormat;
    static std::unique_ptr<CWNDateTimeFormat> CreateShortDateTimeFormat(const QLocale& locale);
    // The format of a date-time pattern as given, for rewriting text that is parsed with that pattern.
    static std::unique_ptr<CWNDateTimeFormat> CreateDateTimeFormat(const QString& pattern);
};
