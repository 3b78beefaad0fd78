#include "CJXHyperlink.h"

#include "AssocArray.h"
#include "JXEnumMaps.h"
#include "JXTestStrings.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using JXTest::Bytes;
using JXTest::U8;

namespace
{
constexpr unsigned int kIssue = JXFourCharCode("dfct");
constexpr unsigned int kRequirement = JXFourCharCode("rqmt");
constexpr unsigned int kSpec = JXFourCharCode("spec");
constexpr unsigned int kFolder = JXFourCharCode("fold");
constexpr unsigned int kTaskBoard = JXFourCharCode("tskb");

struct ConversionCase
{
    const char* name;
    const char* link;
    const char* webBase;
    unsigned int projectId;
    bool ok;
    const char* address;
};

const char kBase[] = "corvanta.example.test/web";
const char kFolderTypes[] = "type=issues,testCases,testRuns,requirements,requirementDocuments&filterID=0&recursive=false";

const ConversionCase kConversions[] = {
    {"issue", "jxstudio://srv:80//Proj/dfct?recordID=42", kBase, 7, true,
     "http://corvanta.example.test/web/7/issues/42/"},
    {"test case", "jxstudio://srv:80//Proj/tstc?recordID=42", kBase, 7, true,
     "http://corvanta.example.test/web/7/testCases/42/"},
    {"test run", "jxstudio://srv:80//Proj/tstr?recordID=42", kBase, 7, true,
     "http://corvanta.example.test/web/7/testRuns/42/"},
    {"requirement with version", "jxstudio://srv:80//Proj/rqmt?recordID=5&ver=3", kBase, 7, true,
     "http://corvanta.example.test/web/7/requirements/5/?version=3"},
    {"requirement document", "jxstudio://srv:80//Proj/rdmt?recordID=5", kBase, 7, true,
     "http://corvanta.example.test/web/7/requirementDocuments/5/"},
    {"spec with version and filter", "jxstudio://srv:80//Proj/spec?recordID=9&ver=2&filterID=11", kBase, 7, true,
     "http://corvanta.example.test/web/7/requirementDocuments/9/specification?version=2&filterID=11"},
    {"spec alone", "jxstudio://srv:80//Proj/spec?recordID=9", kBase, 7, true,
     "http://corvanta.example.test/web/7/requirementDocuments/9/specification"},
    {"folder mode 0", "jxstudio://srv:80//Proj/fold?recordID=3", kBase, 7, true, nullptr},
    {"folder mode 1", "jxstudio://srv:80//Proj/fold?recordID=3&mode=1", kBase, 7, true, nullptr},
    {"folder mode 2", "jxstudio://srv:80//Proj/fold?recordID=3&mode=2", kBase, 7, true,
     "http://corvanta.example.test/web/7/folders/3/list?type=folders&filterID=0&recursive=false"},
    {"folder mode 65538 keeps its low bits", "jxstudio://srv:80//Proj/fold?recordID=3&mode=65538", kBase, 7, true,
     "http://corvanta.example.test/web/7/folders/3/list?type=folders&filterID=0&recursive=false"},
    {"report", "jxstudio://srv:80//Proj/rprt?recordID=4", kBase, 7, true,
     "http://corvanta.example.test/web/7/reports/4"},
    {"report run=1 previews", "jxstudio://srv:80//Proj/rprt?recordID=4&run=1", kBase, 7, true,
     "http://corvanta.example.test/web/7/previewReport/4"},
    {"report run=0", "jxstudio://srv:80//Proj/rprt?recordID=4&run=0", kBase, 7, true,
     "http://corvanta.example.test/web/7/reports/4"},
    // 4294967297 = 2^32 + 1 (python3): would wrap to 1.
    {"report run beyond 32 bits does not preview", "jxstudio://srv:80//Proj/rprt?recordID=4&run=4294967297", kBase,
     7, true, "http://corvanta.example.test/web/7/reports/4"},
    {"user", "jxstudio://srv:80//Proj/user?recordID=8", kBase, 7, true, "http://corvanta.example.test/web/7/users/8"},
    {"customer", "jxstudio://srv:80//Proj/cust?recordID=8", kBase, 7, true,
     "http://corvanta.example.test/web/7/customers/8"},
    {"filter", "jxstudio://srv:80//Proj/dflt?recordID=6", kBase, 7, true,
     "http://corvanta.example.test/web/7/filters/6"},
    {"home with dashboard", "jxstudio://srv:80//Proj/home?recordID=2", kBase, 7, true,
     "http://corvanta.example.test/web/7/home?dashboard=2"},
    {"home alone", "jxstudio://srv:80//Proj/home", kBase, 7, true, "http://corvanta.example.test/web/7/home"},
    {"issue list with filter", "jxstudio://srv:80//Proj/dfct?filterID=5", kBase, 7, true,
     "http://corvanta.example.test/web/7/issues?filterID=5"},
    {"issue list", "jxstudio://srv:80//Proj/dfct", kBase, 7, true, "http://corvanta.example.test/web/7/issues"},
    {"task is unsupported", "jxstudio://srv:80//Proj/task?recordID=1", kBase, 7, true,
     "http://corvanta.example.test/web/7/unsupportedType?type=1952543595"},
    {"task board is unsupported", "jxstudio://srv:80//Proj/tskb", kBase, 7, true,
     "http://corvanta.example.test/web/7/unsupportedType?type=1953721186"},
    {"keys in any case", "jxstudio://srv:80//Proj/dfct?RECORDID=42", kBase, 7, true,
     "http://corvanta.example.test/web/7/issues/42/"},
    {"user, password and server play no part", "jxstudio://u:p@other:1//Proj/dfct?recordID=42", kBase, 7, true,
     "http://corvanta.example.test/web/7/issues/42/"},
    {"base with HTTPS in capitals", "jxstudio://srv:80//Proj/dfct?recordID=42", "HTTPS://Host.Example/Web", 7, true,
     "https://Host.Example/Web/7/issues/42/"},
    {"base with Http", "jxstudio://srv:80//Proj/dfct?recordID=42", "Http://h", 7, true, "http://h/7/issues/42/"},
    {"base with non-ASCII letters", "jxstudio://srv:80//Proj/dfct?recordID=42",
     "https://b\xC3\xBC" "cher.example/w\xC3\xA9" "b", 7, true,
     "https://b\xC3\xBC" "cher.example/w\xC3\xA9" "b/7/issues/42/"},
    {"project id 0", "jxstudio://srv:80//Proj/dfct?recordID=42", kBase, 0, false,
     "http://corvanta.example.test/web"},
};

class ConvertJXStudioToHTTPRoutes : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(ConvertJXStudioToHTTPRoutes, GivesTheAddress)
{
    const ConversionCase& row = GetParam();
    std::string expected;
    if (row.address != nullptr)
        expected = row.address;
    else if (std::string(row.name) == "folder mode 1")
        expected = std::string("http://corvanta.example.test/web/7/folders/3/taskboard?") + kFolderTypes;
    else
        expected = std::string("http://corvanta.example.test/web/7/folders/3/list?") + kFolderTypes;

    CJXString out;
    CJXString error = U8("stale");
    EXPECT_EQ(CJXHyperlink::ConvertJXStudioToHTTP(U8(row.link), U8(row.webBase), out, error, row.projectId), row.ok);
    EXPECT_EQ(Bytes(out), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertJXStudioToHTTPRoutes, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(ConvertJXStudioToHTTP, FailuresLeaveTheirTexts)
{
    CJXString out = U8("kept");
    CJXString error;
    EXPECT_FALSE(CJXHyperlink::ConvertJXStudioToHTTP(U8("jxstudio://srv:80//Proj/dfct"), U8(""), out, error, 7));
    EXPECT_EQ(Bytes(out), "kept");
    EXPECT_EQ(Bytes(error), "");

    EXPECT_FALSE(CJXHyperlink::ConvertJXStudioToHTTP(U8("ftp://x"), U8(kBase), out, error, 7));
    EXPECT_EQ(Bytes(error), "The protocol is invalid. The http, jxstudio, or bscm protocol is required.");
    EXPECT_EQ(Bytes(out), "kept");
}

TEST(CJXHyperlinkWeb, BaseScheme)
{
    const struct
    {
        const char* base;
        const char* out;
    } rows[] = {
        {"host/web", "http://host/web"},   {"HTTP://Host", "http://Host"}, {"hTtPs://Host", "https://Host"},
        {"https://", "https://"},          {"httpx://h", "http://httpx://h"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.base);
        CJXString out = U8("pre:");
        EXPECT_TRUE(CJXHyperlink::BuildHyperLink_HTTP(U8(row.base), out));
        EXPECT_EQ(Bytes(out), std::string("pre:") + row.out);
    }
    CJXString out;
    EXPECT_FALSE(CJXHyperlink::BuildHyperLink_HTTP(U8(""), out));
}

TEST(CJXHyperlinkWeb, ItemListAndProjectLinks)
{
    CJXString out;
    EXPECT_TRUE(CJXHyperlink::BuildHTTPLinkForItem(U8("h/web"), 7, U8("P"), kIssue, 42, out, 0, 0, 0, false));
    EXPECT_EQ(Bytes(out), "http://h/web/7/issues/42/");

    EXPECT_TRUE(CJXHyperlink::BuildHTTPLinkForList(U8("h/web"), 7, U8("P"), kIssue, 5, out));
    EXPECT_EQ(Bytes(out), "http://h/web/7/issues?filterID=5");

    // Sets the address but answers false.
    EXPECT_FALSE(CJXHyperlink::BuildBaseHTTPLinkForProject(U8("h/web"), 7, U8("P"), out));
    EXPECT_EQ(Bytes(out), "http://h/web/7");

    EXPECT_TRUE(CJXHyperlink::BuildHTTPLinkForItem(U8("h/cgi-bin/JXCGI.EXE"), 7, U8("My Proj/1"), kIssue, 42, out, 0,
                                                   0, 0, false));
    EXPECT_EQ(Bytes(out), "http://h/cgi-bin/JXCGI.EXE?command=InvalidURLFormat&projectName=My%20Proj%2F1");
    EXPECT_TRUE(CJXHyperlink::BuildBaseHTTPLinkForProject(U8("https://h/jxcgi.exe"), 7, U8("P"), out));
    EXPECT_EQ(Bytes(out), "https://h/jxcgi.exe?command=InvalidURLFormat&projectName=P");

    out = U8("kept");
    EXPECT_FALSE(CJXHyperlink::BuildHTTPLinkForItem(U8(""), 7, U8("P"), kIssue, 42, out, 0, 0, 0, false));
    EXPECT_FALSE(CJXHyperlink::BuildHTTPLinkForList(U8("h"), 0, U8("P"), kIssue, 5, out));
    EXPECT_EQ(Bytes(out), "kept");
    EXPECT_FALSE(CJXHyperlink::IsCGIPathAndProjectIDSetupForHTTPLinkBuilding(U8("h"), 0));
    EXPECT_TRUE(CJXHyperlink::IsCGIPathAndProjectIDSetupForHTTPLinkBuilding(U8("h"), 1));
}

TEST(CJXHyperlinkWeb, AutomatedTestResult)
{
    CJXString out;
    EXPECT_TRUE(CJXHyperlink::BuildHTTPLinkForAutomatedTestResult(U8("h/web"), 7, 1, 2, 3, out));
    EXPECT_EQ(Bytes(out), "http://h/web/7/automationSuites/1/build/2/results?resultID=3");
    const unsigned int zeros[][4] = {{0, 1, 2, 3}, {7, 0, 2, 3}, {7, 1, 0, 3}, {7, 1, 2, 0}};
    for (const auto& ids : zeros)
    {
        out = U8("kept");
        EXPECT_FALSE(CJXHyperlink::BuildHTTPLinkForAutomatedTestResult(U8("h"), ids[0], ids[1], ids[2], ids[3], out));
        EXPECT_EQ(Bytes(out), "kept");
    }
}

TEST(CJXHyperlinkWeb, RouteNamesBothWays)
{
    const struct
    {
        const char* type;
        const char* route;
    } rows[] = {
        {"dfct", "issues"},          {"tstc", "testCases"}, {"tstr", "testRuns"},
        {"rqmt", "requirements"},    {"rdmt", "requirementDocuments"}, {"fold", "folders"},
        {"rprt", "reports"},         {"user", "users"},     {"cust", "customers"},
        {"dflt", "filters"},         {"home", "home"},      {"aswt", "automationSuites"},
        {"abld", "build"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        const unsigned int code = ConvertEntityTypeStringToTableID(U8(row.type));
        EXPECT_STREQ(CJXHyperlink::GetDIDizRouteNameForEntityType(code, false), row.route);
        EXPECT_EQ(CJXHyperlink::GetEntityTypeForDIDizRouteName(U8(row.route)), code);
    }
    EXPECT_STREQ(CJXHyperlink::GetDIDizRouteNameForEntityType(kSpec, false), "requirementDocuments");
    EXPECT_STREQ(CJXHyperlink::GetDIDizRouteNameForEntityType(JXFourCharCode("rprt"), true), "previewReport");
    EXPECT_STREQ(CJXHyperlink::GetDIDizRouteNameForEntityType(JXFourCharCode("task"), false), "");
    EXPECT_EQ(CJXHyperlink::GetEntityTypeForDIDizRouteName(U8("previewReport")), JXFourCharCode("rprt"));
    EXPECT_EQ(CJXHyperlink::GetEntityTypeForDIDizRouteName(U8("Issues")), 0u);
}

TEST(CJXHyperlinkWeb, RouteParameterSeparators)
{
    CJXString out;
    int count = 0;
    CJXHyperlink::AddRouteParameter(count, "a", U8("1"), out);
    CJXHyperlink::AddRouteParameter(count, "b", U8("2"), out);
    EXPECT_EQ(Bytes(out), "?a=1&b=2");
    EXPECT_EQ(count, 2);
    int none = -1;
    CJXHyperlink::AddRouteParameter(none, "c", U8("3"), out);
    EXPECT_EQ(Bytes(out), "?a=1&b=2c=3");
}

TEST(CJXHyperlinkWeb, FeedAddresses)
{
    const struct
    {
        const char* name;
        const char* base;
        const char* project;
        unsigned int filterId;
        CJXHyperlink::eLinkType kind;
        int option;
        bool ok;
        const char* out;
    } rows[] = {
        {"jxstudio feed", "http://h/cgi", "My P", 5, CJXHyperlink::kLinkTypeJXStudio, 0, true,
         "http://h/cgi?command=rss&project=My%20P&filterID=5&linktype=jxstudio"},
        {"http feed", "http://h/cgi", "P", 5, CJXHyperlink::kLinkTypeHTTP, 0, true,
         "http://h/cgi?command=rss&project=P&filterID=5&linktype=http"},
        {"count only", "http://h/cgi", "P", 5, CJXHyperlink::kLinkTypeCGIParm, 1, true,
         "http://h/cgi?command=rss&project=P&filterID=5&option=count"},
        {"other link kind", "http://h/cgi", "P", 5, CJXHyperlink::kLinkTypeCGIParm, 0, false, "kept"},
        {"other option", "http://h/cgi", "P", 5, CJXHyperlink::kLinkTypeHTTP, 2, false, "kept"},
        {"no filter", "http://h/cgi", "P", 0, CJXHyperlink::kLinkTypeHTTP, 0, false, "kept"},
        {"filter none", "http://h/cgi", "P", 0xFFFFFFFF, CJXHyperlink::kLinkTypeHTTP, 0, false, "kept"},
        {"no project", "http://h/cgi", "", 5, CJXHyperlink::kLinkTypeHTTP, 0, false, "kept"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXString out = U8("kept");
        EXPECT_EQ(CJXHyperlink::BuildRSSFeedURL(U8(row.base), U8(row.project), row.filterId, row.kind,
                                                static_cast<CJXHyperlink::eRSSOption>(row.option), out),
                  row.ok);
        EXPECT_EQ(Bytes(out), row.out);
    }
}

// ---- "jxstudio" links ----

struct ItemLinkCase
{
    const char* name;
    const char* user;
    const char* password;
    const char* server;
    int port;
    unsigned int itemType;
    unsigned int recordId;
    unsigned int ownerId;
    unsigned int version;
    short mode;
    unsigned int filterId;
    unsigned int historyId;
    bool run;
    const char* attachId;
    unsigned int sccId;
    bool recursive;
    unsigned int groupBy;
    bool ok;
    const char* link;
    // The grammar takes no owner id for a requirement and no run flag for an issue.
    bool grammarAccepts = true;
};

TEST(CJXHyperlinkJXStudio, ItemLinks)
{
    const ItemLinkCase rows[] = {
        {"issue", "", "", "srv", 99, kIssue, 42, 0, 0, 0, 0, 0, false, nullptr, 0, false, 0, true,
         "jxstudio://srv:99//My%20Proj/dfct?recordID=42"},
        {"user with at sign and password", "u@x", "p:w", "srv", 99, kIssue, 42, 0, 0, 0, 0, 0, false, nullptr, 0,
         false, 0, true, "jxstudio://u%40x:p%3Aw@srv:99//My%20Proj/dfct?recordID=42"},
        {"user without password", "u", "", "srv", 99, kIssue, 42, 0, 0, 0, 0, 0, false, nullptr, 0, false, 0, true,
         "jxstudio://u@srv:99//My%20Proj/dfct?recordID=42"},
        {"ipv6 server in canonical form", "", "", "[0:0::1]", 99, kIssue, 42, 0, 0, 0, 0, 0, false, nullptr, 0, false,
         0, true, "jxstudio://[::1]:99//My%20Proj/dfct?recordID=42"},
        {"requirement with owner and version", "", "", "srv", 99, kRequirement, 5, 3, 2, 0, 0, 0, false, nullptr, 0,
         false, 0, true, "jxstudio://srv:99//My%20Proj/rqmt?recordID=5&ownerID=3&ver=2", false},
        {"spec with filter", "", "", "srv", 99, kSpec, 5, 0, 0, 0, 9, 0, false, nullptr, 0, false, 0, true,
         "jxstudio://srv:99//My%20Proj/spec?recordID=5&filterID=9"},
        {"folder with mode", "", "", "srv", 99, kFolder, 5, 0, 0, 1, 0, 0, false, nullptr, 0, false, 0, true,
         "jxstudio://srv:99//My%20Proj/fold?recordID=5&mode=1"},
        {"task board", "", "", "srv", 99, kTaskBoard, 5, 0, 0, 0, 0, 0, false, nullptr, 0, true, 2, true,
         "jxstudio://srv:99//My%20Proj/tskb?entityType=1718578276&entityID=5&groupBy=2&recursive=1"},
        {"task board with owner", "", "", "srv", 99, kTaskBoard, 5, 8, 0, 0, 0, 0, false, nullptr, 0, false, 4, true,
         "jxstudio://srv:99//My%20Proj/tskb?entityType=1718578276&entityID=5&groupBy=4&recursive=0&ownerID=8"},
        {"history, run, attachment and scc", "", "", "srv", 99, kIssue, 42, 0, 0, 0, 0, 4, true, "a1", 6, false, 0,
         true, "jxstudio://srv:99//My%20Proj/dfct?recordID=42&historyID=4&run=1&attachID=a1&sccID=6", false},
        {"list by filter", "", "", "srv", 99, kIssue, 0, 0, 0, 0, 5, 0, false, nullptr, 0, false, 0, true,
         "jxstudio://srv:99//My%20Proj/dfct?filterID=5"},
        {"port 70000 refused", "", "", "srv", 70000, kIssue, 42, 0, 0, 0, 0, 0, false, nullptr, 0, false, 0, false,
         "kept"},
        {"negative port refused", "", "", "srv", -1, kIssue, 42, 0, 0, 0, 0, 0, false, nullptr, 0, false, 0, false,
         "kept"},
        {"empty server refused", "", "", "", 99, kIssue, 42, 0, 0, 0, 0, 0, false, nullptr, 0, false, 0, false, "kept"},
        {"type outside the link set refused", "", "", "srv", 99, JXFourCharCode("abld"), 42, 0, 0, 0, 0, 0, false,
         nullptr, 0, false, 0, false, "kept"},
    };
    for (const ItemLinkCase& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXString out = U8("kept");
        const CJXString attach = row.attachId != nullptr ? U8(row.attachId) : CJXString();
        EXPECT_EQ(CJXHyperlink::BuildJXStudioLinkForItem(U8(row.user), U8(row.password), U8(row.server), row.port,
                                                         U8("My Proj"), row.itemType, row.recordId, row.ownerId, out,
                                                         row.version, row.mode, row.filterId, row.historyId, row.run,
                                                         row.attachId != nullptr ? &attach : nullptr, row.sccId,
                                                         row.recursive, row.groupBy, JXFourCharCode("fold")),
                  row.ok);
        EXPECT_EQ(Bytes(out), row.link);
        if (row.ok && row.grammarAccepts)
        {
            CJXString error;
            EXPECT_TRUE(CJXHyperlink::isValidHyperlink(out, error)) << Bytes(error);
        }
    }
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct BuiltTripRow
{
    const char* name;
    const char* user;
    const char* password;
    const char* server;
    unsigned int itemType;
    unsigned int recordId;
    unsigned int ownerId;
    unsigned int version;
    short mode;
    unsigned int filterId;
    const char* attachId;
    const char* project;
    // What the grammar reads back: the server without brackets, the parameters with lower-case keys.
    const char* parsedServer;
    Pairs parameters;
};

const BuiltTripRow kBuiltTripRows[] = {
    {"AttachmentWithAt", "", "", "srv", kIssue, 42, 0, 0, 0, 0, "a@b", "P", "srv",
     {{"recordid", "42"}, {"attachid", "a@b"}}},
    {"AttachmentWithAmpersandAndEquals", "", "", "srv", kIssue, 42, 0, 0, 0, 0, "a&b=c", "P", "srv",
     {{"recordid", "42"}, {"attachid", "a&b=c"}}},
    {"AttachmentWithBlank", "", "", "srv", kIssue, 42, 0, 0, 0, 0, "q r", "P", "srv",
     {{"recordid", "42"}, {"attachid", "q r"}}},
    {"AttachmentWithPercentAndPlus", "", "", "srv", JXFourCharCode("cevt"), 8, 3, 0, 0, 0, "100%+1", "P", "srv",
     {{"recordid", "8"}, {"ownerid", "3"}, {"attachid", "100%+1"}}},
    {"ReservedCharactersInTheLogin", "u:x@y", "p@ss/w:rd", "my host", kIssue, 42, 0, 0, 0, 0, nullptr,
     "Pro/j?ect #1%", "my host", {{"recordid", "42"}}},
    {"NonAsciiEverywhere", "J\xC3\xBCrgen", "pw", "h\xC3\xB6st", kIssue, 42, 0, 0, 0, 0, "\xC3\xA9t\xC3\xA9",
     "\xC3\x9C" "ber", "h\xC3\xB6st", {{"recordid", "42"}, {"attachid", "\xC3\xA9t\xC3\xA9"}}},
    {"IPv6Server", "", "", "[0:0::1]", kIssue, 42, 0, 0, 0, 0, nullptr, "P", "::1", {{"recordid", "42"}}},
    {"FolderWithOwnerAndMode", "", "", "srv", kFolder, 5, 9, 0, 2, 0, nullptr, "P", "srv",
     {{"recordid", "5"}, {"ownerid", "9"}, {"mode", "2"}}},
    {"SpecWithVersionAndFilter", "", "", "srv", kSpec, 5, 0, 3, 0, 9, nullptr, "P", "srv",
     {{"recordid", "5"}, {"ver", "3"}, {"filterid", "9"}}},
    {"LargestRecordId", "", "", "srv", kIssue, 4294967294u, 0, 0, 0, 0, nullptr, "P", "srv",
     {{"recordid", "4294967294"}}},
    {"ListByFilter", "", "", "srv", kIssue, 0, 0, 0, 0, 5, nullptr, "P", "srv", {{"filterid", "5"}}},
};

class BuiltLinkRoundTrip : public ::testing::TestWithParam<BuiltTripRow>
{
};

TEST_P(BuiltLinkRoundTrip, ParsesBackToTheBuiltValues)
{
    const BuiltTripRow& row = GetParam();
    const CJXString attach = row.attachId != nullptr ? U8(row.attachId) : CJXString();
    CJXString link;
    ASSERT_TRUE(CJXHyperlink::BuildJXStudioLinkForItem(U8(row.user), U8(row.password), U8(row.server), 8080,
                                                       U8(row.project), row.itemType, row.recordId, row.ownerId, link,
                                                       row.version, row.mode, row.filterId, 0, false,
                                                       row.attachId != nullptr ? &attach : nullptr, 0, false, 0, 0));
    CJXHyperlink::eLinkType kind = CJXHyperlink::kLinkTypeNone;
    CJXString user, password, server, project, error;
    int port = 0;
    unsigned int itemType = 0;
    AssocArray parameters(false);
    ASSERT_TRUE(CJXHyperlink::Parse(link, kind, user, password, server, port, project, itemType, parameters, error,
                                    false))
        << Bytes(link) << ": " << Bytes(error);
    EXPECT_EQ(Bytes(user), row.user);
    EXPECT_EQ(Bytes(password), row.password);
    EXPECT_EQ(Bytes(server), row.parsedServer);
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(Bytes(project), row.project);
    EXPECT_EQ(itemType, row.itemType);
    Pairs pairs;
    NamedPair* pair = nullptr;
    for (unsigned int position = 1; parameters.GetNamedPairAtIndex(position, &pair) && pair != nullptr; ++position)
        pairs.emplace_back(Bytes(pair->GetKey()), Bytes(pair->GetValue()));
    EXPECT_EQ(pairs, row.parameters) << Bytes(link);
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltLinkRoundTrip, ::testing::ValuesIn(kBuiltTripRows),
                         [](const ::testing::TestParamInfo<BuiltTripRow>& info) { return std::string(info.param.name); });

TEST(CJXHyperlinkJXStudio, ListAndProjectLinks)
{
    CJXString out;
    EXPECT_TRUE(CJXHyperlink::BuildJXStudioLinkForList(U8(""), U8(""), U8("srv"), 80, U8("P"), kIssue, 5, out));
    EXPECT_EQ(Bytes(out), "jxstudio://srv:80//P/dfct?filterID=5");
    EXPECT_TRUE(CJXHyperlink::BuildJXStudioLinkForList(U8(""), U8(""), U8("srv"), 80, U8("P"), kIssue, 0, out));
    EXPECT_EQ(Bytes(out), "jxstudio://srv:80//P/dfct");

    out = U8("kept");
    EXPECT_FALSE(CJXHyperlink::BuildBaseJXStudioLinkForProject(U8("srv"), 80, U8("P"), out));
    EXPECT_EQ(Bytes(out), "kept");
}

TEST(CJXHyperlinkJXStudio, RequirementParameters)
{
    CJXString out;
    CJXHyperlink::BuildParamatersForRM(out, kSpec, 3, 0, 9);
    EXPECT_EQ(Bytes(out), "&ver=3&filterID=9");
    out = U8("");
    CJXHyperlink::BuildParamatersForRM(out, kRequirement, 0, 0, 9);
    EXPECT_EQ(Bytes(out), "");
    CJXHyperlink::BuildParamatersForRM(out, kSpec, 0, 0, 0xFFFFFFFF);
    EXPECT_EQ(Bytes(out), "");
}

TEST(CJXHyperlinkJXStudio, LinkKindsAndFilterValues)
{
    EXPECT_TRUE(CJXHyperlink::IsJXStudioLink(U8("JXStudio://x")));
    EXPECT_FALSE(CJXHyperlink::IsJXStudioLink(U8("https://x")));
    EXPECT_TRUE(CJXHyperlink::IsHTTPLink(U8("https://x")));
    EXPECT_TRUE(CJXHyperlink::IsHTTPLink(U8("HTTP://x")));
    EXPECT_FALSE(CJXHyperlink::IsHTTPLink(U8("cgiparm:x")));

    EXPECT_EQ(CJXHyperlink::ConvertDIDizFilterIDValueForJXStudio(QString(), true), 0u);
    EXPECT_EQ(CJXHyperlink::ConvertDIDizFilterIDValueForJXStudio(QStringLiteral("12"), true), 12u);
    EXPECT_EQ(CJXHyperlink::ConvertDIDizFilterIDValueForJXStudio(QStringLiteral("4294967294"), true), 0u);
    EXPECT_EQ(CJXHyperlink::ConvertDIDizFilterIDValueForJXStudio(QStringLiteral("4294967294"), false), 4294967294u);
}
} // namespace
