#include "CJXHyperlink.h"

#include "AssocArray.h"
#include "CJXString.h"
#include "CJXURLEncode.h"

#include "JXTestApp.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string kSyntax =
    "The following syntax is required: "
    "jxstudio://[username:password@]server:port//project/item[?parameter&parameter...]";

unsigned int Code(const char* letters)
{
    return (unsigned(static_cast<unsigned char>(letters[0])) << 24) |
           (unsigned(static_cast<unsigned char>(letters[1])) << 16) |
           (unsigned(static_cast<unsigned char>(letters[2])) << 8) | unsigned(static_cast<unsigned char>(letters[3]));
}

std::string Str(const CJXString& text)
{
    return std::string(reinterpret_cast<const char*>(text.GetBufferPtr()), text.GetLength());
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs PairsOf(const AssocArray& parameters)
{
    Pairs pairs;
    for (uint32_t position = 1; position <= parameters.GetCount(); ++position) {
        NamedPair* pair = nullptr;
        if (parameters.GetNamedPairAtIndex(position, &pair) && pair)
            pairs.emplace_back(Str(pair->GetKey()), Str(pair->GetValue()));
    }
    return pairs;
}

struct Parsed
{
    bool ok = false;
    CJXHyperlink::eLinkType kind = CJXHyperlink::kLinkTypeNone;
    CJXString user, password, server, project, error;
    int port = -1;
    unsigned int itemType = 1;
    Pairs parameters;
};

Parsed ParseLink(const std::string& link, bool lenient = false)
{
    Parsed parsed;
    AssocArray parameters(false);
    parsed.ok = CJXHyperlink::Parse(CJXString(link.c_str(), unsigned(link.size())), parsed.kind, parsed.user,
                                    parsed.password, parsed.server, parsed.port, parsed.project, parsed.itemType,
                                    parameters, parsed.error, lenient);
    parsed.parameters = PairsOf(parameters);
    return parsed;
}

// ---- every message, link -> exact text ----

struct MessageRow
{
    const char* name;
    const char* link;
    std::string message;
};

const MessageRow kMessageRows[] = {
    {"EmptyLink", "", "The protocol is invalid. The http, jxstudio, or bscm protocol is required."},
    {"OtherScheme", "ftp://srv:1//p/dfct",
     "The protocol is invalid. The http, jxstudio, or bscm protocol is required."},
    {"SchemeWithoutSlashes", "jxstudio:srv:1//p/dfct",
     "The protocol is invalid. The http, jxstudio, or bscm protocol is required."},
    {"NoSlashAfterServer", "jxstudio://srv:80", "The server name syntax is incorrect. " + kSyntax},
    {"NoPort", "jxstudio://srv//p/dfct", "The address must contain a port number."},
    {"ColonOnlyAsFirstByte", "jxstudio://:80//p/dfct", "The address must contain a port number."},
    {"UnbracketedIPv6", "jxstudio://fe80::1:8080//p/dfct", "An IPv6 address must be enclosed in brackets."},
    {"IPv6BracketNotLast", "jxstudio://[fe80::1]x:8080//p/dfct", "An IPv6 address must be enclosed in brackets."},
    {"ServerDecodesToNothing", "jxstudio://%00:80//p/dfct", "The address must contain a server name in the address."},
    {"NoProjectSlash", "jxstudio://srv:80//proj", "The project name syntax is incorrect. " + kSyntax},
    {"EmptyProject", "jxstudio://srv:80///dfct", "The address must contain a project name."},
    {"ProjectDecodesToNothing", "jxstudio://srv:80//%00/dfct", "The address must contain a project name."},
    {"ItemTypeThreeLetters", "jxstudio://srv:80//p/dfc", "The item type is invalid."},
    {"ItemTypeFiveLetters", "jxstudio://srv:80//p/dfcts", "The item type is invalid."},
    {"ItemTypeUnknownFour", "jxstudio://srv:80//p/abcd?recordID=1", "The item type is invalid."},
    {"ItemTypeUpperCase", "jxstudio://srv:80//p/DFCT", "The item type is invalid."},
    {"ParameterWithoutEquals", "jxstudio://srv:80//p/dfct?recordID",
     "The parameter syntax is invalid. " + kSyntax},
    {"SecondParameterWithoutEquals", "jxstudio://srv:80//p/dfct?recordID=5&number",
     "The parameter syntax is invalid. " + kSyntax},
    {"UnknownKeyKeepsItsCase", "jxstudio://srv:80//p/dfct?RecordIDX=5", "The RecordIDX parameter is invalid."},
    {"KeyOfANeighbour", "jxstudio://srv:80//p/home?name=x", "The name parameter is invalid."},
    {"KeyHoldingAmpersand", "jxstudio://srv:80//p/dfct?number&recordID=5",
     "The number&recordID parameter is invalid."},
    {"EmptyKey", "jxstudio://srv:80//p/dfct?=5", "The  parameter is invalid."},
    {"RecordIdZero", "jxstudio://srv:80//p/dfct?recordID=0", "The recordID value is invalid."},
    {"RecordIdAllBits", "jxstudio://srv:80//p/dfct?recordID=4294967295", "The recordID value is invalid."},
    {"RecordIdMinusOne", "jxstudio://srv:80//p/dfct?RECORDID=-1", "The RECORDID value is invalid."},
    {"RecordIdLetters", "jxstudio://srv:80//p/tstr?number=abc", "The number value is invalid."},
    {"TaskBoardGroupBy3", "jxstudio://srv:80//p/tskb?groupBy=3", "The groupBy value is invalid."},
    {"TaskBoardEntityTypeNotFolder", "jxstudio://srv:80//p/tskb?entityType=1684432500",
     "The entityType value is invalid."},
    {"TaskBoardRecursive2", "jxstudio://srv:80//p/tskb?recursive=2", "The recursive value is invalid."},
    {"FolderMode3", "jxstudio://srv:80//p/fold?mode=3", "The mode value is invalid."},
    {"FilterEmptyName", "jxstudio://srv:80//p/dflt?name=", "The name value is invalid."},
    {"EmptyAttachId", "jxstudio://srv:80//p/cevt?attachID=", "The attachID value is invalid."},
    {"FirstBadParameterWins", "jxstudio://srv:80//p/dfct?recordID=0&bogus=1", "The recordID value is invalid."},
    {"MarkupInKeyStaysText", "jxstudio://srv:80//p/dfct?%3Cb%3Ex%3C%2Fb%3E=1",
     "The <b>x</b> parameter is invalid."},
    {"FormatMarkerInKeyStaysText", "jxstudio://srv:80//p/dfct?%251%252=1", "The %1%2 parameter is invalid."},
    {"OutOfRangeRecordIdNamesItsKey", "jxstudio://srv:80//p/dfct?recordID=4294967297", "The recordID value is invalid."},
    {"HttpWithoutQuery", "http://host/cgi-bin/x.cgi", "The cgi path syntax is invalid. " + kSyntax},
    {"HttpWithoutTable", "http://host/x.cgi?project=P&recordID=5", "The item type is invalid."},
    {"HttpTableUnknown", "http://host/x.cgi?table=abcd&project=P", "The item type is invalid."},
    {"HttpWithoutProject", "http://host/x.cgi?table=dfct&recordID=5", "The project name syntax is incorrect."},
    {"HttpParameterWithoutEquals", "http://host/x.cgi?table=dfct&project=P&recordID",
     "The parameter syntax is invalid."},
    {"HttpKeyOfANeighbour", "http://host/x.cgi?table=dfct&project=P&name=x", "The name parameter is invalid."},
    {"HttpRecordIdZero", "https://host/x.cgi?table=dfct&project=P&recordID=0", "The recordID value is invalid."},
    {"HttpUnbracketedIPv6", "http://fe80::1/x.cgi?table=dfct&project=P",
     "An IPv6 address must be enclosed in brackets."},
    {"HttpIPv6BracketNotBeforePortOrPath", "http://[fe80::1]x:80/x.cgi?table=dfct&project=P",
     "An IPv6 address must be enclosed in brackets."},
    {"CgiparmWithoutProject", "cgiparm:table=dfct", "The project name syntax is incorrect."},
    {"CgiparmWithoutTable", "cgiparm:project=P", "The item type is invalid."},
};

TEST(CJXHyperlinkTest, EachBadLinkFailsWithItsMessage)
{
    for (const MessageRow& row : kMessageRows) {
        SCOPED_TRACE(row.name);
        const Parsed parsed = ParseLink(row.link);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(Str(parsed.error), row.message);

        CJXString error("stale");
        EXPECT_FALSE(CJXHyperlink::isValidHyperlink(CJXString(row.link), error));
        EXPECT_EQ(Str(error), row.message);
    }
}

// ---- valid links and what they give ----

struct ValidRow
{
    const char* name;
    const char* link;
    CJXHyperlink::eLinkType kind;
    const char* user;
    const char* password;
    const char* server;
    int port;
    const char* project;
    const char* itemType;
    Pairs parameters;
};

const ValidRow kValidRows[] = {
    {"Plain", "jxstudio://srv:8080//Proj/dfct?recordID=12", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 8080,
     "Proj", "dfct", {{"recordid", "12"}}},
    {"MixedCaseScheme", "JxStudio://srv:1//p/home", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 1, "p", "home",
     {}},
    {"UserAndPasswordWithEscapedAt", "jxstudio://bob:s%40cret@srv:1//p/dfct", CJXHyperlink::kLinkTypeJXStudio,
     "bob", "s@cret", "srv", 1, "p", "dfct", {}},
    {"NonAsciiUserWithoutPassword", "jxstudio://J\xC3\xBCrgen@srv:1//p/dfct", CJXHyperlink::kLinkTypeJXStudio,
     "J\xC3\xBCrgen", "", "srv", 1, "p", "dfct", {}},
    {"EmptyLogin", "jxstudio://@srv:1//p/dfct", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 1, "p", "dfct", {}},
    {"PasswordWithColon", "jxstudio://u:a:b@srv:1//p/dfct", CJXHyperlink::kLinkTypeJXStudio, "u", "a:b", "srv", 1,
     "p", "dfct", {}},
    {"AtInParameterValueIsData", "jxstudio://srv:80//p/user?username=bob@example.com", CJXHyperlink::kLinkTypeJXStudio,
     "", "", "srv", 80, "p", "user", {{"username", "bob@example.com"}}},
    {"AtInParameterValueBehindALogin", "jxstudio://u:pw@srv:80//p/user?username=bob@example.com",
     CJXHyperlink::kLinkTypeJXStudio, "u", "pw", "srv", 80, "p", "user", {{"username", "bob@example.com"}}},
    {"AtInPathIsData", "jxstudio://srv:80//p/fold?path=a@b/c", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 80,
     "p", "fold", {{"path", "a@b/c"}}},
    {"AtBehindASingleSlashIsData", "jxstudio://srv:80/p/user?username=bob@example.com",
     CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 80, "p", "user", {{"username", "bob@example.com"}}},
    {"PortOfLettersReadsZero", "jxstudio://srv:abc//p/dfct", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 0, "p",
     "dfct", {}},
    {"PortNotRangeChecked", "jxstudio://srv:99999//p/dfct", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 99999,
     "p", "dfct", {}},
    {"OneSlashAfterPort", "jxstudio://srv:80/p/dfct", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 80, "p",
     "dfct", {}},
    {"BracketedIPv6", "jxstudio://[fe80::1]:8080//p/dfct", CJXHyperlink::kLinkTypeJXStudio, "", "", "fe80::1", 8080,
     "p", "dfct", {}},
    {"EscapedServerName", "jxstudio://my%2Dhost:1//p/dfct", CJXHyperlink::kLinkTypeJXStudio, "", "", "my-host", 1,
     "p", "dfct", {}},
    {"ProjectWithEscapedBlank", "jxstudio://srv:1//My%20Project/dfct", CJXHyperlink::kLinkTypeJXStudio, "", "",
     "srv", 1, "My Project", "dfct", {}},
    {"NonAsciiProjectWithoutQuery", "jxstudio://srv:1//\xC3\x9C" "ber/tstc", CJXHyperlink::kLinkTypeJXStudio, "",
     "", "srv", 1, "\xC3\x9C" "ber", "tstc", {}},
    {"QuestionMarkWithNothingAfter", "jxstudio://srv:1//p/rqmt?", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 1,
     "p", "rqmt", {}},
    {"TrailingAmpersand", "jxstudio://srv:1//p/dfct?recordID=5&", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 1,
     "p", "dfct", {{"recordid", "5"}}},
    {"MixedCaseKeyStoredLower", "jxstudio://srv:1//p/rdmt?RecordID=5&VER=2", CJXHyperlink::kLinkTypeJXStudio, "",
     "", "srv", 1, "p", "rdmt", {{"recordid", "5"}, {"ver", "2"}}},
    {"ValueDecoded", "jxstudio://srv:1//p/fold?path=a%2Fb%20c", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 1,
     "p", "fold", {{"path", "a/b c"}}},
    {"RepeatedKeyKeepsBoth", "jxstudio://srv:1//p/dfct?number=1&number=2", CJXHyperlink::kLinkTypeJXStudio, "", "",
     "srv", 1, "p", "dfct", {{"number", "1"}, {"number", "2"}}},
    {"FolderMode65538", "jxstudio://srv:1//p/fold?mode=65538", CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 1,
     "p", "fold", {{"mode", "65538"}}},
    {"RecordIdJustBelowAllBits", "jxstudio://srv:1//p/dfct?recordID=4294967294", CJXHyperlink::kLinkTypeJXStudio,
     "", "", "srv", 1, "p", "dfct", {{"recordid", "4294967294"}}},
    {"TaskBoard", "jxstudio://srv:1//p/tskb?groupBy=4&entityType=1718578276&recursive=1&entityID=3&ownerID=9",
     CJXHyperlink::kLinkTypeJXStudio, "", "", "srv", 1, "p", "tskb",
     {{"groupby", "4"}, {"entitytype", "1718578276"}, {"recursive", "1"}, {"entityid", "3"}, {"ownerid", "9"}}},
    {"EmptyValuesWhereAnyTextGoes", "jxstudio://srv:1//p/rprt?run=&recordID=3", CJXHyperlink::kLinkTypeJXStudio, "",
     "", "srv", 1, "p", "rprt", {{"run", ""}, {"recordid", "3"}}},
    {"Http",
     "http://host:8080/cgi-bin/x.cgi?table=dfct&project=P%20Q&recordID=5&uname=u&pword=pw&command=open&ServerName=s",
     CJXHyperlink::kLinkTypeHTTP, "u", "pw", "host:8080/cgi-bin/x.cgi", 0, "P Q", "dfct",
     {{"recordid", "5"}}},
    {"HttpsMixedCase", "HTTPS://h/x?Table=tstc&PROJECT=Q", CJXHyperlink::kLinkTypeHTTP, "", "", "h/x", 0, "Q", "tstc",
     {}},
    {"HttpBracketedIPv6WithPort", "http://[::1]:80/x?table=dfct&project=P", CJXHyperlink::kLinkTypeHTTP, "", "",
     "[::1]:80/x", 0, "P", "dfct", {}},
    {"HttpBracketedIPv6WithoutPort", "http://[::1]/x?table=dfct&project=P", CJXHyperlink::kLinkTypeHTTP, "", "",
     "[::1]/x", 0, "P", "dfct", {}},
    {"Cgiparm", "cgiparm:table=rqmt&project=P&ver=2", CJXHyperlink::kLinkTypeCGIParm, "", "", "", 0, "P", "rqmt",
     {{"ver", "2"}}},
};

TEST(CJXHyperlinkTest, ValidLinksGiveTheirParts)
{
    for (const ValidRow& row : kValidRows) {
        SCOPED_TRACE(row.name);
        const Parsed parsed = ParseLink(row.link);
        EXPECT_TRUE(parsed.ok) << Str(parsed.error);
        EXPECT_EQ(Str(parsed.error), "");
        EXPECT_EQ(parsed.kind, row.kind);
        EXPECT_EQ(Str(parsed.user), row.user);
        EXPECT_EQ(Str(parsed.password), row.password);
        EXPECT_EQ(Str(parsed.server), row.server);
        EXPECT_EQ(parsed.port, row.port);
        EXPECT_EQ(Str(parsed.project), row.project);
        EXPECT_EQ(parsed.itemType, Code(row.itemType));
        EXPECT_EQ(parsed.parameters, row.parameters);

        CJXString error("stale");
        EXPECT_TRUE(CJXHyperlink::isValidHyperlink(CJXString(row.link), error));
        EXPECT_EQ(Str(error), "");
    }
}

// ---- the key and value tables ----

struct KeySet
{
    std::vector<const char*> itemTypes;
    std::vector<const char*> keys;
};

const KeySet kKeySets[] = {
    {{"dfct", "tstc", "tstr"}, {"number", "recordID", "filterID", "historyID", "attachID", "sccID"}},
    {{"rqmt", "rdmt"}, {"number", "recordID", "filterID", "historyID", "attachID", "sccID", "ver"}},
    {{"spec"}, {"number", "recordID", "filterID", "historyID", "attachID", "sccID", "ver", "mode"}},
    {{"fold"}, {"recordID", "path", "ownerID", "historyID", "mode"}},
    {{"rprt"}, {"recordID", "name", "run"}},
    {{"dflt"}, {"recordID", "name", "passed"}},
    {{"scfg", "ugrp"}, {"recordID", "name"}},
    {{"user", "cust"}, {"recordID", "username"}},
    {{"task"}, {"recordID", "summary"}},
    {{"home"}, {"recordID"}},
    {{"tskb"}, {"entityID", "entityType", "ownerID", "groupBy", "recursive"}},
    {{"cevt", "devt", "rqvt", "rdvt", "revt"}, {"recordID", "ownerID", "attachID", "sccID"}},
    {{"dtml", "rdml", "rqml", "trml", "tsml"}, {"recordID", "ownerID"}},
};

const char* const kAllKeys[] = {"number", "recordID", "filterID", "historyID", "attachID", "sccID",
                                "ver",    "mode",     "path",     "ownerID",   "name",     "run",
                                "passed", "username", "summary",  "entityID",  "entityType", "groupBy",
                                "recursive"};

std::string GoodValue(const std::string& itemType, const std::string& key)
{
    if (key == "entityType")
        return "1718578276";
    if (key == "groupBy")
        return "8";
    if (key == "recursive")
        return "0";
    if (key == "mode")
        return itemType == "fold" ? "1" : "";
    if (key == "run" || key == "passed")
        return "";
    if (key == "attachID" || key == "name" || key == "username" || key == "summary" || key == "path")
        return "x";
    return "7";
}

TEST(CJXHyperlinkTest, EachKeyIsAcceptedForItsTypesAndRefusedForTheOthers)
{
    int itemTypesSeen = 0;
    for (const KeySet& set : kKeySets) {
        for (const char* itemType : set.itemTypes) {
            ++itemTypesSeen;
            for (const char* key : kAllKeys) {
                SCOPED_TRACE(std::string(itemType) + " " + key);
                bool accepted = false;
                for (const char* own : set.keys)
                    accepted = accepted || std::string(own) == key;
                const std::string link = std::string("jxstudio://srv:1//p/") + itemType + "?" + key + "=" +
                                         GoodValue(itemType, key);
                const Parsed parsed = ParseLink(link);
                EXPECT_EQ(parsed.ok, accepted);
                if (!accepted) {
                    EXPECT_EQ(Str(parsed.error), std::string("The ") + key + " parameter is invalid.");
                }
                EXPECT_EQ(CJXHyperlink::isValidParameterKey(Code(itemType), CJXString(key)), accepted);
            }
        }
    }
    EXPECT_EQ(itemTypesSeen, 26);
}

TEST(CJXHyperlinkTest, ValueTable)
{
    struct Row
    {
        const char* name;
        const char* itemType;
        const char* key;
        const char* value;
        bool valid;
    };
    const Row rows[] = {
        {"RecordIdSeven", "dfct", "recordID", "7", true},
        {"RecordIdZero", "dfct", "recordID", "0", false},
        {"RecordIdAllBits", "dfct", "recordID", "4294967295", false},
        {"RecordIdMinusOneWraps", "dfct", "recordID", "-1", false},
        {"RecordIdMinusTwoWraps", "dfct", "recordID", "-2", true},
        {"RecordIdLeadingBlanksAndPlus", "dfct", "recordID", "  +5", true},
        {"RecordIdStopsAtLetter", "dfct", "recordID", "5abc", true},
        {"RecordIdNoDigits", "dfct", "recordID", "abc", false},
        {"RecordIdEmpty", "dfct", "recordID", "", false},
        {"KeyInOtherCase", "dfct", "RECORDID", "7", true},
        {"AttachIdAnyText", "dfct", "attachID", "a b", true},
        {"AttachIdEmpty", "dfct", "attachID", "", false},
        {"SpecModeEmpty", "spec", "mode", "", true},
        {"SpecModeAnyText", "spec", "mode", "whatever", true},
        {"FolderMode0", "fold", "mode", "0", true},
        {"FolderMode2", "fold", "mode", "2", true},
        {"FolderMode3", "fold", "mode", "3", false},
        {"FolderMode65538", "fold", "mode", "65538", true},
        {"FolderMode65539", "fold", "mode", "65539", false},
        {"FolderModeLettersReadZero", "fold", "mode", "x", true},
        {"ReportRunEmpty", "rprt", "run", "", true},
        {"FilterPassedEmpty", "dflt", "passed", "", true},
        {"FilterNameEmpty", "dflt", "name", "", false},
        {"EntityTypeFolder", "tskb", "entityType", "1718578276", true},
        {"EntityTypeOther", "tskb", "entityType", "1718578277", false},
        {"GroupBy1", "tskb", "groupBy", "1", true},
        {"GroupBy2", "tskb", "groupBy", "2", true},
        {"GroupBy3", "tskb", "groupBy", "3", false},
        {"GroupBy4", "tskb", "groupBy", "4", true},
        {"GroupBy5", "tskb", "groupBy", "5", false},
        {"GroupBy8", "tskb", "groupBy", "8", true},
        {"GroupBy16", "tskb", "groupBy", "16", false},
        {"GroupBy0", "tskb", "groupBy", "0", false},
        {"Recursive0", "tskb", "recursive", "0", true},
        {"Recursive1", "tskb", "recursive", "1", true},
        {"Recursive2", "tskb", "recursive", "2", false},
        {"KeyOfAnotherType", "home", "name", "x", false},
        {"UnknownItemType", "abcd", "recordID", "7", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CJXHyperlink::isValidParameterValue(Code(row.itemType), CJXString(row.key), CJXString(row.value)),
                  row.valid);
    }
}

// ---- numbers at the 32-bit bounds ----

struct BoundsRow
{
    const char* name;
    const char* itemType;
    const char* key;
    const char* value;
    bool valid;
};

// 4294967295 = 2^32 - 1 and -2147483648 = -2^31: the last numbers that fit 32 bits; 4294967296 and
// 4294967297 would wrap to 0 and 1, 6013545572 = 1718578276 + 2^32, 4294967300 = 4 + 2^32,
// 4294967298 = 2 + 2^32 (computed with python3).
const BoundsRow kBoundsRows[] = {
    {"RecordIdLastValid", "dfct", "recordID", "4294967294", true},
    {"RecordIdAllBitsMeansNone", "dfct", "recordID", "4294967295", false},
    {"RecordIdTwoToThe32", "dfct", "recordID", "4294967296", false},
    {"RecordIdTwoToThe32PlusOne", "dfct", "recordID", "4294967297", false},
    {"RecordIdFarBeyond", "dfct", "recordID", "99999999999999999999999", false},
    {"RecordIdNegativeFits", "dfct", "recordID", "-2147483648", true},
    {"RecordIdNegativeBeyond", "dfct", "recordID", "-4294967295", false},
    {"NumberTwoToThe32PlusOne", "tstr", "number", "4294967297", false},
    {"FilterIdTwoToThe32PlusOne", "tstc", "filterID", "4294967297", false},
    {"HistoryIdTwoToThe32PlusOne", "dfct", "historyID", "4294967297", false},
    {"SccIdTwoToThe32PlusOne", "cevt", "sccID", "4294967297", false},
    {"VersionTwoToThe32PlusOne", "rqmt", "ver", "4294967297", false},
    {"OwnerIdTwoToThe32PlusOne", "fold", "ownerID", "4294967297", false},
    {"EntityIdTwoToThe32PlusOne", "tskb", "entityID", "4294967297", false},
    {"EntityIdLastValid", "tskb", "entityID", "4294967294", true},
    {"FolderModeLowBitsTwo", "fold", "mode", "65538", true},
    {"FolderModeTwoBeyond32Bits", "fold", "mode", "4294967298", false},
    {"FolderModeLargestThatFits", "fold", "mode", "4294901762", true},
    {"EntityTypeFolderBeyond32Bits", "tskb", "entityType", "6013545572", false},
    {"GroupByFourBeyond32Bits", "tskb", "groupBy", "4294967300", false},
    {"RecursiveOneBeyond32Bits", "tskb", "recursive", "4294967297", false},
    {"SpecModeAnyTextStillValid", "spec", "mode", "4294967297", true},
    {"ReportRunAnyTextStillValid", "rprt", "run", "4294967297", true},
};

class ParameterBounds : public ::testing::TestWithParam<BoundsRow>
{
};

TEST_P(ParameterBounds, ValidOrRefusedWithTheValueMessage)
{
    const BoundsRow& row = GetParam();
    EXPECT_EQ(CJXHyperlink::isValidParameterValue(Code(row.itemType), CJXString(row.key), CJXString(row.value)),
              row.valid);
    const Parsed parsed =
        ParseLink(std::string("jxstudio://srv:80//p/") + row.itemType + "?" + row.key + "=" + row.value);
    EXPECT_EQ(parsed.ok, row.valid);
    EXPECT_EQ(Str(parsed.error), row.valid ? std::string() : std::string("The ") + row.key + " value is invalid.");
}

INSTANTIATE_TEST_SUITE_P(Table, ParameterBounds, ::testing::ValuesIn(kBoundsRows),
                         [](const ::testing::TestParamInfo<BoundsRow>& info) { return std::string(info.param.name); });

TEST(CJXHyperlinkTest, ParameterNumbersReadAsTheGrammarSays)
{
    struct Row { const char* name; const char* text; bool fits; unsigned int number; };
    const Row rows[] = {
        {"empty", "", true, 0},
        {"letters", "abc", true, 0},
        {"blanks and plus", "  +5", true, 5},
        {"stops at a letter", "5abc", true, 5},
        {"minus one wraps", "-1", true, 4294967295u},
        {"last unsigned", "4294967295", true, 4294967295u},
        {"last signed", "-2147483648", true, 2147483648u},
        {"two to the 32", "4294967296", false, 0},
        {"two to the 32 plus one", "4294967297", false, 0},
        {"below the last signed", "-2147483649", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        unsigned int number = 7;
        EXPECT_EQ(CJXHyperlink::ReadParameterNumber(CJXString(row.text), number), row.fits);
        EXPECT_EQ(number, row.number);
    }
}

// ---- real-world values travel through a link and come back as they were ----

struct ValueTripRow
{
    const char* name;
    const char* itemType;
    const char* key;
    const char* value;
};

const ValueTripRow kValueTripRows[] = {
    {"EmailAddress", "user", "username", "bob@example.com"},
    {"AmpersandAndEquals", "dflt", "name", "a&b=c"},
    {"Blank", "task", "summary", "q r"},
    {"PercentSign", "rprt", "name", "50% done"},
    {"PlusSign", "ugrp", "name", "C++ team"},
    {"QuestionAndHash", "task", "summary", "why? #1"},
    {"SlashesAndColon", "fold", "path", "/a/b:c"},
    {"NonAscii", "cust", "username", "J\xC3\xBCrgen M\xC3\xBCller"},
    {"AttachmentWithAt", "dfct", "attachID", "a@b"},
};

class ValueRoundTrip : public ::testing::TestWithParam<ValueTripRow>
{
};

TEST_P(ValueRoundTrip, ParsesBackToTheSameValue)
{
    const ValueTripRow& row = GetParam();
    const CJXString encoded = CJXURLEncode::EncodeURLStringPart(CJXString(row.value));
    const std::string link = std::string("jxstudio://u%40x:p%40w@srv:80//p/") + row.itemType + "?" + row.key + "=" +
                             Str(encoded) + "&recordID=3";
    const Parsed parsed = ParseLink(link);
    ASSERT_TRUE(parsed.ok) << Str(parsed.error);
    EXPECT_EQ(Str(parsed.user), "u@x");
    EXPECT_EQ(Str(parsed.password), "p@w");
    EXPECT_EQ(Str(parsed.server), "srv");
    std::string lowerKey = row.key;
    for (char& c : lowerKey)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Pairs expected{{lowerKey, row.value}, {"recordid", "3"}};
    EXPECT_EQ(parsed.parameters, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ValueRoundTrip, ::testing::ValuesIn(kValueTripRows),
                         [](const ::testing::TestParamInfo<ValueTripRow>& info) { return std::string(info.param.name); });

TEST(CJXHyperlinkTest, ItemTypeSets)
{
    const char* const hyperlink[] = {"dfct", "tstc", "tstr", "rqmt", "rdmt", "spec", "fold", "rprt", "dflt",
                                     "home", "user", "ugrp", "cust", "task", "tskb", "scfg", "cevt", "devt",
                                     "rqvt", "rdvt", "revt", "dtml", "rdml", "rqml", "trml", "tsml"};
    const std::string http = " dfct tstc tstr rqmt rdmt spec fold rprt home user cust dflt ";
    const std::string filters = " dfct tstc tstr rqmt rdmt spec ";
    for (const char* itemType : hyperlink) {
        SCOPED_TRACE(itemType);
        const std::string word = std::string(" ") + itemType + " ";
        EXPECT_TRUE(CJXHyperlink::isTableIDValidForHyperlink(Code(itemType)));
        EXPECT_EQ(CJXHyperlink::isTableIDValidForHTTP(Code(itemType)), http.find(word) != std::string::npos);
        EXPECT_EQ(CJXHyperlink::isTableIDValidForFilters(Code(itemType)), filters.find(word) != std::string::npos);
    }
    for (const char* other : {"DFCT", "abcd", "tsk ", "\0\0\0\0"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(CJXHyperlink::isTableIDValidForHyperlink(Code(other)));
        EXPECT_FALSE(CJXHyperlink::isTableIDValidForHTTP(Code(other)));
        EXPECT_FALSE(CJXHyperlink::isTableIDValidForFilters(Code(other)));
    }
}

TEST(CJXHyperlinkTest, ParseClearsItsOutputsButAppendsToTheParameters)
{
    CJXHyperlink::eLinkType kind = CJXHyperlink::kLinkTypeHTTP;
    CJXString user("old"), password("old"), server("old"), project("old"), error("old");
    int port = 5;
    unsigned int itemType = 5;
    AssocArray parameters(false);
    parameters.NewPair(CJXString("kept"), CJXString("1"));

    EXPECT_FALSE(CJXHyperlink::Parse(CJXString("nope"), kind, user, password, server, port, project, itemType,
                                     parameters, error, false));
    EXPECT_EQ(kind, CJXHyperlink::kLinkTypeNone);
    EXPECT_EQ(Str(user), "");
    EXPECT_EQ(Str(password), "");
    EXPECT_EQ(Str(server), "");
    EXPECT_EQ(Str(project), "");
    EXPECT_EQ(port, 0);
    EXPECT_EQ(itemType, 0u);

    EXPECT_TRUE(CJXHyperlink::Parse(CJXString("jxstudio://s:1//p/dfct?number=3"), kind, user, password, server, port,
                                    project, itemType, parameters, error, false));
    EXPECT_EQ(PairsOf(parameters), (Pairs{{"kept", "1"}, {"number", "3"}}));
}

TEST(CJXHyperlinkTest, LenientModeKeepsRejectedParametersAndTheLastMessage)
{
    const Parsed parsed = ParseLink("jxstudio://s:1//p/dfct?Bogus=1&recordID=5&recordID=0&number=2", true);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(Str(parsed.error), "The recordID value is invalid.");
    EXPECT_EQ(parsed.parameters,
              (Pairs{{"bogus", "1"}, {"recordid", "5"}, {"recordid", "0"}, {"number", "2"}}));

    const Parsed missingEquals = ParseLink("jxstudio://s:1//p/dfct?recordID=5&number", true);
    EXPECT_FALSE(missingEquals.ok);
    EXPECT_EQ(Str(missingEquals.error), "The parameter syntax is invalid. " + kSyntax);

    const Parsed allGood = ParseLink("jxstudio://s:1//p/dfct?recordID=5", true);
    EXPECT_TRUE(allGood.ok);
}

TEST(CJXHyperlinkTest, StepsMoveThePosition)
{
    const CJXString link("jxstudio://u:p@srv:80//proj/dfct?number=1");
    unsigned int pos = 0;
    CJXHyperlink::eLinkType kind = CJXHyperlink::kLinkTypeNone;
    CJXString user, password, server, project, error;
    int port = 0;
    unsigned int itemType = 0;
    ASSERT_TRUE(CJXHyperlink::Parse_LinkType(link, pos, kind, error));
    EXPECT_EQ(pos, 11u);
    ASSERT_TRUE(CJXHyperlink::Parse_LoginInfo(link, pos, user, password, error));
    EXPECT_EQ(pos, 15u);
    ASSERT_TRUE(CJXHyperlink::Parse_ServerInfo(link, kind, pos, server, port, error));
    EXPECT_EQ(pos, 23u);
    ASSERT_TRUE(CJXHyperlink::Parse_ProjectName(link, pos, project, error));
    EXPECT_EQ(pos, 28u);
    ASSERT_TRUE(CJXHyperlink::Parse_TableID(link, pos, itemType, error));
    EXPECT_EQ(pos, 33u);
    AssocArray parameters(true);
    ASSERT_TRUE(CJXHyperlink::Parse_Parameters(link, itemType, pos, parameters, error, false));
    EXPECT_EQ(pos, link.GetLength());
}

TEST(CJXHyperlinkTest, HostileLinksFailCleanly)
{
    struct Row
    {
        const char* name;
        std::string link;
    };
    const Row rows[] = {
        {"OnlyScheme", "jxstudio://"},
        {"OnlyAt", "jxstudio://@"},
        {"AtAtEnd", "jxstudio://srv:1//p/dfct@"},
        {"LoneBracket", "jxstudio://[::1//p/dfct"},
        {"LonePercent", "jxstudio://srv:1//%/dfc%"},
        {"HttpOnlyScheme", "http://"},
        {"HttpOnlyQuestion", "http://?"},
        {"HttpTableAtEnd", "http://h?table="},
        {"CgiparmOnly", "cgiparm:"},
        {"LongRun", "jxstudio://" + std::string(100000, ':') + "//p/dfct"},
        {"ManyParameters", "jxstudio://s:1//p/dfct?" + std::string(50000, '&') + "="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Parsed parsed = ParseLink(row.link);
        EXPECT_FALSE(parsed.ok);
        EXPECT_NE(Str(parsed.error), "");
    }

    // A NUL inside the link is a byte like any other; the parse must simply not run past the end.
    const std::string withNul("jxstudio://srv:1//p\0q/dfct?number=\0", 36);
    ParseLink(withNul);
}

// Marks every text it is asked for, and keeps what it was asked.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        asked.push_back(std::string(context) + "|" + (disambiguation ? disambiguation : ""));
        return QStringLiteral("[t]") + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
    mutable std::vector<std::string> asked;
};

TEST(CJXHyperlinkTest, MessagesPassThroughTheTranslationCallButKeysAndSyntaxDoNot)
{
    JXTest::EnsureGuiApplication();
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    struct Row
    {
        const char* name;
        const char* link;
        std::string message;
    };
    const Row rows[] = {
        {"Plain", "nope", "[t]The protocol is invalid. The http, jxstudio, or bscm protocol is required."},
        {"WithSyntax", "jxstudio://srv:1//proj", "[t]The project name syntax is incorrect. " + kSyntax},
        {"NamingKey", "jxstudio://srv:1//p/dfct?Bad=1", "[t]The Bad parameter is invalid."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        translator.asked.clear();
        EXPECT_EQ(Str(ParseLink(row.link).error), row.message);
        ASSERT_FALSE(translator.asked.empty());
        for (const std::string& asked : translator.asked)
            EXPECT_EQ(asked, "QObject|CJXHyperlink::Parse");
    }
    QCoreApplication::removeTranslator(&translator);
}
}
