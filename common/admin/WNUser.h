/*
 * Declares the records that describe a user and the rules for moving them through a request
 * buffer. CUserBase carries the names, company fields, status flags and a CJXUserBaseData part;
 * CWNUser derives from it and adds owned phone and e-mail lists, attached records, old user names
 * and date-times. Records travel by paired write and read methods, so each pair has to agree on
 * the fields and their order. The compact form and the full form differ, and a buffer must be read
 * in the form it was written in.
 */
#ifndef WNUSER_H
#define WNUSER_H

#include "CItemToTrack.h"
#include "CItemWithDBRecordId.h"
#include "CJXString.h"
#include "CJXStringList.h"
#include "LArray.h"
#include "WNDateTimeValue.h"
#include "WNUserGroups.h"

#include <cstdint>
#include <memory>

// A forward declaration is enough because the buffer appears below only as a reference. Source
// files that call its methods need its own header.
class CJXReqBuffer;

// Which name comes first when a user's name is shown.
enum UserDisplayNameOrder : int16_t
{
    kUserDisplayFirstLast = 0,
    kUserDisplayLastFirst = 1
};

// The names cover 1 to 5, but CPhoneNumber keeps its type as a plain uint32_t and SetPhoneType
// stores what it is given. A record can therefore hold a value with no name here, such as 0.
enum PhoneNumType : uint32_t
{
    kPhoneNumTypeWork = 1,
    kPhoneNumTypeFax = 2,
    kPhoneNumTypeHome = 3,
    kPhoneNumTypePager = 4,
    kPhoneNumTypeMobile = 5
};

enum EMailType : uint32_t
{
    kEMailTypeFirst = 1,
    kEMailTypeSecond = 2,
    kEMailTypeThird = 3
};

// ---------------------------------------------------------------------------------------------------------
// Small records of a user
// ---------------------------------------------------------------------------------------------------------

class CPhoneNumber : public CItemWithDBRecordId
{
public:
    CPhoneNumber();
    CPhoneNumber(unsigned int secondId, unsigned int type, const CJXString& number);
    CPhoneNumber(const CPhoneNumber& other);
    CPhoneNumber& operator=(const CPhoneNumber& other);
    ~CPhoneNumber() override;

    CPhoneNumber* Clone() const;
    const char* GetPhoneNumberTypeString() const;
    // Present records are equal by type and exact text; an absent one equals an empty text.
    static bool ComparePhoneNumbers(const CPhoneNumber* a, const CPhoneNumber* b);

    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;

    // This id is separate from the record id managed by the base class; setting one leaves the
    // other alone.
    uint32_t GetSecondID() const { return m_secondId; }
    void SetSecondID(uint32_t id) { m_secondId = id; }
    uint32_t GetPhoneType() const { return m_type; }
    void SetPhoneType(uint32_t type) { m_type = type; }
    // Returns a reference into the record, so copy the text if it must outlive the record or a
    // later SetNumber.
    const CJXString& GetNumber() const { return m_number; }
    void SetNumber(const CJXString& number) { m_number = number; }

private:
    // There are no default values here, so each constructor has to set both integers; one left out
    // would hold an indeterminate value and could be written to a buffer.
    uint32_t m_secondId;
    uint32_t m_type;
    CJXString m_number;
};

class CEmail : public CItemWithDBRecordId
{
public:
    CEmail();
    CEmail(unsigned int secondId, unsigned int type, const CJXString& address);
    ~CEmail() override;

    CEmail* Clone() const;
    // Types outside 1 to 3 become 1.
    void SetEmailType(unsigned int type);
    static bool CompareEmails(const CEmail* a, const CEmail* b);

    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;

    uint32_t GetSecondID() const { return m_secondId; }
    void SetSecondID(uint32_t id) { m_secondId = id; }
    // The matching setter is not a plain store as SetPhoneType is: it limits the range, so
    // assigning m_type directly in new code would bypass that.
    uint32_t GetEmailType() const { return m_type; }
    const CJXString& GetAddress() const { return m_address; }
    void SetAddress(const CJXString& address) { m_address = address; }

private:
    uint32_t m_secondId;
    uint32_t m_type;
    CJXString m_address;
};

// The form of an old user name that carries ids. CWNUser keeps its old names as bare strings in a
// CJXStringList, so these ids cannot be reached through it.
class CWNOldUsername : public CItemWithDBRecordId
{
public:
    CWNOldUsername();
    ~CWNOldUsername() override;

    CWNOldUsername* Clone() const;

    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;

    uint32_t GetSecondID() const { return m_secondId; }
    void SetSecondID(uint32_t id) { m_secondId = id; }
    const CJXString& GetName() const { return m_name; }
    void SetName(const CJXString& name) { m_name = name; }

private:
    uint32_t m_secondId;
    CJXString m_name;
};

// Owning lists of phone numbers and e-mail addresses.
class CPhoneNumberList : public LList
{
public:
    CPhoneNumberList();
    ~CPhoneNumberList() override;

    // The records go along with their entries, so pointers obtained earlier from the fetch and
    // find methods must not be used afterwards.
    void EmptyListAndDeleteContents();
    // The list owns what it holds, so pass a number allocated on its own and not already in
    // another list; otherwise it would be destroyed twice.
    bool AddPhoneNumberToList(CPhoneNumber* number);
    CPhoneNumber* FetchPhoneNumberAt(uint32_t position) const;
    // The text is taken by non-const reference, so neither a temporary nor a const string can be
    // passed; the caller needs a CJXString variable. The number returned still belongs to the
    // list.
    CPhoneNumber* FindPhoneNumber(PhoneNumType type, CJXString& number) const;
    // A list may hold several numbers of one type; use this when the text is not known, and
    // FindPhoneNumber when both type and text are.
    CPhoneNumber* FindFirstPhoneNumberOfType(PhoneNumType type) const;

    bool WriteToReqBuffer(CJXReqBuffer& buffer) const;
    bool ReadFromReqBuffer(CJXReqBuffer& buffer);
};

class CEmailList : public LList
{
public:
    CEmailList();
    ~CEmailList() override;

    void EmptyListAndDeleteContents();
    bool AddEmailToList(CEmail* email);
    CEmail* FetchEmailAt(uint32_t position) const;
    CEmail* FindEmailAddress(EMailType type, CJXString& address) const;
    // Takes no type, so it answers whether the address is listed at all, whereas FindEmailAddress
    // needs the type as well.
    bool HasEmailAddress(const CJXString& address) const;
    bool HasAnyEmailAddressesInCommon(CEmailList* other) const;
    bool UpdateFirstEmail(CJXString& address, unsigned int type);
    // Both lists own their records, so this one must end up with records of its own. Sharing
    // pointers with the other list would destroy the same address twice.
    void CopyFrom(const CEmailList& other);

    bool WriteToReqBuffer(CJXReqBuffer& buffer) const;
    bool ReadFromReqBuffer(CJXReqBuffer& buffer);
};

// A record attached to a user, carried unchanged.
class CWNUserAttachedRecord : public CItemWithDBRecordId
{
public:
    CWNUserAttachedRecord();
    ~CWNUserAttachedRecord() override;

    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;

    uint32_t m_value1;
    int16_t m_value2;
    uint32_t m_value3;
};

class CWNUserAttachedRecordList : public CItemWithDBRecordIdList
{
public:
    // The base list deals in CItemWithDBRecordId and cannot know the element class; this override
    // supplies it. A list of another record class needs an override of its own.
    CItemWithDBRecordId* CreateNewItem() const override;
};

// ---------------------------------------------------------------------------------------------------------
// User records
// ---------------------------------------------------------------------------------------------------------

class CJXUserBaseData
{
public:
    CJXUserBaseData();

    void SetLookupEmail(const CJXString& email);
    void SetLookupPhoneNumber(const CJXString& number);

    // A given flag is written in place of the stored can-receive-e-mail flag.
    bool WriteToReqBufferForCUserBase(CJXReqBuffer& buffer, const bool* canReceiveEmail) const;
    // The reader cannot tell whether the flag was replaced on writing. With a stored false and a
    // given true, the buffer carries true, and the record read back has m_canReceiveEmail true.
    bool ReadFromReqBufferForCUserBase(CJXReqBuffer& buffer);
    // A second form beside the CUserBase one, without the replacement flag. Read it back only with
    // ReadFromReqBufferForCUser.
    bool WriteToReqBufferForCUser(CJXReqBuffer& buffer) const;
    bool ReadFromReqBufferForCUser(CJXReqBuffer& buffer);

    CUserGroupAssociations m_groups;
    bool m_flagA;
    bool m_canReceiveEmail;
    CJXString m_lookupEmail;
    CJXString m_lookupPhoneNumber;
};

// The compact user record of project-level lists.
class CUserBase : public CItemToTrack
{
public:
    CUserBase();
    ~CUserBase() override;

    // CWNUser does not override this or CanUserReceiveEmail, so a full user gives the answers
    // defined at this level.
    virtual void GetPreferredName(CJXString& name, UserDisplayNameOrder order) const;
    virtual bool CanUserReceiveEmail(bool unused) const;
    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;
    uint32_t GetEntityTypeForSecurity() const override;

    void GetFirstLastName(CJXString& name) const;
    void GetLastFirstName(CJXString& name) const;
    // An absent user sorts first; names compare ignoring case.
    static int CompareUsers(const CUserBase* a, const CUserBase* b, UserDisplayNameOrder order);
    // Takes its working strings from the caller, so a sort with many comparisons can reuse one
    // pair instead of constructing two strings each time. Do not pass strings whose contents are
    // still needed.
    static int CompareUsers(const CUserBase* a, const CUserBase* b, UserDisplayNameOrder order, CJXString& scratchA,
                            CJXString& scratchB);

    // New compact records owned by the caller, filled from this record's compact form.
    CUserBase* Clone() const;
    // CWNUser declares its own Clone, which hides the compact one. This name stays visible there
    // and gives a compact record from a full user without a cast.
    CUserBase* CreateUserBase() const;

    // SetGlobal and SetActive change their flags independently, so all four combinations can
    // occur; these first four tests name one each.
    bool IsUserGlobalAndActive() const;
    bool IsUserGlobalAndInactive() const;
    bool IsUserLocalAndActive() const;
    bool IsUserLocalAndInactive() const;
    bool IsUserGlobalAndActiveOrLocalAndActive() const;
    bool IsUserGlobalAndInactiveOrLocalAndInactive() const;

    void SetCompany(const CJXString& text);
    void SetDivision(const CJXString& text);
    void SetDepartment(const CJXString& text);
    // Goes through the setter of the base data. Writing m_lookupEmail directly through GetBaseData
    // skips that setter.
    void SetLookupEmail(const CJXString& text) { m_baseData.SetLookupEmail(text); }
    void SetLookupPhoneNumber(const CJXString& text) { m_baseData.SetLookupPhoneNumber(text); }

    CJXUserBaseData& GetBaseData() { return m_baseData; }
    const CJXUserBaseData& GetBaseData() const { return m_baseData; }
    const CJXString& GetFirstName() const { return m_firstName; }
    void SetFirstName(const CJXString& text) { m_firstName = text; }
    const CJXString& GetLastName() const { return m_lastName; }
    void SetLastName(const CJXString& text) { m_lastName = text; }
    const CJXString& GetLoginName() const { return m_loginName; }
    void SetLoginName(const CJXString& text) { m_loginName = text; }
    const CJXString& GetMiddleName() const { return m_middleName; }
    void SetMiddleName(const CJXString& text) { m_middleName = text; }
    const CJXString& GetCompany() const { return m_company; }
    const CJXString& GetDivision() const { return m_division; }
    const CJXString& GetDepartment() const { return m_department; }
    bool IsCustomer() const { return m_customer; }
    void SetCustomer(bool value) { m_customer = value; }
    bool IsFoundInDirectory() const { return m_foundInDirectory; }
    void SetFoundInDirectory(bool value) { m_foundInDirectory = value; }
    bool IsGlobal() const { return m_global; }
    void SetGlobal(bool value) { m_global = value; }
    bool GetFlagC() const { return m_flagC; }
    void SetFlagC(bool value) { m_flagC = value; }
    bool IsActive() const { return m_active; }
    void SetActive(bool value) { m_active = value; }
    bool GetFlagE() const { return m_flagE; }
    void SetFlagE(bool value) { m_flagE = value; }
    bool GetFlagF() const { return m_flagF; }
    void SetFlagF(bool value) { m_flagF = value; }

protected:
    // Lets a derived class pass its own entity type up to the tracking base; protected so that
    // outside code cannot choose one.
    explicit CUserBase(uint32_t entityType);
    // Not virtual, so it writes the compact form even when the object is a CWNUser, whose
    // WriteMembersToReqBuffer is overridden for the full form. ReadCUserBaseForm is its
    // counterpart.
    bool WriteCUserBaseForm(CJXReqBuffer& buffer) const;
    bool ReadCUserBaseForm(CJXReqBuffer& buffer);

    CJXUserBaseData m_baseData;
    CJXString m_firstName;
    CJXString m_lastName;
    CJXString m_loginName;
    bool m_customer;
    CJXString m_company;
    CJXString m_division;
    CJXString m_department;
    bool m_foundInDirectory;
    bool m_global;
    bool m_flagC;
    bool m_active;
    bool m_flagE;
    CJXString m_middleName;
    bool m_flagF;
};

// The full server user.
class CWNUser : public CUserBase
{
public:
    // Only declared here; each of these needs exactly one definition in a source file.
    static const char* const kSystemUserName;
    static const char* const kUnknownUserName;

    CWNUser();
    // The unique_ptr members rule out compiler-generated copying, so copying is written by hand. A
    // member added to this class is not copied until that code handles it.
    CWNUser(const CWNUser& other);
    CWNUser& operator=(const CWNUser& other);
    ~CWNUser() override;

    using CItemToTrack::GetFieldDataPtr;
    using CItemToTrack::GetFieldText;
    // Declaring this overload would hide the CItemToTrack overloads of the same name; the using
    // lines above keep them callable on a CWNUser.
    virtual bool GetFieldText(int field, CJXString& text, const CWNLookup& lookup, unsigned int flags) const;
    // The value comes back as an untyped pointer and a size, so the caller has to know the type
    // behind the field number before reading it.
    virtual bool GetFieldDataPtr(int field, void** data, unsigned int* size, const CWNLookup& lookup,
                                 unsigned int flags, bool forEdit) const;
    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;
    CItemToTrack* CloneItemToTrack() const override;
    bool Validate(CJXString& message, const CWNLookup* lookup) const override;

    using CItemToTrack::CloneItemToTrack;
    // The full form with date-time 3 in it.
    bool WriteLimitedToReqBuffer(CJXReqBuffer& buffer) const;
    // Accepts only what WriteLimitedToReqBuffer wrote; the ordinary member form differs by a
    // date-time.
    bool ReadLimitedFromReqBuffer(CJXReqBuffer& buffer);

    void CopyFrom(const CWNUser& other);
    CWNUser* Clone() const;
    // Copies in the opposite direction to CopyFrom: a.CopyFrom(b) and b.Clone(a) both change a.
    void Clone(CWNUser& target) const;
    bool CompareGlobalUsers(const CWNUser* other) const;
    bool CompareToDirectoryUser(const CWNUser& directoryUser) const;
    // Distinct from SetFoundInDirectory(false), which changes that one flag and nothing else.
    void SetUserNotFoundInDirectory();
    static bool isLDAPUser(const CWNUser& user);

    // The number goes into a list that owns it, so the caller must not delete it or give it to a
    // second user. When several numbers share an id, remove one by pointer, since removal by id
    // takes them all.
    void AddPhoneNumber(CPhoneNumber* number);
    // Destroys every listed number with that id.
    void RemovePhoneNumber(unsigned int recordId);
    // Destroys that very number when the user lists it; nothing otherwise.
    void RemovePhoneNumber(CPhoneNumber* number);
    // Ownership passes as with AddPhoneNumber. The removal overloads take an id or a pointer, so a
    // literal 0 is ambiguous and does not compile; write 0u for the id.
    void AddEmail(CEmail* email);
    // Destroys every listed address with that id.
    void RemoveEmail(unsigned int recordId);
    // Destroys that very address when the user lists it; nothing otherwise.
    void RemoveEmail(CEmail* email);
    void UpdateEmail(CJXString& address, unsigned int type);
    bool DoesOldUsernameExist(const CJXString& name) const;
    void AddOldUsername(const CJXString& name);
    // The caller chooses the case rule: with ignoreCase true, "Smith" also matches "smith".
    // DoesOldUsernameExist offers no such choice.
    void RemoveOldUsername(const CJXString& name, bool ignoreCase);
    void SetOldUsernames(const CJXStringList& names);

    // The user keeps ownership, so never delete the result. Although the method is const, the list
    // it returns can be modified, so a const CWNUser does not protect its numbers.
    CPhoneNumberList* GetPhoneNumbers() const { return m_phoneNumbers.get(); }
    CEmailList* GetEmails() const { return m_emails.get(); }
    CWNUserAttachedRecordList& GetAttachedRecords() { return m_attachedRecords; }
    const CWNUserAttachedRecordList& GetAttachedRecords() const { return m_attachedRecords; }
    const CJXStringList& GetOldUsernames() const { return m_oldUsernames; }

    const CJXString& GetMultiLineText() const { return m_multiLineText; }
    // Stores the text as given and does not consult m_normaliseLineEnds.
    void SetMultiLineText(const CJXString& text) { m_multiLineText = text; }
    const CJXString& GetText2() const { return m_text2; }
    void SetText2(const CJXString& text) { m_text2 = text; }
    const CJXString& GetText4() const { return m_text4; }
    void SetText4(const CJXString& text) { m_text4 = text; }
    const CJXString& GetText5() const { return m_text5; }
    void SetText5(const CJXString& text) { m_text5 = text; }
    const CJXString& GetDirectoryAccessLevel() const { return m_directoryAccessLevel; }
    void SetDirectoryAccessLevel(const CJXString& level) { m_directoryAccessLevel = level; }
    const CWNDateTime& GetDateTime1() const { return m_dateTime1; }
    void SetDateTime1(const CWNDateTime& value) { m_dateTime1 = value; }
    const CWNDateTime& GetDateTime2() const { return m_dateTime2; }
    void SetDateTime2(const CWNDateTime& value) { m_dateTime2 = value; }
    const CWNDateTime& GetDateTime3() const { return m_dateTime3; }
    void SetDateTime3(const CWNDateTime& value) { m_dateTime3 = value; }
    const CWNDateTime& GetLastModifiedDateTime() const { return m_lastModified; }
    void SetLastModifiedDateTime(const CWNDateTime& value) { m_lastModified = value; }
    bool GetFlagG() const { return m_flagG; }
    void SetFlagG(bool value) { m_flagG = value; }
    bool GetFlagH() const { return m_flagH; }
    void SetFlagH(bool value) { m_flagH = value; }
    uint32_t GetDirectorySourceID() const { return m_directorySourceId; }
    void SetDirectorySourceID(uint32_t id) { m_directorySourceId = id; }
    uint32_t GetDirectoryID2() const { return m_directoryId2; }
    void SetDirectoryID2(uint32_t id) { m_directoryId2 = id; }
    // Signed, unlike the two directory ids beside it, so keep it signed when writing and reading
    // or negative values will change meaning.
    int32_t GetDirectoryValue3() const { return m_directoryValue3; }
    void SetDirectoryValue3(int32_t value) { m_directoryValue3 = value; }
    bool GetNormaliseLineEnds() const { return m_normaliseLineEnds; }
    void SetNormaliseLineEnds(bool value) { m_normaliseLineEnds = value; }

private:
    // An empty tag whose only job is to select the private constructor below.
    struct NoLists {};
    // A unique_ptr is null until something fills it, so a user built this way needs both lists
    // installed before other code follows GetPhoneNumbers or GetEmails.
    explicit CWNUser(NoLists);
    // The limited argument decides whether date-time 3 belongs to the form. Writer and reader must
    // use the same value, or the reader expects a field that is absent or leaves one unread.
    bool WriteFullForm(CJXReqBuffer& buffer, bool limited) const;
    bool ReadFullForm(CJXReqBuffer& buffer, bool limited);

    CJXString m_multiLineText;
    CWNDateTime m_dateTime1;
    CJXString m_text2;
    // Held by pointer and destroyed with the user; replacing the list invalidates pointers handed
    // out by GetPhoneNumbers.
    std::unique_ptr<CPhoneNumberList> m_phoneNumbers;
    std::unique_ptr<CEmailList> m_emails;
    CWNUserAttachedRecordList m_attachedRecords;
    CJXString m_directoryAccessLevel;
    CWNDateTime m_dateTime2;
    bool m_flagG;
    uint32_t m_directorySourceId;
    uint32_t m_directoryId2;
    int32_t m_directoryValue3;
    CJXStringList m_oldUsernames;
    CWNDateTime m_lastModified;
    CWNDateTime m_dateTime3;
    CJXString m_text4;
    bool m_flagH;
    CJXString m_text5;
    bool m_normaliseLineEnds;
};

#endif
