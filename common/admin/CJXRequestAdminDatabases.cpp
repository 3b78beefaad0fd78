#include "CJXRequestAdminDatabases.h"

#include "CJXReqBuffer.h"

using JXAdminWire::EmptyText;
using JXAdminWire::Presence;
using JXAdminWire::ReadEnum;

namespace
{
constexpr uint32_t kRecordIdSize = 4;
constexpr uint32_t kNoRecord = 0xFFFFFFFFu;
} // namespace

// ---- database list ----

CJXRequestDataBaseList::CJXRequestDataBaseList() : CJXRequest(82)
{
    ClearRequestDetails();
}

CJXRequestDataBaseList::~CJXRequestDataBaseList() = default;

CJXRequestDataBaseListResp::CJXRequestDataBaseListResp()
    : CJXRequestResponse(static_cast<unsigned short>(82)), m_flag1(false), m_flag2(false), m_flag3(false), m_value(1),
      m_number(0)
{
    ClearRequestDetails();
}

CJXRequestDataBaseListResp::~CJXRequestDataBaseListResp() = default;

bool CJXRequestDataBaseListResp::ClearRequestDetails()
{
    m_projects.Reset();
    m_flag1 = false;
    m_flag2 = false;
    m_flag3 = false;
    m_connections.EmptyListAndDeleteContents();
    m_value = 1;
    EmptyText(m_text1);
    EmptyText(m_text2);
    m_number = 0;
    return CJXRequestResponse::ClearRequestDetails();
}

bool CJXRequestDataBaseListResp::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    CJXRequestResponse::GetRequestDetailsIntoBuffer(buffer);
    bool ok =
        m_projects.Write(buffer, Presence::kI16,
                         [&buffer](const CJXDbProjectList& projects) { return projects.WriteToReqBuffer(buffer); });
    buffer += m_flag1;
    buffer += m_flag2;
    buffer += m_flag3;
    ok = m_connections.WriteToReqBuffer(buffer) && ok;
    buffer += m_value;
    buffer += m_text1;
    buffer += m_text2;
    buffer += m_number;
    return ok;
}

bool CJXRequestDataBaseListResp::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    bool ok = CJXRequestResponse::GetRequestDetailsFromBuffer(buffer);
    ok = ok && m_projects.Read(buffer, Presence::kI16,
                               [&buffer](CJXDbProjectList& projects) { return projects.ReadFromReqBuffer(buffer); });
    ok = ok && buffer.GetDetail(&m_flag1);
    ok = ok && buffer.GetDetail(&m_flag2);
    ok = ok && buffer.GetDetail(&m_flag3);
    ok = ok && m_connections.ReadFromReqBuffer(buffer);
    ok = ok && buffer.GetDetail(&m_value);
    ok = ok && buffer.GetDetail(m_text1);
    ok = ok && buffer.GetDetail(m_text2);
    ok = ok && buffer.GetDetail(&m_number);
    return ok;
}

// ---- add, edit, delete, move, create ----

CJXRequestAddEditDataBase::CJXRequestAddEditDataBase() : CJXRequest(83), m_flag(false)
{
    ClearRequestDetails();
}

CJXRequestAddEditDataBase::~CJXRequestAddEditDataBase() = default;

bool CJXRequestAddEditDataBase::ClearRequestDetails()
{
    m_projects.EmptyListAndDeleteContents();
    m_flag = false;
    return true;
}

bool CJXRequestAddEditDataBase::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    const bool ok = m_projects.WriteToReqBuffer(buffer);
    buffer += m_flag;
    return ok;
}

bool CJXRequestAddEditDataBase::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    return m_projects.ReadFromReqBuffer(buffer) && buffer.GetDetail(&m_flag);
}

CJXRequestAddEditDataBaseResp::CJXRequestAddEditDataBaseResp()
    : CJXRequestResponse(static_cast<unsigned short>(83)), m_flag(true)
{
    ClearRequestDetails();
}

CJXRequestAddEditDataBaseResp::~CJXRequestAddEditDataBaseResp() = default;

bool CJXRequestAddEditDataBaseResp::ClearRequestDetails()
{
    m_flag = true;
    return CJXRequestResponse::ClearRequestDetails();
}

bool CJXRequestAddEditDataBaseResp::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    CJXRequestResponse::GetRequestDetailsIntoBuffer(buffer);
    buffer += m_flag;
    return true;
}

bool CJXRequestAddEditDataBaseResp::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    const bool ok = CJXRequestResponse::GetRequestDetailsFromBuffer(buffer);
    return ok && buffer.GetDetail(&m_flag);
}

CJXRequestDeleteDataBase::CJXRequestDeleteDataBase() : CJXRequest(84), m_recordIds(kRecordIdSize)
{
    ClearRequestDetails();
}

CJXRequestDeleteDataBase::~CJXRequestDeleteDataBase() = default;

bool CJXRequestDeleteDataBase::ClearRequestDetails()
{
    m_recordIds.Clear();
    return true;
}

bool CJXRequestDeleteDataBase::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    m_recordIds.WriteToReqBuffer(buffer);
    return true;
}

bool CJXRequestDeleteDataBase::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    return m_recordIds.ReadFromReqBuffer(buffer);
}

CJXRequestMoveDataBase::CJXRequestMoveDataBase() : CJXRequest(85), m_recordId(0), m_move(CJXDbProjectList::kUnknown)
{
    ClearRequestDetails();
}

CJXRequestMoveDataBase::~CJXRequestMoveDataBase() = default;

bool CJXRequestMoveDataBase::ClearRequestDetails()
{
    m_recordId = 0;
    m_move = CJXDbProjectList::kUnknown;
    return true;
}

bool CJXRequestMoveDataBase::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    buffer += m_recordId;
    buffer.WriteEnumAsInt(m_move);
    return true;
}

bool CJXRequestMoveDataBase::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    return buffer.GetDetail(&m_recordId) && ReadEnum(buffer, m_move);
}

CJXRequestCreateDataBase::CJXRequestCreateDataBase() : CJXRequest(86), m_flagA(false), m_flagB(false), m_value(0)
{
    ClearRequestDetails();
}

CJXRequestCreateDataBase::~CJXRequestCreateDataBase() = default;

bool CJXRequestCreateDataBase::ClearRequestDetails()
{
    m_flagA = false;
    m_flagB = false;
    m_value = 0;
    m_project = CJXDbProject();
    return true;
}

bool CJXRequestCreateDataBase::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    // Wire order differs from the declaration order.
    buffer += m_value;
    buffer += m_flagB;
    buffer += m_flagA;
    return m_project.WriteMembersToReqBuffer(buffer);
}

bool CJXRequestCreateDataBase::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    return buffer.GetDetail(&m_value) && buffer.GetDetail(&m_flagB) && buffer.GetDetail(&m_flagA) &&
           m_project.ReadMembersFromReqBuffer(buffer);
}

// ---- databases that can be added ----

CJXRequestAddDBList::CJXRequestAddDBList() : CJXRequest(98), m_value(0)
{
    ClearRequestDetails();
}

CJXRequestAddDBList::~CJXRequestAddDBList() = default;

bool CJXRequestAddDBList::ClearRequestDetails()
{
    m_value = 0;
    return true;
}

bool CJXRequestAddDBList::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    buffer += static_cast<short>(m_value);
    return true;
}

bool CJXRequestAddDBList::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    short value = 0;
    const bool ok = buffer.GetDetail(&value);
    m_value = value;
    return ok;
}

CJXRequestAddDBListResp::CJXRequestAddDBListResp() : CJXRequestResponse(static_cast<unsigned short>(98))
{
    ClearRequestDetails();
}

CJXRequestAddDBListResp::~CJXRequestAddDBListResp() = default;

bool CJXRequestAddDBListResp::ClearRequestDetails()
{
    m_dropdown.Reset();
    return CJXRequestResponse::ClearRequestDetails();
}

bool CJXRequestAddDBListResp::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    CJXRequestResponse::GetRequestDetailsIntoBuffer(buffer);
    return m_dropdown.Write(buffer, Presence::kI16,
                            [&buffer](const CJXDropdownData& dropdown) { return dropdown.WriteToReqBuffer(buffer); });
}

bool CJXRequestAddDBListResp::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    const bool ok = CJXRequestResponse::GetRequestDetailsFromBuffer(buffer);
    return ok && m_dropdown.Read(buffer, Presence::kI16,
                                 [&buffer](CJXDropdownData& dropdown) { return dropdown.ReadFromReqBuffer(buffer); });
}

// ---- project editing ----

CJXRequestAdminAddEditProject::CJXRequestAdminAddEditProject()
    : CJXRequest(298), m_enumValue(0), m_value1(kNoRecord), m_value2(kNoRecord)
{
    ClearRequestDetails();
}

CJXRequestAdminAddEditProject::~CJXRequestAdminAddEditProject() = default;

bool CJXRequestAdminAddEditProject::ClearRequestDetails()
{
    m_enumValue = 0;
    m_value1 = kNoRecord;
    m_value2 = kNoRecord;
    return true;
}

bool CJXRequestAdminAddEditProject::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    buffer.WriteEnumAsInt(m_enumValue);
    buffer += m_value1;
    buffer += m_value2;
    return true;
}

bool CJXRequestAdminAddEditProject::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    return ReadEnum(buffer, m_enumValue) && buffer.GetDetail(&m_value1) && buffer.GetDetail(&m_value2);
}

CJXRequestAdminAddEditProjectResp::CJXRequestAdminAddEditProjectResp()
    : CJXRequestResponse(static_cast<unsigned short>(298)), m_flag1(false), m_flag2(false), m_flag3(true), m_value(0)
{
    ClearRequestDetails();
}

CJXRequestAdminAddEditProjectResp::~CJXRequestAdminAddEditProjectResp() = default;

bool CJXRequestAdminAddEditProjectResp::ClearRequestDetails()
{
    m_project = CJXDbProject();
    m_flag1 = false;
    m_connections.EmptyListAndDeleteContents();
    m_flag2 = false;
    m_dropdown.ClearEntries();
    m_dropdowns.EmptyListAndDeleteContents();
    m_flag3 = true;
    m_value = 0;
    EmptyText(m_text);
    return CJXRequestResponse::ClearRequestDetails();
}

bool CJXRequestAdminAddEditProjectResp::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    CJXRequestResponse::GetRequestDetailsIntoBuffer(buffer);
    bool ok = m_project.WriteMembersToReqBuffer(buffer);
    buffer += m_flag1;
    ok = m_connections.WriteToReqBuffer(buffer) && ok;
    buffer += m_flag2;
    ok = m_dropdown.WriteToReqBuffer(buffer) && ok;
    ok = m_dropdowns.WriteItemsToReqBuffer(buffer) && ok;
    buffer += m_flag3;
    buffer += m_value;
    buffer += m_text;
    return ok;
}

bool CJXRequestAdminAddEditProjectResp::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    bool ok = CJXRequestResponse::GetRequestDetailsFromBuffer(buffer);
    ok = ok && m_project.ReadMembersFromReqBuffer(buffer);
    ok = ok && buffer.GetDetail(&m_flag1);
    ok = ok && m_connections.ReadFromReqBuffer(buffer);
    ok = ok && buffer.GetDetail(&m_flag2);
    ok = ok && m_dropdown.ReadFromReqBuffer(buffer);
    ok = ok && m_dropdowns.ReadItemsFromReqBuffer(buffer);
    ok = ok && buffer.GetDetail(&m_flag3);
    ok = ok && buffer.GetDetail(&m_value);
    ok = ok && buffer.GetDetail(m_text);
    return ok;
}

CJXRequestAdminUpdateEditProject::CJXRequestAdminUpdateEditProject() : CJXRequest(299), m_enumValue(0)
{
    ClearRequestDetails();
}

CJXRequestAdminUpdateEditProject::~CJXRequestAdminUpdateEditProject() = default;

bool CJXRequestAdminUpdateEditProject::ClearRequestDetails()
{
    m_project = CJXDbProject();
    m_enumValue = 0;
    return true;
}

bool CJXRequestAdminUpdateEditProject::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    const bool ok = m_project.WriteMembersToReqBuffer(buffer);
    buffer.WriteEnumAsInt(m_enumValue);
    return ok;
}

bool CJXRequestAdminUpdateEditProject::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    return m_project.ReadMembersFromReqBuffer(buffer) && ReadEnum(buffer, m_enumValue);
}

CJXRequestAdminUpdateEditProjectResp::CJXRequestAdminUpdateEditProjectResp()
    : CJXRequestResponse(static_cast<unsigned short>(299)), m_flag(false), m_value(0)
{
    ClearRequestDetails();
}

CJXRequestAdminUpdateEditProjectResp::~CJXRequestAdminUpdateEditProjectResp() = default;

bool CJXRequestAdminUpdateEditProjectResp::ClearRequestDetails()
{
    m_project = CJXDbProject();
    m_flag = false;
    m_connections.EmptyListAndDeleteContents();
    m_dropdown.ClearEntries();
    m_dropdowns.EmptyListAndDeleteContents();
    m_value = 0;
    return CJXRequestResponse::ClearRequestDetails();
}

bool CJXRequestAdminUpdateEditProjectResp::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    CJXRequestResponse::GetRequestDetailsIntoBuffer(buffer);
    bool ok = m_project.WriteMembersToReqBuffer(buffer);
    buffer += m_flag;
    ok = m_connections.WriteToReqBuffer(buffer) && ok;
    ok = m_dropdown.WriteToReqBuffer(buffer) && ok;
    ok = m_dropdowns.WriteItemsToReqBuffer(buffer) && ok;
    buffer += m_value;
    return ok;
}

bool CJXRequestAdminUpdateEditProjectResp::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    bool ok = CJXRequestResponse::GetRequestDetailsFromBuffer(buffer);
    ok = ok && m_project.ReadMembersFromReqBuffer(buffer);
    ok = ok && buffer.GetDetail(&m_flag);
    ok = ok && m_connections.ReadFromReqBuffer(buffer);
    ok = ok && m_dropdown.ReadFromReqBuffer(buffer);
    ok = ok && m_dropdowns.ReadItemsFromReqBuffer(buffer);
    ok = ok && buffer.GetDetail(&m_value);
    return ok;
}

CJXRequestAdminSaveEditProject::CJXRequestAdminSaveEditProject()
    : CJXRequest(300), m_enumValue(0), m_flag1(false), m_flag2(false), m_flag3(false)
{
    ClearRequestDetails();
}

CJXRequestAdminSaveEditProject::~CJXRequestAdminSaveEditProject() = default;

bool CJXRequestAdminSaveEditProject::ClearRequestDetails()
{
    m_project = CJXDbProject();
    m_enumValue = 0;
    m_flag1 = false;
    m_flag2 = false;
    m_flag3 = false;
    return true;
}

bool CJXRequestAdminSaveEditProject::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    const bool ok = m_project.WriteMembersToReqBuffer(buffer);
    buffer.WriteEnumAsInt(m_enumValue);
    buffer += m_flag1;
    buffer += m_flag2;
    buffer += m_flag3;
    return ok;
}

bool CJXRequestAdminSaveEditProject::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    return m_project.ReadMembersFromReqBuffer(buffer) && ReadEnum(buffer, m_enumValue) && buffer.GetDetail(&m_flag1) &&
           buffer.GetDetail(&m_flag2) && buffer.GetDetail(&m_flag3);
}

CJXRequestAdminSaveEditProjectResp::CJXRequestAdminSaveEditProjectResp()
    : CJXRequestResponse(static_cast<unsigned short>(300)), m_flag1(true), m_flag2(false)
{
    ClearRequestDetails();
}

CJXRequestAdminSaveEditProjectResp::~CJXRequestAdminSaveEditProjectResp() = default;

bool CJXRequestAdminSaveEditProjectResp::ClearRequestDetails()
{
    EmptyText(m_text);
    m_flag1 = true;
    m_flag2 = false;
    return CJXRequestResponse::ClearRequestDetails();
}

bool CJXRequestAdminSaveEditProjectResp::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    CJXRequestResponse::GetRequestDetailsIntoBuffer(buffer);
    buffer += m_text;
    buffer += m_flag1;
    buffer += m_flag2;
    return true;
}

bool CJXRequestAdminSaveEditProjectResp::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    const bool ok = CJXRequestResponse::GetRequestDetailsFromBuffer(buffer);
    return ok && buffer.GetDetail(m_text) && buffer.GetDetail(&m_flag1) && buffer.GetDetail(&m_flag2);
}

CJXRequestAdminCancelEditProject::CJXRequestAdminCancelEditProject() : CJXRequest(301)
{
    ClearRequestDetails();
}

CJXRequestAdminCancelEditProject::~CJXRequestAdminCancelEditProject() = default;

CJXRequestAdminCancelEditProjectResp::CJXRequestAdminCancelEditProjectResp()
    : CJXRequestResponse(static_cast<unsigned short>(301))
{
    ClearRequestDetails();
}

CJXRequestAdminCancelEditProjectResp::~CJXRequestAdminCancelEditProjectResp() = default;

// ---- unique names and directories ----

CJXAdminVerifyProjectNameAndDirAreUniqueRequest::CJXAdminVerifyProjectNameAndDirAreUniqueRequest()
    : CJXRequest(351), m_flag(false)
{
    ClearRequestDetails();
}

CJXAdminVerifyProjectNameAndDirAreUniqueRequest::~CJXAdminVerifyProjectNameAndDirAreUniqueRequest() = default;

bool CJXAdminVerifyProjectNameAndDirAreUniqueRequest::ClearRequestDetails()
{
    m_projects.EmptyListAndDeleteContents();
    m_flag = false;
    return true;
}

bool CJXAdminVerifyProjectNameAndDirAreUniqueRequest::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    const bool ok = m_projects.WriteToReqBuffer(buffer);
    buffer += m_flag;
    return ok;
}

bool CJXAdminVerifyProjectNameAndDirAreUniqueRequest::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    return m_projects.ReadFromReqBuffer(buffer) && buffer.GetDetail(&m_flag);
}

CJXAdminVerifyProjectNameAndDirAreUniqueResponse::CJXAdminVerifyProjectNameAndDirAreUniqueResponse()
    : CJXRequestResponse(static_cast<unsigned short>(351))
{
    ClearRequestDetails();
}

CJXAdminVerifyProjectNameAndDirAreUniqueResponse::~CJXAdminVerifyProjectNameAndDirAreUniqueResponse() = default;

bool CJXAdminVerifyProjectNameAndDirAreUniqueResponse::ClearRequestDetails()
{
    m_projects.EmptyListAndDeleteContents();
    return CJXRequestResponse::ClearRequestDetails();
}

bool CJXAdminVerifyProjectNameAndDirAreUniqueResponse::GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const
{
    CJXRequestResponse::GetRequestDetailsIntoBuffer(buffer);
    return m_projects.WriteToReqBuffer(buffer);
}

bool CJXAdminVerifyProjectNameAndDirAreUniqueResponse::GetRequestDetailsFromBuffer(CJXReqBuffer& buffer)
{
    const bool ok = CJXRequestResponse::GetRequestDetailsFromBuffer(buffer);
    return ok && m_projects.ReadFromReqBuffer(buffer);
}
