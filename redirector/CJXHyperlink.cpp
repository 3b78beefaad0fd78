#include "CJXHyperlink.h"

#include "AssocArray.h"
#include "CJXURLEncode.h"
#include "JXEnumMaps.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr unsigned int ItemCode(const char (&letters)[5])
{
    return (static_cast<unsigned int>(static_cast<unsigned char>(letters[0])) << 24) |
           (static_cast<unsigned int>(static_cast<unsigned char>(letters[1])) << 16) |
           (static_cast<unsigned int>(static_cast<unsigned char>(letters[2])) << 8) |
           static_cast<unsigned int>(static_cast<unsigned char>(letters[3]));
}

constexpr unsigned int kDfct = ItemCode("dfct");
constexpr unsigned int kTstc = ItemCode("tstc");
constexpr unsigned int kTstr = ItemCode("tstr");
constexpr unsigned int kRqmt = ItemCode("rqmt");
constexpr unsigned int kRdmt = ItemCode("rdmt");
constexpr unsigned int kSpec = ItemCode("spec");
constexpr unsigned int kFold = ItemCode("fold");
constexpr unsigned int kRprt = ItemCode("rprt");
constexpr unsigned int kDflt = ItemCode("dflt");
constexpr unsigned int kHome = ItemCode("home");
constexpr unsigned int kUser = ItemCode("user");
constexpr unsigned int kUgrp = ItemCode("ugrp");
constexpr unsigned int kCust = ItemCode("cust");
constexpr unsigned int kTask = ItemCode("task");
constexpr unsigned int kTskb = ItemCode("tskb");
constexpr unsigned int kScfg = ItemCode("scfg");
constexpr unsigned int kCevt = ItemCode("cevt");
constexpr unsigned int kDevt = ItemCode("devt");
constexpr unsigned int kRqvt = ItemCode("rqvt");
constexpr unsigned int kRdvt = ItemCode("rdvt");
constexpr unsigned int kRevt = ItemCode("revt");
constexpr unsigned int kDtml = ItemCode("dtml");
constexpr unsigned int kRdml = ItemCode("rdml");
constexpr unsigned int kRqml = ItemCode("rqml");
constexpr unsigned int kTrml = ItemCode("trml");
constexpr unsigned int kTsml = ItemCode("tsml");

constexpr unsigned int kHyperlinkItemTypes[] = {kDfct, kTstc, kTstr, kRqmt, kRdmt, kSpec, kFold, kRprt, kDflt,
                                                kHome, kUser, kUgrp, kCust, kTask, kTskb, kScfg, kCevt, kDevt,
                                                kRqvt, kRdvt, kRevt, kDtml, kRdml, kRqml, kTrml, kTsml};
constexpr unsigned int kHTTPItemTypes[] = {kDfct, kTstc, kTstr, kRqmt, kRdmt, kSpec,
                                           kFold, kRprt, kHome, kUser, kCust, kDflt};
constexpr unsigned int kFilterItemTypes[] = {kDfct, kTstc, kTstr, kRqmt, kRdmt, kSpec};

// A folder's item type code, the only task-board entity type.
constexpr unsigned int kTaskBoardEntityType = kFold;
constexpr unsigned int kNoRecordId = 0xFFFFFFFFu;

template <size_t N>
bool Contains(const unsigned int (&set)[N], unsigned int code)
{
    for (unsigned int member : set) {
        if (member == code)
            return true;
    }
    return false;
}

// ---- messages ----

const char kTranslationContext[] = "QObject";
const char kDisambiguation[] = "CJXHyperlink::Parse";
const char kSyntaxText[] =
    "The following syntax is required: "
    "jxstudio://[username:password@]server:port//project/item[?parameter&parameter...]";

// Source texts of the messages; Translated() passes them through the translation call.
const char kMsgProtocol[] =
    QT_TRANSLATE_NOOP("QObject", "The protocol is invalid. The http, jxstudio, or bscm protocol is required.");
const char kMsgServerSyntax[] = QT_TRANSLATE_NOOP("QObject", "The server name syntax is incorrect. ");
const char kMsgNoPort[] = QT_TRANSLATE_NOOP("QObject", "The address must contain a port number.");
const char kMsgIPv6[] = QT_TRANSLATE_NOOP("QObject", "An IPv6 address must be enclosed in brackets.");
const char kMsgNoServer[] = QT_TRANSLATE_NOOP("QObject", "The address must contain a server name in the address.");
const char kMsgProjectSyntax[] = QT_TRANSLATE_NOOP("QObject", "The project name syntax is incorrect. ");
const char kMsgProjectSyntaxHTTP[] = QT_TRANSLATE_NOOP("QObject", "The project name syntax is incorrect.");
const char kMsgNoProject[] = QT_TRANSLATE_NOOP("QObject", "The address must contain a project name.");
const char kMsgItemType[] = QT_TRANSLATE_NOOP("QObject", "The item type is invalid.");
const char kMsgParameterSyntax[] = QT_TRANSLATE_NOOP("QObject", "The parameter syntax is invalid. ");
const char kMsgParameterSyntaxHTTP[] = QT_TRANSLATE_NOOP("QObject", "The parameter syntax is invalid.");
const char kMsgParameterKey[] = QT_TRANSLATE_NOOP("QObject", "The %1 parameter is invalid.");
const char kMsgParameterValue[] = QT_TRANSLATE_NOOP("QObject", "The %1 value is invalid.");
const char kMsgCGISyntax[] = QT_TRANSLATE_NOOP("QObject", "The cgi path syntax is invalid. ");

QString Translated(const char* text)
{
    return QCoreApplication::translate(kTranslationContext, text, kDisambiguation);
}

void SetError(CJXString& error, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    error.SetFromUTF8WithLength(reinterpret_cast<const unsigned char*>(utf8.constData()),
                                static_cast<unsigned int>(utf8.size()));
}

void SetError(CJXString& error, const char* message)
{
    SetError(error, Translated(message));
}

void SetErrorWithSyntax(CJXString& error, const char* message)
{
    SetError(error, Translated(message) + QString::fromLatin1(kSyntaxText));
}

void SetErrorNamingKey(CJXString& error, const char* message, const CJXString& key)
{
    // The key is the link's own text; it is put in after translation so it is never taken as a format.
    const QString text = Translated(message);
    const int marker = text.indexOf(QLatin1String("%1"));
    const QString keyText =
        QString::fromUtf8(reinterpret_cast<const char*>(key.GetBufferPtr()), static_cast<int>(key.GetLength()));
    SetError(error, marker < 0 ? text : QString(text).replace(marker, 2, keyText));
}

// ---- the link as bytes ----

class LinkBytes
{
public:
    explicit LinkBytes(const CJXString& link)
        : m_bytes(reinterpret_cast<const char*>(link.GetBufferPtr())), m_length(link.GetLength())
    {
        if (!m_bytes)
            m_length = 0;
    }

    unsigned int Length() const { return m_length; }
    char At(unsigned int index) const { return index < m_length ? m_bytes[index] : '\0'; }

    // First position at or after from where needle starts, or -1.
    long Find(const char* needle, unsigned int from, bool ignoreAsciiCase = false) const
    {
        const size_t needleLength = std::strlen(needle);
        if (needleLength == 0 || from > m_length || m_length - from < needleLength)
            return -1;
        for (size_t at = from; at + needleLength <= m_length; ++at) {
            if (Matches(at, needle, needleLength, ignoreAsciiCase))
                return static_cast<long>(at);
        }
        return -1;
    }

    long Find(char c, unsigned int from) const
    {
        for (unsigned int at = from; at < m_length; ++at) {
            if (m_bytes[at] == c)
                return at;
        }
        return -1;
    }

    bool StartsWithIgnoringCase(const char* prefix) const
    {
        const size_t prefixLength = std::strlen(prefix);
        return prefixLength <= m_length && Matches(0, prefix, prefixLength, true);
    }

    // The bytes [begin, end) as they are.
    CJXString Piece(unsigned int begin, unsigned int end) const
    {
        CJXString piece;
        if (begin < end && end <= m_length)
            piece.AppendRawBytes(m_bytes + begin, static_cast<int>(end - begin));
        return piece;
    }

private:
    static char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

    bool Matches(size_t at, const char* needle, size_t needleLength, bool ignoreAsciiCase) const
    {
        for (size_t i = 0; i < needleLength; ++i) {
            const char have = m_bytes[at + i];
            const char want = needle[i];
            if (ignoreAsciiCase ? AsciiLower(have) != AsciiLower(want) : have != want)
                return false;
        }
        return true;
    }

    const char* m_bytes;
    unsigned int m_length;
};

// Where the server part of a link that starts at pos ends: at its "//", or at its first "/" when it has
// none; -1 when it has neither. The separator's length goes to separatorLength when asked for.
long ServerPartEnd(const LinkBytes& bytes, unsigned int pos, unsigned int* separatorLength = nullptr)
{
    long end = bytes.Find("//", pos);
    unsigned int length = 2;
    if (end < 0) {
        end = bytes.Find('/', pos);
        length = 1;
    }
    if (separatorLength)
        *separatorLength = length;
    return end;
}

CJXString Decoded(const CJXString& piece)
{
    CJXString out;
    CJXURLEncode::DecodeURLStringPart(piece, out);
    return out;
}

// Fixed words of the grammar are ASCII; they match in either ASCII letter case only, so that a
// non-ASCII letter whose case mapping is ASCII never shifts a byte position.
bool EqualsIgnoringCase(const CJXString& text, const char* word)
{
    const size_t wordLength = std::strlen(word);
    if (text.GetLength() != wordLength)
        return false;
    return LinkBytes(text).StartsWithIgnoringCase(word);
}

template <size_t N>
bool IsOneOf(const CJXString& key, const char* const (&words)[N])
{
    for (const char* word : words) {
        if (EqualsIgnoringCase(key, word))
            return true;
    }
    return false;
}

// The port: a signed decimal number, no range check, no digits read as 0.
int ReadPort(const CJXString& text)
{
    const auto* bytes = reinterpret_cast<const char*>(text.GetBufferPtr());
    if (!bytes || text.GetLength() == 0)
        return 0;
    return static_cast<int>(std::strtol(bytes, nullptr, 10));
}

unsigned int CodeOf(const CJXString& itemText, bool& fourBytes)
{
    fourBytes = itemText.GetLength() == 4;
    if (!fourBytes)
        return 0;
    const unsigned char* b = itemText.GetBufferPtr();
    return (static_cast<unsigned int>(b[0]) << 24) | (static_cast<unsigned int>(b[1]) << 16) |
           (static_cast<unsigned int>(b[2]) << 8) | static_cast<unsigned int>(b[3]);
}

void LowerCase(CJXString& key)
{
    key.MakeLower();
}

const char* const kIssueKeys[] = {"number", "recordID", "filterID", "historyID", "attachID", "sccID"};
const char* const kRequirementKeys[] = {"number", "recordID", "filterID", "historyID", "attachID", "sccID", "ver"};
const char* const kSpecKeys[] = {"number",   "recordID", "filterID", "historyID",
                                 "attachID", "sccID",    "ver",      "mode"};
const char* const kFolderKeys[] = {"recordID", "path", "ownerID", "historyID", "mode"};
const char* const kReportKeys[] = {"recordID", "name", "run"};
const char* const kFilterKeys[] = {"recordID", "name", "passed"};
const char* const kNamedKeys[] = {"recordID", "name"};
const char* const kUserKeys[] = {"recordID", "username"};
const char* const kTaskKeys[] = {"recordID", "summary"};
const char* const kHomeKeys[] = {"recordID"};
const char* const kTaskBoardKeys[] = {"entityID", "entityType", "ownerID", "groupBy", "recursive"};
const char* const kEventKeys[] = {"recordID", "ownerID", "attachID", "sccID"};
const char* const kMailKeys[] = {"recordID", "ownerID"};

const char* const kRecordIdKeys[] = {"number", "recordID", "filterID", "historyID",
                                     "sccID",  "ver",      "ownerID",  "entityID"};
const char* const kNonEmptyKeys[] = {"attachID", "name", "username", "summary", "path"};

bool IsTaskBoardGrouping(unsigned int value)
{
    return TaskBoardGroupBy::GetGroupByOptionFromUint32(value) != 0;
}
}

bool CJXHyperlink::ReadParameterNumber(const CJXString& value, unsigned int& number)
{
    number = 0;
    const long long read = value.AtoI64();
    // A negative number wraps as a signed 32-bit one would; beyond 32 bits either way (an overflow reads
    // as the largest or smallest 64-bit number) it is refused, not wrapped into another record.
    if (read > static_cast<long long>(UINT32_MAX) || read < static_cast<long long>(INT32_MIN))
        return false;
    number = static_cast<unsigned int>(read);
    return true;
}

// ---- item-type sets ----

bool CJXHyperlink::isTableIDValidForHyperlink(unsigned int itemType)
{
    return Contains(kHyperlinkItemTypes, itemType);
}

bool CJXHyperlink::isTableIDValidForHTTP(unsigned int itemType)
{
    return Contains(kHTTPItemTypes, itemType);
}

bool CJXHyperlink::isTableIDValidForFilters(unsigned int itemType)
{
    return Contains(kFilterItemTypes, itemType);
}

// ---- parameter tables ----

bool CJXHyperlink::isValidParameterKey(unsigned int itemType, const CJXString& key)
{
    switch (itemType) {
    case kDfct:
    case kTstc:
    case kTstr:
        return IsOneOf(key, kIssueKeys);
    case kRqmt:
    case kRdmt:
        return IsOneOf(key, kRequirementKeys);
    case kSpec:
        return IsOneOf(key, kSpecKeys);
    case kFold:
        return IsOneOf(key, kFolderKeys);
    case kRprt:
        return IsOneOf(key, kReportKeys);
    case kDflt:
        return IsOneOf(key, kFilterKeys);
    case kScfg:
    case kUgrp:
        return IsOneOf(key, kNamedKeys);
    case kUser:
    case kCust:
        return IsOneOf(key, kUserKeys);
    case kTask:
        return IsOneOf(key, kTaskKeys);
    case kHome:
        return IsOneOf(key, kHomeKeys);
    case kTskb:
        return IsOneOf(key, kTaskBoardKeys);
    case kCevt:
    case kDevt:
    case kRqvt:
    case kRdvt:
    case kRevt:
        return IsOneOf(key, kEventKeys);
    case kDtml:
    case kRdml:
    case kRqml:
    case kTrml:
    case kTsml:
        return IsOneOf(key, kMailKeys);
    default:
        return false;
    }
}

bool CJXHyperlink::isValidParameterValue(unsigned int itemType, const CJXString& key, const CJXString& value)
{
    if (!isValidParameterKey(itemType, key))
        return false;
    if (EqualsIgnoringCase(key, "mode")) {
        if (itemType == kFold) {
            unsigned int mode = 0;
            return ReadParameterNumber(value, mode) && (mode & 0xFFFFu) <= 2;
        }
        return true;
    }
    if (EqualsIgnoringCase(key, "passed") || EqualsIgnoringCase(key, "run"))
        return true;
    unsigned int number = 0;
    const bool fits = ReadParameterNumber(value, number);
    if (EqualsIgnoringCase(key, "entityType"))
        return fits && number == kTaskBoardEntityType;
    if (EqualsIgnoringCase(key, "groupBy"))
        return fits && IsTaskBoardGrouping(number);
    if (EqualsIgnoringCase(key, "recursive"))
        return fits && (number == 0 || number == 1);
    if (IsOneOf(key, kRecordIdKeys))
        return fits && number != 0 && number != kNoRecordId;
    if (IsOneOf(key, kNonEmptyKeys))
        return value.GetLength() != 0;
    return false;
}

// ---- the steps ----

bool CJXHyperlink::Parse_LinkType(const CJXString& link, unsigned int& pos, eLinkType& kind, CJXString& error)
{
    struct Scheme
    {
        const char* prefix;
        eLinkType kind;
    };
    static const Scheme kSchemes[] = {{"jxstudio://", kLinkTypeJXStudio},
                                      {"http://", kLinkTypeHTTP},
                                      {"https://", kLinkTypeHTTP},
                                      {"cgiparm:", kLinkTypeCGIParm}};
    const LinkBytes bytes(link);
    for (const Scheme& scheme : kSchemes) {
        if (bytes.StartsWithIgnoringCase(scheme.prefix)) {
            kind = scheme.kind;
            pos = static_cast<unsigned int>(std::strlen(scheme.prefix));
            return true;
        }
    }
    SetError(error, kMsgProtocol);
    return false;
}

bool CJXHyperlink::Parse_LoginInfo(const CJXString& link, unsigned int& pos, CJXString& user, CJXString& password,
                                   CJXString& /*error*/)
{
    const LinkBytes bytes(link);
    // Only a "@" before the end of the server part ends a login: one in the path or query is data.
    const long serverEnd = ServerPartEnd(bytes, pos);
    const long at = bytes.Find('@', pos);
    if (at < 0 || (serverEnd >= 0 && at > serverEnd))
        return true;
    const unsigned int end = static_cast<unsigned int>(at);
    const long colon = bytes.Find(':', pos);
    if (colon >= 0 && colon < at) {
        user = Decoded(bytes.Piece(pos, static_cast<unsigned int>(colon)));
        password = Decoded(bytes.Piece(static_cast<unsigned int>(colon) + 1, end));
    } else {
        user = Decoded(bytes.Piece(pos, end));
        password.Empty();
    }
    pos = end + 1;
    return true;
}

bool CJXHyperlink::Parse_ServerInfo(const CJXString& link, eLinkType kind, unsigned int& pos, CJXString& server,
                                    int& port, CJXString& error)
{
    const LinkBytes bytes(link);
    unsigned int separatorLength = 0;
    const long end = ServerPartEnd(bytes, pos, &separatorLength);
    if (end < 0) {
        SetErrorWithSyntax(error, kMsgServerSyntax);
        return false;
    }
    const unsigned int partEnd = static_cast<unsigned int>(end);

    // The last ":" of the part, never its first byte.
    long colon = -1;
    for (unsigned int at = partEnd; at > pos + 1; --at) {
        if (bytes.At(at - 1) == ':') {
            colon = at - 1;
            break;
        }
    }
    unsigned int nameEnd = partEnd;
    if (colon < 0) {
        if (kind == kLinkTypeJXStudio) {
            SetError(error, kMsgNoPort);
            return false;
        }
        port = 0;
    } else {
        nameEnd = static_cast<unsigned int>(colon);
        port = ReadPort(bytes.Piece(nameEnd + 1, partEnd));
    }

    const CJXString name = bytes.Piece(pos, nameEnd);
    const LinkBytes nameBytes(name);
    if (nameBytes.Find(':', 0) >= 0) {
        const long closing = nameBytes.Find(']', 0);
        if (nameBytes.At(0) != '[' || closing != static_cast<long>(nameBytes.Length()) - 1) {
            SetError(error, kMsgIPv6);
            return false;
        }
        server = nameBytes.Piece(1, nameBytes.Length() - 1);
    } else {
        server = Decoded(name);
    }
    if (server.GetLength() == 0) {
        SetError(error, kMsgNoServer);
        return false;
    }
    pos = partEnd + separatorLength;
    return true;
}

bool CJXHyperlink::Parse_ProjectName(const CJXString& link, unsigned int& pos, CJXString& project, CJXString& error)
{
    const LinkBytes bytes(link);
    const long slash = bytes.Find('/', pos);
    if (slash < 0) {
        SetErrorWithSyntax(error, kMsgProjectSyntax);
        return false;
    }
    project = Decoded(bytes.Piece(pos, static_cast<unsigned int>(slash)));
    if (project.GetLength() == 0) {
        SetError(error, kMsgNoProject);
        return false;
    }
    pos = static_cast<unsigned int>(slash) + 1;
    return true;
}

bool CJXHyperlink::Parse_TableID(const CJXString& link, unsigned int& pos, unsigned int& itemType, CJXString& error)
{
    const LinkBytes bytes(link);
    const long question = bytes.Find('?', pos);
    const unsigned int end = question < 0 ? bytes.Length() : static_cast<unsigned int>(question);
    bool fourBytes = false;
    itemType = CodeOf(Decoded(bytes.Piece(pos, end)), fourBytes);
    if (!fourBytes || !isTableIDValidForHyperlink(itemType)) {
        SetError(error, kMsgItemType);
        return false;
    }
    pos = question < 0 ? end : end + 1;
    return true;
}

namespace
{
// One "key=value" of a query: the key up to the next "=", the value up to the next "&".
struct QueryParameter
{
    CJXString key;
    CJXString value;
};

bool NextParameter(const LinkBytes& bytes, unsigned int& pos, QueryParameter& parameter)
{
    const long equals = bytes.Find('=', pos);
    if (equals < 0)
        return false;
    const unsigned int valueBegin = static_cast<unsigned int>(equals) + 1;
    const long ampersand = bytes.Find('&', valueBegin);
    const unsigned int valueEnd = ampersand < 0 ? bytes.Length() : static_cast<unsigned int>(ampersand);
    parameter.key = Decoded(bytes.Piece(pos, static_cast<unsigned int>(equals)));
    parameter.value = Decoded(bytes.Piece(valueBegin, valueEnd));
    pos = ampersand < 0 ? valueEnd : valueEnd + 1;
    return true;
}

// Checks a parameter against the item type's tables; the message names the key as written.
bool CheckParameter(unsigned int itemType, const QueryParameter& parameter, CJXString& error)
{
    if (!CJXHyperlink::isValidParameterKey(itemType, parameter.key)) {
        SetErrorNamingKey(error, kMsgParameterKey, parameter.key);
        return false;
    }
    if (!CJXHyperlink::isValidParameterValue(itemType, parameter.key, parameter.value)) {
        SetErrorNamingKey(error, kMsgParameterValue, parameter.key);
        return false;
    }
    return true;
}

void AddParameter(AssocArray& parameters, QueryParameter& parameter)
{
    LowerCase(parameter.key);
    parameters.NewPair(parameter.key, parameter.value);
}
}

bool CJXHyperlink::Parse_Parameters(const CJXString& link, unsigned int itemType, unsigned int& pos,
                                    AssocArray& parameters, CJXString& error, bool lenient)
{
    const LinkBytes bytes(link);
    bool allAccepted = true;
    while (pos < bytes.Length()) {
        QueryParameter parameter;
        if (!NextParameter(bytes, pos, parameter)) {
            SetErrorWithSyntax(error, kMsgParameterSyntax);
            return false;
        }
        const bool accepted = CheckParameter(itemType, parameter, error);
        if (!accepted && !lenient)
            return false;
        allAccepted = allAccepted && accepted;
        AddParameter(parameters, parameter);
    }
    return allAccepted;
}

bool CJXHyperlink::Parse_CGIInfo(const CJXString& link, unsigned int& pos, CJXString& cgiPath, CJXString& error)
{
    const LinkBytes bytes(link);
    const long question = bytes.Find('?', pos);
    if (question < 0) {
        SetErrorWithSyntax(error, kMsgCGISyntax);
        return false;
    }
    const CJXString part = bytes.Piece(pos, static_cast<unsigned int>(question));
    const LinkBytes partBytes(part);

    bool bracketsOk = true;
    const long firstColon = partBytes.Find(':', 0);
    long lastColon = -1;
    for (unsigned int at = partBytes.Length(); at > 0; --at) {
        if (partBytes.At(at - 1) == ':') {
            lastColon = at - 1;
            break;
        }
    }
    if (firstColon >= 0 && firstColon < lastColon) {
        const long closing = partBytes.Find(']', 0);
        const long slash = partBytes.Find('/', static_cast<unsigned int>(lastColon));
        bracketsOk = partBytes.At(0) == '[' && closing >= 0 &&
                     (closing + 1 == lastColon || (slash >= 0 && closing + 1 == slash));
    }

    cgiPath = Decoded(part);
    pos = static_cast<unsigned int>(question) + 1;
    if (!bracketsOk) {
        SetError(error, kMsgIPv6);
        return false;
    }
    return true;
}

bool CJXHyperlink::Parse_Parameters_HTTP(const CJXString& link, unsigned int& pos, CJXString& user,
                                         CJXString& password, CJXString& project, unsigned int& itemType,
                                         AssocArray& parameters, CJXString& error)
{
    const LinkBytes bytes(link);
    const long table = bytes.Find("table=", pos, true);
    if (table < 0) {
        SetError(error, kMsgItemType);
        return false;
    }
    const unsigned int typeBegin = static_cast<unsigned int>(table) + 6;
    const long typeEnd = bytes.Find('&', typeBegin);
    bool fourBytes = false;
    itemType = CodeOf(
        Decoded(bytes.Piece(typeBegin, typeEnd < 0 ? bytes.Length() : static_cast<unsigned int>(typeEnd))),
        fourBytes);
    if (!fourBytes || !isTableIDValidForHyperlink(itemType)) {
        SetError(error, kMsgItemType);
        return false;
    }

    static const char* const kSkippedKeys[] = {"ServerName", "table", "command"};
    while (pos < bytes.Length()) {
        QueryParameter parameter;
        if (!NextParameter(bytes, pos, parameter)) {
            SetError(error, kMsgParameterSyntaxHTTP);
            return false;
        }
        if (EqualsIgnoringCase(parameter.key, "uname")) {
            user = parameter.value;
        } else if (EqualsIgnoringCase(parameter.key, "pword")) {
            password = parameter.value;
        } else if (EqualsIgnoringCase(parameter.key, "project")) {
            project = parameter.value;
        } else if (!IsOneOf(parameter.key, kSkippedKeys)) {
            if (!CheckParameter(itemType, parameter, error))
                return false;
            AddParameter(parameters, parameter);
        }
    }
    if (project.GetLength() == 0) {
        SetError(error, kMsgProjectSyntaxHTTP);
        return false;
    }
    return true;
}

// ---- the whole link ----

bool CJXHyperlink::Parse(const CJXString& link, eLinkType& kind, CJXString& user, CJXString& password,
                         CJXString& server, int& port, CJXString& project, unsigned int& itemType,
                         AssocArray& parameters, CJXString& error, bool lenient)
{
    kind = kLinkTypeNone;
    user.Empty();
    password.Empty();
    server.Empty();
    port = 0;
    project.Empty();
    itemType = 0;
    error.Empty();

    unsigned int pos = 0;
    if (!Parse_LinkType(link, pos, kind, error))
        return false;
    switch (kind) {
    case kLinkTypeJXStudio:
        return Parse_LoginInfo(link, pos, user, password, error) &&
               Parse_ServerInfo(link, kind, pos, server, port, error) &&
               Parse_ProjectName(link, pos, project, error) && Parse_TableID(link, pos, itemType, error) &&
               Parse_Parameters(link, itemType, pos, parameters, error, lenient);
    case kLinkTypeHTTP:
        return Parse_CGIInfo(link, pos, server, error) &&
               Parse_Parameters_HTTP(link, pos, user, password, project, itemType, parameters, error);
    case kLinkTypeCGIParm:
        return Parse_Parameters_HTTP(link, pos, user, password, project, itemType, parameters, error);
    default:
        return false;
    }
}

bool CJXHyperlink::isValidHyperlink(const CJXString& link, CJXString& error)
{
    eLinkType kind = kLinkTypeNone;
    CJXString user;
    CJXString password;
    CJXString server;
    int port = 0;
    CJXString project;
    unsigned int itemType = 0;
    AssocArray parameters(true);
    return Parse(link, kind, user, password, server, port, project, itemType, parameters, error, false);
}
