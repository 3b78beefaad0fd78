#ifndef WNDBPROJECTS_H
#define WNDBPROJECTS_H

#include "CItemWithDBRecordId.h"
#include "CJXDropdownData.h"
#include "CJXString.h"
#include "LArray.h"

#include <cstdint>
#include <set>

class CJXReqBuffer;
class CJXStringList;

enum RDBMSConnectionType : int32_t {
    kRDBMSConnectionODBCSQLServer = 0,
    kRDBMSConnectionPostgreSQL = 3,
    kRDBMSConnectionSQLite = 4
};

enum WNDBType : int16_t {
    kWNDBTypeNone = 0,
    kWNDBTypeODBC = 2,
    kWNDBTypePostgreSQL = 5,
    kWNDBTypeSQLiteNative = 6
};

enum JXProjType : int16_t {
    kJXProjTypeUnsupported = 0,
    kJXProjTypeRDBMS = 2,
    kJXProjTypeNative = 3
};

// One connection to a project database.
class CJXDbRDBMSConnection : public CItemWithDBRecordId
{
public:
    CJXDbRDBMSConnection();
    CJXDbRDBMSConnection(const CJXDbRDBMSConnection& other);
    CJXDbRDBMSConnection& operator=(const CJXDbRDBMSConnection& other);
    ~CJXDbRDBMSConnection() override;

    void Clear() override;
    // Copies go through the wire form, so a copy holds exactly the fields that travel.
    void CopyFrom(const CJXDbRDBMSConnection& other);
    CJXDbRDBMSConnection* Clone() const;

    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;

    static void GetConnectionTypeString(RDBMSConnectionType type, CJXString& text);
    void GetConnectionTypeString(CJXString& text) const;
    void GetConnectionSourceString(CJXString& text) const;
    WNDBType GetConnectionWNDBType() const;
    static WNDBType GetWNDBTypeFromRDBMSType(RDBMSConnectionType type);
    static RDBMSConnectionType GetRDBMSTypeFromWNDBType(WNDBType type);
    void SetConnectionByWNDBType(WNDBType type);
    bool IsSupportedDatabaseType() const;
    // Appends the first failure's text to message.
    bool ValidateData(CJXString& message) const;
    bool DoesConnectionInfoMatch(const CJXDbRDBMSConnection& other) const;
    bool DoesConnectionInfoMatch(RDBMSConnectionType type, const CJXString& name, const CJXString& user,
                                 const CJXString& host, const CJXString& port) const;

    RDBMSConnectionType GetConnectionType() const { return m_connectionType; }
    void SetConnectionType(RDBMSConnectionType type) { m_connectionType = type; }
    const CJXString& GetHostName() const { return m_hostName; }
    void SetHostName(const CJXString& text) { m_hostName = text; }
    const CJXString& GetDatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const CJXString& text) { m_databaseName = text; }
    const CJXString& GetUserName() const { return m_userName; }
    void SetUserName(const CJXString& text) { m_userName = text; }
    const CJXString& GetPassword() const { return m_password; }
    void SetPassword(const CJXString& text) { m_password = text; }
    void SetPasswordToObscuredValue() { m_password.SetToObscuredPasswordValue(); }
    int32_t GetMaxConnections() const { return m_maxConnections; }
    void SetMaxConnections(int32_t value) { m_maxConnections = value; }
    int32_t GetMinConnections() const { return m_minConnections; }
    void SetMinConnections(int32_t value) { m_minConnections = value; }
    const CJXString& GetPort() const { return m_port; }
    void SetPort(const CJXString& text) { m_port = text; }
    const CJXString& GetFurtherText() const { return m_furtherText; }
    void SetFurtherText(const CJXString& text) { m_furtherText = text; }
    const CJXDropdownData& GetOptions() const { return m_options; }
    CJXDropdownData& GetOptions() { return m_options; }

private:
    RDBMSConnectionType m_connectionType;
    CJXString m_hostName;
    CJXString m_databaseName;
    CJXString m_userName;
    CJXString m_password;
    int32_t m_maxConnections;
    int32_t m_minConnections;
    CJXString m_port;
    CJXString m_furtherText;
    CJXDropdownData m_options;
};

// What identifies a project database on a server.
class CJXProjectInfo
{
public:
    CJXProjectInfo();
    CJXProjectInfo(const CJXString& uuid, const CJXString& dbProjectName);
    virtual ~CJXProjectInfo();

    const CJXString& GetUUID() const { return m_uuid; }
    void SetUUID(const CJXString& text) { m_uuid = text; }
    const CJXString& GetDbProjectName() const { return m_dbProjectName; }
    void SetDbProjectName(const CJXString& text) { m_dbProjectName = text; }

private:
    CJXString m_uuid;
    CJXString m_dbProjectName;
};

class CJXDbProject : public CItemWithDBRecordId
{
public:
    static const char* const kSQLiteJXProjName;

    CJXDbProject();
    CJXDbProject(const CJXDbProject& other);
    CJXDbProject& operator=(const CJXDbProject& other);
    ~CJXDbProject() override;

    void CopyFrom(const CJXDbProject& other);
    CJXDbProject* Clone() const;

    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;

    bool operator==(const CJXDbProject& other) const;
    bool operator!=(const CJXDbProject& other) const { return !(*this == other); }

    static unsigned int GetMaxProjectDirPathLength() { return 223; }
    bool IsNativeProject() const { return m_projectType == kJXProjTypeNative; }
    // Native projects always answer with the native name; this form also stores it.
    const CJXString& GetDbProjectName();
    CJXString GetDbProjectName() const;
    void SetRDBMSConnectionPasswordToObscuredValue();
    void InitRDBMSConnObjForJXSQLiteNative();
    WNDBType GetWNDBTypeFromProjectType() const;

    const CJXString& GetName() const { return m_name; }
    void SetName(const CJXString& text) { m_name = text; }
    const CJXString& GetDirectory() const { return m_directory; }
    void SetDirectory(const CJXString& text) { m_directory = text; }
    uint32_t GetOrderNumber() const { return m_orderNumber; }
    void SetOrderNumber(uint32_t value) { m_orderNumber = value; }
    bool IsActive() const { return m_active; }
    void SetActive(bool value) { m_active = value; }
    bool GetFlag(int which) const;
    void SetFlag(int which, bool value);
    JXProjType GetProjectType() const { return m_projectType; }
    void SetProjectType(JXProjType type) { m_projectType = type; }
    uint32_t GetConnectionRecordID() const { return m_connectionRecordId; }
    void SetConnectionRecordID(uint32_t id) { m_connectionRecordId = id; }
    const CJXDbRDBMSConnection& GetConnection() const { return m_connection; }
    CJXDbRDBMSConnection& GetConnection() { return m_connection; }
    void SetDbProjectName(const CJXString& text) { m_dbProjectName = text; }
    const CJXString& GetUUID() const { return m_uuid; }
    void SetUUID(const CJXString& text) { m_uuid = text; }
    const CJXString& GetVersion() const { return m_version; }
    void SetVersion(const CJXString& text) { m_version = text; }
    const CJXString& GetText4() const { return m_text4; }
    void SetText4(const CJXString& text) { m_text4 = text; }
    int32_t GetCount() const { return m_count; }
    void SetCount(int32_t value) { m_count = value; }
    uint32_t GetNumber2() const { return m_number2; }
    void SetNumber2(uint32_t value) { m_number2 = value; }
    const CJXString& GetText5() const { return m_text5; }
    void SetText5(const CJXString& text) { m_text5 = text; }
    const CJXString& GetText6() const { return m_text6; }
    void SetText6(const CJXString& text) { m_text6 = text; }

private:
    CJXString m_name;
    CJXString m_directory;
    uint32_t m_orderNumber;
    bool m_active;
    bool m_flag2;
    bool m_flag3;
    bool m_flag4;
    bool m_flag5;
    JXProjType m_projectType;
    uint32_t m_connectionRecordId;
    CJXDbRDBMSConnection m_connection;
    CJXString m_dbProjectName;
    CJXString m_uuid;
    CJXString m_version;
    CJXString m_text4;
    int32_t m_count;
    bool m_flag6;
    uint32_t m_number2;
    CJXString m_text5;
    CJXString m_text6;
};

// Owns its connections.
class CJXDbRDBMSConnectionList : public LList
{
public:
    CJXDbRDBMSConnectionList();
    CJXDbRDBMSConnectionList& operator=(const CJXDbRDBMSConnectionList& other);
    ~CJXDbRDBMSConnectionList() override;

    CJXDbRDBMSConnectionList(const CJXDbRDBMSConnectionList&) = delete;

    // The list takes ownership; a null connection is not listed.
    void AddDbRDBMSConnectionToList(CJXDbRDBMSConnection* connection);
    CJXDbRDBMSConnection* FetchDbRDBMSConnectionAt(unsigned int position) const;
    CJXDbRDBMSConnection* FetchDbRDBMSConnectionByRecordID(uint32_t recordId) const;
    CJXDbRDBMSConnection* FetchDbRDBMSConnectionAtIndexIgnoringDeleted(unsigned int n) const;
    CJXDbRDBMSConnection* FetchDbRDBMSConnectionByName(const CJXString& name) const;
    bool HasAnyObscuredPasswordValues() const;
    void SetAllPasswordsToObscuredValues();
    void EmptyListAndDeleteContents();
    bool WriteToReqBuffer(CJXReqBuffer& buffer) const;
    bool ReadFromReqBuffer(CJXReqBuffer& buffer);
};

// Owns its projects and keeps them ordered by order number.
class CJXDbProjectList : public LList
{
public:
    enum ListAction : int32_t {
        kUnknown = 0,
        kMoveUp = 1,
        kMoveDown = 2,
        kMoveTop = 3,
        kMoveBottom = 4
    };

    CJXDbProjectList();
    CJXDbProjectList& operator=(const CJXDbProjectList& other);
    ~CJXDbProjectList() override;

    CJXDbProjectList(const CJXDbProjectList&) = delete;

    // The list takes ownership; a null project is not listed.
    void AddDbProjectToList(CJXDbProject* project);
    CJXDbProject* ProtectedFetchDbProjectAt(unsigned int position) const;
    CJXDbProject* FetchDbProjectWithID(uint32_t recordId, unsigned int* position) const;
    unsigned int ProjectsUsingConnection(uint32_t connectionId) const;
    unsigned int ActiveProjectsStillUsingConnection(uint32_t connectionId) const;
    unsigned int InActiveProjectsWithConnectionBeingUsed(uint32_t connectionId) const;
    bool IsProjectInList(const CJXProjectInfo& info, uint32_t connectionId) const;
    bool IsProjectDirUnique(const CJXString& directory, unsigned int recordId) const;
    bool ValidateProjectInfoForConversion(const CJXDbProject* project) const;
    bool IsProjectUUIDInList(const CJXString& uuid) const;
    void GetDuplicateProjectUUIDList(CJXStringList& uuids) const;
    unsigned int ReorderListItems(unsigned int from);
    unsigned int SwapListItemsAndReorder(unsigned int a, unsigned int b);
    bool PerformListAction(uint32_t recordId, ListAction action, unsigned int* changed);
    void SetAllPasswordsToObscuredValues();
    void EmptyListAndDeleteContents();
    bool WriteToReqBuffer(CJXReqBuffer& buffer) const;
    bool ReadFromReqBuffer(CJXReqBuffer& buffer);
};

namespace ProjectUtils
{
void GetTypeString(JXProjType type, CJXString& text);
void GetProjectTypeAsString(const CJXDbProject& project, double version, CJXString& text);
void AddEntryForProjType(CJXDropdownData& dropdown, JXProjType type);
void GetNonUpgradeableProjectIDs(const CJXDbProjectList& projects, std::set<unsigned int>& ids, double version);
} // namespace ProjectUtils

// Records with a parent id and a further id beside each; owns all three.
class CItemWithDBRecordIdAndParentIdList
{
public:
    CItemWithDBRecordIdAndParentIdList();
    virtual ~CItemWithDBRecordIdAndParentIdList();

    CItemWithDBRecordIdAndParentIdList(const CItemWithDBRecordIdAndParentIdList&) = delete;
    CItemWithDBRecordIdAndParentIdList& operator=(const CItemWithDBRecordIdAndParentIdList&) = delete;

    void InsertItem(CItemWithDBRecordId* record, unsigned int* parentId, unsigned int* furtherId);
    bool FetchItemAt(unsigned int position, CItemWithDBRecordId** record, unsigned int** parentId,
                     unsigned int** furtherId) const;
    unsigned int GetCount() const { return m_records.GetCount(); }

private:
    LList m_records;
    LList m_parentIds;
    LList m_furtherIds;
};

#endif
