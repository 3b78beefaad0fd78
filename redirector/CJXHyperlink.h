#ifndef CJXHYPERLINK_H
#define CJXHYPERLINK_H

#include "CJXString.h"

class AssocArray;

// The product-link grammar: "jxstudio://[username:password@]server:port//project/item[?parameter&...]",
// plus the http(s) and "cgiparm:" forms that carry the same parts as query parameters. Every operation
// is static; positions are byte positions in the link's UTF-8 text. A failing step leaves one
// user-facing sentence in its error text.
class CJXHyperlink
{
public:
    enum eLinkType {
        kLinkTypeNone = 0,
        kLinkTypeJXStudio = 1,
        kLinkTypeHTTP = 2,
        kLinkTypeCGIParm = 3
    };

    static bool Parse(const CJXString& link, eLinkType& kind, CJXString& user, CJXString& password,
                      CJXString& server, int& port, CJXString& project, unsigned int& itemType,
                      AssocArray& parameters, CJXString& error, bool lenient);
    static bool isValidHyperlink(const CJXString& link, CJXString& error);

    static bool isValidParameterKey(unsigned int itemType, const CJXString& key);
    static bool isValidParameterValue(unsigned int itemType, const CJXString& key, const CJXString& value);

    // A parameter's number: leading blanks and a sign allowed, reading stops at the first non-digit, no
    // digits read as 0, a negative number wraps (-1 reads as 4294967295). False for a number that does not
    // fit 32 bits.
    static bool ReadParameterNumber(const CJXString& value, unsigned int& number);

    static bool isTableIDValidForHyperlink(unsigned int itemType);
    static bool isTableIDValidForHTTP(unsigned int itemType);
    static bool isTableIDValidForFilters(unsigned int itemType);

    // The steps of Parse; each reads the link from pos and moves pos past what it took.
    static bool Parse_LinkType(const CJXString& link, unsigned int& pos, eLinkType& kind, CJXString& error);
    static bool Parse_LoginInfo(const CJXString& link, unsigned int& pos, CJXString& user, CJXString& password,
                                CJXString& error);
    static bool Parse_ServerInfo(const CJXString& link, eLinkType kind, unsigned int& pos, CJXString& server,
                                 int& port, CJXString& error);
    static bool Parse_ProjectName(const CJXString& link, unsigned int& pos, CJXString& project, CJXString& error);
    static bool Parse_TableID(const CJXString& link, unsigned int& pos, unsigned int& itemType, CJXString& error);
    static bool Parse_Parameters(const CJXString& link, unsigned int itemType, unsigned int& pos,
                                 AssocArray& parameters, CJXString& error, bool lenient);
    static bool Parse_CGIInfo(const CJXString& link, unsigned int& pos, CJXString& cgiPath, CJXString& error);
    static bool Parse_Parameters_HTTP(const CJXString& link, unsigned int& pos, CJXString& user,
                                      CJXString& password, CJXString& project, unsigned int& itemType,
                                      AssocArray& parameters, CJXString& error);

    // ---- link builders and web-address conversion ----
    // Each builder writes into its output and returns true on success; numbers are decimal. A filter id
    // counts as present when it is neither 0 nor 4294967295.

    enum eRSSOption {
        kRSSOptionPlain = 0,
        kRSSOptionCountOnly = 1
    };

    // The web client's route name for the item type ("" for a type without one), and back.
    static const char* GetDIDizRouteNameForEntityType(unsigned int itemType, bool preview);
    static unsigned int GetEntityTypeForDIDizRouteName(const CJXString& routeName);

    // "?" before the first parameter (count 0), "&" before the others, nothing while count is negative.
    static void AddRouteParameter(int& count, const char* name, const CJXString& value, CJXString& out);
    // Appends the web base with its scheme in lower case ("http://" in front of a base without one).
    static bool BuildHyperLink_HTTP(const CJXString& base, CJXString& out);
    static bool BuildParameterList_HTTP(unsigned int projectId, unsigned int itemType, unsigned int recordId,
                                        unsigned int filterId, CJXString& out, unsigned int version, short mode,
                                        bool preview);
    // The web address of the item a "jxstudio" link names, under the web base the server reported.
    static bool ConvertJXStudioToHTTP(const CJXString& link, const CJXString& webBase, CJXString& out,
                                      CJXString& error, unsigned int projectId);

    static bool BuildHTTPLinkForItem(const CJXString& cgiPath, unsigned int projectId, const CJXString& projectName,
                                     unsigned int itemType, unsigned int recordId, CJXString& out,
                                     unsigned int version, short mode, unsigned int filterId, bool preview);
    static bool BuildHTTPLinkForList(const CJXString& cgiPath, unsigned int projectId, const CJXString& projectName,
                                     unsigned int itemType, unsigned int filterId, CJXString& out);
    // Sets the project's address but answers false.
    static bool BuildBaseHTTPLinkForProject(const CJXString& cgiPath, unsigned int projectId,
                                            const CJXString& projectName, CJXString& out);
    static bool BuildHTTPLinkForAutomatedTestResult(const CJXString& cgiPath, unsigned int projectId,
                                                    unsigned int suiteId, unsigned int buildId,
                                                    unsigned int resultId, CJXString& out);
    static bool IsCGIPathAndProjectIDSetupForHTTPLinkBuilding(const CJXString& cgiPath, unsigned int projectId);

    // Appends "[user[:password]@]server[:port]//project/type" (callers start out with "jxstudio://").
    static bool BuildHyperLink_JXStudio(const CJXString& user, const CJXString& password, const CJXString& server,
                                        int port, const CJXString& project, unsigned int itemType, CJXString& out);
    // Never yields a link: the link builder is handed no item type.
    static bool BuildBaseJXStudioLinkForProject(const CJXString& server, int port, const CJXString& project,
                                                CJXString& out);
    // attachId: the attachment id text, or null for none.
    static bool BuildJXStudioLinkForItem(const CJXString& user, const CJXString& password, const CJXString& server,
                                         int port, const CJXString& project, unsigned int itemType,
                                         unsigned int recordId, unsigned int ownerId, CJXString& out,
                                         unsigned int version, short mode, unsigned int filterId,
                                         unsigned int historyId, bool run, const CJXString* attachId,
                                         unsigned int sccId, bool recursive, unsigned int groupBy,
                                         unsigned int entityType);
    static bool BuildJXStudioLinkForList(const CJXString& user, const CJXString& password, const CJXString& server,
                                         int port, const CJXString& project, unsigned int itemType,
                                         unsigned int filterId, CJXString& out);
    static bool BuildParameterList_JXStudio(unsigned int itemType, unsigned int recordId, unsigned int ownerId,
                                            unsigned int filterId, CJXString& out, unsigned int version, short mode,
                                            unsigned int historyId, bool run, const CJXString* attachId,
                                            unsigned int sccId, bool recursive, unsigned int groupBy,
                                            unsigned int entityType);
    static void BuildParamatersForRM(CJXString& out, unsigned int itemType, unsigned int version, short mode,
                                     unsigned int filterId);
    static bool BuildRSSFeedURL(const CJXString& cgiBase, const CJXString& project, unsigned int filterId,
                                eLinkType linkKind, eRSSOption option, CJXString& out);

    static bool IsJXStudioLink(const CJXString& link);
    static bool IsHTTPLink(const CJXString& link);
    static unsigned int ConvertDIDizFilterIDValueForJXStudio(const QString& value, bool mapNoneToZero);
};

#endif
