#include "WNDbProjects.h"
#include "JXListWire.h"
#include "JXWireCopy.h"

#include "CComputeDetailSizeReqBuffer.h"
#include "CJXApplicationSpecifics.h"
#include "CJXReqBuffer.h"
#include "CJXStringList.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <memory>

namespace
{
// Base members: u32 id and two flag bytes.
constexpr uint32_t kMinRecordWireBytes = 6;

// Copies a record through its wire form; UTF-8 keeps every character whatever the locale.
template <class Record>
void CopyThroughWireForm(const Record& source, Record& target)
{
    JXCopyThroughWireForm([&](CJXReqBuffer& buffer) { source.WriteMembersToReqBuffer(buffer); },
                          [&](CJXReqBuffer& buffer) { target.ReadMembersFromReqBuffer(buffer); });
}

template <class Record>
Record* FetchPointerAt(const LArray& list, unsigned int position)
{
    Record* record = nullptr;
    if (!list.FetchItemAt(position, &record))
        return nullptr;
    return record;
}

template <class Record>
void EmptyAndDeleteRecords(LArray& list)
{
    const unsigned int count = list.GetCount();
    for (unsigned int position = 1; position <= count; ++position)
        delete FetchPointerAt<Record>(list, position);
    list.RemoveItemsAt(count, 1);
}

template <class Record>
bool WriteRecords(const LArray& list, CJXReqBuffer& buffer)
{
    const auto fetch = [&list](unsigned int position) { return FetchPointerAt<Record>(list, position); };
    return JXWriteCountedEntries(buffer, list.GetCount(), fetch,
                                 [&buffer](const Record& record) { record.WriteMembersToReqBuffer(buffer); });
}

bool ReadBool(CJXReqBuffer& buffer, bool& value)
{
    unsigned char byte = 0;
    if (!buffer.GetDetail(&byte))
        return false;
    value = byte != 0;
    return true;
}

void WriteBool(CJXReqBuffer& buffer, bool value)
{
    buffer += static_cast<unsigned char>(value ? 1 : 0);
}

bool SameText(const CJXString& a, const CJXString& b, bool ignoreCase)
{
    return a.Compare(b, ignoreCase) == 0;
}

QString CleanDirectory(const CJXString& directory)
{
    return QDir::cleanPath(QString::fromUtf8(reinterpret_cast<const char*>(directory.GetBufferPtr()),
                                             int(directory.GetLength())));
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CJXDbRDBMSConnection
// ---------------------------------------------------------------------------------------------------------

CJXDbRDBMSConnection::CJXDbRDBMSConnection()
    : m_connectionType(kRDBMSConnectionPostgreSQL), m_maxConnections(999), m_minConnections(1)
{
}

CJXDbRDBMSConnection::CJXDbRDBMSConnection(const CJXDbRDBMSConnection& other) : CJXDbRDBMSConnection()
{
    CopyFrom(other);
}

CJXDbRDBMSConnection& CJXDbRDBMSConnection::operator=(const CJXDbRDBMSConnection& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CJXDbRDBMSConnection::~CJXDbRDBMSConnection() = default;

void CJXDbRDBMSConnection::Clear()
{
    CItemWithDBRecordId::Clear();
    m_connectionType = kRDBMSConnectionPostgreSQL;
    m_hostName.Empty();
    m_databaseName.Empty();
    m_userName.Empty();
    m_password.Empty();
    m_maxConnections = 999;
    m_minConnections = 1;
    m_port.Empty();
    m_furtherText.Empty();
    m_options.ClearEntries();
}

void CJXDbRDBMSConnection::CopyFrom(const CJXDbRDBMSConnection& other)
{
    if (this == &other)
        return;
    Clear();
    CopyThroughWireForm(other, *this);
}

CJXDbRDBMSConnection* CJXDbRDBMSConnection::Clone() const
{
    return new CJXDbRDBMSConnection(*this);
}

bool CJXDbRDBMSConnection::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const
{
    if (!CItemWithDBRecordId::WriteMembersToReqBuffer(buffer))
        return false;
    buffer += static_cast<int>(m_connectionType);
    buffer += m_hostName;
    buffer += m_port;
    buffer += m_databaseName;
    buffer += m_userName;
    buffer += m_password;
    buffer += static_cast<unsigned int>(m_maxConnections);
    buffer += static_cast<unsigned int>(m_minConnections);
    buffer += m_port;
    buffer += m_furtherText;
    buffer += m_options;
    return true;
}

bool CJXDbRDBMSConnection::ReadMembersFromReqBuffer(CJXReqBuffer& buffer)
{
    int type = 0;
    unsigned int maximum = 0;
    unsigned int minimum = 0;
    if (!CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) || !buffer.GetDetail(&type) ||
        !buffer.GetDetail(m_hostName) || !buffer.GetDetail(m_port) || !buffer.GetDetail(m_databaseName) ||
        !buffer.GetDetail(m_userName) || !buffer.GetDetail(m_password) || !buffer.GetDetail(&maximum) ||
        !buffer.GetDetail(&minimum) || !buffer.GetDetail(m_port) || !buffer.GetDetail(m_furtherText) ||
        !buffer.GetDetail(m_options))
        return false;
    m_connectionType = static_cast<RDBMSConnectionType>(type);
    m_maxConnections = static_cast<int32_t>(maximum);
    m_minConnections = static_cast<int32_t>(minimum);
    return true;
}

void CJXDbRDBMSConnection::GetConnectionTypeString(RDBMSConnectionType type, CJXString& text)
{
    switch (type)
    {
    case kRDBMSConnectionODBCSQLServer:
        text = "ODBC - SQL Server";
        break;
    case kRDBMSConnectionPostgreSQL:
        text = "PostgreSQL";
        break;
    case kRDBMSConnectionSQLite:
        text = "SQLite";
        break;
    default:
        text = "Unsupported";
        break;
    }
}

void CJXDbRDBMSConnection::GetConnectionTypeString(CJXString& text) const
{
    GetConnectionTypeString(m_connectionType, text);
}

void CJXDbRDBMSConnection::GetConnectionSourceString(CJXString& text) const
{
    if (m_connectionType <= 3)
        text = m_databaseName;
    else
        text.Empty();
}

WNDBType CJXDbRDBMSConnection::GetConnectionWNDBType() const
{
    if (m_connectionType < 5)
        return static_cast<WNDBType>(m_connectionType + 2);
    return kWNDBTypeNone;
}

WNDBType CJXDbRDBMSConnection::GetWNDBTypeFromRDBMSType(RDBMSConnectionType type)
{
    switch (int(type))
    {
    case 0:
        return kWNDBTypeODBC;
    case 3:
        return kWNDBTypePostgreSQL;
    case 4:
        return kWNDBTypeSQLiteNative;
    default:
        return kWNDBTypeNone;
    }
}

RDBMSConnectionType CJXDbRDBMSConnection::GetRDBMSTypeFromWNDBType(WNDBType type)
{
    switch (int(type))
    {
    case 2:
        return kRDBMSConnectionODBCSQLServer;
    case 5:
        return kRDBMSConnectionPostgreSQL;
    case 6:
        return kRDBMSConnectionSQLite;
    default:
        // 5 is no connection type: the answer for every type without one.
        return static_cast<RDBMSConnectionType>(5);
    }
}

void CJXDbRDBMSConnection::SetConnectionByWNDBType(WNDBType type)
{
    switch (int(type))
    {
    case 2:
        m_connectionType = kRDBMSConnectionODBCSQLServer;
        break;
    case 5:
        m_connectionType = kRDBMSConnectionPostgreSQL;
        break;
    case 6:
        m_connectionType = kRDBMSConnectionSQLite;
        break;
    default:
        break;
    }
}

bool CJXDbRDBMSConnection::IsSupportedDatabaseType() const
{
    return m_connectionType == kRDBMSConnectionODBCSQLServer || m_connectionType == kRDBMSConnectionPostgreSQL ||
           m_connectionType == kRDBMSConnectionSQLite;
}

bool CJXDbRDBMSConnection::ValidateData(CJXString& message) const
{
    auto fail = [&message](const char* text) {
        message += text;
        return false;
    };
    if (int(m_connectionType) > 4)
        return fail("Select a connection type from Connection Type list.");
    if (m_connectionType == kRDBMSConnectionPostgreSQL)
    {
        if (m_hostName.GetLength() == 0)
            return fail("You must enter a host name");
        if (m_hostName.GetCharLength() > 128)
            return fail("The host name cannot be larger than 128 characters in length.");
        if (m_databaseName.GetLength() == 0)
            return fail("You must enter a database name.");
        if (m_databaseName.GetCharLength() > 32)
            return fail("The service name cannot be larger than 32 characters in length.");
        const long long port = m_port.AtoI64();
        if (port < 1 || port > 65535)
            return fail("The port must be a valid number between 1 and 65535.");
    }
    else
    {
        if (m_databaseName.GetLength() == 0)
            return fail("You must enter a data source name.");
        if (m_databaseName.GetCharLength() > 32)
            return fail("The data source name cannot be larger than 32 characters in length.");
    }
    if (m_userName.GetCharLength() > 128)
        return fail("The username cannot be larger than 128 characters in length.");
    if (m_password.GetCharLength() > 64)
        return fail("The password cannot be larger than 64 characters in length.");
    if (m_minConnections < 0)
        return fail("The minimum number of connections must be a valid number between 0 and 999.");
    if (m_maxConnections < m_minConnections)
        return fail("The minimum number of connections cannot be greater than the maximum.");
    if (m_maxConnections == 0 || m_maxConnections > 999)
        return fail("The maximum number of connections must be a valid number between 1 and 999.");
    return true;
}

bool CJXDbRDBMSConnection::DoesConnectionInfoMatch(const CJXDbRDBMSConnection& other) const
{
    if (m_connectionType != other.m_connectionType)
        return false;
    const bool postgres = m_connectionType == kRDBMSConnectionPostgreSQL;
    if (!SameText(m_databaseName, other.m_databaseName, !postgres))
        return false;
    if (postgres)
    {
        if (!SameText(m_hostName, other.m_hostName, true) || !SameText(m_port, other.m_port, false))
            return false;
    }
    if (postgres || m_connectionType == kRDBMSConnectionODBCSQLServer)
    {
        if (!SameText(m_userName, other.m_userName, true) || !SameText(m_password, other.m_password, false))
            return false;
    }
    return true;
}

bool CJXDbRDBMSConnection::DoesConnectionInfoMatch(RDBMSConnectionType type, const CJXString& name,
                                                   const CJXString& user, const CJXString& host,
                                                   const CJXString& port) const
{
    const bool postgres = m_connectionType == kRDBMSConnectionPostgreSQL;
    if (type != m_connectionType || !SameText(m_databaseName, name, !postgres))
        return false;
    if (postgres)
        return SameText(m_userName, user, true) && SameText(m_hostName, host, true) && SameText(m_port, port, false);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// CJXProjectInfo
// ---------------------------------------------------------------------------------------------------------

CJXProjectInfo::CJXProjectInfo() = default;
CJXProjectInfo::CJXProjectInfo(const CJXString& uuid, const CJXString& dbProjectName)
    : m_uuid(uuid), m_dbProjectName(dbProjectName)
{
}
CJXProjectInfo::~CJXProjectInfo() = default;

// ---------------------------------------------------------------------------------------------------------
// CJXDbProject
// ---------------------------------------------------------------------------------------------------------

const char* const CJXDbProject::kSQLiteJXProjName = "JXNATIVE";

CJXDbProject::CJXDbProject()
    : m_orderNumber(0),
      m_active(false),
      m_flag2(true),
      m_flag3(true),
      m_flag4(true),
      m_flag5(false),
      m_projectType(kJXProjTypeRDBMS),
      m_connectionRecordId(0),
      m_count(0),
      m_flag6(false),
      m_number2(0)
{
}

CJXDbProject::CJXDbProject(const CJXDbProject& other) : CJXDbProject()
{
    CopyFrom(other);
}

CJXDbProject& CJXDbProject::operator=(const CJXDbProject& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CJXDbProject::~CJXDbProject() = default;

void CJXDbProject::CopyFrom(const CJXDbProject& other)
{
    if (this == &other)
        return;
    CopyThroughWireForm(other, *this);
}

CJXDbProject* CJXDbProject::Clone() const
{
    return new CJXDbProject(*this);
}

bool CJXDbProject::WriteMembersToReqBuffer(CJXReqBuffer& buffer) const
{
    if (!CItemWithDBRecordId::WriteMembersToReqBuffer(buffer))
        return false;
    buffer += m_name;
    buffer += m_directory;
    buffer += m_orderNumber;
    WriteBool(buffer, m_active);
    WriteBool(buffer, m_flag2);
    WriteBool(buffer, m_flag3);
    WriteBool(buffer, m_flag4);
    WriteBool(buffer, m_flag5);
    buffer += static_cast<unsigned short>(m_projectType);
    buffer += m_connectionRecordId;
    buffer += m_dbProjectName;
    buffer += m_uuid;
    buffer += m_version;
    buffer += m_text4;
    WriteBool(buffer, m_flag6);
    buffer += m_number2;
    buffer += m_text5;
    buffer += static_cast<int>(m_count);
    buffer += m_text6;
    return m_connection.WriteMembersToReqBuffer(buffer);
}

bool CJXDbProject::ReadMembersFromReqBuffer(CJXReqBuffer& buffer)
{
    unsigned short type = 0;
    int count = 0;
    if (!CItemWithDBRecordId::ReadMembersFromReqBuffer(buffer) || !buffer.GetDetail(m_name) ||
        !buffer.GetDetail(m_directory) || !buffer.GetDetail(&m_orderNumber) || !ReadBool(buffer, m_active) ||
        !ReadBool(buffer, m_flag2) || !ReadBool(buffer, m_flag3) || !ReadBool(buffer, m_flag4) ||
        !ReadBool(buffer, m_flag5) || !buffer.GetDetail(&type) || !buffer.GetDetail(&m_connectionRecordId) ||
        !buffer.GetDetail(m_dbProjectName) || !buffer.GetDetail(m_uuid) || !buffer.GetDetail(m_version) ||
        !buffer.GetDetail(m_text4) || !ReadBool(buffer, m_flag6) || !buffer.GetDetail(&m_number2) ||
        !buffer.GetDetail(m_text5) || !buffer.GetDetail(&count) || !buffer.GetDetail(m_text6))
        return false;
    m_projectType = static_cast<JXProjType>(static_cast<int16_t>(type));
    m_count = count;
    return m_connection.ReadMembersFromReqBuffer(buffer);
}

bool CJXDbProject::operator==(const CJXDbProject& other) const
{
    return m_recordId == other.m_recordId && m_needsSave == other.m_needsSave && m_deleted == other.m_deleted &&
           SameText(m_name, other.m_name, false) && SameText(m_directory, other.m_directory, false) &&
           m_orderNumber == other.m_orderNumber && m_active == other.m_active && m_flag2 == other.m_flag2 &&
           m_flag3 == other.m_flag3 && m_flag4 == other.m_flag4 && m_flag5 == other.m_flag5 &&
           m_projectType == other.m_projectType && SameText(m_dbProjectName, other.m_dbProjectName, false) &&
           SameText(m_uuid, other.m_uuid, false) && SameText(m_version, other.m_version, false) &&
           SameText(m_text4, other.m_text4, false) && m_count == other.m_count && m_flag6 == other.m_flag6 &&
           SameText(m_text5, other.m_text5, false);
}

bool CJXDbProject::GetFlag(int which) const
{
    switch (which)
    {
    case 2:
        return m_flag2;
    case 3:
        return m_flag3;
    case 4:
        return m_flag4;
    case 5:
        return m_flag5;
    case 6:
        return m_flag6;
    default:
        return false;
    }
}

void CJXDbProject::SetFlag(int which, bool value)
{
    switch (which)
    {
    case 2:
        m_flag2 = value;
        break;
    case 3:
        m_flag3 = value;
        break;
    case 4:
        m_flag4 = value;
        break;
    case 5:
        m_flag5 = value;
        break;
    case 6:
        m_flag6 = value;
        break;
    default:
        break;
    }
}

const CJXString& CJXDbProject::GetDbProjectName()
{
    if (IsNativeProject())
        m_dbProjectName = kSQLiteJXProjName;
    return m_dbProjectName;
}

CJXString CJXDbProject::GetDbProjectName() const
{
    if (IsNativeProject())
        return CJXString(kSQLiteJXProjName);
    return m_dbProjectName;
}

void CJXDbProject::SetRDBMSConnectionPasswordToObscuredValue()
{
    m_connection.SetPasswordToObscuredValue();
}

void CJXDbProject::InitRDBMSConnObjForJXSQLiteNative()
{
    m_connection.Clear();
    m_connection.SetConnectionByWNDBType(kWNDBTypeSQLiteNative);
    m_connection.SetDatabaseName(m_directory);
}

WNDBType CJXDbProject::GetWNDBTypeFromProjectType() const
{
    if (IsNativeProject())
        return kWNDBTypeSQLiteNative;
    return m_connection.GetConnectionWNDBType();
}

// ---------------------------------------------------------------------------------------------------------
// CJXDbRDBMSConnectionList
// ---------------------------------------------------------------------------------------------------------

CJXDbRDBMSConnectionList::CJXDbRDBMSConnectionList() : LList(sizeof(CJXDbRDBMSConnection*)) {}

CJXDbRDBMSConnectionList::~CJXDbRDBMSConnectionList()
{
    EmptyListAndDeleteContents();
}

CJXDbRDBMSConnectionList& CJXDbRDBMSConnectionList::operator=(const CJXDbRDBMSConnectionList& other)
{
    if (this == &other)
        return *this;
    EmptyListAndDeleteContents();
    JXCopyThroughWireForm([&](CJXReqBuffer& buffer) { other.WriteToReqBuffer(buffer); },
                          [&](CJXReqBuffer& buffer) { ReadFromReqBuffer(buffer); });
    return *this;
}

void CJXDbRDBMSConnectionList::AddDbRDBMSConnectionToList(CJXDbRDBMSConnection* connection)
{
    if (connection != nullptr)
        InsertItemsAt(1, GetCount() + 1, &connection);
}

CJXDbRDBMSConnection* CJXDbRDBMSConnectionList::FetchDbRDBMSConnectionAt(unsigned int position) const
{
    return FetchPointerAt<CJXDbRDBMSConnection>(*this, position);
}

CJXDbRDBMSConnection* CJXDbRDBMSConnectionList::FetchDbRDBMSConnectionByRecordID(uint32_t recordId) const
{
    for (unsigned int position = 1; position <= GetCount(); ++position)
    {
        CJXDbRDBMSConnection* connection = FetchDbRDBMSConnectionAt(position);
        if (connection != nullptr && connection->GetRecordID() == recordId)
            return connection;
    }
    return nullptr;
}

CJXDbRDBMSConnection* CJXDbRDBMSConnectionList::FetchDbRDBMSConnectionAtIndexIgnoringDeleted(unsigned int n) const
{
    unsigned int seen = 0;
    for (unsigned int position = 1; position <= GetCount(); ++position)
    {
        CJXDbRDBMSConnection* connection = FetchDbRDBMSConnectionAt(position);
        if (connection == nullptr || connection->IsDeleted())
            continue;
        if (++seen == n)
            return connection;
    }
    return nullptr;
}

CJXDbRDBMSConnection* CJXDbRDBMSConnectionList::FetchDbRDBMSConnectionByName(const CJXString& name) const
{
    for (unsigned int position = 1; position <= GetCount(); ++position)
    {
        CJXDbRDBMSConnection* connection = FetchDbRDBMSConnectionAt(position);
        if (connection != nullptr && SameText(connection->GetDatabaseName(), name, false))
            return connection;
    }
    return nullptr;
}

bool CJXDbRDBMSConnectionList::HasAnyObscuredPasswordValues() const
{
    for (unsigned int position = 1; position <= GetCount(); ++position)
    {
        const CJXDbRDBMSConnection* connection = FetchDbRDBMSConnectionAt(position);
        if (connection != nullptr && !connection->IsNewDBRecordID() && connection->GetPassword().IsObscuredPasswordValue())
            return true;
    }
    return false;
}

void CJXDbRDBMSConnectionList::SetAllPasswordsToObscuredValues()
{
    for (unsigned int position = 1; position <= GetCount(); ++position)
    {
        CJXDbRDBMSConnection* connection = FetchDbRDBMSConnectionAt(position);
        if (connection != nullptr)
            connection->SetPasswordToObscuredValue();
    }
}

void CJXDbRDBMSConnectionList::EmptyListAndDeleteContents()
{
    EmptyAndDeleteRecords<CJXDbRDBMSConnection>(*this);
}

bool CJXDbRDBMSConnectionList::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    return WriteRecords<CJXDbRDBMSConnection>(*this, buffer);
}

bool CJXDbRDBMSConnectionList::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    unsigned int count = 0;
    if (!buffer.GetDetail(&count))
        return false;
    EnsureSpaceForAdditionalItems(std::min<uint32_t>(count, buffer.GetBytesLeft() / kMinRecordWireBytes));
    for (unsigned int i = 0; i < count; ++i)
    {
        if (buffer.GetBytesLeft() == 0)
            return false;
        std::unique_ptr<CJXDbRDBMSConnection> connection(new CJXDbRDBMSConnection);
        if (!connection->ReadMembersFromReqBuffer(buffer))
            return false;
        AddDbRDBMSConnectionToList(connection.release());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// CJXDbProjectList
// ---------------------------------------------------------------------------------------------------------

CJXDbProjectList::CJXDbProjectList() : LList(sizeof(CJXDbProject*)) {}

CJXDbProjectList::~CJXDbProjectList()
{
    EmptyListAndDeleteContents();
}

CJXDbProjectList& CJXDbProjectList::operator=(const CJXDbProjectList& other)
{
    if (this == &other)
        return *this;
    EmptyListAndDeleteContents();
    JXCopyThroughWireForm([&](CJXReqBuffer& buffer) { other.WriteToReqBuffer(buffer); },
                          [&](CJXReqBuffer& buffer) { ReadFromReqBuffer(buffer); });
    return *this;
}

void CJXDbProjectList::AddDbProjectToList(CJXDbProject* project)
{
    if (project == nullptr)
        return;
    unsigned int position = GetCount();
    while (position > 0)
    {
        const CJXDbProject* existing = ProtectedFetchDbProjectAt(position);
        if (existing != nullptr && existing->GetOrderNumber() <= project->GetOrderNumber())
            break;
        --position;
    }
    InsertItemsAt(1, position + 1, &project);
}

CJXDbProject* CJXDbProjectList::ProtectedFetchDbProjectAt(unsigned int position) const
{
    return FetchPointerAt<CJXDbProject>(*this, position);
}

CJXDbProject* CJXDbProjectList::FetchDbProjectWithID(uint32_t recordId, unsigned int* position) const
{
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project != nullptr && project->GetDBRecordID() == recordId)
        {
            if (position != nullptr)
                *position = i;
            return project;
        }
    }
    if (position != nullptr)
        *position = 0;
    return nullptr;
}

unsigned int CJXDbProjectList::ProjectsUsingConnection(uint32_t connectionId) const
{
    unsigned int used = 0;
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        const CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project != nullptr && !project->IsDeleted() && project->GetConnectionRecordID() == connectionId)
            ++used;
    }
    return used;
}

unsigned int CJXDbProjectList::ActiveProjectsStillUsingConnection(uint32_t connectionId) const
{
    if (connectionId == 0 || connectionId == CItemWithDBRecordId::kNewDBRecordID)
        return 0;
    unsigned int used = 0;
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        const CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project != nullptr && !project->IsDeleted() && project->GetProjectType() == kJXProjTypeRDBMS &&
            project->GetConnectionRecordID() == connectionId && project->IsActive())
            ++used;
    }
    return used;
}

unsigned int CJXDbProjectList::InActiveProjectsWithConnectionBeingUsed(uint32_t connectionId) const
{
    if (connectionId == 0 || connectionId == CItemWithDBRecordId::kNewDBRecordID)
        return 0;
    unsigned int used = 0;
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        const CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project != nullptr && !project->IsDeleted() && project->GetProjectType() == kJXProjTypeRDBMS &&
            project->GetConnectionRecordID() == connectionId && !project->IsActive() && project->GetCount() > 0)
            ++used;
    }
    return used;
}

bool CJXDbProjectList::IsProjectInList(const CJXProjectInfo& info, uint32_t connectionId) const
{
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        const CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project == nullptr)
            continue;
        if (SameText(project->GetUUID(), info.GetUUID(), false) &&
            SameText(project->GetDbProjectName(), info.GetDbProjectName(), false) &&
            (connectionId == 0 || project->GetConnectionRecordID() == connectionId))
            return true;
    }
    return false;
}

bool CJXDbProjectList::IsProjectDirUnique(const CJXString& directory, unsigned int recordId) const
{
    const QString cleaned = CleanDirectory(directory);
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        const CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project == nullptr || project->GetDBRecordID() == recordId)
            continue;
        if (CleanDirectory(project->GetDirectory()) == cleaned)
            return false;
    }
    return true;
}

bool CJXDbProjectList::ValidateProjectInfoForConversion(const CJXDbProject* project) const
{
    if (project == nullptr)
        return false;
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        const CJXDbProject* other = ProtectedFetchDbProjectAt(i);
        // The project itself, held in the list or as a copy of a stored one, is no other project.
        if (other == nullptr || other == project ||
            (!project->IsNewDBRecordID() && other->GetDBRecordID() == project->GetDBRecordID()))
            continue;
        if (SameText(other->GetDirectory(), project->GetDirectory(), false))
            return false;
        if (!project->IsNativeProject() && other->GetProjectType() == kJXProjTypeRDBMS &&
            SameText(other->GetDbProjectName(), project->GetDbProjectName(), false))
            return false;
    }
    return true;
}

bool CJXDbProjectList::IsProjectUUIDInList(const CJXString& uuid) const
{
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        const CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project != nullptr && !project->IsNewDBRecordID() && SameText(project->GetUUID(), uuid, false))
            return true;
    }
    return false;
}

void CJXDbProjectList::GetDuplicateProjectUUIDList(CJXStringList& uuids) const
{
    for (unsigned int i = 2; i <= GetCount(); ++i)
    {
        const CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project == nullptr)
            continue;
        for (unsigned int earlier = 1; earlier < i; ++earlier)
        {
            const CJXDbProject* before = ProtectedFetchDbProjectAt(earlier);
            if (before != nullptr && SameText(before->GetUUID(), project->GetUUID(), false))
            {
                uuids.AddStringToList(project->GetUUID());
                break;
            }
        }
    }
}

unsigned int CJXDbProjectList::ReorderListItems(unsigned int from)
{
    unsigned int changed = 0;
    for (unsigned int i = std::max(from, 1u); i <= GetCount(); ++i)
    {
        CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project != nullptr && project->GetOrderNumber() != i)
        {
            project->SetOrderNumber(i);
            ++changed;
        }
    }
    return changed;
}

unsigned int CJXDbProjectList::SwapListItemsAndReorder(unsigned int a, unsigned int b)
{
    const unsigned int count = GetCount();
    if (a == b || a < 1 || b < 1 || a > count || b > count)
        return 0;
    SwapItems(a, b);
    return ReorderListItems(1);
}

bool CJXDbProjectList::PerformListAction(uint32_t recordId, ListAction action, unsigned int* changed)
{
    unsigned int moved = 0;
    bool done = false;
    try
    {
        unsigned int position = 0;
        if (FetchDbProjectWithID(recordId, &position) != nullptr)
        {
            switch (action)
            {
            case kMoveUp:
                moved = SwapListItemsAndReorder(position, position - 1);
                done = true;
                break;
            case kMoveDown:
                moved = SwapListItemsAndReorder(position, position + 1);
                done = true;
                break;
            case kMoveTop:
                MoveItem(position, 1);
                moved = ReorderListItems(1);
                done = true;
                break;
            case kMoveBottom:
                MoveItem(position, GetCount());
                moved = ReorderListItems(1);
                done = true;
                break;
            default:
                break;
            }
        }
    }
    catch (...)
    {
        done = false;
    }
    if (changed != nullptr)
        *changed = done ? moved : 0;
    return done;
}

void CJXDbProjectList::SetAllPasswordsToObscuredValues()
{
    for (unsigned int i = 1; i <= GetCount(); ++i)
    {
        CJXDbProject* project = ProtectedFetchDbProjectAt(i);
        if (project != nullptr)
            project->SetRDBMSConnectionPasswordToObscuredValue();
    }
}

void CJXDbProjectList::EmptyListAndDeleteContents() { EmptyAndDeleteRecords<CJXDbProject>(*this); }

bool CJXDbProjectList::WriteToReqBuffer(CJXReqBuffer& buffer) const
{
    return WriteRecords<CJXDbProject>(*this, buffer);
}

bool CJXDbProjectList::ReadFromReqBuffer(CJXReqBuffer& buffer)
{
    int count = 0;
    if (!buffer.GetDetail(&count))
        return false;
    if (count <= 0)
        return true;
    EnsureSpaceForAdditionalItems(std::min<uint32_t>(uint32_t(count), buffer.GetBytesLeft() / kMinRecordWireBytes));
    for (int i = 0; i < count; ++i)
    {
        if (buffer.GetBytesLeft() == 0)
            return false;
        std::unique_ptr<CJXDbProject> project(new CJXDbProject);
        if (!project->ReadMembersFromReqBuffer(buffer))
            return false;
        AddDbProjectToList(project.release());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// ProjectUtils
// ---------------------------------------------------------------------------------------------------------

void ProjectUtils::GetTypeString(JXProjType type, CJXString& text)
{
    switch (type)
    {
    case kJXProjTypeRDBMS:
        text = "RDBMS";
        break;
    case kJXProjTypeNative:
        text = "%PRDNM% Native";
        break;
    case kJXProjTypeUnsupported:
        text = "Unsupported";
        break;
    default:
        break;
    }
    ReplaceAppSpecificCodesInCJXString(text);
}

void ProjectUtils::GetProjectTypeAsString(const CJXDbProject& project, double version, CJXString& text)
{
    CJXString typeText;
    GetTypeString(project.GetProjectType(), typeText);
    if (version > project.GetVersion().AtoF())
    {
        text = "Legacy ";
        text += typeText;
    }
    else
    {
        text = typeText;
    }
}

void ProjectUtils::AddEntryForProjType(CJXDropdownData& dropdown, JXProjType type)
{
    CJXString text;
    GetTypeString(type, text);
    dropdown.AddEntry(static_cast<uint32_t>(type), text);
}

void ProjectUtils::GetNonUpgradeableProjectIDs(const CJXDbProjectList& projects, std::set<unsigned int>& ids,
                                               double version)
{
    for (unsigned int i = 1; i <= projects.GetCount(); ++i)
    {
        const CJXDbProject* project = projects.ProtectedFetchDbProjectAt(i);
        if (project != nullptr && static_cast<float>(project->GetVersion().AtoF()) < version)
            ids.insert(project->GetDBRecordID());
    }
}

// ---------------------------------------------------------------------------------------------------------
// CItemWithDBRecordIdAndParentIdList
// ---------------------------------------------------------------------------------------------------------

CItemWithDBRecordIdAndParentIdList::CItemWithDBRecordIdAndParentIdList()
    : m_records(sizeof(CItemWithDBRecordId*)), m_parentIds(sizeof(unsigned int*)), m_furtherIds(sizeof(unsigned int*))
{
}

CItemWithDBRecordIdAndParentIdList::~CItemWithDBRecordIdAndParentIdList()
{
    for (unsigned int i = m_records.GetCount(); i >= 1; --i)
        delete FetchPointerAt<CItemWithDBRecordId>(m_records, i);
    for (unsigned int i = m_parentIds.GetCount(); i >= 1; --i)
        delete FetchPointerAt<unsigned int>(m_parentIds, i);
    for (unsigned int i = m_furtherIds.GetCount(); i >= 1; --i)
        delete FetchPointerAt<unsigned int>(m_furtherIds, i);
}

void CItemWithDBRecordIdAndParentIdList::InsertItem(CItemWithDBRecordId* record, unsigned int* parentId,
                                                    unsigned int* furtherId)
{
    m_records.InsertItemsAt(1, m_records.GetCount() + 1, &record);
    if (parentId != nullptr)
        m_parentIds.InsertItemsAt(1, m_parentIds.GetCount() + 1, &parentId);
    if (furtherId != nullptr)
        m_furtherIds.InsertItemsAt(1, m_furtherIds.GetCount() + 1, &furtherId);
}

bool CItemWithDBRecordIdAndParentIdList::FetchItemAt(unsigned int position, CItemWithDBRecordId** record,
                                                     unsigned int** parentId, unsigned int** furtherId) const
{
    if (record == nullptr || !m_records.FetchItemAt(position, record))
        return false;
    if (parentId != nullptr && !m_parentIds.FetchItemAt(position, parentId))
        return false;
    if (furtherId != nullptr && !m_furtherIds.FetchItemAt(position, furtherId))
        return false;
    return true;
}
