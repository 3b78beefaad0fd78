#include "CJXDropdownData.h"

#include "CJXReqBuffer.h"
#include "CJXStringList.h"
#include "JXUtils.h"
#include "USortedList.h"

#include <memory>

namespace
{
// Value and the text's length field: the least a choice takes on the wire.
constexpr uint64_t kMinChoiceWireBytes = 8;
// Markup around one option beyond its text, for sizing the HTML output.
constexpr uint32_t kHTMLBytesPerOption = 48;

bool HoldsValue(const LArray* values, uint32_t value)
{
    return values != nullptr && values->FetchIndexOf(&value, sizeof(value)) != 0;
}

void AppendSignedDecimal(CJXString& out, uint32_t value)
{
    out += static_cast<int>(value);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CJXDropdownData
// ---------------------------------------------------------------------------------------------------------

CJXDropdownData::CJXDropdownData()
    : m_selectedIndex(0), m_values(sizeof(uint32_t)), m_texts(sizeof(CJXString*)), m_textTotal(0), m_ownsTexts(true)
{
}

CJXDropdownData::CJXDropdownData(const CJXDropdownData& other) : CJXDropdownData()
{
    CopyThroughWireForm(other);
}

CJXDropdownData& CJXDropdownData::operator=(const CJXDropdownData& other)
{
    if (&other != this)
        CopyThroughWireForm(other);
    return *this;
}

CJXDropdownData::~CJXDropdownData()
{
    CJXDropdownData::ClearEntries();
}

void CJXDropdownData::CopyThroughWireForm(const CJXDropdownData& source)
{
    ClearEntries();
    CJXReqBuffer scratch;
    source.WriteToReqBuffer(scratch);
    scratch.SetCursor(CJXReqBuffer::kHeaderSize);
    ReadFromReqBuffer(scratch);
}

CJXString* CJXDropdownData::TextAt(uint32_t position) const
{
    CJXString* text = nullptr;
    uint32_t size = sizeof(text);
    if (!m_texts.FetchItemAt(position, &text, size))
        return nullptr;
    return text;
}

void CJXDropdownData::RecountTextTotal()
{
    uint32_t total = 0;
    const uint32_t count = m_texts.GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        const CJXString* text = TextAt(position);
        if (text != nullptr)
            total += text->GetLength();
    }
    m_textTotal = total;
}

void CJXDropdownData::ClearEntries()
{
    m_selectedIndex = 0;
    m_values.RemoveItemsAt(m_values.GetCount(), 1);
    for (uint32_t position = m_texts.GetCount(); position >= 1; --position)
    {
        CJXString* text = TextAt(position);
        m_texts.RemoveItemsAt(1, position);
        if (m_ownsTexts)
            delete text;
    }
    m_textTotal = 0;
}

void CJXDropdownData::RemoveEntryAt(uint32_t position)
{
    if (position == kLArrayLastIndex)
        position = GetCount();
    if (position == 0 || position > GetCount())
        return;
    // A selection behind the removed choice keeps its number.
    if (m_selectedIndex == position)
        m_selectedIndex = 0;
    m_values.RemoveItemsAt(1, position);
    CJXString* text = TextAt(position);
    if (position <= m_texts.GetCount())
        m_texts.RemoveItemsAt(1, position);
    if (text != nullptr)
    {
        m_textTotal -= text->GetLength() <= m_textTotal ? text->GetLength() : m_textTotal;
        if (m_ownsTexts)
            delete text;
    }
}

uint32_t CJXDropdownData::InsertChoice(uint32_t position, uint32_t value, CJXString* text)
{
    const uint32_t used = m_values.InsertItemsAt(1, position, &value, sizeof(value));
    m_texts.InsertItemsAt(1, used, &text, sizeof(text));
    if (text != nullptr)
        m_textTotal += text->GetLength();
    return used;
}

uint32_t CJXDropdownData::AddEntryAt(uint32_t position, uint32_t value, const CJXString& text)
{
    std::unique_ptr<CJXString> copy(new CJXString(text));
    const uint32_t used = InsertChoice(position, value, copy.get());
    copy.release();
    return used;
}

uint32_t CJXDropdownData::AddEntry(uint32_t value, const CJXString& text)
{
    return AddEntryAt(kLArrayLastIndex, value, text);
}

uint32_t CJXDropdownData::SortedPositionForText(const CJXString& text) const
{
    return SortedTextInsertPosition(GetCount(), text, [this](uint32_t position) { return TextAt(position); });
}

uint32_t CJXDropdownData::SortedPositionForData(uint32_t value) const
{
    const uint32_t count = GetCount();
    if (count == 0)
        return 1;
    uint32_t low = 0;
    uint32_t high = count + 1;
    while (high - low > 1)
    {
        const uint32_t middle = low + (high - low) / 2;
        uint32_t existing = 0;
        if (!m_values.FetchItemAt(middle, &existing))
            break;
        if (CompareULongIntegers(value, existing) == -1)
            high = middle;
        else
            low = middle;
    }
    return high;
}

uint32_t CJXDropdownData::AddEntrySortedByText(uint32_t value, const CJXString& text)
{
    return AddEntryAt(SortedPositionForText(text), value, text);
}

uint32_t CJXDropdownData::AddEntrySortedByData(uint32_t value, const CJXString& text)
{
    return AddEntryAt(SortedPositionForData(value), value, text);
}

bool CJXDropdownData::GetEntryAt(uint32_t position, uint32_t* value, CJXString& text) const
{
    uint32_t stored = 0;
    if (!m_values.FetchItemAt(position, &stored))
        return false;
    const CJXString* storedText = TextAt(position);
    if (storedText == nullptr)
        return false;
    if (value != nullptr)
        *value = stored;
    text = *storedText;
    return true;
}

bool CJXDropdownData::GetEntryDataAt(uint32_t position, uint32_t* value) const
{
    if (value == nullptr)
        return false;
    return m_values.FetchItemAt(position, value);
}

bool CJXDropdownData::GetEntryTextPtrAt(uint32_t position, const CJXString** text) const
{
    if (text == nullptr)
        return false;
    const CJXString* stored = TextAt(position);
    if (stored == nullptr)
        return false;
    *text = stored;
    return true;
}

uint32_t CJXDropdownData::GetCount() const
{
    return m_values.GetCount();
}

bool CJXDropdownData::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    const uint32_t count = GetCount();
    buffer += count;
    buffer += m_selectedIndex;
    for (uint32_t position = 1; position <= count; ++position)
    {
        uint32_t value = 0;
        m_values.FetchItemAt(position, &value);
        buffer += value;
        const CJXString* text = TextAt(position);
        buffer += text != nullptr ? *text : CJXString::kEmptyString;
    }
    return true;
}

bool CJXDropdownData::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    uint32_t count = 0;
    uint32_t selected = 0;
    if (!buffer.GetDetail(&count) || !buffer.GetDetail(&selected))
        return false;
    if (uint64_t(count) * kMinChoiceWireBytes > buffer.GetBytesLeft())
        return false;
    m_selectedIndex = selected;
    m_values.EnsureSpaceForAdditionalItems(count);
    m_texts.EnsureSpaceForAdditionalItems(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t value = 0;
        CJXString text;
        // A list cut short keeps the whole choices before the cut.
        if (!buffer.GetDetail(&value) || !buffer.GetDetail(text))
            return false;
        AddEntry(value, text);
    }
    return true;
}

void CJXDropdownData::AppendDropdownData(const CJXDropdownData& other)
{
    if (&other == this)
    {
        const CJXDropdownData copy(other);
        AppendDropdownData(copy);
        return;
    }
    AppendEntriesOf(other);
}

void CJXDropdownData::AppendEntriesOf(const CJXDropdownData& other)
{
    const uint32_t count = other.GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        uint32_t value = 0;
        const CJXString* text = nullptr;
        if (other.GetEntryDataAt(position, &value) && other.GetEntryTextPtrAt(position, &text))
            AddEntrySortedByText(value, *text);
    }
}

uint32_t CJXDropdownData::FindIndexOfData(uint32_t value) const
{
    const uint32_t count = GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        uint32_t stored = 0;
        if (m_values.FetchItemAt(position, &stored) && stored == value)
            return position;
    }
    return 0;
}

uint32_t CJXDropdownData::FindIndexOfText(const CJXString& text) const
{
    for (uint32_t position = GetCount(); position >= 1; --position)
    {
        const CJXString* stored = TextAt(position);
        if (stored != nullptr && CompareStrings(*stored, text) == 0)
            return position;
    }
    return 0;
}

uint32_t CJXDropdownData::FindIndexOfDataAndText(uint32_t value, const CJXString& text) const
{
    for (uint32_t position = GetCount(); position >= 1; --position)
    {
        uint32_t stored = 0;
        const CJXString* storedText = TextAt(position);
        if (m_values.FetchItemAt(position, &stored) && stored == value && storedText != nullptr
            && CompareStrings(*storedText, text) == 0)
            return position;
    }
    return 0;
}

uint32_t CJXDropdownData::GetSelectedIndex() const
{
    return m_selectedIndex;
}

void CJXDropdownData::SetSelectedIndex(uint32_t position)
{
    m_selectedIndex = position;
}

void CJXDropdownData::ClearSelectedIndex()
{
    m_selectedIndex = 0;
}

bool CJXDropdownData::GetTextForUnswappedData(uint32_t value, CJXString& out) const
{
    int swapped = static_cast<int>(value);
    SwapLong(&swapped);
    return GetTextForData(static_cast<uint32_t>(swapped), out);
}

bool CJXDropdownData::GetTextForData(uint32_t value, CJXString& out) const
{
    const uint32_t position = FindIndexOfData(value);
    const CJXString* text = position != 0 ? TextAt(position) : nullptr;
    if (text == nullptr)
        return false;
    out = *text;
    return true;
}

bool CJXDropdownData::GetDataForText(const CJXString& text, uint32_t* value) const
{
    const uint32_t position = FindIndexOfText(text);
    if (position == 0 || value == nullptr)
        return false;
    return m_values.FetchItemAt(position, value);
}

bool CJXDropdownData::SetTextAt(uint32_t position, const CJXString& text)
{
    CJXString* stored = TextAt(position);
    if (stored == nullptr)
        return false;
    if (stored == &text)
        return true;
    m_textTotal -= stored->GetLength() <= m_textTotal ? stored->GetLength() : m_textTotal;
    *stored = text;
    m_textTotal += stored->GetLength();
    return true;
}

bool CJXDropdownData::SetTextAt(uint32_t, const char*)
{
    return false;
}

bool CJXDropdownData::SetDataAt(uint32_t position, uint32_t value)
{
    if (!m_values.ValidIndex(position))
        return false;
    m_values.AssignItemsAt(1, position, &value, sizeof(value));
    return true;
}

// ---- HTML ----

uint64_t CJXDropdownData::ReserveHTMLOutput(CJXString& out) const
{
    const uint64_t estimate = uint64_t(m_textTotal) + uint64_t(GetCount()) * kHTMLBytesPerOption + 1;
    if (estimate < 0x7FFFFFFF)
        out.GrowTo(static_cast<unsigned int>(estimate), true);
    return estimate;
}

void CJXDropdownData::KeepHTMLOutputAhead(CJXString& out, uint64_t& estimate, uint32_t done) const
{
    const uint64_t length = out.GetLength();
    if (length < estimate || done == 0)
        return;
    // Escaping made the options longer than foreseen: grow by what they average so far.
    const uint32_t count = GetCount();
    estimate = length + (length / done + 1) * (count > done ? count - done : 1) + 1;
    if (estimate < 0x7FFFFFFF)
        out.GrowTo(static_cast<unsigned int>(estimate), true);
}

void CJXDropdownData::AppendOptionTail(CJXString& out, const CJXString& escapedText, bool selected) const
{
    out += selected ? " selected>" : ">";
    out += escapedText;
    out += "</option>\n";
}

void CJXDropdownData::GenerateHTML(CJXString& out, CJXString* selectedText, bool onlySelected,
                                   bool withValues) const
{
    GenerateOptions(out, selectedText, onlySelected, withValues, nullptr);
}

void CJXDropdownData::GenerateHTMLwithOptionGroup(CJXString& out, CJXString* selectedText, bool onlySelected,
                                                  bool withValues, uint32_t groupValue) const
{
    GenerateOptions(out, selectedText, onlySelected, withValues, &groupValue);
}

void CJXDropdownData::GenerateOptions(CJXString& out, CJXString* selectedText, bool onlySelected,
                                      bool withValues, const uint32_t* groupValue) const
{
    if (selectedText != nullptr)
        selectedText->Empty();
    out.Empty();
    uint64_t estimate = ReserveHTMLOutput(out);
    bool groupOpen = false;
    const uint32_t count = GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        const CJXString* text = TextAt(position);
        if (text == nullptr || (onlySelected && position != m_selectedIndex))
            continue;
        uint32_t value = 0;
        m_values.FetchItemAt(position, &value);
        CJXString escaped(*text);
        escaped.XtoE();
        if (groupValue != nullptr && value == *groupValue)
        {
            if (groupOpen)
                out += "</optgroup>";
            out += "<optgroup label=\"";
            out += escaped;
            out += "\">";
            groupOpen = true;
            continue;
        }
        if (withValues)
        {
            out += "<option value=\"";
            AppendSignedDecimal(out, value);
            out += "\"";
        }
        else
        {
            out += "<option";
        }
        const bool selected = position == m_selectedIndex;
        if (selected && selectedText != nullptr)
            *selectedText = escaped;
        AppendOptionTail(out, escaped, selected);
        KeepHTMLOutputAhead(out, estimate, position);
    }
    if (groupOpen)
        out += "</optgroup>";
}

void CJXDropdownData::GenerateHTMLnoValues(CJXString& out, CJXString* selectedText, bool onlySelected) const
{
    GenerateHTML(out, selectedText, onlySelected, false);
}

void CJXDropdownData::GenerateHTML(CJXString& out, const LArray* selectedValues, bool) const
{
    GenerateAndAppendHTML(out, selectedValues, nullptr, true, nullptr);
}

void CJXDropdownData::GenerateAndAppendHTML(CJXString& out, const LArray* selectedValues, const int* styleFlag,
                                            bool withValues, const char* idPrefix) const
{
    out.Empty();
    uint64_t estimate = ReserveHTMLOutput(out);
    const bool bySelectedIndex = selectedValues == nullptr || selectedValues->GetCount() == 0;
    const uint32_t count = GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        const CJXString* text = TextAt(position);
        if (text == nullptr)
            continue;
        uint32_t value = 0;
        m_values.FetchItemAt(position, &value);
        if (withValues)
        {
            out += "<option value=\"";
            AppendSignedDecimal(out, value);
            if (idPrefix != nullptr)
            {
                out += "\" id=\"";
                out += idPrefix;
                out += "_";
                AppendSignedDecimal(out, value);
                if (static_cast<int32_t>(value) <= 0)
                {
                    out += "\" name=\"IRID";
                    out += idPrefix;
                }
            }
            out += "\"";
        }
        else
        {
            out += "<option";
        }
        if (styleFlag != nullptr && *styleFlag == 2)
            out += " style=\"color: #666666\"";
        const bool selected = bySelectedIndex ? position == m_selectedIndex : HoldsValue(selectedValues, value);
        CJXString escaped(*text);
        escaped.XtoE();
        AppendOptionTail(out, escaped, selected);
        KeepHTMLOutputAhead(out, estimate, position);
    }
}

// ---- text operations ----

void CJXDropdownData::XtoE()
{
    for (uint32_t position = 1; position <= m_texts.GetCount(); ++position)
    {
        if (CJXString* text = TextAt(position))
            text->XtoE();
    }
    RecountTextTotal();
}

void CJXDropdownData::EtoX()
{
    for (uint32_t position = 1; position <= m_texts.GetCount(); ++position)
    {
        if (CJXString* text = TextAt(position))
            text->EtoX();
    }
    RecountTextTotal();
}

void CJXDropdownData::CR_LFtoCR()
{
    for (uint32_t position = 1; position <= m_texts.GetCount(); ++position)
    {
        if (CJXString* text = TextAt(position))
            text->CR_LFtoCR();
    }
    RecountTextTotal();
}

void CJXDropdownData::ReplaceCharSequence(const CJXString& from, const CJXString& to)
{
    // The arguments may be texts of this dropdown.
    const CJXString find(from);
    const CJXString with(to);
    for (uint32_t position = 1; position <= m_texts.GetCount(); ++position)
    {
        if (CJXString* text = TextAt(position))
            text->ReplaceCharSequence(reinterpret_cast<const char*>(find.GetBufferPtr()),
                                      reinterpret_cast<const char*>(with.GetBufferPtr()));
    }
    RecountTextTotal();
}

void CJXDropdownData::ReplaceCharSequence(const char* from, const char* to)
{
    if (from == nullptr)
        return;
    ReplaceCharSequence(CJXString(from), CJXString(to));
}

// ---- copies ----

CJXDropdownData* CJXDropdownData::Clone() const
{
    std::unique_ptr<CJXDropdownData> copy(new CJXDropdownData());
    copy->CopyThroughWireForm(*this);
    return copy.release();
}

void CJXDropdownData::Clone(CJXDropdownData& target) const
{
    if (&target != this)
        target.CopyThroughWireForm(*this);
}

// ---- C-string and pair forms ----

uint32_t CJXDropdownData::AddEntry(uint32_t value, const char* text)
{
    return AddEntry(value, CJXString(text));
}

uint32_t CJXDropdownData::AddEntry(const ValueAndText& entry)
{
    return AddEntry(entry.first, entry.second);
}

uint32_t CJXDropdownData::AddEntryAt(uint32_t position, uint32_t value, const char* text)
{
    return AddEntryAt(position, value, CJXString(text));
}

uint32_t CJXDropdownData::AddEntrySortedByText(uint32_t value, const char* text)
{
    return AddEntrySortedByText(value, CJXString(text));
}

uint32_t CJXDropdownData::FindIndexOfText(const char* text) const
{
    return FindIndexOfText(CJXString(text));
}

// ---- string lists and JSON ----

void CJXDropdownData::FromStringList(const CJXStringList& list, const CJXString& selectedText)
{
    const uint32_t count = list.GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        const CJXString* text = list.GetStringAt(position);
        if (text == nullptr)
            continue;
        const uint32_t used = AddEntry(0, *text);
        if (text->Compare(selectedText) == 0)
            m_selectedIndex = used;
    }
}

void CJXDropdownData::FromStringList(const CJXStringSortedList& list, const CJXString& selectedText)
{
    const uint32_t count = list.GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        const CJXString* text = list.GetAt(position);
        if (text == nullptr)
            continue;
        const uint32_t used = AddEntry(0, *text);
        if (text->Compare(selectedText) == 0)
            m_selectedIndex = used;
    }
}

void CJXDropdownData::ToJSON(CJXString& out) const
{
    const uint32_t count = GetCount();
    if (count == 0)
        return;
    uint64_t needed = uint64_t(out.GetLength()) + 2;
    for (uint32_t position = 1; position <= count; ++position)
    {
        uint32_t value = 0;
        m_values.FetchItemAt(position, &value);
        const CJXString* text = TextAt(position);
        uint32_t digits = 1;
        for (uint32_t rest = value / 10; rest != 0; rest /= 10)
            ++digits;
        needed += (text != nullptr ? text->GetLength() : 0) + digits + 4;
    }
    if (needed < 0x7FFFFFFF)
        out.GrowTo(static_cast<unsigned int>(needed + 1), true);

    out += "{";
    bool first = true;
    for (uint32_t position = 1; position <= count; ++position)
    {
        const CJXString* text = TextAt(position);
        if (text == nullptr)
            continue;
        uint32_t value = 0;
        m_values.FetchItemAt(position, &value);
        out += first ? "'" : ",'";
        first = false;
        out += *text;
        out += "':";
        out += static_cast<unsigned int>(value);
    }
    out += "}";
}

void CJXDropdownData::FromJSON(CJXString& text)
{
    // The names parsed here are temporaries, which a dropdown of borrowed texts cannot hold.
    if (!m_ownsTexts)
        return;
    ClearEntries();
    text.StripWhiteSpace();
    text.TrimLeftAscii("{");
    text.TrimRightAscii("}");

    CJXStringList pieces;
    text.Split(',', pieces, true);
    const uint32_t count = pieces.GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        const CJXString* piece = pieces.GetStringAt(position);
        CJXString name;
        CJXString number;
        // A piece without a name-number separator names no choice.
        if (piece == nullptr || !piece->SplitStringAt(':', name, number))
            continue;
        name.StripWhiteSpace();
        name.TrimLeftAscii("'\"");
        name.TrimRightAscii("'\"");
        AddEntry(number.AtoUI(), name);
    }
}
