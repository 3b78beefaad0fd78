#include "WNUser.h"
#include "JXListWire.h"
#include "JXWireCopy.h"

#include "CComputeDetailSizeReqBuffer.h"
#include "CJXReqBuffer.h"
#include "USortedList.h"
#include "WNAccessLevels.h"

#include <algorithm>
#include <cstring>

namespace
{
// Record-id part, second id, type and an empty text: the least a phone number or address writes.
constexpr uint32_t kMinTypedRecordWireBytes = 6 + 4 + 4 + 4;

template <typename Record>
Record* ReadCopy(const Record& source)
{
    Record* copy = new Record();
    JXCopyThroughWireForm([&](CJXReqBuffer& buffer) { source.WriteMembersToReqBuffer(buffer); },
                          [&](CJXReqBuffer& buffer) { copy->ReadMembersFromReqBuffer(buffer); });
    return copy;
}

template <typename Record>
Record* PointerAt(const LArray& list, uint32_t position)
{
    Record* record = nullptr;
    uint32_t size = sizeof(record);
    if (!list.FetchItemAt(position, &record, size))
        return nullptr;
    return record;
}

template <typename Record>
void DeleteAll(LArray& list)
{
    TEmptyListAndDeleteContents<Record>(list);
}

template <typename Record>
bool AppendPointer(LArray& list, Record* record)
{
    if (record == nullptr)
        return false;
    return list.InsertItemsAt(1, kLArrayLastIndex, &record, sizeof(record)) != 0;
}

template <typename Record>
bool WriteRecordList(const LArray& list, CJXReqBuffer& buffer)
{
    return JXWriteCountedEntries(
        buffer, list.GetCount(), [&list](uint32_t position) { return PointerAt<Record>(list, position); },
        [&buffer](const Record& record) { record.WriteMembersToReqBuffer(buffer); });
}

template <typename Record>
bool ReadRecordList(LArray& list, CJXReqBuffer& buffer)
{
    int count = 0;
    if (!buffer.GetDetail(&count))
        return false;
    if (count <= 0)
        return true;
    list.EnsureSpaceForAdditionalItems(
        std::min<uint32_t>(uint32_t(count), buffer.GetBytesLeft() / kMinTypedRecordWireBytes));
    for (int i = 0; i < count; ++i)
    {
        // A list cut short keeps the whole records before the cut.
        if (buffer.GetBytesLeft() < kMinTypedRecordWireBytes)
            return false;
        std::unique_ptr<Record> record(new Record());
        if (!record->ReadMembersFromReqBuffer(buffer))
            return false;
        AppendPointer(list, record.release());
    }
    return true;
}

// Destroys the record itself when the list holds it; records with the same id stay.
template <typename Record>
void RemoveRecord(LArray* list, const Record* record)
{
    if (list == nullptr || record == nullptr)
        return;
    for (uint32_t position = list->GetCount(); position >= 1; --position)
    {
        if (PointerAt<Record>(*list, position) == record)
        {
            list->RemoveItemsAt(1, position);
            delete record;
            return;
        }
    }
}

// Destroys every record with that id, from the last position to the first.
template <typename Record>
void RemoveRecordsWithId(LArray* list, uint32_t recordId)
{
    if (list == nullptr)
        return;
    for (uint32_t position = list->GetCount(); position >= 1; --position)
    {
        Record* record = PointerAt<Record>(*list, position);
        if (record != nullptr && record->GetRecordID() == recordId)
        {
            list->RemoveItemsAt(1, position);
            delete record;
        }
    }
}

bool SameText(const CJXString& a, const CJXString& b) { return a.Compare(b, false) == 0; }

// A missing entry equals one whose text is empty.
template <typename Record>
bool SameTypedText(const Record* a, const Record* b, uint32_t Record::*type, CJXString Record::*text)
{
    if (a == nullptr && b == nullptr)
        return true;
    if (a == nullptr)
        return (b->*text).GetLength() == 0;
    if (b == nullptr)
        return (a->*text).GetLength() == 0;
    return a->*type == b->*type && SameText(a->*text, b->*text);
}

void WriteTypedText(CJXReqBuffer& buffer, uint32_t secondId, uint32_t type, const CJXString& text)
{
    buffer += secondId;
    buffer += type;
    buffer += text;
}

bool ReadTypedText(CJXReqBuffer& buffer, uint32_t& secondId, uint32_t& type, CJXString& text)
{
    return buffer.GetDetail(&secondId) && buffer.GetDetail(&type) && buffer.GetDetail(text);
}

void TidyOneLineText(CJXString& target, const CJXString& text)
{
    target = text;
    target.ConvertNewLinesToSpaces();
    target.StripWhiteSpace();
}

bool ReadFlag(CJXReqBuffer& buffer, bool& flag)
{
    unsigned char byte = 0;
    const bool read = buffer.GetDetail(&byte);
    flag = byte != 0;
    return read;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CPhoneNumber
// ---------------------------------------------------------------------------------------------------------

CPhoneNumber::CPhoneNumber() : m_secondId(kNewDBRecordID), m_type(kPhoneNumTypeWork) {}

CPhoneNumber::CPhoneNumber(unsigned int secondId, unsigned int type, const CJXString& number)
    : m_secondId(secondId), m_type(type), m_number(number)
{
}

CPhoneNumber::CPhoneNumber(const CPhoneNumber& other) = default;
CPhoneNumber& CPhoneNumber::operator=(const CPhoneNumber& other) = default;
CPhoneNumber::~CPhoneNumber() = default;

CPhoneNumber* CPhoneNumber::Clone() const { return ReadCopy(*this); }

const char* CPhoneNumber::GetPhoneNumberTypeString() const
{
    switch (m_type)
    {
    case kPhoneNumTypeWork: return "Work";
    case kPhoneNumTypeFax: return "Fax";
    case kPhoneNumTypeHome: return "Home";
    case kPhoneNumTypePager: return "Pager";
    case kPhoneNumTypeMobile: return "Mobile";
    default: return "Other";
    }
}

bool CPhoneNumber::ComparePhoneNumbers(const CPhoneNumber* a, const CPhoneNumber* b)
{
    return SameTypedText(a, b, &CPhoneNumber::m_type, &CPhoneNumber::m_number);
}

bool CPhoneNumber::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const
{
    CItemWithDBRecordId::WriteMembersToReqBuffer(buffer);
    WriteTypedText(buffer, m_secondId, m_type, m_number);
    return true;
}

bool CPhoneNumber::ReadMembersFromReqBuffer(CJXReqBuffer& buffer)
{
    return CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) &&
           ReadTypedText(buffer, m_secondId, m_type, m_number);
}

// ---------------------------------------------------------------------------------------------------------
// CEmail
// ---------------------------------------------------------------------------------------------------------

CEmail::CEmail() : m_secondId(kNewDBRecordID), m_type(kEMailTypeFirst) {}

CEmail::CEmail(unsigned int secondId, unsigned int type, const CJXString& address)
    : m_secondId(secondId), m_type(type), m_address(address)
{
}

CEmail::~CEmail() = default;

CEmail* CEmail::Clone() const { return ReadCopy(*this); }

void CEmail::SetEmailType(unsigned int type)
{
    m_type = (type >= kEMailTypeFirst && type <= kEMailTypeThird) ? type : kEMailTypeFirst;
}

bool CEmail::CompareEmails(const CEmail* a, const CEmail* b)
{
    return SameTypedText(a, b, &CEmail::m_type, &CEmail::m_address);
}

bool CEmail::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const
{
    CItemWithDBRecordId::WriteMembersToReqBuffer(buffer);
    WriteTypedText(buffer, m_secondId, m_type, m_address);
    return true;
}

bool CEmail::ReadMembersFromReqBuffer(CJXReqBuffer& buffer)
{
    return CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) &&
           ReadTypedText(buffer, m_secondId, m_type, m_address);
}

// ---------------------------------------------------------------------------------------------------------
// CWNOldUsername
// ---------------------------------------------------------------------------------------------------------

CWNOldUsername::CWNOldUsername() : m_secondId(kNewDBRecordID) {}
CWNOldUsername::~CWNOldUsername() = default;

CWNOldUsername* CWNOldUsername::Clone() const { return ReadCopy(*this); }

bool CWNOldUsername::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const
{
    CItemWithDBRecordId::WriteMembersToReqBuffer(buffer);
    buffer += m_secondId;
    buffer += m_name;
    return true;
}

bool CWNOldUsername::ReadMembersFromReqBuffer(CJXReqBuffer& buffer)
{
    return CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) && buffer.GetDetail(&m_secondId) &&
           buffer.GetDetail(m_name);
}

// ---------------------------------------------------------------------------------------------------------
// CPhoneNumberList, CEmailList
// ---------------------------------------------------------------------------------------------------------

CPhoneNumberList::CPhoneNumberList() : LList(sizeof(CPhoneNumber*)) {}
CPhoneNumberList::~CPhoneNumberList() { EmptyListAndDeleteContents(); }

void CPhoneNumberList::EmptyListAndDeleteContents() { DeleteAll<CPhoneNumber>(*this); }

bool CPhoneNumberList::AddPhoneNumberToList(CPhoneNumber* number) { return AppendPointer(*this, number); }

CPhoneNumber* CPhoneNumberList::FetchPhoneNumberAt(uint32_t position) const
{
    return PointerAt<CPhoneNumber>(*this, position);
}

CPhoneNumber* CPhoneNumberList::FindPhoneNumber(PhoneNumType type, CJXString& number) const
{
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        CPhoneNumber* record = FetchPhoneNumberAt(position);
        if (record != nullptr && record->GetPhoneType() == type && SameText(record->GetNumber(), number))
            return record;
    }
    return nullptr;
}

CPhoneNumber* CPhoneNumberList::FindFirstPhoneNumberOfType(PhoneNumType type) const
{
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        CPhoneNumber* record = FetchPhoneNumberAt(position);
        if (record != nullptr && record->GetPhoneType() == type)
            return record;
    }
    return nullptr;
}

bool CPhoneNumberList::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    return WriteRecordList<CPhoneNumber>(*this, buffer);
}

bool CPhoneNumberList::ReadFromReqBuffer(CJXReqBuffer& buffer) { return ReadRecordList<CPhoneNumber>(*this, buffer); }

CEmailList::CEmailList() : LList(sizeof(CEmail*)) {}
CEmailList::~CEmailList() { EmptyListAndDeleteContents(); }

void CEmailList::EmptyListAndDeleteContents() { DeleteAll<CEmail>(*this); }

bool CEmailList::AddEmailToList(CEmail* email) { return AppendPointer(*this, email); }

CEmail* CEmailList::FetchEmailAt(uint32_t position) const { return PointerAt<CEmail>(*this, position); }

CEmail* CEmailList::FindEmailAddress(EMailType type, CJXString& address) const
{
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        CEmail* record = FetchEmailAt(position);
        if (record != nullptr && record->GetEmailType() == type && SameText(record->GetAddress(), address))
            return record;
    }
    return nullptr;
}

bool CEmailList::HasEmailAddress(const CJXString& address) const
{
    for (uint32_t position = 1; position <= GetCount(); ++position)
    {
        const CEmail* record = FetchEmailAt(position);
        if (record != nullptr && SameText(record->GetAddress(), address))
            return true;
    }
    return false;
}

bool CEmailList::HasAnyEmailAddressesInCommon(CEmailList* other) const
{
    const bool thisEmpty = GetCount() == 0;
    const bool otherEmpty = other == nullptr || other->GetCount() == 0;
    if (thisEmpty || otherEmpty)
        return thisEmpty && otherEmpty;
    for (uint32_t position = 1; position <= other->GetCount(); ++position)
    {
        const CEmail* record = other->FetchEmailAt(position);
        if (record != nullptr && HasEmailAddress(record->GetAddress()))
            return true;
    }
    return false;
}

bool CEmailList::UpdateFirstEmail(CJXString& address, unsigned int type)
{
    CEmail* first = FetchEmailAt(1);
    if (first == nullptr)
        return false;
    first->SetAddress(address);
    first->SetEmailType(type);
    first->SetNeedsSave(true);
    return true;
}

void CEmailList::CopyFrom(const CEmailList& other)
{
    if (&other == this)
        return;
    for (uint32_t position = 1; position <= other.GetCount(); ++position)
    {
        const CEmail* record = other.FetchEmailAt(position);
        if (record != nullptr)
            AddEmailToList(record->Clone());
    }
}

bool CEmailList::WriteToReqBuffer(CJXReqBuffer& buffer) const { return WriteRecordList<CEmail>(*this, buffer); }

bool CEmailList::ReadFromReqBuffer(CJXReqBuffer& buffer) { return ReadRecordList<CEmail>(*this, buffer); }

// ---------------------------------------------------------------------------------------------------------
// CWNUserAttachedRecord
// ---------------------------------------------------------------------------------------------------------

CWNUserAttachedRecord::CWNUserAttachedRecord() : m_value1(0), m_value2(0), m_value3(0) {}
CWNUserAttachedRecord::~CWNUserAttachedRecord() = default;

bool CWNUserAttachedRecord::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const
{
    CItemWithDBRecordId::WriteMembersToReqBuffer(buffer);
    buffer += m_value1;
    buffer += m_value2;
    buffer += m_value3;
    return true;
}

bool CWNUserAttachedRecord::ReadMembersFromReqBuffer(CJXReqBuffer& buffer)
{
    return CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) && buffer.GetDetail(&m_value1) &&
           buffer.GetDetail(&m_value2) && buffer.GetDetail(&m_value3);
}

CItemWithDBRecordId* CWNUserAttachedRecordList::CreateNewItem() const { return new CWNUserAttachedRecord(); }

// ---------------------------------------------------------------------------------------------------------
// CJXUserBaseData
// ---------------------------------------------------------------------------------------------------------

CJXUserBaseData::CJXUserBaseData() : m_flagA(false), m_canReceiveEmail(false) {}

void CJXUserBaseData::SetLookupEmail(const CJXString& email) { TidyOneLineText(m_lookupEmail, email); }

void CJXUserBaseData::SetLookupPhoneNumber(const CJXString& number) { TidyOneLineText(m_lookupPhoneNumber, number); }

bool CJXUserBaseData::WriteToReqBufferForCUserBase(CJXReqBuffer& buffer, const bool* canReceiveEmail) const
{
    m_groups.WriteToReqBuffer(buffer);
    buffer += m_flagA;
    buffer += canReceiveEmail != nullptr ? *canReceiveEmail : m_canReceiveEmail;
    buffer += m_lookupEmail;
    buffer += m_lookupPhoneNumber;
    return true;
}

bool CJXUserBaseData::ReadFromReqBufferForCUserBase(CJXReqBuffer& buffer)
{
    return m_groups.ReadFromReqBuffer(buffer) && ReadFlag(buffer, m_flagA) && ReadFlag(buffer, m_canReceiveEmail) &&
           buffer.GetDetail(m_lookupEmail) && buffer.GetDetail(m_lookupPhoneNumber);
}

bool CJXUserBaseData::WriteToReqBufferForCUser(CJXReqBuffer& buffer) const
{
    m_groups.WriteToReqBuffer(buffer);
    buffer += m_flagA;
    return true;
}

bool CJXUserBaseData::ReadFromReqBufferForCUser(CJXReqBuffer& buffer)
{
    return m_groups.ReadFromReqBuffer(buffer) && ReadFlag(buffer, m_flagA);
}

// ---------------------------------------------------------------------------------------------------------
// CUserBase
// ---------------------------------------------------------------------------------------------------------

CUserBase::CUserBase() : CUserBase(kEntityTypeUserBase) {}

CUserBase::CUserBase(uint32_t entityType)
    : CItemToTrack(entityType),
      m_customer(false),
      m_foundInDirectory(true),
      m_global(false),
      m_flagC(true),
      m_active(true),
      m_flagE(false),
      m_flagF(true)
{
}

CUserBase::~CUserBase() = default;

void CUserBase::GetPreferredName(CJXString& name, UserDisplayNameOrder order) const
{
    if (order != kUserDisplayFirstLast)
        GetLastFirstName(name);
    else
        GetFirstLastName(name);
}

bool CUserBase::CanUserReceiveEmail(bool) const { return m_baseData.m_canReceiveEmail; }

uint32_t CUserBase::GetEntityTypeForSecurity() const
{
    return m_customer ? kEntityTypeCustomer : GetEntityType();
}

bool CUserBase::WriteCUserBaseForm(CJXReqBuffer& buffer) const
{
    CItemWithDBRecordId::WriteMembersToReqBuffer(buffer);
    const bool canReceiveEmail = CanUserReceiveEmail(false);
    m_baseData.WriteToReqBufferForCUserBase(buffer, &canReceiveEmail);
    buffer += m_firstName;
    buffer += m_lastName;
    buffer += m_loginName;
    buffer += m_customer;
    buffer += m_company;
    buffer += m_foundInDirectory;
    buffer += m_global;
    buffer += m_active;
    buffer += m_flagC;
    buffer += m_flagE;
    buffer += m_middleName;
    buffer += m_division;
    buffer += m_department;
    buffer += m_flagF;
    buffer.WriteEnumAsInt(0);
    return true;
}

bool CUserBase::ReadCUserBaseForm(CJXReqBuffer& buffer)
{
    int unusedEnumeration = 0;
    return CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) && m_baseData.ReadFromReqBufferForCUserBase(buffer) &&
           buffer.GetDetail(m_firstName) && buffer.GetDetail(m_lastName) && buffer.GetDetail(m_loginName) &&
           ReadFlag(buffer, m_customer) && buffer.GetDetail(m_company) && ReadFlag(buffer, m_foundInDirectory) &&
           ReadFlag(buffer, m_global) && ReadFlag(buffer, m_active) && ReadFlag(buffer, m_flagC) &&
           ReadFlag(buffer, m_flagE) && buffer.GetDetail(m_middleName) && buffer.GetDetail(m_division) &&
           buffer.GetDetail(m_department) && ReadFlag(buffer, m_flagF) && buffer.GetDetail(&unusedEnumeration);
}

bool CUserBase::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const { return WriteCUserBaseForm(buffer); }

bool CUserBase::ReadMembersFromReqBuffer(CJXReqBuffer& buffer) { return ReadCUserBaseForm(buffer); }

void CUserBase::GetFirstLastName(CJXString& name) const
{
    name = m_firstName;
    if (m_middleName.GetLength() != 0)
    {
        name += " ";
        name += m_middleName;
    }
    if (m_firstName.GetLength() != 0 && m_lastName.GetLength() != 0)
        name += " ";
    name += m_lastName;
}

void CUserBase::GetLastFirstName(CJXString& name) const
{
    name = m_lastName;
    if (m_firstName.GetLength() != 0 && m_lastName.GetLength() != 0)
        name += ", ";
    name += m_firstName;
    if (m_middleName.GetLength() != 0)
    {
        name += " ";
        name += m_middleName;
    }
}

int CUserBase::CompareUsers(const CUserBase* a, const CUserBase* b, UserDisplayNameOrder order)
{
    CJXString scratchA;
    CJXString scratchB;
    return CompareUsers(a, b, order, scratchA, scratchB);
}

int CUserBase::CompareUsers(const CUserBase* a, const CUserBase* b, UserDisplayNameOrder order, CJXString& scratchA,
                            CJXString& scratchB)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    a->GetPreferredName(scratchA, order);
    b->GetPreferredName(scratchB, order);
    return CompareStrings(scratchA, scratchB);
}

CUserBase* CUserBase::Clone() const
{
    // The compact form is written on purpose: a full user's own form would not read back here.
    return CreateUserBase();
}

CUserBase* CUserBase::CreateUserBase() const
{
    CUserBase* copy = new CUserBase();
    JXCopyThroughWireForm([&](CJXReqBuffer& buffer) { WriteCUserBaseForm(buffer); },
                          [&](CJXReqBuffer& buffer) { copy->ReadCUserBaseForm(buffer); });
    return copy;
}

bool CUserBase::IsUserGlobalAndActive() const { return m_global && m_foundInDirectory && m_active; }
bool CUserBase::IsUserGlobalAndInactive() const { return m_global && !(m_active && m_foundInDirectory); }
bool CUserBase::IsUserLocalAndActive() const { return !m_global && m_active; }
bool CUserBase::IsUserLocalAndInactive() const { return !m_global && !m_active; }

bool CUserBase::IsUserGlobalAndActiveOrLocalAndActive() const
{
    return IsUserGlobalAndActive() || IsUserLocalAndActive();
}

bool CUserBase::IsUserGlobalAndInactiveOrLocalAndInactive() const
{
    return !IsUserGlobalAndActiveOrLocalAndActive();
}

void CUserBase::SetCompany(const CJXString& text) { TidyOneLineText(m_company, text); }
void CUserBase::SetDivision(const CJXString& text) { TidyOneLineText(m_division, text); }
void CUserBase::SetDepartment(const CJXString& text) { TidyOneLineText(m_department, text); }

// ---------------------------------------------------------------------------------------------------------
// CWNUser
// ---------------------------------------------------------------------------------------------------------

const char* const CWNUser::kSystemUserName = "System";
const char* const CWNUser::kUnknownUserName = "Unknown";

CWNUser::CWNUser(NoLists)
    : CUserBase(kEntityTypeFullUser),
      m_flagG(false),
      m_directorySourceId(0xFFFFFFFF),
      m_directoryId2(0xFFFFFFFF),
      m_directoryValue3(0),
      m_flagH(false),
      m_normaliseLineEnds(false)
{
    LSSetCannotLogon(m_directoryAccessLevel);
    m_dateTime2.SetWithCurrentDateTime();
}

CWNUser::CWNUser() : CWNUser(NoLists())
{
    m_phoneNumbers.reset(new CPhoneNumberList());
    m_emails.reset(new CEmailList());
}

CWNUser::CWNUser(const CWNUser& other) : CWNUser(NoLists()) { other.Clone(*this); }

CWNUser& CWNUser::operator=(const CWNUser& other)
{
    CopyFrom(other);
    return *this;
}

CWNUser::~CWNUser() = default;

bool CWNUser::GetFieldText(int, CJXString&, const CWNLookup&, unsigned int) const { return false; }

bool CWNUser::GetFieldDataPtr(int, void**, unsigned int*, const CWNLookup&, unsigned int, bool) const
{
    return false;
}

bool CWNUser::WriteFullForm(CJXReqBuffer& buffer, bool limited) const
{
    CItemWithDBRecordId::WriteMembersToReqBuffer(buffer);
    buffer += m_firstName;
    buffer += m_lastName;
    buffer += m_loginName;
    buffer.AddString(m_multiLineText, m_normaliseLineEnds);
    buffer += m_customer;
    m_dateTime1.WriteToReqBuffer(buffer);
    buffer += m_company;
    buffer += m_text2;
    buffer += m_foundInDirectory;
    buffer += m_global;
    buffer += m_directoryAccessLevel;
    m_dateTime2.WriteToReqBuffer(buffer);
    buffer += m_flagG;
    buffer += m_directorySourceId;
    buffer += m_directoryId2;
    buffer += m_directoryValue3;
    bool whole = true;
    if (m_phoneNumbers)
        whole = m_phoneNumbers->WriteToReqBuffer(buffer) && whole;
    else
        buffer += 0;
    if (m_emails)
        whole = m_emails->WriteToReqBuffer(buffer) && whole;
    else
        buffer += 0;
    m_attachedRecords.WriteToReqBuffer(buffer);
    m_oldUsernames.WriteToReqBuffer(buffer);
    m_lastModified.WriteToReqBuffer(buffer);
    buffer += m_flagC;
    buffer += m_flagE;
    buffer += m_middleName;
    buffer += m_division;
    buffer += m_department;
    buffer += m_flagF;
    buffer.WriteEnumAsInt(0);
    buffer += m_flagH;
    if (limited)
        m_dateTime3.WriteToReqBuffer(buffer);
    buffer += m_text5;
    return whole;
}

bool CWNUser::ReadFullForm(CJXReqBuffer& buffer, bool limited)
{
    if (!m_phoneNumbers)
        m_phoneNumbers.reset(new CPhoneNumberList());
    if (!m_emails)
        m_emails.reset(new CEmailList());
    m_phoneNumbers->EmptyListAndDeleteContents();
    m_emails->EmptyListAndDeleteContents();
    m_attachedRecords.EmptyListAndDeleteContents();
    m_oldUsernames.EmptyListAndDeleteContents();

    int unusedEnumeration = 0;
    bool ok = CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) && buffer.GetDetail(m_firstName) &&
              buffer.GetDetail(m_lastName) && buffer.GetDetail(m_loginName) && buffer.GetDetail(m_multiLineText) &&
              ReadFlag(buffer, m_customer) && m_dateTime1.ReadFromReqBuffer(buffer) && buffer.GetDetail(m_company) &&
              buffer.GetDetail(m_text2) && ReadFlag(buffer, m_foundInDirectory) && ReadFlag(buffer, m_global) &&
              buffer.GetDetail(m_directoryAccessLevel) && m_dateTime2.ReadFromReqBuffer(buffer) &&
              ReadFlag(buffer, m_flagG) && buffer.GetDetail(&m_directorySourceId) &&
              buffer.GetDetail(&m_directoryId2) && buffer.GetDetail(&m_directoryValue3) &&
              m_phoneNumbers->ReadFromReqBuffer(buffer) && m_emails->ReadFromReqBuffer(buffer) &&
              m_attachedRecords.ReadFromReqBuffer(buffer) && m_oldUsernames.ReadFromReqBuffer(buffer) &&
              m_lastModified.ReadFromReqBuffer(buffer) && ReadFlag(buffer, m_flagC) && ReadFlag(buffer, m_flagE) &&
              buffer.GetDetail(m_middleName) && buffer.GetDetail(m_division) && buffer.GetDetail(m_department) &&
              ReadFlag(buffer, m_flagF) && buffer.GetDetail(&unusedEnumeration) && ReadFlag(buffer, m_flagH);
    if (ok && limited)
        ok = m_dateTime3.ReadFromReqBuffer(buffer);
    return ok && buffer.GetDetail(m_text5);
}

bool CWNUser::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const { return WriteFullForm(buffer, false); }
bool CWNUser::ReadMembersFromReqBuffer(CJXReqBuffer& buffer) { return ReadFullForm(buffer, false); }
bool CWNUser::WriteLimitedToReqBuffer(CJXReqBuffer& buffer) const { return WriteFullForm(buffer, true); }
bool CWNUser::ReadLimitedFromReqBuffer(CJXReqBuffer& buffer) { return ReadFullForm(buffer, true); }

CItemToTrack* CWNUser::CloneItemToTrack() const { return Clone(); }

bool CWNUser::Validate(CJXString& message, const CWNLookup*) const
{
    bool valid = true;
    if (m_firstName.GetLength() == 0 || m_lastName.GetLength() == 0)
    {
        message = "Please enter a unique name for this user to distinguish her or him from other users.";
        valid = false;
    }
    if (m_loginName.GetLength() == 0)
    {
        message = "Please enter a unique login name for this user.";
        valid = false;
    }
    return valid;
}

void CWNUser::CopyFrom(const CWNUser& other)
{
    if (&other == this)
        return;
    other.Clone(*this);
}

CWNUser* CWNUser::Clone() const
{
    CWNUser* copy = new CWNUser();
    Clone(*copy);
    return copy;
}

void CWNUser::Clone(CWNUser& target) const
{
    if (&target == this)
        return;
    CItemToTrack::CloneItemToTrack(&target);
    target.m_dateTime3 = m_dateTime3;
}

bool CWNUser::CompareGlobalUsers(const CWNUser* other) const
{
    if (other == nullptr)
        return false;
    CJXReqBuffer mine;
    CJXReqBuffer theirs;
    WriteMembersToReqBuffer(mine);
    other->WriteMembersToReqBuffer(theirs);
    return mine.GetLength() == theirs.GetLength() &&
           std::memcmp(mine.GetBufferPtr(), theirs.GetBufferPtr(), mine.GetLength()) == 0;
}

bool CWNUser::CompareToDirectoryUser(const CWNUser& directoryUser) const
{
    const CWNUser& other = directoryUser;
    if (!(SameText(m_firstName, other.m_firstName) && SameText(m_lastName, other.m_lastName) &&
          SameText(m_loginName, other.m_loginName) && SameText(m_multiLineText, other.m_multiLineText) &&
          m_customer == other.m_customer && SameText(m_company, other.m_company) &&
          SameText(m_text2, other.m_text2) && SameText(m_middleName, other.m_middleName) &&
          SameText(m_division, other.m_division) && SameText(m_department, other.m_department)))
        return false;
    auto phoneAt = [](const CWNUser& user, uint32_t position) {
        return user.m_phoneNumbers ? user.m_phoneNumbers->FetchPhoneNumberAt(position) : nullptr;
    };
    auto emailAt = [](const CWNUser& user, uint32_t position) {
        return user.m_emails ? user.m_emails->FetchEmailAt(position) : nullptr;
    };
    return CPhoneNumber::ComparePhoneNumbers(phoneAt(*this, 1), phoneAt(other, 1)) &&
           CPhoneNumber::ComparePhoneNumbers(phoneAt(*this, 2), phoneAt(other, 2)) &&
           CEmail::CompareEmails(emailAt(*this, 1), emailAt(other, 1));
}

void CWNUser::SetUserNotFoundInDirectory()
{
    const CJXString login(m_loginName);
    const CWNUser fresh;
    CopyFrom(fresh);
    m_loginName = login;
    m_firstName = "Not found";
    m_foundInDirectory = false;
    m_global = true;
}

bool CWNUser::isLDAPUser(const CWNUser& user)
{
    return !user.IsDeleted() && static_cast<int32_t>(user.m_directorySourceId) > 0;
}

void CWNUser::AddPhoneNumber(CPhoneNumber* number)
{
    if (number == nullptr)
        return;
    if (!m_phoneNumbers)
        m_phoneNumbers.reset(new CPhoneNumberList());
    m_phoneNumbers->AddPhoneNumberToList(number);
}

void CWNUser::RemovePhoneNumber(unsigned int recordId)
{
    RemoveRecordsWithId<CPhoneNumber>(m_phoneNumbers.get(), recordId);
}

// By identity: every unsaved number shares the unset id.
void CWNUser::RemovePhoneNumber(CPhoneNumber* number) { RemoveRecord(m_phoneNumbers.get(), number); }

void CWNUser::AddEmail(CEmail* email)
{
    if (email == nullptr)
        return;
    if (!m_emails)
        m_emails.reset(new CEmailList());
    m_emails->AddEmailToList(email);
}

void CWNUser::RemoveEmail(unsigned int recordId) { RemoveRecordsWithId<CEmail>(m_emails.get(), recordId); }

// By identity: every unsaved address shares the unset id.
void CWNUser::RemoveEmail(CEmail* email) { RemoveRecord(m_emails.get(), email); }

void CWNUser::UpdateEmail(CJXString& address, unsigned int type)
{
    if (m_emails)
        m_emails->UpdateFirstEmail(address, type);
}

bool CWNUser::DoesOldUsernameExist(const CJXString& name) const { return m_oldUsernames.IsStringInList(name, true); }

void CWNUser::AddOldUsername(const CJXString& name)
{
    if (!DoesOldUsernameExist(name))
        m_oldUsernames.AddStringToList(name);
}

void CWNUser::RemoveOldUsername(const CJXString& name, bool ignoreCase) { m_oldUsernames.DeleteString(&name, ignoreCase); }

void CWNUser::SetOldUsernames(const CJXStringList& names)
{
    if (&names == &m_oldUsernames)
        return;
    m_oldUsernames.EmptyListAndDeleteContents();
    m_oldUsernames.AddStringListToList(names);
}
