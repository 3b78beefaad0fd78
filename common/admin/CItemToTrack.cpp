#include "CItemToTrack.h"
#include "JXListWire.h"
#include "JXWireCopy.h"

#include "CComputeDetailSizeReqBuffer.h"
#include "CJXReqBuffer.h"

#include <algorithm>

namespace
{
// Record id, needs-save byte and deleted byte: the least an item writes.
constexpr uint32_t kMinItemWireBytes = 6;
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CItemToTrack
// ---------------------------------------------------------------------------------------------------------

CItemToTrack::CItemToTrack() : CItemWithDBRecordId(), m_entityType(0) {}

CItemToTrack::CItemToTrack(uint32_t entityType) : CItemWithDBRecordId(), m_entityType(entityType) {}

CItemToTrack::~CItemToTrack() = default;

uint32_t CItemToTrack::GetEntityType() const { return m_entityType; }
void CItemToTrack::SetEntityType(uint32_t entityType) { m_entityType = entityType; }
uint32_t CItemToTrack::GetEntityTypeForSecurity() const { return GetEntityType(); }
uint32_t CItemToTrack::GetSubtypeID() const { return 0; }
void CItemToTrack::SetSubtypeID(uint32_t) {}
CItemToTrack* CItemToTrack::CloneItemToTrack() const { return nullptr; }
bool CItemToTrack::Validate(CJXString&, const CWNLookup*) const { return true; }
bool CItemToTrack::CanEditFieldInPlace(int) const { return false; }
bool CItemToTrack::GetFieldText(CJXString&, IGetFieldDataPtrHelper&) const { return false; }
bool CItemToTrack::GetFieldDataPtr(IGetFieldDataPtrHelper&) const { return false; }
bool CItemToTrack::SetFieldText(uint32_t, const CJXString&) { return true; }
void CItemToTrack::ResetCustomPopupField(uint32_t) {}
void CItemToTrack::ResetFieldsOnTab(int16_t) {}

const char* CItemToTrack::GetDescriptor(CJXString& descriptor) const
{
    descriptor = "--Not Set--";
    return reinterpret_cast<const char*>(descriptor.GetBufferPtr());
}

const char* CItemToTrack::GetDescriptor(CJXString& descriptor, const CWNLookup*) const
{
    return GetDescriptor(descriptor);
}

const CJXString* CItemToTrack::GetDescriptorPtr() const { return nullptr; }
bool CItemToTrack::DoesItemHaveUncachedData() const { return false; }
bool CItemToTrack::FetchUncachedDataFromDB(CItemToTrack_DataFetcher&) { return true; }
void CItemToTrack::ClearCachedDBData() {}

void CItemToTrack::CloneItemToTrack(CItemToTrack* target) const
{
    if (target == nullptr)
        return;
    JXCopyThroughWireForm([&](CJXReqBuffer& buffer) { WriteMembersToReqBuffer(buffer); },
                          [&](CJXReqBuffer& buffer) { target->ReadMembersFromReqBuffer(buffer); });
}

// ---------------------------------------------------------------------------------------------------------
// CItemToTrackFieldComparator
// ---------------------------------------------------------------------------------------------------------

CItemToTrackFieldComparator::~CItemToTrackFieldComparator() = default;

// ---------------------------------------------------------------------------------------------------------
// CItemToTrackList
// ---------------------------------------------------------------------------------------------------------

CItemToTrackList::CItemToTrackList(uint32_t entityType)
    : USortedList(sizeof(CItemToTrack*)),
      m_primaryDirection(kSortAscending),
      m_primaryColumn(0),
      m_secondaryDirection(kSortAscending),
      m_secondaryColumn(kNoSecondaryColumn),
      m_entityType(entityType),
      m_ownsItems(true),
      m_fieldComparator(nullptr)
{
}

CItemToTrackList::~CItemToTrackList() = default;

CItemToTrack* CItemToTrackList::GetItemAt(uint32_t position) const
{
    CItemToTrack* item = nullptr;
    uint32_t size = sizeof(item);
    if (!FetchItemAt(position, &item, size))
        return nullptr;
    return item;
}

void CItemToTrackList::SetPrimarySort(int column, int16_t direction)
{
    m_primaryColumn = column;
    m_primaryDirection = direction;
}

void CItemToTrackList::SetSecondarySort(int column, int16_t direction)
{
    m_secondaryColumn = column;
    m_secondaryDirection = direction;
}

void CItemToTrackList::Copy(const CItemToTrackList& other)
{
    if (&other == this)
        return;
    LArray::Copy(other);
    m_entityType = other.m_entityType;
    m_primaryColumn = other.m_primaryColumn;
    m_primaryDirection = other.m_primaryDirection;
    m_secondaryColumn = other.m_secondaryColumn;
    m_secondaryDirection = other.m_secondaryDirection;
    m_ownsItems = false;
}

void CItemToTrackList::EmptyListAndDeleteContents()
{
    if (!m_ownsItems)
        return;
    const uint32_t count = GetCount();
    for (uint32_t position = 1; position <= count; ++position)
        delete GetItemAt(position);
    RemoveItemsAt(GetCount(), 1);
}

bool CItemToTrackList::CanContainType(unsigned int entityType) const { return entityType == m_entityType; }

uint32_t CItemToTrackList::AddItemToTrack(CItemToTrack* item) { return Insert(item); }

bool CItemToTrackList::RemoveEntryOf(const CItemToTrack* item)
{
    // The order finds an equal entry, which need not be this one.
    const uint32_t byOrder = GetItemIndex(const_cast<CItemToTrack*>(item));
    if (byOrder != 0 && GetItemAt(byOrder) == item)
    {
        RemoveItemsAt(1, byOrder);
        return true;
    }
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        if (GetItemAt(position) == item)
        {
            RemoveItemsAt(1, position);
            return true;
        }
    }
    return false;
}

void CItemToTrackList::DeleteItemToTrack(CItemToTrack* item, bool markOnly)
{
    if (item == nullptr)
        return;
    item->SetDeleted(true);
    if (!markOnly)
        RemoveEntryOf(item);
}

void CItemToTrackList::DeleteItemByRecordID(uint32_t recordId)
{
    unsigned int position = 0;
    CItemToTrack* item = FindItemByRecordID(recordId, &position);
    if (item == nullptr || position == 0)
        return;
    RemoveItemsAt(1, position);
    delete item;
}

CItemToTrack* CItemToTrackList::NewItemToTrack() { return nullptr; }

CItemToTrackList* CItemToTrackList::NewItemToTrackList() const { return new CItemToTrackList(m_entityType); }

CItemToTrackList* CItemToTrackList::Clone() const
{
    CItemToTrackList* clone = NewItemToTrackList();
    if (clone == nullptr)
        return nullptr;
    clone->m_ownsItems = false;
    clone->m_primaryColumn = m_primaryColumn;
    clone->m_primaryDirection = m_primaryDirection;
    clone->EnsureSpaceForAdditionalItems(GetCount());
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        CItemToTrack* item = GetItemAt(position);
        clone->InsertItemsAt(1, kLArrayLastIndex, &item, sizeof(item));
    }
    return clone;
}

CItemToTrackList* CItemToTrackList::CloneSorted(int column, int16_t direction) const
{
    CItemToTrackList* clone = NewItemToTrackList();
    if (clone == nullptr)
        return nullptr;
    clone->m_ownsItems = false;
    clone->m_primaryColumn = column;
    clone->m_primaryDirection = direction;
    for (uint32_t position = 1; position <= GetCount(); ++position)
        clone->Insert(GetItemAt(position));
    return clone;
}

void CItemToTrackList::CloneItems(CItemToTrackList& target) const
{
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        const CItemToTrack* item = GetItemAt(position);
        if (item == nullptr)
            continue;
        CItemToTrack* copy = item->CloneItemToTrack();
        target.InsertItemsAt(1, position, &copy, sizeof(copy));
    }
}

int CItemToTrackList::CompareItemsBy(int column, CItemToTrack* lhs, CItemToTrack* rhs)
{
    if (m_fieldComparator == nullptr || lhs == nullptr || rhs == nullptr)
        return 0;
    m_fieldComparator->SetColumn(column);
    return m_fieldComparator->CompareItems(lhs, rhs);
}

CompareResult CItemToTrackList::CompareRecordIDs(const CItemToTrack* lhs, const CItemToTrack* rhs, int16_t direction)
{
    const uint32_t a = lhs != nullptr ? lhs->GetRecordID() : 0;
    const uint32_t b = rhs != nullptr ? rhs->GetRecordID() : 0;
    if (a == b)
        return 0;
    const CompareResult ascending = a < b ? -1 : 1;
    return direction == kSortDescending ? -ascending : ascending;
}

CompareResult CItemToTrackList::Compare(void* itemA, void* itemB) const
{
    CItemToTrackList* self = const_cast<CItemToTrackList*>(this);
    CItemToTrack* lhs = static_cast<CItemToTrack*>(itemA);
    CItemToTrack* rhs = static_cast<CItemToTrack*>(itemB);
    const int r = self->CompareItemsBy(m_primaryColumn, lhs, rhs);
    if (r != 0)
    {
        if (m_primaryDirection == kSortDescending)
            return r == 1 ? -1 : 1;
        return r;
    }
    if (m_secondaryColumn == kNoSecondaryColumn)
        return CompareRecordIDs(lhs, rhs, m_primaryDirection);
    const int r2 = self->CompareItemsBy(m_secondaryColumn, lhs, rhs);
    if (r2 != 0)
    {
        if (m_secondaryDirection == kSortDescending)
            return r2 == 1 ? -1 : 1;
        return r2;
    }
    return CompareRecordIDs(lhs, rhs, m_secondaryDirection);
}

void CItemToTrackList::Sort() {}

void CItemToTrackList::GetRecordIDSetForList(std::set<uint32_t>& ids) const
{
    ids.clear();
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        const CItemToTrack* item = GetItemAt(position);
        ids.insert(item != nullptr ? item->GetRecordID() : 0);
    }
}

void CItemToTrackList::GetRecordIDToDescriptionStrPtrMapForList(
    std::map<uint32_t, std::unique_ptr<CJXString>>& map) const
{
    map.clear();
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        const CItemToTrack* item = GetItemAt(position);
        if (item == nullptr)
            continue;
        const CJXString* descriptor = item->GetDescriptorPtr();
        map[item->GetRecordID()] = std::make_unique<CJXString>(descriptor != nullptr ? *descriptor : CJXString());
    }
}

CItemToTrack* CItemToTrackList::FindItemByRecordID(unsigned int recordId) const
{
    return FindItemByRecordID(recordId, nullptr);
}

CItemToTrack* CItemToTrackList::FindItemByRecordID(unsigned int recordId, unsigned int* position) const
{
    const uint32_t count = GetCount();
    bool linear = m_primaryColumn != kRecordIDColumn;
    if (!linear)
    {
        uint32_t low = 0;
        uint32_t limit = count;
        uint32_t high = count + 1;
        while (low < limit)
        {
            const uint32_t middle = low + (high - low) / 2;
            const CItemToTrack* item = GetItemAt(middle);
            if (item == nullptr)
            {
                linear = true;
                break;
            }
            const uint32_t id = item->GetRecordID();
            if (id == recordId)
            {
                if (position != nullptr)
                    *position = middle;
                return const_cast<CItemToTrack*>(item);
            }
            if (id > recordId)
            {
                high = middle;
                limit = middle - 1;
            }
            else
            {
                low = middle;
            }
        }
    }
    if (linear)
    {
        for (uint32_t at = 1; at <= count; ++at)
        {
            CItemToTrack* item = GetItemAt(at);
            if (item != nullptr && item->GetRecordID() == recordId)
            {
                if (position != nullptr)
                    *position = at;
                return item;
            }
        }
    }
    if (position != nullptr)
        *position = 0;
    return nullptr;
}

CItemToTrack* CItemToTrackList::FindItemByDescriptor(const CJXString& text, bool reduceWhiteSpace) const
{
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        CItemToTrack* item = GetItemAt(position);
        if (item == nullptr)
            continue;
        CJXString descriptor;
        item->GetDescriptor(descriptor);
        if (reduceWhiteSpace)
            descriptor.RemoveExtraneousWhiteSpace();
        if (descriptor.Compare(text, false) == 0)
            return item;
    }
    return nullptr;
}

void CItemToTrackList::SetCurrentUserID(uint32_t) {}

bool CItemToTrackList::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    const auto header = [this, &buffer] {
        buffer += m_primaryDirection;
        buffer += m_primaryColumn;
        buffer += m_secondaryColumn;
        buffer += m_entityType;
        buffer += m_ownsItems;
        buffer += m_secondaryDirection;
    };
    JXWriteCountedEntries(
        buffer, GetCount(), header, [this](uint32_t position) { return GetItemAt(position); },
        [&buffer](const CItemToTrack& item) { item.WriteMembersToReqBuffer(buffer); });
    return true;
}

bool CItemToTrackList::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    int count = 0;
    int16_t primaryDirection = 0;
    int primaryColumn = 0;
    int secondaryColumn = 0;
    uint32_t entityType = 0;
    bool owns = false;
    int16_t secondaryDirection = 0;
    const bool header = buffer.GetDetail(&count) && buffer.GetDetail(&primaryDirection) &&
                        buffer.GetDetail(&primaryColumn) && buffer.GetDetail(&secondaryColumn) &&
                        buffer.GetDetail(&entityType) && buffer.GetDetail(&owns) &&
                        buffer.GetDetail(&secondaryDirection);
    if (!header)
        return false;
    m_primaryDirection = primaryDirection;
    m_primaryColumn = primaryColumn;
    m_secondaryColumn = secondaryColumn;
    m_entityType = entityType;
    m_ownsItems = owns;
    m_secondaryDirection = secondaryDirection;
    if (count <= 0)
        return true;
    EnsureSpaceForAdditionalItems(std::min<uint32_t>(uint32_t(count), buffer.GetBytesLeft() / kMinItemWireBytes));
    for (int i = 0; i < count; ++i)
    {
        if (buffer.GetBytesLeft() == 0)
            return false;
        std::unique_ptr<CItemToTrack> item(NewItemToTrack());
        // A list that makes no items reads none of them.
        if (!item)
            return true;
        if (!item->ReadMembersFromReqBuffer(buffer))
            return false;
        CItemToTrack* raw = item.release();
        InsertItemsAt(1, kLArrayLastIndex, &raw, sizeof(raw));
        // Items made here have no other owner.
        m_ownsItems = true;
    }
    return true;
}
