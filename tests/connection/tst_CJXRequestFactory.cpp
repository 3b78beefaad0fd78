#include "CJXReqBuffer.h"
#include "CJXRequestAuth.h"
#include "CJXRequestConnect.h"
#include "CJXRequestFactory.h"
#include "CJXRequestGen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace
{
std::string TextOf(const CJXString& text)
{
    return std::string(reinterpret_cast<const char*>(text.GetBufferPtr()), text.GetLength());
}

std::unique_ptr<CJXRequest> Construct(unsigned short type, unsigned int flags, int connectionId = 21)
{
    CJXReqBuffer buffer(6, type, flags);
    buffer += connectionId;
    return std::unique_ptr<CJXRequest>(CJXRequest::ConstructRequestFromBuffer(buffer));
}

std::type_index TypeOf(const CJXRequest& object)
{
    return std::type_index(typeid(object));
}

// A registered factory that knows one type of its own and also claims one the table builds.
class CTestMessage : public CJXRequestNoDetails
{
public:
    explicit CTestMessage(unsigned short type) : CJXRequestNoDetails(type) {}
};
class CTestFactory : public CJXRequestFactory
{
public:
    CJXRequest* CreateRequestObject(unsigned short type, bool response) override
    {
        if (type == 9000 && !response)
            return new CTestMessage(9000);
        if (type == 9001 && response)
            return new CTestMessage(9001);
        if (type == 461)
            return new CTestMessage(461);
        return nullptr;
    }
};
}

TEST(CJXRequestFactory, TypeAndFlagsGiveTheClass)
{
    struct Row { const char* name; unsigned short type; unsigned int flags; std::type_index expected; };
    const Row rows[] = {
        {"extensible connect response", 707, 0x401, typeid(CJXRequestExtensibleConnectResp)},
        {"extensible connect request", 707, 0x400, typeid(CJXRequestExtensibleConnect)},
        {"connect response", 1, 0x401, typeid(CJXRequestConnectResp)},
        {"connect request", 1, 0x400, typeid(CJXRequestConnect)},
        {"disconnect request", 2, 0x400, typeid(CJXRequestDisconnect)},
        {"disconnect response falls back", 2, 0x401, typeid(CJXRequestResponse)},
        {"status response", 2, 0x405, typeid(CJXRequestStatusResponse)},
        {"web address request", 461, 0x400, typeid(CJXRequestGetCGIURL)},
        {"web address response", 461, 0x401, typeid(CJXRequestGetCGIURLResp)},
        {"mail process response is plain", 92, 0x401, typeid(CJXRequestResponse)},
        {"external report response is plain", 492, 0x401, typeid(CJXRequestResponse)},
        {"server-db check request", 286, 0x400, typeid(CJXRequestVerifyServerDbInited)},
        {"server-db check response falls back", 286, 0x401, typeid(CJXRequestResponse)},
        {"cancel", 0xEEEE, 0x400, typeid(CJXRequestCancelCurrentTransaction)},
        {"nonce request is not built", 708, 0x400, typeid(CJXRequestUndefined)},
        {"os type request is not built", 89, 0x400, typeid(CJXRequestUndefined)},
        {"locale request is not built", 590, 0x400, typeid(CJXRequestUndefined)},
        {"unknown response", 12345, 0x401, typeid(CJXRequestResponse)},
        {"unknown status", 12345, 0x405, typeid(CJXRequestStatusResponse)},
        {"status of a table type", 196, 0x405, typeid(CJXRequestStatusResponse)},
        {"status of a connect", 707, 0x405, typeid(CJXRequestStatusResponse)},
        {"about text response", 121, 0x401, typeid(CJXRequestGetAboutTextResp)},
        {"authentication request", 700, 0x400, typeid(CJXRequestBeginAuthentication)},
        {"rsa response", 706, 0x401, typeid(CJXRequestNegotiateRSAKeyResp)},
        {"report file response", 196, 0x401, typeid(CJXRequestReportResultFileResp)},
        {"product update response", 372, 0x401, typeid(CWNRequestGetProductUpdateInformationResponse)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto object = Construct(row.type, row.flags);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(row.expected, TypeOf(*object));
        // A response repeats the connection id in its response part, which these buffers lack.
        if ((row.flags & 0x1) == 0)
        {
            EXPECT_EQ(21, object->GetConnectionId());
        }
        if (row.expected != std::type_index(typeid(CJXRequestUndefined)))
        {
            EXPECT_EQ(row.type, object->GetRequestType());
            EXPECT_EQ(row.flags, object->GetFlags());
        }
    }
}

// Every type of the catalogue, as request and as response: the class the factory builds, a message that
// class writes reads back whole, and the same message one byte short is reported as cut.
TEST(CJXRequestFactory, EveryCatalogueEntryInBothDirections)
{
    struct Row
    {
        unsigned short type;
        std::type_index request;
        std::type_index response;
    };
    const std::type_index plain = typeid(CJXRequestResponse);
    const std::type_index undefined = typeid(CJXRequestUndefined);
    const Row rows[] = {
        {1, typeid(CJXRequestConnect), typeid(CJXRequestConnectResp)},
        {2, typeid(CJXRequestDisconnect), plain},
        {3, typeid(CJXRequestHandshake), typeid(CJXRequestHandshakeResp)},
        {89, undefined, plain},
        {91, typeid(CJXRequestMailList), typeid(CJXRequestMailListResp)},
        {92, typeid(CJXRequestMailProcess), plain},
        {121, typeid(CJXRequestGetAboutText), typeid(CJXRequestGetAboutTextResp)},
        {196, typeid(CJXRequestReportResultFile), typeid(CJXRequestReportResultFileResp)},
        {286, typeid(CJXRequestVerifyServerDbInited), plain},
        {372, typeid(CWNRequestGetProductUpdateInformation), typeid(CWNRequestGetProductUpdateInformationResponse)},
        {392, typeid(CJXRequestGetTargetForSSO), typeid(CJXRequestGetTargetForSSOResp)},
        {455, typeid(CJXRequestGetPublishedData), typeid(CJXRequestGetPublishedDataResp)},
        {461, typeid(CJXRequestGetCGIURL), typeid(CJXRequestGetCGIURLResp)},
        {492, typeid(CJXRequestStartExternalReport), plain},
        {493, typeid(CJXRequestFetchExternalReportFileName), typeid(CJXRequestFetchExternalReportFileNameResp)},
        {494, typeid(CJXRequestExecClientPluginCmd), typeid(CJXRequestExecClientPluginCmdResp)},
        {581, typeid(CJXRequestTestEmailConnection), typeid(CJXRequestTestEmailConnectionResp)},
        {590, undefined, plain},
        {700, typeid(CJXRequestBeginAuthentication), typeid(CJXRequestBeginAuthenticationResp)},
        {706, typeid(CJXRequestNegotiateRSAKey), typeid(CJXRequestNegotiateRSAKeyResp)},
        {707, typeid(CJXRequestExtensibleConnect), typeid(CJXRequestExtensibleConnectResp)},
        {708, undefined, plain},
        {0xEEEE, typeid(CJXRequestCancelCurrentTransaction), plain},
    };
    for (const Row& row : rows)
    {
        for (const bool response : {false, true})
        {
            SCOPED_TRACE(std::to_string(row.type) + (response ? " response" : " request"));
            const std::type_index expected = response ? row.response : row.request;
            CJXReqBuffer header(6, row.type, response ? 0x401u : 0x400u);
            std::unique_ptr<CJXRequest> made(CJXRequest::ConstructRequestFromBuffer(header));
            ASSERT_NE(nullptr, made);
            EXPECT_EQ(expected, TypeOf(*made));

            CJXReqBuffer* written = nullptr;
            made->ConvertRequestToBuffer(&written, true);
            std::unique_ptr<CJXReqBuffer> writtenOwner(written);
            ASSERT_NE(nullptr, written);
            bool complete = false;
            std::unique_ptr<CJXRequest> back(CJXRequest::ConstructRequestFromBuffer(*written, complete));
            ASSERT_NE(nullptr, back);
            EXPECT_EQ(expected, TypeOf(*back));
            EXPECT_TRUE(complete);

            CJXBuffer shortBytes;
            shortBytes.AppendToBuffer(written->GetBufferPtr(), written->GetLength() - 1);
            CJXReqBuffer cut;
            cut.LoadBufferFromBuffer(shortBytes);
            complete = true;
            std::unique_ptr<CJXRequest> cutBack(CJXRequest::ConstructRequestFromBuffer(cut, complete));
            ASSERT_NE(nullptr, cutBack);
            EXPECT_FALSE(complete);
        }
    }
}

TEST(CJXRequestFactory, UndefinedRequestCarriesOnlyTheConnectionId)
{
    auto undefined = Construct(708, 0x400, 77);
    EXPECT_EQ(0, undefined->GetRequestType());
    EXPECT_EQ(77, undefined->GetConnectionId());
    EXPECT_EQ(0u, undefined->GetRequestId());

    CJXReqBuffer headerOnly(3, 4242, 0x400);
    std::unique_ptr<CJXRequest> bare(CJXRequest::ConstructRequestFromBuffer(headerOnly));
    EXPECT_EQ(std::type_index(typeid(CJXRequestUndefined)), TypeOf(*bare));
    EXPECT_EQ(0, bare->GetConnectionId());
}

TEST(CJXRequestFactory, FallbackResponseKeepsErrorCodeAndText)
{
    CJXReqBuffer buffer(8, 2222, 0x80000401u);
    buffer += static_cast<int>(5);
    buffer += static_cast<unsigned char>(17);
    buffer += static_cast<int>(5);
    buffer += CJXString("Not logged on.");
    std::unique_ptr<CJXRequest> object(CJXRequest::ConstructRequestFromBuffer(buffer));
    auto* response = dynamic_cast<CJXRequestResponse*>(object.get());
    ASSERT_NE(nullptr, response);
    EXPECT_EQ(17, response->GetErrorCode());
    EXPECT_EQ("Not logged on.", TextOf(*response->GetErrorText()));
    EXPECT_EQ(8u, response->GetRequestId());
    EXPECT_TRUE(response->IsFailed());
}

TEST(CJXRequestFactory, StatusResponseReadsItsCounts)
{
    CJXRequestStatusResponse status(196);
    status.SetProgress(300, 1000);
    status.SetErrorText(CJXString("Sending"));
    CJXReqBuffer* raw = nullptr;
    status.ConvertRequestToBuffer(&raw, true);
    std::unique_ptr<CJXReqBuffer> buffer(raw);
    std::unique_ptr<CJXRequest> object(CJXRequest::ConstructRequestFromBuffer(*buffer));
    auto* back = dynamic_cast<CJXRequestStatusResponse*>(object.get());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0x405u, back->GetFlags());
    EXPECT_EQ(300, back->GetDone());
    EXPECT_EQ(1000, back->GetTotal());
    EXPECT_EQ("Sending", TextOf(*back->GetErrorText()));
}

TEST(CJXRequestFactory, RegisteredFactoriesServeOnlyTypesOutsideTheTable)
{
    CJXRequestFactoryManager* manager = CJXRequestFactoryManager::instance();
    EXPECT_EQ(manager, CJXRequestFactoryManager::instance());
    const unsigned int before = manager->GetFactoryCount();
    manager->RegisterFactory(new CTestFactory);
    manager->RegisterFactory(nullptr);
    EXPECT_EQ(before + 1, manager->GetFactoryCount());

    struct Row { const char* name; unsigned short type; unsigned int flags; std::type_index expected; };
    const Row rows[] = {
        {"own request type", 9000, 0x400, typeid(CTestMessage)},
        {"own response type", 9001, 0x401, typeid(CTestMessage)},
        {"own type, other direction", 9000, 0x401, typeid(CJXRequestResponse)},
        {"table wins", 461, 0x400, typeid(CJXRequestGetCGIURL)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto object = Construct(row.type, row.flags);
        EXPECT_EQ(row.expected, TypeOf(*object));
    }
    std::unique_ptr<CJXRequest> direct(manager->CreateRequestObject(9000, false));
    EXPECT_NE(nullptr, direct);
    EXPECT_EQ(nullptr, manager->CreateRequestObject(9002, false));
}

TEST(CJXRequestFactory, WebAddressRoundTrip)
{
    CJXRequestGetCGIURL request;
    request.SetText1(CJXString("P"));
    CJXReqBuffer* raw = nullptr;
    request.ConvertRequestToBuffer(&raw, true);
    std::unique_ptr<CJXReqBuffer> buffer(raw);
    const unsigned char* p = buffer->GetBufferPtr();
    const std::vector<unsigned char> details(p + 15, p + buffer->GetLength());
    EXPECT_EQ((std::vector<unsigned char>{1, 0, 0, 0, 0x50, 0, 0, 0, 0}), details);

    CJXRequestGetCGIURLResp response;
    response.PrepareFor(request);
    response.SetWebBaseAddress(CJXString("https://host/cgi"));
    response.SetProjectId(0x1234);
    raw = nullptr;
    response.ConvertRequestToBuffer(&raw, true);
    std::unique_ptr<CJXReqBuffer> answer(raw);
    std::unique_ptr<CJXRequest> object(CJXRequest::ConstructRequestFromBuffer(*answer));
    auto* back = dynamic_cast<CJXRequestGetCGIURLResp*>(object.get());
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(back->IsValidResponseFor(request));
    EXPECT_EQ("https://host/cgi", TextOf(back->GetWebBaseAddress()));
    EXPECT_EQ(0x1234u, back->GetProjectId());
}

TEST(CJXRequestCatalogue, ClientTypeNames)
{
    struct Row { unsigned short type; const char* name; };
    const Row rows[] = {{35, "URL Redirector"}, {1, "Native Client"}, {67, "ReqIF Service"}, {39, "SCM Corvanta Integration"},
                        {2, "Unknown [2]"},     {0, "Unknown [0]"},   {65535, "Unknown [65535]"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXString name;
        CJXRequest::GetClientTypeString(row.type, name);
        EXPECT_EQ(row.name, TextOf(name));
    }
}

TEST(CJXRequestCatalogue, ProtocolVersions)
{
    struct Row { unsigned short type; unsigned short current; unsigned short compatible; };
    const Row rows[] = {{35, 16, 16},         {40, 25628, 25628}, {19, 0, 0},          {1, 26245, 26245},
                        {46, 25628, 25628},   {47, 0, 0},         {52, 26141, 26141},  {22, 25534, 25534},
                        {56, 25534, 25534},   {23, 25504, 25492}, {24, 25440, 25440},  {66, 15, 15},
                        {67, 15, 15},         {64, 23, 23},       {34, 59, 59},        {62, 26659, 26659}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(row.current, CJXRequest::GetCurrentProtocolVersionForClientType(row.type));
        EXPECT_EQ(row.compatible, CJXRequest::GetCurrentCompatibleProtocolVersionForClientType(row.type));
    }
    EXPECT_TRUE(CJXRequest::IsConnectRequest(1));
    EXPECT_TRUE(CJXRequest::IsConnectRequest(707));
    EXPECT_FALSE(CJXRequest::IsConnectRequest(2));
}
