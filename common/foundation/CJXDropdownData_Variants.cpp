#include "CJXDropdownData.h"

#include "CJXReqBuffer.h"
#include "JXListWire.h"

#include <memory>

namespace
{
constexpr uint64_t kMinDropdownWireBytes = 8;
}

// ---------------------------------------------------------------------------------------------------------
// CJXDropdownDataExtended
// ---------------------------------------------------------------------------------------------------------

CJXDropdownDataExtended::CJXDropdownDataExtended() : m_extended(sizeof(uint32_t))
{
}

CJXDropdownDataExtended::CJXDropdownDataExtended(const CJXDropdownDataExtended& other)
    : CJXDropdownData(), m_extended(sizeof(uint32_t))
{
    other.Clone(*this);
}

CJXDropdownDataExtended& CJXDropdownDataExtended::operator=(const CJXDropdownDataExtended& other)
{
    if (&other != this)
        other.Clone(*this);
    return *this;
}

CJXDropdownDataExtended::~CJXDropdownDataExtended() = default;

void CJXDropdownDataExtended::ClearEntries()
{
    CJXDropdownData::ClearEntries();
    m_extended.RemoveItemsAt(m_extended.GetCount(), 1);
}

void CJXDropdownDataExtended::RemoveEntryAt(uint32_t position)
{
    if (position == kLArrayLastIndex)
        position = GetCount();
    if (position == 0 || position > GetCount())
        return;
    CJXDropdownData::RemoveEntryAt(position);
    m_extended.RemoveItemsAt(1, position);
}

uint32_t CJXDropdownDataExtended::AddEntryAt(uint32_t position, uint32_t value, const CJXString& text)
{
    return AddEntryAt(position, value, text, 0);
}

uint32_t CJXDropdownDataExtended::AddEntryAt(uint32_t position, uint32_t value, const CJXString& text,
                                             uint32_t extended)
{
    const uint32_t used = CJXDropdownData::AddEntryAt(position, value, text);
    m_extended.InsertItemsAt(1, used, &extended, sizeof(extended));
    return used;
}

uint32_t CJXDropdownDataExtended::AddEntry(uint32_t value, const CJXString& text, uint32_t extended)
{
    return AddEntryAt(kLArrayLastIndex, value, text, extended);
}

uint32_t CJXDropdownDataExtended::AddEntrySortedByText(uint32_t value, const CJXString& text, uint32_t extended)
{
    return AddEntryAt(SortedPositionForText(text), value, text, extended);
}

uint32_t CJXDropdownDataExtended::AddEntrySortedByData(uint32_t value, const CJXString& text, uint32_t extended)
{
    return AddEntryAt(SortedPositionForData(value), value, text, extended);
}

uint32_t CJXDropdownDataExtended::AddEntry(uint32_t value, const char* text, uint32_t extended)
{
    return AddEntry(value, CJXString(text), extended);
}

uint32_t CJXDropdownDataExtended::AddEntryAt(uint32_t position, uint32_t value, const char* text,
                                             uint32_t extended)
{
    return AddEntryAt(position, value, CJXString(text), extended);
}

uint32_t CJXDropdownDataExtended::AddEntrySortedByText(uint32_t value, const char* text, uint32_t extended)
{
    return AddEntrySortedByText(value, CJXString(text), extended);
}

bool CJXDropdownDataExtended::GetEntryAt(uint32_t position, uint32_t* value, CJXString& text,
                                         uint32_t* extended) const
{
    if (!CJXDropdownData::GetEntryAt(position, value, text))
        return false;
    return extended == nullptr || m_extended.FetchItemAt(position, extended);
}

bool CJXDropdownDataExtended::GetEntryExtendedDataAt(uint32_t position, uint32_t* extended) const
{
    return extended != nullptr && m_extended.FetchItemAt(position, extended);
}

bool CJXDropdownDataExtended::SetExtendedDataAt(uint32_t position, uint32_t extended)
{
    if (!m_extended.ValidIndex(position))
        return false;
    m_extended.AssignItemsAt(1, position, &extended, sizeof(extended));
    return true;
}

bool CJXDropdownDataExtended::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    CJXDropdownData::WriteToReqBuffer(buffer);
    const uint32_t count = m_extended.GetCount();
    buffer += count;
    for (uint32_t position = 1; position <= count; ++position)
    {
        uint32_t extended = 0;
        m_extended.FetchItemAt(position, &extended);
        buffer += extended;
    }
    return true;
}

bool CJXDropdownDataExtended::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    const uint32_t firstNew = GetCount() + 1;
    if (!CJXDropdownData::ReadFromReqBuffer(buffer))
        return false;
    uint32_t count = 0;
    if (!buffer.GetDetail(&count))
        return false;
    if (uint64_t(count) * sizeof(uint32_t) > buffer.GetBytesLeft())
        return false;
    // The values belong to the choices just read; any beyond them are read and dropped.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t extended = 0;
        if (!buffer.GetDetail(&extended))
            return false;
        SetExtendedDataAt(firstNew + i, extended);
    }
    return true;
}

CJXDropdownData* CJXDropdownDataExtended::Clone() const
{
    std::unique_ptr<CJXDropdownDataExtended> copy(new CJXDropdownDataExtended());
    Clone(*copy);
    return copy.release();
}

void CJXDropdownDataExtended::Clone(CJXDropdownData& target) const
{
    // A plain dropdown has no room for the extended values.
    if (CJXDropdownDataExtended* extended = dynamic_cast<CJXDropdownDataExtended*>(&target))
        Clone(*extended);
}

void CJXDropdownDataExtended::Clone(CJXDropdownDataExtended& target) const
{
    if (&target == this)
        return;
    target.CopyThroughWireForm(*this);
}

// ---------------------------------------------------------------------------------------------------------
// CJXDropdownData_UsingPtrs
// ---------------------------------------------------------------------------------------------------------

CJXDropdownData_UsingPtrs::CJXDropdownData_UsingPtrs()
{
    m_ownsTexts = false;
}

CJXDropdownData_UsingPtrs::~CJXDropdownData_UsingPtrs() = default;

uint32_t CJXDropdownData_UsingPtrs::AddEntryAt(uint32_t position, uint32_t value, const CJXString& text)
{
    return InsertChoice(position, value, const_cast<CJXString*>(&text));
}

bool CJXDropdownData_UsingPtrs::ReadFromReqBuffer(CJXReqBuffer&)
{
    return false;
}

void CJXDropdownData_UsingPtrs::AppendDropdownData(const CJXDropdownData& other)
{
    if (&other == this)
        return;
    AppendEntriesOf(other);
}

uint32_t CJXDropdownData_UsingPtrs::FindIndexOfData(uint32_t value) const
{
    for (uint32_t position = GetCount(); position >= 1; --position)
    {
        uint32_t stored = 0;
        if (m_values.FetchItemAt(position, &stored) && stored == value)
            return position;
    }
    return 0;
}

bool CJXDropdownData_UsingPtrs::SetTextAt(uint32_t, const CJXString&)
{
    return false;
}

bool CJXDropdownData_UsingPtrs::SetTextAt(uint32_t, const char*)
{
    return false;
}

void CJXDropdownData_UsingPtrs::XtoE()
{
}

void CJXDropdownData_UsingPtrs::EtoX()
{
}

void CJXDropdownData_UsingPtrs::CR_LFtoCR()
{
}

void CJXDropdownData_UsingPtrs::ReplaceCharSequence(const CJXString&, const CJXString&)
{
}

void CJXDropdownData_UsingPtrs::ReplaceCharSequence(const char*, const char*)
{
}

CJXDropdownData* CJXDropdownData_UsingPtrs::Clone() const
{
    return nullptr;
}

void CJXDropdownData_UsingPtrs::Clone(CJXDropdownData&) const
{
}

// A C-string text would be a temporary, which a dropdown of borrowed texts cannot hold.
uint32_t CJXDropdownData_UsingPtrs::AddEntry(uint32_t, const char*)
{
    return 0;
}

// So may the text of a pair, and a pair is most often built for the call.
uint32_t CJXDropdownData_UsingPtrs::AddEntry(const ValueAndText&)
{
    return 0;
}

uint32_t CJXDropdownData_UsingPtrs::AddEntryAt(uint32_t, uint32_t, const char*)
{
    return 0;
}

uint32_t CJXDropdownData_UsingPtrs::AddEntrySortedByText(uint32_t, const char*)
{
    return 0;
}

uint32_t CJXDropdownData_UsingPtrs::FindIndexOfText(const char*) const
{
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// CJXDropdownDataList
// ---------------------------------------------------------------------------------------------------------

CJXDropdownDataList::CJXDropdownDataList() : LList(sizeof(CJXDropdownData*))
{
}

CJXDropdownDataList::~CJXDropdownDataList()
{
    EmptyListAndDeleteContents();
}

CJXDropdownDataList& CJXDropdownDataList::operator=(const CJXDropdownDataList& other)
{
    if (&other == this)
        return *this;
    EmptyListAndDeleteContents();
    CJXReqBuffer scratch;
    other.WriteItemsToReqBuffer(scratch);
    scratch.SetCursor(CJXReqBuffer::kHeaderSize);
    ReadItemsFromReqBuffer(scratch);
    return *this;
}

bool CJXDropdownDataList::AddDropdownDataToList(CJXDropdownData* dropdown)
{
    if (dropdown == nullptr)
        return false;
    return InsertItemsAt(1, kLArrayLastIndex, &dropdown, sizeof(dropdown)) != 0;
}

CJXDropdownData* CJXDropdownDataList::FetchDropdownDataAt(uint32_t position) const
{
    CJXDropdownData* dropdown = nullptr;
    uint32_t size = sizeof(dropdown);
    if (!FetchItemAt(position, &dropdown, size))
        return nullptr;
    return dropdown;
}

bool CJXDropdownDataList::WriteItemsToReqBuffer(CJXReqBuffer& buffer) const
{
    // An empty entry is skipped so that the fields behind the list stay in place.
    const auto fetch = [this](uint32_t position) { return FetchDropdownDataAt(position); };
    return JXWriteCountedEntries(buffer, GetCount(), fetch,
                                 [&buffer](const CJXDropdownData& dropdown) { dropdown.WriteToReqBuffer(buffer); });
}

bool CJXDropdownDataList::ReadItemsFromReqBuffer(CJXReqBuffer& buffer)
{
    uint32_t count = 0;
    if (!buffer.GetDetail(&count))
        return false;
    if (uint64_t(count) * kMinDropdownWireBytes > buffer.GetBytesLeft())
        return false;
    EnsureSpaceForAdditionalItems(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<CJXDropdownData> dropdown(new CJXDropdownData());
        if (!dropdown->ReadFromReqBuffer(buffer))
            return false;
        AddDropdownDataToList(dropdown.release());
    }
    return true;
}

void CJXDropdownDataList::EmptyListAndDeleteContents()
{
    TEmptyListAndDeleteContents<CJXDropdownData>(*this);
}
