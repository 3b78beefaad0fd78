#include "CJXBackend.h"

#include "CJXApplicationSpecifics.h"
#include "CJXRequest.h"
#include "CJXRequestGen.h"
#include "CJXSocket.h"
#include "CWNCrypt_Base.h"
#include "JXErrorMsgHelper.h"

#include <algorithm>
#include <ctime>

namespace
{
struct OwnError
{
    unsigned int code;
    const char* text;
};

const OwnError kOwnErrors[] = {
    {CJXBackend::kErrorSendFailed, "An error occurred sending the request to the server."},
    {CJXBackend::kErrorInvalidRequest, "The request is invalid."},
    {CJXBackend::kErrorNullRequest, "A null request was sent."},
    {CJXBackend::kErrorNoResponse, "The request to the server returned a failure."},
    {CJXBackend::kErrorNoSocket, "Socket does not exist."},
    {CJXBackend::kErrorSocketLibrary, "Socket DLL's could not be initialized."},
    {CJXBackend::kErrorSocketCreate, "Could not create a socket."},
    {CJXBackend::kErrorConnectFailed, "Could not connect to host."},
    {CJXBackend::kErrorNotConnected, "Not currently connected to host."},
};

// Server codes whose table text gives way to the server's own detail.
const unsigned int kDetailReplacesText[] = {3, 4, 21, 23, 86, 107, 158, 247};

const unsigned short kSendableBeforeLogOn[] = {1,   3,   4,   72,  286, 356,  386,  392,  461,  489,
                                               490, 498, 700, 706, 707, 708,  753,  828,  836,  837,
                                               2051, 2105, 2118, 2119, 2226, 2257, 2284, 2286};

const unsigned short kLogOnTypes[] = {4, 72, 2051, 2118, 2226, 2257};
constexpr unsigned short kLogOffType = 5;
constexpr unsigned short kReconnectType = 356;
constexpr unsigned char kServerErrorNotLoggedOn = 17;
constexpr unsigned char kServerErrorPasswordExpired = 148;
constexpr unsigned int kErrorMultipleItems = 18;

const char kNotSentBeforeLogOn[] = "The request cannot be sent before logging on.";

// The connection's socket: its connect runs non-blocking, so a host that never answers is given up
// after the socket's connect wait instead of the kernel's minutes of retries.
class CJXBackendSocket : public CJXSocket
{
public:
    bool Create(unsigned int port, int type) override
    {
        if (!CJXSocket::Create(port, type))
            return false;
        SetBlockingMode(false);
        return true;
    }
};

template <typename T, size_t N>
bool Contains(const T (&list)[N], T value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

void SetText(CJXString& out, const char* text)
{
    out.SetFromUTF8(reinterpret_cast<const unsigned char*>(text));
}
} // namespace

// ======== CJXBackend ========

CJXBackend::CJXBackend() : m_error(kErrorNone), m_busy(false), m_connectionId(-1), m_loggedOn(false), m_port(-1) {}

CJXBackend::~CJXBackend() = default;

bool CJXBackend::IsBusy()
{
    return m_busy;
}

bool CJXBackend::MaintainConnection()
{
    return true;
}

bool CJXBackend::Connect()
{
    return true;
}

bool CJXBackend::SendRequest(CJXRequest* request, CJXRequestResponse** out, ProgressCallback callback)
{
    return SendRequest(request, out, kDefaultWaitSeconds, callback);
}

bool CJXBackend::ReceiveRequest(CJXRequest* request, CJXRequestResponse** out, ProgressCallback callback)
{
    return ReceiveRequest(request, out, kDefaultWaitSeconds, callback);
}

void CJXBackend::ClearError()
{
    SetText(m_errorDetail, "");
    m_error = kErrorNone;
}

void CJXBackend::SetLoggedOn(bool loggedOn)
{
    m_loggedOn = loggedOn;
}

void CJXBackend::ForceSetLastError(unsigned char code, const CJXString& text)
{
    ClearError();
    m_error = code;
    m_errorDetail = text;
}

void CJXBackend::SetConnection(const CJXString& host, int port, const CJXString& text)
{
    m_host = host;
    m_port = port;
    m_connectText = text;
}

void CJXBackend::ClearConnection()
{
    SetText(m_host, "");
    SetText(m_connectText, "");
    m_port = -1;
}

const char* CJXBackend::GetOwnErrorText(unsigned int code)
{
    for (const OwnError& row : kOwnErrors)
    {
        if (row.code == code)
            return row.text;
    }
    return "";
}

void CJXBackend::GetErrorMsg(CJXString& message) const
{
    const bool haveDetail = m_errorDetail.GetLength() != 0;
    SetText(message, "");
    if (m_error <= 255)
    {
        if (!(haveDetail && Contains(kDetailReplacesText, m_error)))
            JXErrorMsgHelper::GetDefaultErrorMessage(static_cast<unsigned char>(m_error), message);
    }
    else if (*GetOwnErrorText(m_error) != '\0')
    {
        SetText(message, GetOwnErrorText(m_error));
    }
    else
    {
        JXErrorMsgHelper::GetGenericErrorMessage(m_error, message);
    }
    ReplaceAppSpecificCodesInCJXString(message);
    if (!haveDetail || message.InStr(m_errorDetail, 0, nullptr, true))
        return;
    if (message.GetLength() != 0)
        message += m_error == kErrorMultipleItems ? "\n" : " ";
    message += m_errorDetail;
}

// ======== CJXBackendServer ========

CJXBackendServer::CJXBackendServer() : m_pSocket(nullptr) {}

CJXBackendServer::~CJXBackendServer()
{
    if (IsConnected())
        Disconnect();
    delete m_pSocket;
}

bool CJXBackendServer::IsSendableBeforeLogOn(unsigned short type)
{
    return Contains(kSendableBeforeLogOn, type);
}

void CJXBackendServer::TakeSocketError()
{
    if (m_pSocket == nullptr || !m_pSocket->HasError())
        return;
    SetErrorDetail(m_pSocket->GetErrorText());
    m_pSocket->ClearErrorLatch();
}

bool CJXBackendServer::Initialize(bool)
{
    delete m_pSocket;
    m_pSocket = new CJXBackendSocket;
    return !HasErrorOccurred();
}

bool CJXBackendServer::IsConnected() const
{
    return m_pSocket != nullptr && m_pSocket->IsConnected();
}

bool CJXBackendServer::IsLoggedOn() const
{
    return IsConnected() && GetLoggedOnFlag();
}

bool CJXBackendServer::Connect(const CJXString& host, unsigned int port, const CJXString& text)
{
    ClearError();
    if (m_pSocket == nullptr)
    {
        SetError(kErrorNoSocket);
        return false;
    }
    if (IsConnected())
    {
        // Another port on the same host is another server.
        const bool sameServer = GetHost().Compare(host, true) == 0 && GetPort() == static_cast<int>(port);
        if (sameServer)
            return !HasErrorOccurred();
        Disconnect();
        ClearError();
    }
    if (!m_pSocket->ConnectToServer(host, port))
    {
        SetError(kErrorConnectFailed);
        TakeSocketError();
        return false;
    }
    m_pSocket->SetSendBufferSize(kSocketBufferBytes);
    m_pSocket->SetReceiveBufferSize(kSocketBufferBytes);
    m_pSocket->SetBlockingMode(false);
    SetConnection(host, static_cast<int>(port), text);
    return !HasErrorOccurred();
}

bool CJXBackendServer::Disconnect()
{
    if (IsConnected())
    {
        CJXRequestDisconnect request;
        request.ValidateRequest();
        SendRequest(&request, nullptr);
        m_pSocket->Close();
    }
    else if (m_pSocket != nullptr)
    {
        m_pSocket->Close();
    }
    ClearConnection();
    return !HasErrorOccurred();
}

bool CJXBackendServer::SendRequest(CJXRequest* request, ProgressCallback callback)
{
    ClearError();
    const bool wasBusy = IsBusy();
    SetBusy(true);
    bool sent = false;
    if (request == nullptr)
    {
        SetError(kErrorNullRequest);
    }
    else if (m_pSocket == nullptr)
    {
        SetError(kErrorNoSocket);
    }
    else
    {
        if (!CJXRequest::IsConnectRequest(request->GetRequestType()))
            request->SetConnectionId(GetConnectionId());
        if (!request->ValidateRequest())
        {
            SetError(kErrorInvalidRequest);
        }
        else
        {
            m_pSocket->SendRequest(request, callback);
            if (m_pSocket->HasError())
            {
                TakeSocketError();
                SetError(kErrorSendFailed);
            }
            else
            {
                sent = true;
            }
        }
    }
    SetBusy(wasBusy);
    return sent && !HasErrorOccurred();
}

bool CJXBackendServer::SendRequest(CJXRequest* request, CJXRequestResponse** out, int seconds,
                                   ProgressCallback callback)
{
    const bool wasBusy = IsBusy();
    SetBusy(true);
    if (request != nullptr && !IsLoggedOn() && !IsSendableBeforeLogOn(request->GetRequestType()))
    {
        // Nothing goes out; the caller must not take the missing response for an answer.
        ClearError();
        SetError(kErrorInvalidRequest);
        CJXString detail;
        SetText(detail, kNotSentBeforeLogOn);
        SetErrorDetail(detail);
        SetBusy(wasBusy);
        return false;
    }
    const bool fileFollows = request != nullptr && request->HasFlags(CJXRequest::kFlagFileFollows);
    if (SendRequest(request, fileFollows ? callback : nullptr))
        ReceiveRequest(request, out, seconds, callback);
    SetBusy(wasBusy);
    return !HasErrorOccurred();
}

bool CJXBackendServer::ReceiveRequest(CJXRequest* request, CJXRequestResponse** out, int seconds,
                                      ProgressCallback callback)
{
    if (out != nullptr)
        *out = nullptr;
    if (m_pSocket == nullptr)
    {
        SetError(kErrorNoSocket);
        return false;
    }
    const bool wasBusy = IsBusy();
    SetBusy(true);
    CJXRequest* message = nullptr;
    const unsigned int wait = seconds > 0 ? static_cast<unsigned int>(seconds) : 0u;
    // The time-out bounds the whole answer, not only each read of it: a file behind the answer and the
    // server's progress messages count against it too, so a long download needs a long time-out.
    m_pSocket->SetExchangeDeadline(static_cast<long long>(std::time(nullptr)) + wait);
    const bool received = m_pSocket->ReceiveRequest(&message, wait, false, callback);
    m_pSocket->SetExchangeDeadline(0);
    SetBusy(wasBusy);

    if (message == nullptr || !received)
    {
        // A message that came with a failure (a broken file behind it, a refused key) is no answer.
        delete message;
        TakeSocketError();
        SetError(kErrorNoResponse);
        return false;
    }
    auto* response = dynamic_cast<CJXRequestResponse*>(message);
    // Only the answer to this very request may be handed on: a message of another type or id would
    // be taken for a class it is not.
    const bool answersRequest =
        request == nullptr ||
        (message->GetRequestType() == request->GetRequestType() && message->GetRequestId() == request->GetRequestId());
    if (!message->IsResponse() || response == nullptr || !answersRequest)
    {
        TakeSocketError();
        delete message;
        SetError(kErrorNotAResponse);
        return false;
    }
    if (response->IsFailed())
    {
        SetErrorDetail(*response->GetErrorText());
        // Code 0 would read as no error: a failed answer always fails.
        SetError(response->GetErrorCode() != 0 ? static_cast<unsigned int>(response->GetErrorCode())
                                           : static_cast<unsigned int>(kErrorNoResponse));
        if (response->GetErrorCode() == kServerErrorNotLoggedOn)
            SetLoggedOn(false);
        else if (response->GetErrorCode() == kServerErrorPasswordExpired)
            SetLoggedOn(true);
        if (out != nullptr)
            *out = response;
        else
            delete response;
        return false;
    }
    const unsigned short type = response->GetRequestType();
    if (Contains(kLogOnTypes, type))
        SetLoggedOn(true);
    else if (type == kLogOffType)
        SetLoggedOn(false);
    else if (type == kReconnectType && WasClientReconnected(response))
        SetLoggedOn(true);
    if (out != nullptr)
        *out = response;
    else
        delete response;
    return !HasErrorOccurred();
}

bool CJXBackendServer::WasClientReconnected(CJXRequestResponse*)
{
    return false;
}

bool CJXBackendServer::MaintainConnection()
{
    if (!IsConnected())
    {
        SetError(kErrorNotConnected);
        return false;
    }
    const long long idle = static_cast<long long>(std::time(nullptr)) - m_pSocket->GetLastActivity(nullptr);
    if (!IsBusy() && !m_pSocket->IsBusy() && idle > kKeepAliveIdleSeconds)
    {
        CJXRequestHandshake handshake;
        handshake.SetRequestId(CJXRequest::GenerateRequestId());
        handshake.ValidateRequest();
        CJXRequestResponse* response = nullptr;
        SendRequest(&handshake, &response, kKeepAliveWaitSeconds, nullptr);
        delete response;
    }
    return !HasErrorOccurred();
}

void CJXBackendServer::ReplaceSocket(CJXSocket* socket)
{
    if (socket == m_pSocket)
        return;
    delete m_pSocket;
    m_pSocket = socket;
}

const CJXBuffer* CJXBackendServer::GetEncryptionKey() const
{
    if (m_pSocket == nullptr || m_pSocket->GetCipher() == nullptr)
        return nullptr;
    return &m_pSocket->GetCipher()->GetKeyConst();
}

bool CJXBackendServer::CopyEncryptionKeysFrom(const CJXBackendServer& other)
{
    if (m_pSocket == nullptr || other.m_pSocket == nullptr)
        return false;
    return m_pSocket->CopyEncryptionKeysFrom(*other.m_pSocket);
}

bool CJXBackendServer::ChooseEncryptionKey(bool keepCurrent, bool useGivenKey, const CJXBuffer& key)
{
    if (keepCurrent)
        return true;
    if (m_pSocket == nullptr)
        return false;
    if (useGivenKey && m_pSocket->IsEncrypting())
        return m_pSocket->SetEncryptionKey(key);
    return true;
}
