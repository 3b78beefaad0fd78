#include "WNServerObjects.h"

#include "CJXDropdownData.h"
#include "CJXReqBuffer.h"
#include "JXListWire.h"

#include <algorithm>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{
// Base members: u32 id and two flag bytes.
constexpr uint32_t kMinRecordWireBytes = 6;

uint32_t RoomForPeerCount(int32_t count, const CJXReqBuffer& buffer)
{
    return std::min<uint32_t>(static_cast<uint32_t>(count), buffer.GetBytesLeft() / kMinRecordWireBytes);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CJXServerUser
// ---------------------------------------------------------------------------------------------------------

CJXServerUser::CJXServerUser() = default;
CJXServerUser::~CJXServerUser() = default;

bool CJXServerUser::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const
{
    if (!CItemWithDBRecordId::WriteMembersToReqBuffer(buffer))
        return false;
    buffer += m_userName;
    return true;
}

bool CJXServerUser::ReadMembersFromReqBuffer(CJXReqBuffer& buffer)
{
    return CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) && buffer.GetDetail(m_userName);
}

CJXServerUserList::CJXServerUserList() : LList(sizeof(CJXServerUser*)) {}

CJXServerUserList::~CJXServerUserList()
{
    EmptyListAndDeleteContents();
}

void CJXServerUserList::AddServerUserToList(CJXServerUser* user)
{
    if (user != nullptr)
        InsertItemsAt(1, GetCount() + 1, &user);
}

CJXServerUser* CJXServerUserList::FetchServerUserAt(unsigned int position) const
{
    CJXServerUser* user = nullptr;
    if (!FetchItemAt(position, &user))
        return nullptr;
    return user;
}

void CJXServerUserList::EmptyListAndDeleteContents()
{
    const uint32_t count = GetCount();
    for (uint32_t position = 1; position <= count; ++position)
        delete FetchServerUserAt(position);
    RemoveItemsAt(count, 1);
}

bool CJXServerUserList::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    return JXWriteCountedEntries(
        buffer, GetCount(), [this](uint32_t position) { return FetchServerUserAt(position); },
        [&buffer](const CJXServerUser& user) { user.WriteMembersToReqBuffer(buffer); });
}

bool CJXServerUserList::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    int32_t count = 0;
    if (!buffer.GetDetail(&count))
        return false;
    if (count <= 0)
        return true;
    EnsureSpaceForAdditionalItems(RoomForPeerCount(count, buffer));
    for (int32_t i = 0; i < count; ++i)
    {
        if (buffer.GetBytesLeft() == 0)
            return false;
        std::unique_ptr<CJXServerUser> user(new CJXServerUser);
        if (!user->ReadMembersFromReqBuffer(buffer))
            return false;
        AddServerUserToList(user.release());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// CJXLogMessage
// ---------------------------------------------------------------------------------------------------------

CJXLogMessage::CJXLogMessage() : m_level(0), m_number(0) {}
CJXLogMessage::~CJXLogMessage() = default;

bool CJXLogMessage::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const
{
    if (!CItemWithDBRecordId::WriteMembersToReqBuffer(buffer))
        return false;
    buffer += m_time;
    buffer += static_cast<unsigned short>(m_level);
    buffer += m_text;
    buffer += static_cast<unsigned int>(m_number);
    buffer += m_secondText;
    buffer += m_thirdText;
    return true;
}

bool CJXLogMessage::ReadMembersFromReqBuffer(CJXReqBuffer& buffer)
{
    unsigned short level = 0;
    unsigned int number = 0;
    if (!CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) || !buffer.GetDetail(m_time) ||
        !buffer.GetDetail(&level) || !buffer.GetDetail(m_text) || !buffer.GetDetail(&number) ||
        !buffer.GetDetail(m_secondText) || !buffer.GetDetail(m_thirdText))
        return false;
    m_level = static_cast<int16_t>(level);
    m_number = static_cast<int32_t>(number);
    return true;
}

CJXLogMessageList::CJXLogMessageList() : USortedList(sizeof(CJXLogMessage*)), m_ownsItems(true) {}

CJXLogMessageList::~CJXLogMessageList()
{
    EmptyListAndDeleteContents();
}

void CJXLogMessageList::AddLogMessageToList(CJXLogMessage* message)
{
    if (message != nullptr)
        InsertItemsAt(1, GetCount() + 1, &message);
}

CJXLogMessage* CJXLogMessageList::FetchLogMessageAt(unsigned int position) const
{
    return static_cast<CJXLogMessage*>(At(position));
}

void CJXLogMessageList::EmptyListAndDeleteContents()
{
    const uint32_t count = GetCount();
    if (m_ownsItems)
    {
        for (uint32_t position = 1; position <= count; ++position)
            delete FetchLogMessageAt(position);
    }
    RemoveItemsAt(count, 1);
}

bool CJXLogMessageList::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    return JXWriteCountedEntries(
        buffer, GetCount(), [this](uint32_t position) { return FetchLogMessageAt(position); },
        [&buffer](const CJXLogMessage& message) { message.WriteMembersToReqBuffer(buffer); });
}

bool CJXLogMessageList::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    int32_t count = 0;
    if (!buffer.GetDetail(&count))
        return false;
    if (count <= 0)
        return true;
    // A view that does not own its items would leak what it reads.
    if (!m_ownsItems)
        return false;
    EnsureSpaceForAdditionalItems(RoomForPeerCount(count, buffer));
    for (int32_t i = 0; i < count; ++i)
    {
        if (buffer.GetBytesLeft() == 0)
            return false;
        std::unique_ptr<CJXLogMessage> message(new CJXLogMessage);
        if (!message->ReadMembersFromReqBuffer(buffer))
            return false;
        AddLogMessageToList(message.release());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// CJXLogMessageFilteredList
// ---------------------------------------------------------------------------------------------------------

CJXLogMessageFilteredList::CJXLogMessageFilteredList() : m_sortType(kSortNone), m_ascending(true) {}
CJXLogMessageFilteredList::~CJXLogMessageFilteredList() = default;

void CJXLogMessageFilteredList::CopyListUsingLevelFilter(CJXLogMessageList* source, short level,
                                                         LogFilterType filter)
{
    EmptyListAndDeleteContents();
    m_ownsItems = false;
    if (source == nullptr)
        return;
    const uint32_t count = source->GetCount();
    for (uint32_t position = 1; position <= count; ++position)
    {
        CJXLogMessage* message = source->FetchLogMessageAt(position);
        if (message == nullptr)
            continue;
        bool keep;
        if (filter == kLevelAtMost)
            keep = message->GetLevel() <= level;
        else if (filter == kLevelAtLeast)
            keep = message->GetLevel() >= level;
        else
            keep = message->GetLevel() == level;
        if (keep)
            AddLogMessageToList(message);
    }
    ResortList();
}

void CJXLogMessageFilteredList::SetSortOrder(LogSortType type, bool ascending)
{
    if (type != m_sortType)
    {
        m_sortType = type;
        m_ascending = ascending;
        ResortList();
    }
    else if (ascending != m_ascending)
    {
        m_ascending = ascending;
        ReverseOrder();
    }
}

void CJXLogMessageFilteredList::ResortList()
{
    if (m_sortType != kSortNone)
        Sort();
}

void CJXLogMessageFilteredList::ReverseOrder()
{
    const uint32_t count = GetCount();
    for (uint32_t i = 1; i <= count / 2; ++i)
        SwapItems(i, count - i + 1);
}

CompareResult CJXLogMessageFilteredList::Compare(void* itemA, void* itemB) const
{
    const CJXLogMessage* a = static_cast<const CJXLogMessage*>(itemA);
    const CJXLogMessage* b = static_cast<const CJXLogMessage*>(itemB);
    CompareResult result = 0;
    switch (m_sortType)
    {
    case kSortTime:
        result = CompareDates(a->GetTime(), b->GetTime(), true);
        break;
    case kSortLevel:
        result = CompareLongIntegers(a->GetLevel(), b->GetLevel());
        break;
    case kSortNumber:
        result = CompareLongIntegers(a->GetNumber(), b->GetNumber());
        break;
    case kSortText:
        result = CompareStrings(a->GetText(), b->GetText());
        break;
    case kSortSecondText:
        result = CompareStrings(a->GetSecondText(), b->GetSecondText());
        break;
    case kSortThirdText:
        result = CompareStrings(a->GetThirdText(), b->GetThirdText());
        break;
    default:
        break;
    }
    if (result != 0)
    {
        if (m_ascending)
            return result;
        return result == 1 ? -1 : 1;
    }
    // The record ids make the order total.
    const bool bBelowA = b->GetDBRecordID() < a->GetDBRecordID();
    if (m_ascending)
        return bBelowA ? 1 : -1;
    return bBelowA ? -1 : 1;
}

void CJXLogMessageFilteredList::CreateDropdownDataForServerLogPages(const CWNDateTimeList& dates,
                                                                    CJXDropdownData& pages, bool local)
{
    pages.ClearEntries();
    const uint32_t count = dates.GetCount();
    if (count == 0)
    {
        pages.AddEntry(0u, "No records to display");
        return;
    }
    auto dateText = [local](const CWNDateTime* date, CJXString& text) {
        text.Empty();
        if (date == nullptr)
            return;
        if (local)
            date->GetShortDateLocalForCurrentLocale(text);
        else
            date->GetShortDateGMT(text);
    };
    for (uint32_t page = 1; page <= count; ++page)
    {
        CJXString start;
        CJXString end;
        dateText(dates.GetDateTimePtr(page), start);
        if (page == count)
            end = "start";
        else
            dateText(dates.GetDateTimePtr(page + 1), end);
        CJXString text("Page ");
        text += page;
        text += " of ";
        text += count;
        text += "  (";
        text += start;
        text += " - ";
        text += end;
        text += ")";
        pages.AddEntry(page - 1, text);
    }
}

// ---------------------------------------------------------------------------------------------------------
// CWNServerPerformanceSpecs
// ---------------------------------------------------------------------------------------------------------

CWNServerPerformanceSpecs::CWNServerPerformanceSpecs()
    : m_64BitProcessor(-1),
      m_processorCount(0),
      m_totalMemory(0),
      m_freeMemory(0),
      m_freeMemoryAndSwap(0),
      m_virtualMachine(false)
{
    InitServerPerformanceSpecs();
}

CWNServerPerformanceSpecs::~CWNServerPerformanceSpecs() = default;

bool CWNServerPerformanceSpecs::Getcpuid(uint32_t leaf, uint32_t& eax, uint32_t& ebx, uint32_t& ecx,
                                         uint32_t& edx)
{
#if defined(__x86_64__) || defined(__i386__)
    const uint32_t highest = __get_cpuid_max(leaf & 0x80000000u, nullptr);
    if (highest == 0 || highest < leaf)
        return false;
    __cpuid_count(leaf, 0, eax, ebx, ecx, edx);
    return true;
#else
    (void)leaf;
    (void)eax;
    (void)ebx;
    (void)ecx;
    (void)edx;
    return false;
#endif
}

void CWNServerPerformanceSpecs::InitServerPerformanceSpecs()
{
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (Getcpuid(1, eax, ebx, ecx, edx))
        m_virtualMachine = (ecx & 0x80000000u) != 0;
    SetCPUInfo();
    InitServerPerformanceSpecs_LinuxSpecific();
}

namespace
{
void AppendRegisterBytes(CJXString& text, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        const char c = static_cast<char>((value >> (8 * i)) & 0xFF);
        // Brand strings are NUL-padded; the padding is not text.
        if (c != 0)
            text.Append(c);
    }
}
} // namespace

bool CWNServerPerformanceSpecs::SetCPUInfo()
{
    m_processorText.Empty();
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!Getcpuid(0, eax, ebx, ecx, edx))
        return false;
    AppendRegisterBytes(m_processorText, ebx);
    AppendRegisterBytes(m_processorText, edx);
    AppendRegisterBytes(m_processorText, ecx);

    uint32_t highest = 0;
    ebx = ecx = edx = 0;
    if (!Getcpuid(0x80000000u, highest, ebx, ecx, edx))
        return true;
    if (highest > 0x80000003u)
    {
        m_processorText += " - ";
        for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf)
        {
            eax = ebx = ecx = edx = 0;
            if (!Getcpuid(leaf, eax, ebx, ecx, edx))
                break;
            AppendRegisterBytes(m_processorText, eax);
            AppendRegisterBytes(m_processorText, ebx);
            AppendRegisterBytes(m_processorText, ecx);
            AppendRegisterBytes(m_processorText, edx);
        }
    }
    return true;
}
