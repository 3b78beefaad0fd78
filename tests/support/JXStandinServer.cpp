#include "JXStandinServer.h"

#include "CJXReqBuffer.h"
#include "CJXRequest.h"
#include "CJXRequestConnect.h"
#include "CJXRequestGen.h"
#include "CJXSocket.h"
#include "CWNCrypt_Base.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace JXTest
{
namespace
{
constexpr unsigned int kReceiveSliceSeconds = 1;

// The serving side's socket: records every byte it moves.
class CRecordingSocket : public CJXSocket
{
public:
    CRecordingSocket(CJXStandinServer& server, int descriptor) : m_server(server)
    {
        AdoptDescriptor(descriptor);
        SetSocketFlagBits(kFlagConnected, true);
    }

    int Receive(void* data, unsigned int n, int flags, unsigned int timeoutSeconds) override
    {
        const int got = CJXSocket::Receive(data, n, flags, timeoutSeconds);
        if (got > 0 && (flags & kReceivePeek) == 0)
            m_server.RecordRaw(false, data, static_cast<unsigned int>(got));
        return got;
    }

    int Send(const void* data, unsigned int n, int flags) override
    {
        const int sent = CJXSocket::Send(data, n, flags);
        if (sent > 0)
            m_server.RecordRaw(true, data, static_cast<unsigned int>(sent));
        return sent;
    }

    using CJXSocket::Receive;
    using CJXSocket::Send;

private:
    CJXStandinServer& m_server;
};

// Frames written here byte by byte, apart from the classes under test.
void PutLE32(std::string& out, unsigned int value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string FrameByHand(const unsigned char* body, unsigned int length, unsigned int checksum, bool badTail)
{
    std::string frame("TEST", 4);
    PutLE32(frame, length);
    PutLE32(frame, checksum);
    frame.append("DRIM", 4);
    frame.append(reinterpret_cast<const char*>(body), length);
    frame.append(badTail ? "tesT" : "test", 4);
    PutLE32(frame, checksum);
    frame.append("drim", 4);
    return frame;
}

CJXString Text(const std::string& text)
{
    return CJXString(text.c_str());
}

bool SendRaw(CRecordingSocket& socket, const std::string& bytes)
{
    return socket.Send(bytes.data(), static_cast<unsigned int>(bytes.size()), 0) == static_cast<int>(bytes.size());
}

// Sends the response as a hand-made frame with the fault asked for; false when the connection ends.
bool SendFaulty(CRecordingSocket& socket, CJXRequestResponse& response, StandinMisbehaviour fault)
{
    response.SetFlagBits(CJXRequest::kFlagUTF8, true);
    CJXReqBuffer* buffer = nullptr;
    response.ConvertRequestToBuffer(&buffer, true);
    if (buffer == nullptr)
        return false;
    if (fault == StandinMisbehaviour::kWrongVersionByte)
        buffer->SetHeaderRequestVersion('h');
    if (fault == StandinMisbehaviour::kCutAfterWebAddress)
    {
        // A frame that is sound in itself around a message whose last field (the project id) is gone.
        CJXBuffer cut;
        cut.AppendToBuffer(buffer->GetBufferPtr(), buffer->GetLength() - 4);
        buffer->LoadBufferFromBuffer(cut);
    }
    unsigned int checksum = buffer->GetChecksum();
    if (fault == StandinMisbehaviour::kBadChecksum)
        checksum += 1;
    if (socket.IsEncrypting())
        socket.GetCipher()->EncryptBuffer(*buffer, 0, false);
    const unsigned int length = buffer->GetLength();
    const std::string frame = FrameByHand(buffer->GetBufferPtr(), length, checksum, fault == StandinMisbehaviour::kBadTail);
    delete buffer;
    switch (fault)
    {
    case StandinMisbehaviour::kCloseMidBody: SendRaw(socket, frame.substr(0, 16 + length / 2)); return false;
    case StandinMisbehaviour::kGarbageBeforeHead: return SendRaw(socket, std::string(20, 'x') + frame);
    default: return SendRaw(socket, frame);
    }
}
} // namespace

CJXStandinServer::CJXStandinServer(const StandinServerOptions& options)
    : m_options(options), m_listener(-1), m_port(0), m_stop(false), m_sawEncryption(false)
{
}

CJXStandinServer::~CJXStandinServer()
{
    Stop();
}

bool CJXStandinServer::IsIPv6LoopbackAvailable()
{
    const int probe = socket(AF_INET6, SOCK_STREAM, 0);
    if (probe < 0)
        return false;
    sockaddr_in6 address;
    std::memset(&address, 0, sizeof address);
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool ok = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return ok;
}

bool CJXStandinServer::Start()
{
    const int family = m_options.ipv6 ? AF_INET6 : AF_INET;
    m_listener = socket(family, SOCK_STREAM, 0);
    if (m_listener < 0)
        return false;
    int bound = -1;
    if (m_options.ipv6)
    {
        sockaddr_in6 address;
        std::memset(&address, 0, sizeof address);
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        bound = bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    else
    {
        sockaddr_in address;
        std::memset(&address, 0, sizeof address);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    sockaddr_storage local;
    socklen_t length = sizeof local;
    if (bound != 0 || listen(m_listener, 8) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = ntohs(m_options.ipv6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                  : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    m_thread = std::thread([this]() { Run(); });
    return true;
}

void CJXStandinServer::Stop()
{
    m_stop = true;
    Wait();
}

void CJXStandinServer::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
    {
        close(m_listener);
        m_listener = -1;
    }
}

void CJXStandinServer::RecordRaw(bool sent, const void* bytes, unsigned int n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    (sent ? m_rawSent : m_rawReceived).append(static_cast<const char*>(bytes), n);
}

std::vector<StandinReceived> CJXStandinServer::GetReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::string CJXStandinServer::GetRawReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rawReceived;
}

std::string CJXStandinServer::GetRawSent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rawSent;
}

void CJXStandinServer::Run()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(m_options.lifetimeSeconds);
    unsigned int served = 0;
    while (!m_stop && served < m_options.connections && std::chrono::steady_clock::now() < end)
    {
        pollfd entry;
        entry.fd = m_listener;
        entry.events = POLLIN;
        entry.revents = 0;
        if (poll(&entry, 1, 100) != 1)
            continue;
        const int descriptor = accept(m_listener, nullptr, nullptr);
        if (descriptor < 0)
            continue;
        ++served;
        Serve(descriptor);
    }
}

void CJXStandinServer::Serve(int descriptor)
{
    CRecordingSocket socket(*this, descriptor);
    socket.SetBlockingMode(false);
    if (m_options.misbehaviour == StandinMisbehaviour::kCloseAtOnce)
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(m_options.lifetimeSeconds);
    while (!m_stop && std::chrono::steady_clock::now() < end)
    {
        CJXRequest* request = nullptr;
        if (!socket.ReceiveRequest(&request, kReceiveSliceSeconds, false, nullptr))
        {
            // Nothing yet: wait on. Anything else (closed, a broken frame) ends the connection.
            if (request == nullptr && socket.GetErrorCode() == CJXSocketInd::kSocketErrorTimeout &&
                socket.CheckPendingReadData() == 0)
            {
                delete request;
                socket.ClearErrorLatch();
                continue;
            }
            delete request;
            return;
        }
        StandinReceived seen;
        seen.type = request->GetRequestType();
        seen.id = request->GetRequestId();
        seen.flags = request->GetFlags();
        if (auto* webAddress = dynamic_cast<CJXRequestPubDataGeneric*>(request))
            seen.text1 = reinterpret_cast<const char*>(webAddress->GetText1().GetBufferPtr());
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(seen);
        }

        CJXRequestResponse* response = nullptr;
        if (seen.type == 707)
        {
            auto* connect = new CJXRequestExtensibleConnectResp;
            connect->PrepareFor(*request);
            const auto* offered = dynamic_cast<CDiffieHellmanParticipant_2014*>(request);
            if (m_options.misbehaviour == StandinMisbehaviour::kUnusableKey)
            {
                // 1 is no public key of the group: no agreement can come of it.
                CJXBuffer one;
                const unsigned char byte = 1;
                one.AppendToBuffer(&byte, 1);
                connect->SetPublicKey(one);
            }
            else if (m_options.encryption == StandinEncryption::kWithKey && offered != nullptr)
            {
                CJXBuffer myKey;
                if (socket.SetupEncryptionWithClientsPublicKey(offered->GetPublicKey(), myKey))
                    connect->SetPublicKey(myKey);
            }
            else if (m_options.encryption == StandinEncryption::kKeyIgnored)
            {
                CJXBuffer myKey;
                socket.GetCipher()->GetPublicKey(myKey);
                connect->SetPublicKey(myKey);
                connect->SetIgnorePublicKey(true);
            }
            response = connect;
        }
        else if (seen.type == 461)
        {
            auto* web = new CJXRequestGetCGIURLResp;
            web->PrepareFor(*request);
            if (m_options.failureCode != 0 || m_options.misbehaviour == StandinMisbehaviour::kFailedCodeZero)
            {
                web->SetErrorCode(static_cast<unsigned char>(m_options.failureCode));
                web->SetFlagBits(CJXRequest::kFlagFailed, true);
            }
            else
            {
                web->SetWebBaseAddress(Text(m_options.webBase));
                web->SetProjectId(m_options.projectId);
            }
            response = web;
        }
        else if (seen.type == 196 && !m_options.resultFile.empty())
        {
            auto* result = new CJXRequestReportResultFileResp;
            result->PrepareFor(*request);
            result->SetOriginalFileName(Text(m_options.resultFile));
            result->SetLocalPath(Text(m_options.resultFile));
            result->ValidateRequest();
            response = result;
        }
        else if (seen.type != 2)
        {
            response = new CJXRequestResponse;
            response->PrepareFor(*request);
        }

        bool goOn = true;
        if (response != nullptr)
        {
            const StandinMisbehaviour fault =
                seen.type == m_options.misbehaveOnType ? m_options.misbehaviour : StandinMisbehaviour::kNone;
            switch (fault)
            {
            case StandinMisbehaviour::kSilence: break;
            case StandinMisbehaviour::kCloseMidBody:
            case StandinMisbehaviour::kBadChecksum:
            case StandinMisbehaviour::kBadTail:
            case StandinMisbehaviour::kWrongVersionByte:
            case StandinMisbehaviour::kGarbageBeforeHead:
            case StandinMisbehaviour::kCutAfterWebAddress: goOn = SendFaulty(socket, *response, fault); break;
            case StandinMisbehaviour::kDrip:
            {
                // A head that promises a large body, then a byte every half second until told to stop.
                std::string head("TEST", 4);
                PutLE32(head, 1u << 20);
                PutLE32(head, 0);
                head.append("DRIM", 4);
                goOn = SendRaw(socket, head);
                while (goOn && !m_stop && std::chrono::steady_clock::now() < end)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    goOn = SendRaw(socket, std::string(1, 'x'));
                }
                goOn = false;
                break;
            }
            case StandinMisbehaviour::kStatusForever:
            case StandinMisbehaviour::kStatusFlood:
            {
                const auto pause = std::chrono::milliseconds(fault == StandinMisbehaviour::kStatusForever ? 1000 : 20);
                long long done = 0;
                while (goOn && !m_stop && std::chrono::steady_clock::now() < end)
                {
                    CJXRequestStatusResponse status(seen.type);
                    status.SetRequestId(seen.id);
                    status.SetErrorText(CJXString("Working."));
                    ++done;
                    status.SetProgress(done, done + 1);
                    status.SetFlagBits(CJXRequest::kFlagNoFlushBeforeSend, true);
                    goOn = socket.SendRequest(&status, nullptr);
                    std::this_thread::sleep_for(pause);
                }
                goOn = false;
                break;
            }
            case StandinMisbehaviour::kStatusBeforeAnswer:
                for (unsigned int i = 0; i < m_options.statusMessages; ++i)
                {
                    CJXRequestStatusResponse status(seen.type);
                    status.SetRequestId(seen.id);
                    status.SetErrorText(CJXString("Working."));
                    status.SetProgress(i + 1, m_options.statusMessages + 1);
                    status.SetFlagBits(CJXRequest::kFlagNoFlushBeforeSend, true);
                    socket.SendRequest(&status, nullptr);
                }
                goOn = socket.SendRequest(response, nullptr);
                break;
            case StandinMisbehaviour::kWrongType:
            {
                CJXRequestNoDetails other(static_cast<unsigned short>(seen.type + 1));
                other.SetRequestId(seen.id);
                response->PrepareFor(other);
                goOn = socket.SendRequest(response, nullptr);
                break;
            }
            case StandinMisbehaviour::kWrongId:
                response->SetRequestId(seen.id + 1);
                goOn = socket.SendRequest(response, nullptr);
                break;
            default: goOn = socket.SendRequest(response, nullptr); break;
            }
        }
        if (socket.IsEncrypting())
            m_sawEncryption = true;
        delete response;
        delete request;
        if (!goOn)
            return;
    }
}

bool CJXStandinServer::ParseMisbehaviour(const std::string& name, StandinMisbehaviour& out)
{
    static const struct
    {
        const char* name;
        StandinMisbehaviour value;
    } kNames[] = {
        {"none", StandinMisbehaviour::kNone},
        {"close-at-once", StandinMisbehaviour::kCloseAtOnce},
        {"close-mid-body", StandinMisbehaviour::kCloseMidBody},
        {"bad-checksum", StandinMisbehaviour::kBadChecksum},
        {"bad-tail", StandinMisbehaviour::kBadTail},
        {"wrong-version-byte", StandinMisbehaviour::kWrongVersionByte},
        {"garbage-before-head", StandinMisbehaviour::kGarbageBeforeHead},
        {"status-before-answer", StandinMisbehaviour::kStatusBeforeAnswer},
        {"wrong-type", StandinMisbehaviour::kWrongType},
        {"wrong-id", StandinMisbehaviour::kWrongId},
        {"silence", StandinMisbehaviour::kSilence},
        {"failed-code-zero", StandinMisbehaviour::kFailedCodeZero},
        {"cut-after-web-address", StandinMisbehaviour::kCutAfterWebAddress},
        {"drip", StandinMisbehaviour::kDrip},
        {"status-forever", StandinMisbehaviour::kStatusForever},
        {"status-flood", StandinMisbehaviour::kStatusFlood},
        {"unusable-key", StandinMisbehaviour::kUnusableKey},
    };
    for (const auto& entry : kNames)
    {
        if (name == entry.name)
        {
            out = entry.value;
            return true;
        }
    }
    return false;
}

bool CJXStandinServer::ParseArguments(int argc, char** argv, StandinServerOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        const std::string key = argument.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
        char* end = nullptr;
        const unsigned long number = std::strtoul(value.c_str(), &end, 10);
        const bool numeric = !value.empty() && end != nullptr && *end == '\0';
        if (key == "--web-base")
            options.webBase = value;
        else if (key == "--project-id" && numeric)
            options.projectId = static_cast<unsigned int>(number);
        else if (key == "--failure-code" && numeric && number <= 255)
            options.failureCode = static_cast<unsigned int>(number);
        else if (key == "--encryption" && value == "on")
            options.encryption = StandinEncryption::kWithKey;
        else if (key == "--encryption" && value == "off")
            options.encryption = StandinEncryption::kClear;
        else if (key == "--encryption" && value == "ignored")
            options.encryption = StandinEncryption::kKeyIgnored;
        else if (key == "--misbehave" && ParseMisbehaviour(value, options.misbehaviour))
            continue;
        else if (key == "--misbehave-on-type" && numeric && number <= 0xFFFF)
            options.misbehaveOnType = static_cast<unsigned short>(number);
        else if (key == "--lifetime" && numeric && number > 0 && number <= 600)
            options.lifetimeSeconds = static_cast<unsigned int>(number);
        else if (key == "--connections" && numeric && number > 0)
            options.connections = static_cast<unsigned int>(number);
        else if (key == "--ipv6")
            options.ipv6 = true;
        else
        {
            error = "unknown or malformed argument: " + argument;
            return false;
        }
    }
    return true;
}
} // namespace JXTest
