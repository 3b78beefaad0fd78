#include "CJXRequestFactory.h"

#include "CJXReqBuffer.h"
#include "CJXRequestGen.h"

namespace
{
constexpr unsigned int kInitialFactoryRoom = 15;

CJXRequest* NewResponseOfType(unsigned short type)
{
    switch (type)
    {
    case 1: return new CJXRequestConnectResp;
    case 3: return new CJXRequestHandshakeResp;
    case 91: return new CJXRequestMailListResp;
    case 92: return new CJXRequestResponse(type);
    case 121: return new CJXRequestGetAboutTextResp;
    case 196: return new CJXRequestReportResultFileResp;
    case 372: return new CWNRequestGetProductUpdateInformationResponse;
    case 392: return new CJXRequestGetTargetForSSOResp;
    case 455: return new CJXRequestGetPublishedDataResp;
    case 461: return new CJXRequestGetCGIURLResp;
    case 492: return new CJXRequestResponse(type);
    case 493: return new CJXRequestFetchExternalReportFileNameResp;
    case 494: return new CJXRequestExecClientPluginCmdResp;
    case 581: return new CJXRequestTestEmailConnectionResp;
    case 700: return new CJXRequestBeginAuthenticationResp;
    case 706: return new CJXRequestNegotiateRSAKeyResp;
    case 707: return new CJXRequestExtensibleConnectResp;
    default: return nullptr;
    }
}

CJXRequest* NewRequestOfType(unsigned short type)
{
    switch (type)
    {
    case 1: return new CJXRequestConnect;
    case 2: return new CJXRequestDisconnect;
    case 3: return new CJXRequestHandshake;
    case 91: return new CJXRequestMailList;
    case 92: return new CJXRequestMailProcess;
    case 121: return new CJXRequestGetAboutText;
    case 196: return new CJXRequestReportResultFile;
    case 286: return new CJXRequestVerifyServerDbInited;
    case 372: return new CWNRequestGetProductUpdateInformation;
    case 392: return new CJXRequestGetTargetForSSO;
    case 455: return new CJXRequestGetPublishedData;
    case 461: return new CJXRequestGetCGIURL;
    case 492: return new CJXRequestStartExternalReport;
    case 493: return new CJXRequestFetchExternalReportFileName;
    case 494: return new CJXRequestExecClientPluginCmd;
    case 581: return new CJXRequestTestEmailConnection;
    case 700: return new CJXRequestBeginAuthentication;
    case 706: return new CJXRequestNegotiateRSAKey;
    case 707: return new CJXRequestExtensibleConnect;
    case 0xEEEE: return new CJXRequestCancelCurrentTransaction;
    default: return nullptr;
    }
}
}

CJXRequestFactoryManager::CJXRequestFactoryManager()
{
    m_factories.reserve(kInitialFactoryRoom);
}

CJXRequestFactoryManager* CJXRequestFactoryManager::instance()
{
    static CJXRequestFactoryManager manager;
    return &manager;
}

void CJXRequestFactoryManager::RegisterFactory(CJXRequestFactory* factory)
{
    if (factory != nullptr)
        m_factories.emplace_back(factory);
}

CJXRequest* CJXRequestFactoryManager::CreateRequestObject(unsigned short type, bool response)
{
    for (const auto& factory : m_factories)
    {
        if (CJXRequest* object = factory->CreateRequestObject(type, response))
            return object;
    }
    return nullptr;
}

CJXRequest* CJXRequest::ConstructRequestFromBuffer(CJXReqBuffer& buffer)
{
    bool complete = false;
    return ConstructRequestFromBuffer(buffer, complete);
}

CJXRequest* CJXRequest::ConstructRequestFromBuffer(CJXReqBuffer& buffer, bool& complete)
{
    const unsigned int flags = buffer.GetHeaderRequestFlags();
    const unsigned short type = buffer.GetHeaderRequestType();
    CJXRequest* object = nullptr;
    if ((flags & kFlagResponse) != 0)
    {
        // A progress message has one form whatever request it reports on; read as that request's
        // final response it would be misread.
        if ((flags & kFlagStatus) != 0)
            object = new CJXRequestStatusResponse;
        if (object == nullptr)
            object = NewResponseOfType(type);
        if (object == nullptr)
            object = CJXRequestFactoryManager::instance()->CreateRequestObject(type, true);
        if (object == nullptr)
            object = new CJXRequestResponse;
    }
    else
    {
        object = NewRequestOfType(type);
        if (object == nullptr)
            object = CJXRequestFactoryManager::instance()->CreateRequestObject(type, false);
    }
    if (object != nullptr)
    {
        complete = object->ConvertBufferToRequest(buffer);
        return object;
    }

    auto* undefined = new CJXRequestUndefined;
    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    int connectionId = 0;
    complete = buffer.GetDetail(&connectionId);
    undefined->SetConnectionId(connectionId);
    return undefined;
}
