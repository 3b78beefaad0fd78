/*
 * Builds web addresses and "jxstudio" links to projects, records and lists, and turns a "jxstudio"
 * link into a web address. Web links start with BuildHyperLink_HTTP, which appends the base,
 * followed by BuildParameterList_HTTP, which appends project number, route name, record number and
 * query. "jxstudio" links follow the same two steps through BuildHyperLink_JXStudio and
 * BuildParameterList_JXStudio. These step methods append to the string they are given, so the
 * order of calls is the order of the text. The methods that produce a whole link therefore
 * assemble it in a local string and assign it to the caller's string afterwards. No state is kept
 * between calls.
 */
#include "CJXHyperlink.h"

#include "AssocArray.h"
#include "CJXSocketInd.h"
#include "CJXURLEncode.h"
#include "JXEnumMaps.h"

#include <QString>

namespace
{
// Filter ids 0 and 0xFFFFFFFF both mean "no filter" here, see IsFilterPresent.
constexpr unsigned int kNoFilter = 0xFFFFFFFFu;
// One below kNoFilter, so IsFilterPresent would take it for a real filter;
// ConvertDIDizFilterIDValueForJXStudio can turn it into 0 first.
constexpr unsigned int kMappedNoFilter = 4294967294u;
// Exclusive bound: 65535 is the highest port written into a link.
constexpr int kPortLimit = 65536;

// Item types given as four-letter codes share one number space with the kTableID values, so both
// kinds can be compared with the same itemType argument.
constexpr unsigned int kFold = JXFourCharCode("fold");
constexpr unsigned int kHome = JXFourCharCode("home");
constexpr unsigned int kSpec = JXFourCharCode("spec");
constexpr unsigned int kReport = JXFourCharCode("rprt");
constexpr unsigned int kTaskBoard = JXFourCharCode("tskb");

struct RouteName
{
    unsigned int itemType;
    const char* name;
};

// The first row of a type gives its name; every row maps its name back.
const RouteName kRouteNames[] = {
    {kTableIDIssue, "issues"},
    {kTableIDTestCase, "testCases"},
    {kTableIDTestRun, "testRuns"},
    {kTableIDRequirement, "requirements"},
    {kTableIDRequirementDocument, "requirementDocuments"},
    {kSpec, "requirementDocuments"},
    {kFold, "folders"},
    {kReport, "reports"},
    {kReport, "previewReport"},
    {JXFourCharCode("user"), "users"},
    {JXFourCharCode("cust"), "customers"},
    {JXFourCharCode("dflt"), "filters"},
    {kHome, "home"},
    {JXFourCharCode("aswt"), "automationSuites"},
    {JXFourCharCode("abld"), "build"},
};

bool IsFilterPresent(unsigned int filterId)
{
    return filterId != 0 && filterId != kNoFilter;
}

CJXString Text(const char* text)
{
    CJXString out;
    out.SetFromUTF8(reinterpret_cast<const unsigned char*>(text));
    return out;
}

// Meant for one part of a link at a time. Separators such as "/", "?" and "&" are appended outside
// it, so that they keep their meaning while the same characters inside a name do not.
CJXString Encoded(const CJXString& text)
{
    return CJXURLEncode::EncodeURLStringPart(text);
}

// The parameter type, not the argument at the call, decides which += overload runs; the same holds
// for AppendInt.
void AppendUInt(CJXString& out, unsigned int value)
{
    out += value;
}

void AppendInt(CJXString& out, int value)
{
    out += value;
}

// Separator, key, "=" and value of a "jxstudio" query.
class QueryWriter
{
public:
    explicit QueryWriter(CJXString& out) : m_out(out) {}

    // The value is written as it stands, so free text must go through Encoded first; numbers need
    // no encoding.
    void Add(const char* key, const CJXString& value)
    {
        // The first key gets "?" and later ones "&". The count covers only what went through this
        // writer, so the string must not hold a query yet when the writer is created.
        m_out += m_count++ == 0 ? "?" : "&";
        m_out += key;
        m_out += "=";
        m_out += value;
    }
    void AddUInt(const char* key, unsigned int value) { Add(key, CJXString::fromUInt(value)); }
    void AddInt(const char* key, int value) { Add(key, CJXString::fromInt(value)); }

private:
    // Refers to the caller's string, which must outlive the writer. Other code may append to that
    // string between two calls of Add, as BuildParamatersForRM does.
    CJXString& m_out;
    int m_count = 0;
};

// The value as the grammar reads it; one that does not fit 32 bits gives 0, never another number.
unsigned int NumberOf(const CJXString& value)
{
    unsigned int number = 0;
    // Callers treat 0 as "not given", so an unreadable recordID leads to the link of a list rather
    // than to a wrong record.
    return CJXHyperlink::ReadParameterNumber(value, number) ? number : 0;
}
} // namespace

// Searches the table from the top and returns the first name of the type, or an empty string for a
// type without a row. The preview flag matters for reports only.
const char* CJXHyperlink::GetDIDizRouteNameForEntityType(unsigned int itemType, bool preview)
{
    // Must come before the loop, which would stop at the first report row and return "reports".
    if (itemType == kReport && preview)
        return "previewReport";
    for (const RouteName& row : kRouteNames)
    {
        if (row.itemType == itemType)
            return row.name;
    }
    return "";
}

// The reverse search. Several names can lead to one type: "reports" and "previewReport" both give
// kReport. An unknown name gives 0.
unsigned int CJXHyperlink::GetEntityTypeForDIDizRouteName(const CJXString& routeName)
{
    for (const RouteName& row : kRouteNames)
    {
        if (routeName.Compare(row.name, false) == 0)
            return row.itemType == kSpec ? kTableIDRequirementDocument : row.itemType;
    }
    return 0;
}

// The caller owns the count and starts it at 0 for a new query. A count of 0 writes "?", a
// positive one "&", and a negative one no separator at all. The value is not encoded here.
void CJXHyperlink::AddRouteParameter(int& count, const char* name, const CJXString& value, CJXString& out)
{
    if (count == 0)
        out += "?";
    else if (count > 0)
        out += "&";
    out += name;
    out += "=";
    out += value;
    ++count;
}

bool CJXHyperlink::BuildHyperLink_HTTP(const CJXString& base, CJXString& out)
{
    if (base.GetLength() == 0)
        return false;
    const char* bytes = reinterpret_cast<const char*>(base.GetBufferPtr());
    if (base.BeginsWith(Text("http://"), true))
    {
        out += "http://";
        out.AppendRawBytes(bytes + 7, static_cast<int>(base.GetLength() - 7));
    }
    else if (base.BeginsWith(Text("https://"), true))
    {
        out += "https://";
        out.AppendRawBytes(bytes + 8, static_cast<int>(base.GetLength() - 8));
    }
    else
    {
        out += "http://";
        out += base;
    }
    return true;
}

// Appends everything behind the base. For project 7 and issue 12 this gives "/7/issues/12/". It
// returns false for project 0 only, before anything is appended.
bool CJXHyperlink::BuildParameterList_HTTP(unsigned int projectId, unsigned int itemType, unsigned int recordId,
                                           unsigned int filterId, CJXString& out, unsigned int version, short mode,
                                           bool preview)
{
    if (projectId == 0)
        return false;
    out += "/";
    AppendUInt(out, projectId);
    out += "/";
    int count = 0;
    // A type without a web page still yields a link and true: the address names "unsupportedType"
    // and carries the type number in its query.
    if (!isTableIDValidForHTTP(itemType))
    {
        out += "unsupportedType";
        AddRouteParameter(count, "type", CJXString::fromInt(static_cast<int>(itemType)), out);
        return true;
    }
    out += GetDIDizRouteNameForEntityType(itemType, preview);
    // No record means the list of that type, with the filter if there is one:
    // "/7/issues?filterID=5". Version, mode and the record's own path are left out.
    if (recordId == 0)
    {
        if (isTableIDValidForFilters(itemType) && IsFilterPresent(filterId))
            AddRouteParameter(count, "filterID", CJXString::fromInt(static_cast<int>(filterId)), out);
        return true;
    }
    // For a folder, mode 1 selects "taskboard" and any other mode "list". Mode 2 also changes the
    // type parameter to "folders". Folder 12 of project 7 with mode 2 gives
    // "/7/folders/12/list?type=folders&filterID=0&recursive=false".
    if (itemType == kFold)
    {
        out += "/";
        AppendUInt(out, recordId);
        out += "/";
        out += mode == 1 ? "taskboard" : "list";
        AddRouteParameter(count, "type",
                          Text(mode == 2 ? "folders" : "issues,testCases,testRuns,requirements,requirementDocuments"),
                          out);
        AddRouteParameter(count, "filterID", Text("0"), out);
        AddRouteParameter(count, "recursive", Text("false"), out);
        return true;
    }
    // The record goes into the query, not the path: "/7/home?dashboard=3". This must return before
    // the record number is appended below.
    if (itemType == kHome)
    {
        AddRouteParameter(count, "dashboard", CJXString::fromUInt(recordId), out);
        return true;
    }
    out += "/";
    AppendUInt(out, recordId);
    // Issues, test cases, test runs and both requirement types end their path with "/". Types not
    // named in this chain, such as reports, end with the record number.
    if (itemType == kTableIDIssue || itemType == kTableIDTestCase || itemType == kTableIDTestRun)
    {
        out += "/";
    }
    else if (itemType == kTableIDRequirement || itemType == kTableIDRequirementDocument)
    {
        out += "/";
        if (version != 0)
            AddRouteParameter(count, "version", CJXString::fromInt(static_cast<int>(version)), out);
    }
    else if (itemType == kSpec)
    {
        out += "/specification";
        if (version != 0)
            AddRouteParameter(count, "version", CJXString::fromInt(static_cast<int>(version)), out);
        // The count is shared with the version above, so the filter gets "?" when version is 0 and
        // "&" otherwise: "/7/requirementDocuments/9/specification?version=2&filterID=5".
        if (IsFilterPresent(filterId))
            AddRouteParameter(count, "filterID", CJXString::fromInt(static_cast<int>(filterId)), out);
    }
    return true;
}

bool CJXHyperlink::ConvertJXStudioToHTTP(const CJXString& link, const CJXString& webBase, CJXString& out,
                                         CJXString& error, unsigned int projectId)
{
    eLinkType kind = kLinkTypeNone;
    CJXString user;
    CJXString password;
    CJXString server;
    int port = 0;
    CJXString project;
    unsigned int itemType = 0;
    AssocArray parameters(true);
    // The link gives the project as text, while web addresses need its number; hence projectId
    // comes from the caller. User, password, server, port and project are parsed but do not go
    // into the web address, whose host comes from webBase.
    if (!Parse(link, kind, user, password, server, port, project, itemType, parameters, error, false))
        return false;

    CJXString text;
    if (!BuildHyperLink_HTTP(webBase, text))
        return false;

    unsigned int recordId = 0;
    unsigned int filterId = 0;
    unsigned int version = 0;
    short mode = 0;
    bool preview = false;
    NamedPair* pair = nullptr;
    // Positions start at 1. Keys not tested below are passed over, and a value left out keeps its
    // 0 or false from above.
    for (unsigned int position = 1; parameters.GetNamedPairAtIndex(position, &pair) && pair != nullptr; ++position)
    {
        const CJXString& key = pair->GetKey();
        const CJXString& value = pair->GetValue();
        if (key.Compare("recordID", true) == 0)
            recordId = NumberOf(value);
        else if (key.Compare("filterID", true) == 0)
            filterId = NumberOf(value);
        else if (key.Compare("ver", true) == 0)
            version = NumberOf(value);
        else if (key.Compare("mode", true) == 0)
            mode = static_cast<short>(NumberOf(value) & 0xFFFFu);
        else if (key.Compare("run", true) == 0)
            preview = NumberOf(value) == 1;
    }

    const bool built = BuildParameterList_HTTP(projectId, itemType, recordId, filterId, text, version, mode, preview);
    out = text;
    return built;
}

bool CJXHyperlink::IsCGIPathAndProjectIDSetupForHTTPLinkBuilding(const CJXString& cgiPath, unsigned int projectId)
{
    return cgiPath.GetLength() != 0 && projectId != 0;
}

namespace
{
// kItem and kList take the same path in BuildWebLink; what makes a list is the record number 0
// that BuildHTTPLinkForList passes.
enum class WebTarget
{
    kItem,
    kList,
    kProject
};

bool BuildWebLink(WebTarget target, const CJXString& cgiPath, unsigned int projectId, const CJXString& projectName,
                  unsigned int itemType, unsigned int recordId, CJXString& out, unsigned int version, short mode,
                  unsigned int filterId, bool preview)
{
    if (!CJXHyperlink::IsCGIPathAndProjectIDSetupForHTTPLinkBuilding(cgiPath, projectId))
        return false;
    CJXString text;
    // The result needs no test: an empty base is the one case that fails, and the check above has
    // ruled it out.
    CJXHyperlink::BuildHyperLink_HTTP(cgiPath, text);
    if (text.EndsWith(Text("jxcgi.exe"), true))
    {
        // The former CGI program takes no routes: it is told the address is out of date.
        int count = 0;
        CJXHyperlink::AddRouteParameter(count, "command", Text("InvalidURLFormat"), text);
        // A project name is free text, and AddRouteParameter writes values as they are, so it has
        // to be encoded here.
        CJXHyperlink::AddRouteParameter(count, "projectName", Encoded(projectName), text);
        out = text;
        return true;
    }
    switch (target)
    {
    case WebTarget::kItem:
    case WebTarget::kList:
        // On failure the half-built address stays in the local string and the caller's string is
        // not touched.
        if (!CJXHyperlink::BuildParameterList_HTTP(projectId, itemType, recordId, filterId, text, version, mode,
                                                   preview))
            return false;
        out = text;
        return true;
    case WebTarget::kProject:
        break;
    }
    text += "/";
    AppendUInt(text, projectId);
    out = text;
    return false;
}
} // namespace

bool CJXHyperlink::BuildHTTPLinkForItem(const CJXString& cgiPath, unsigned int projectId, const CJXString& projectName,
                                        unsigned int itemType, unsigned int recordId, CJXString& out,
                                        unsigned int version, short mode, unsigned int filterId, bool preview)
{
    return BuildWebLink(WebTarget::kItem, cgiPath, projectId, projectName, itemType, recordId, out, version, mode,
                        filterId, preview);
}

bool CJXHyperlink::BuildHTTPLinkForList(const CJXString& cgiPath, unsigned int projectId, const CJXString& projectName,
                                        unsigned int itemType, unsigned int filterId, CJXString& out)
{
    return BuildWebLink(WebTarget::kList, cgiPath, projectId, projectName, itemType, 0, out, 0, 0, filterId, false);
}

bool CJXHyperlink::BuildBaseHTTPLinkForProject(const CJXString& cgiPath, unsigned int projectId,
                                               const CJXString& projectName, CJXString& out)
{
    return BuildWebLink(WebTarget::kProject, cgiPath, projectId, projectName, 0, 0, out, 0, 0, 0, false);
}

// Every id must be nonzero, since each is a step of the address. Project 7, suite 3, build 4 and
// result 9 give "/7/automationSuites/3/build/4/results?resultID=9" behind the base.
bool CJXHyperlink::BuildHTTPLinkForAutomatedTestResult(const CJXString& cgiPath, unsigned int projectId,
                                                       unsigned int suiteId, unsigned int buildId,
                                                       unsigned int resultId, CJXString& out)
{
    if (!IsCGIPathAndProjectIDSetupForHTTPLinkBuilding(cgiPath, projectId) || suiteId == 0 || buildId == 0 ||
        resultId == 0)
        return false;
    CJXString text;
    BuildHyperLink_HTTP(cgiPath, text);
    text += "/";
    AppendUInt(text, projectId);
    text += "/automationSuites/";
    AppendUInt(text, suiteId);
    text += "/build/";
    AppendUInt(text, buildId);
    text += "/results";
    int count = 0;
    AddRouteParameter(count, "resultID", CJXString::fromUInt(resultId), text);
    out = text;
    return true;
}

// ---- "jxstudio" links ----

bool CJXHyperlink::BuildHyperLink_JXStudio(const CJXString& user, const CJXString& password, const CJXString& server,
                                           int port, const CJXString& project, unsigned int itemType, CJXString& out)
{
    // Text is appended piece by piece, so a later false leaves a partial link in out; callers pass
    // a local string and drop it then. A password without a user is ignored.
    if (user.GetLength() != 0)
    {
        out += Encoded(user);
        if (password.GetLength() != 0)
        {
            out += ":";
            out += Encoded(password);
        }
        out += "@";
    }
    if (server.GetLength() == 0)
        return false;
    // A colon marks an IPv6 address. Existing brackets are removed first, so that "[::1]" and
    // "::1" both end up with one pair. The brackets keep the colons of the address apart from the
    // one before the port.
    if (server.InStr(":"))
    {
        CJXString address = server;
        address.ReplaceCharSequence("[", "");
        address.ReplaceCharSequence("]", "");
        CJXSocketInd::GetCanonicalIPAddress(address);
        out += "[";
        out += address;
        out += "]";
    }
    else
    {
        out += Encoded(server);
    }
    // A negative port is no port: the grammar would read it back as a different number.
    if (port >= 0 && port < kPortLimit)
    {
        out += ":";
        AppendInt(out, port);
    }
    if (project.GetLength() == 0)
        return false;
    // Two slashes part the server from the project and a single one the project from the type
    // letters. The name is encoded, so a slash in it is not taken for a separator.
    out += "//";
    out += Encoded(project);
    if (!isTableIDValidForHyperlink(itemType))
        return false;
    CJXString letters;
    ConvertTableIDToEntityTypeString(itemType, letters);
    out += "/";
    out += letters;
    return true;
}

bool CJXHyperlink::BuildBaseJXStudioLinkForProject(const CJXString& server, int port, const CJXString& project,
                                                   CJXString& out)
{
    CJXString text("jxstudio://");
    if (!BuildHyperLink_JXStudio(CJXString(), CJXString(), server, port, project, 0, text))
        return false;
    out = text;
    return true;
}

namespace
{
// Tests the conditions before any text is built. It is stricter about the port than
// BuildHyperLink_JXStudio, which leaves an unfit port out where this refuses the link.
bool IsLinkableTarget(const CJXString& server, int port, const CJXString& project, unsigned int itemType)
{
    return server.GetLength() != 0 && port >= 0 && port < kPortLimit && project.GetLength() != 0 &&
           CJXHyperlink::isTableIDValidForHyperlink(itemType);
}

// Room for the whole link: the texts as they may grow when encoded, and the longest number per number.
unsigned int LinkRoom(const CJXString& user, const CJXString& password, const CJXString& server,
                      const CJXString& project, const CJXString* attachId)
{
    // The first cast makes the whole sum 64 bits wide, so adding several 32-bit lengths cannot
    // wrap round.
    const unsigned long long texts = static_cast<unsigned long long>(user.GetLength()) + password.GetLength() +
                                     server.GetLength() + project.GetLength() +
                                     (attachId != nullptr ? attachId->GetLength() : 0);
    constexpr unsigned int kNumbers = 12;
    constexpr unsigned int kFixedText = 160;
    // Percent-encoding turns one byte into at most three characters, such as a blank into "%20",
    // hence the factor 3.
    const unsigned long long room =
        texts * 3 + static_cast<unsigned long long>(kNumbers) * CJXString::kMaxLenOfULongAsStr + kFixedText;
    // Capped at the largest positive 32-bit int.
    return room > 0x7FFFFFFFull ? 0x7FFFFFFFu : static_cast<unsigned int>(room);
}
} // namespace

bool CJXHyperlink::BuildJXStudioLinkForItem(const CJXString& user, const CJXString& password, const CJXString& server,
                                            int port, const CJXString& project, unsigned int itemType,
                                            unsigned int recordId, unsigned int ownerId, CJXString& out,
                                            unsigned int version, short mode, unsigned int filterId,
                                            unsigned int historyId, bool run, const CJXString* attachId,
                                            unsigned int sccId, bool recursive, unsigned int groupBy,
                                            unsigned int entityType)
{
    if (!IsLinkableTarget(server, port, project, itemType))
        return false;
    CJXGrowString text;
    // The room is reserved once, from the lengths of the inputs, before the many small appends
    // that follow.
    text.GrowTo(LinkRoom(user, password, server, project, attachId), false);
    text = "jxstudio://";
    if (!BuildHyperLink_JXStudio(user, password, server, port, project, itemType, text))
        return false;
    BuildParameterList_JXStudio(itemType, recordId, ownerId, filterId, text, version, mode, historyId, run, attachId,
                                sccId, recursive, groupBy, entityType);
    out = text;
    return true;
}

bool CJXHyperlink::BuildJXStudioLinkForList(const CJXString& user, const CJXString& password, const CJXString& server,
                                            int port, const CJXString& project, unsigned int itemType,
                                            unsigned int filterId, CJXString& out)
{
    // Record 0 makes BuildParameterList_JXStudio write at most the filter. The remaining arguments
    // fill the signature and do not reach the link.
    return BuildJXStudioLinkForItem(user, password, server, port, project, itemType, 0, 0, out, 0, 0, filterId, 0,
                                    false, nullptr, 0, false, 1, kFold);
}

// A nonzero record selects the record's parameters; otherwise only a filter can be written. In the
// record case filterId matters just for kSpec, through BuildParamatersForRM.
bool CJXHyperlink::BuildParameterList_JXStudio(unsigned int itemType, unsigned int recordId, unsigned int ownerId,
                                               unsigned int filterId, CJXString& out, unsigned int version,
                                               short mode, unsigned int historyId, bool run,
                                               const CJXString* attachId, unsigned int sccId, bool recursive,
                                               unsigned int groupBy, unsigned int entityType)
{
    QueryWriter query(out);
    if (recordId != 0)
    {
        // A task board is addressed by the entity it belongs to, so recordId is written as
        // "entityID" along with the entity's type, and there is no "recordID".
        if (itemType == kTaskBoard)
        {
            query.AddUInt("entityType", entityType);
            query.AddUInt("entityID", recordId);
            query.AddUInt("groupBy", groupBy);
            query.AddUInt("recursive", recursive ? 1 : 0);
        }
        else
        {
            query.AddUInt("recordID", recordId);
        }
        if (itemType != kTaskBoard || ownerId != 0)
        {
            if (ownerId != 0)
                query.AddUInt("ownerID", ownerId);
            // Appends straight to out, past the query writer. This works because "recordID" has
            // already been written, so "&" is right there, and the writer's count is above 0 for
            // the keys that follow. Requirement 12 in version 3 gives "?recordID=12&ver=3".
            if (itemType == kTableIDRequirement || itemType == kTableIDRequirementDocument || itemType == kSpec)
                BuildParamatersForRM(out, itemType, version, mode, filterId);
            if (itemType == kFold)
                query.AddInt("mode", mode);
        }
        if (historyId != 0)
            query.AddUInt("historyID", historyId);
        // Left out when false; ConvertJXStudioToHTTP reads a missing "run" as false as well.
        if (run)
            query.AddUInt("run", 1);
        // Written as a value, so that "&", "=", "@" or a blank in it read back as they are.
        if (attachId != nullptr)
            query.Add("attachID", Encoded(*attachId));
        // Like the other optional ids, 0 means absent and leaves no key behind.
        if (sccId != 0)
            query.AddUInt("sccID", sccId);
    }
    else if (IsFilterPresent(filterId))
    {
        query.AddUInt("filterID", filterId);
    }
    return true;
}

// Starts each key with "&", so it may be called only when out already holds at least one query
// parameter.
void CJXHyperlink::BuildParamatersForRM(CJXString& out, unsigned int itemType, unsigned int version, short,
                                        unsigned int filterId)
{
    if (version != 0)
    {
        out += "&ver=";
        AppendInt(out, static_cast<int>(version));
    }
    // Only kSpec combines a record with a filter; for the other types the filter is dropped once a
    // record is given.
    if (itemType == kSpec && IsFilterPresent(filterId))
    {
        out += "&filterID=";
        AppendUInt(out, filterId);
    }
}

// The base is used as given, without a scheme being added, and must not carry a query yet because
// the count starts at 0. Unlike in lists, a missing filter is an error here. On each failure out
// keeps its old value.
bool CJXHyperlink::BuildRSSFeedURL(const CJXString& cgiBase, const CJXString& project, unsigned int filterId,
                                   eLinkType linkKind, eRSSOption option, CJXString& out)
{
    if (cgiBase.GetLength() == 0 || project.GetLength() == 0 || !IsFilterPresent(filterId))
        return false;
    CJXString text = cgiBase;
    int count = 0;
    AddRouteParameter(count, "command", Text("rss"), text);
    AddRouteParameter(count, "project", Encoded(project), text);
    AddRouteParameter(count, "filterID", CJXString::fromUInt(filterId), text);
    // The link type plays no part when only the count is asked for; linkKind is then neither
    // tested nor written.
    if (option == kRSSOptionCountOnly)
    {
        AddRouteParameter(count, "option", Text("count"), text);
    }
    else if (option == kRSSOptionPlain)
    {
        // The feed has to name one of the two link types, so any other kind fails instead of
        // falling back to a default.
        if (linkKind == kLinkTypeJXStudio)
            AddRouteParameter(count, "linktype", Text("jxstudio"), text);
        else if (linkKind == kLinkTypeHTTP)
            AddRouteParameter(count, "linktype", Text("http"), text);
        else
            return false;
    }
    else
    {
        return false;
    }
    out = text;
    return true;
}

// Only the link type is parsed, from position 0. True does not mean that the rest of the link
// would pass Parse, and the error text is dropped. IsHTTPLink works the same way.
bool CJXHyperlink::IsJXStudioLink(const CJXString& link)
{
    unsigned int pos = 0;
    eLinkType kind = kLinkTypeNone;
    CJXString error;
    return Parse_LinkType(link, pos, kind, error) && kind == kLinkTypeJXStudio;
}

bool CJXHyperlink::IsHTTPLink(const CJXString& link)
{
    unsigned int pos = 0;
    eLinkType kind = kLinkTypeNone;
    CJXString error;
    return Parse_LinkType(link, pos, kind, error) && kind == kLinkTypeHTTP;
}

// Empty text gives 0, that is, no filter. With mapNoneToZero, "4294967294" also becomes 0; without
// it the number is returned unchanged, and IsFilterPresent would count it as a filter.
unsigned int CJXHyperlink::ConvertDIDizFilterIDValueForJXStudio(const QString& value, bool mapNoneToZero)
{
    if (value.isEmpty())
        return 0;
    // The byte array must stay in a named variable, because constData points into it during the
    // conversion.
    const QByteArray bytes = value.toUtf8();
    const unsigned int filterId = CJXString::AtoUI(bytes.constData());
    if (mapNoneToZero && filterId == kMappedNoFilter)
        return 0;
    return filterId;
}
