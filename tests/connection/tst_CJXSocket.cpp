#include "CJXRequest.h"
#include "CJXRequestConnect.h"
#include "CJXRequestGen.h"
#include "CJXSocket.h"
#include "CWNCrypt_Base.h"
#include "JXSocketConstants.h"
#include "JXStandinServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using JXTest::CJXStandinServer;
using JXTest::StandinEncryption;
using JXTest::StandinMisbehaviour;
using JXTest::StandinServerOptions;

namespace
{
constexpr unsigned int kWait = 5;

std::string Str(const CJXString& text)
{
    return reinterpret_cast<const char*>(text.GetBufferPtr());
}

// A plain loopback listener, apart from the class under test.
class RawListener
{
public:
    RawListener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address;
        std::memset(&address, 0, sizeof address);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_fd, 4);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~RawListener()
    {
        if (m_peer >= 0)
            close(m_peer);
        close(m_fd);
    }
    int AcceptOne()
    {
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, 5000) == 1)
            m_peer = accept(m_fd, nullptr, nullptr);
        return m_peer;
    }
    unsigned short Port() const { return m_port; }
    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    int m_peer = -1;
    unsigned short m_port = 0;
};

// A socket that takes a descriptor made by the test.
class AdoptingSocket : public CJXSocket
{
public:
    using CJXSocket::AdoptDescriptor;
    using CJXSocketInd::SetSocketFlagBits;
};

bool WaitForPending(CJXSocket& socket, unsigned int n)
{
    for (int i = 0; i < 500; ++i)
    {
        if (socket.CheckPendingReadData() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int g_statusCalls = 0;
void CountStatus(void*)
{
    ++g_statusCalls;
}

// The client's side of the web road against the stand-in server.
struct Client
{
    CJXSocket socket;

    bool Connect(const char* host, unsigned short port)
    {
        if (!socket.ConnectToServer(CJXString(host), port))
            return false;
        socket.SetSendBufferSize(8388608);
        socket.SetReceiveBufferSize(8388608);
        return socket.SetBlockingMode(false);
    }

    std::unique_ptr<CJXRequestResponse> Handshake()
    {
        CJXRequestExtensibleConnect connect;
        connect.SetClientType(35);
        connect.SetRequestId(CJXRequest::GenerateRequestId());
        if (!socket.SendRequest(&connect, nullptr))
            return nullptr;
        CJXRequestResponse* response = nullptr;
        socket.ReceiveRequest(&response, kWait, false, nullptr);
        return std::unique_ptr<CJXRequestResponse>(response);
    }

    bool AskWebAddress(CJXRequestGetCGIURL& request, std::unique_ptr<CJXRequestResponse>& out, bool resync = false,
                       JXSocketCallback callback = nullptr, unsigned int wait = kWait)
    {
        request.SetRequestId(CJXRequest::GenerateRequestId());
        request.SetText1(CJXString("Project Nine"));
        if (!socket.SendRequest(&request, nullptr))
            return false;
        CJXRequestResponse* response = nullptr;
        const bool result = socket.ReceiveRequest(&response, wait, resync, callback);
        out.reset(response);
        return result;
    }

    void Disconnect()
    {
        CJXRequestDisconnect bye;
        socket.SendRequest(&bye, nullptr);
        socket.Close();
    }
};

void RunWebRoad(const char* host, bool ipv6)
{
    struct Case
    {
        const char* name;
        StandinEncryption encryption;
        bool encrypted;
    } cases[] = {
        {"in clear", StandinEncryption::kClear, false},
        {"with the server's key", StandinEncryption::kWithKey, true},
        {"with a key marked to be ignored", StandinEncryption::kKeyIgnored, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StandinServerOptions options;
        options.encryption = c.encryption;
        options.ipv6 = ipv6;
        options.webBase = "https://web.example.test/corvanta";
        options.projectId = 314;
        CJXStandinServer server(options);
        ASSERT_TRUE(server.Start());

        Client client;
        ASSERT_TRUE(client.Connect(host, server.GetPort()));
        EXPECT_TRUE(client.socket.IsConnected());
        EXPECT_FALSE(client.socket.HasSocketFlags(CJXSocketInd::kFlagIPv4));
        EXPECT_FALSE(client.socket.HasSocketFlags(CJXSocketInd::kFlagIPv6));
        CJXString peer;
        ASSERT_TRUE(client.socket.GetPeerSocketIPStr(peer));
        EXPECT_EQ(Str(peer), host);

        std::unique_ptr<CJXRequestResponse> connected = client.Handshake();
        ASSERT_NE(connected, nullptr);
        EXPECT_EQ(connected->GetRequestType(), 707);
        EXPECT_EQ(client.socket.IsEncrypting(), c.encrypted);

        CJXRequestGetCGIURL request;
        std::unique_ptr<CJXRequestResponse> response;
        ASSERT_TRUE(client.AskWebAddress(request, response));
        auto* web = dynamic_cast<CJXRequestGetCGIURLResp*>(response.get());
        ASSERT_NE(web, nullptr);
        EXPECT_TRUE(web->IsValidResponseFor(request));
        EXPECT_EQ(Str(web->GetWebBaseAddress()), "https://web.example.test/corvanta");
        EXPECT_EQ(web->GetProjectId(), 314u);
        client.Disconnect();
        server.Wait();

        const auto received = server.GetReceived();
        ASSERT_EQ(received.size(), 3u);
        EXPECT_EQ(received[0].type, 707);
        EXPECT_EQ(received[1].type, 461);
        EXPECT_EQ(received[1].text1, "Project Nine");
        EXPECT_EQ(received[2].type, 2);
        // Once keys are agreed the texts never cross the wire in clear, in either direction.
        const bool projectInClear = server.GetRawReceived().find("Project Nine") != std::string::npos;
        const bool webBaseInClear = server.GetRawSent().find("web.example.test") != std::string::npos;
        EXPECT_EQ(projectInClear, !c.encrypted);
        EXPECT_EQ(webBaseInClear, !c.encrypted);
        EXPECT_EQ(server.WasEncrypting(), c.encrypted);
    }
}

TEST(SocketLoopback, WebRoadOverIPv4)
{
    RunWebRoad("127.0.0.1", false);
}

TEST(SocketLoopback, WebRoadOverIPv6)
{
    if (!CJXStandinServer::IsIPv6LoopbackAvailable())
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    RunWebRoad("::1", true);
}

TEST(SocketLoopback, FailureCodeReachesTheClient)
{
    StandinServerOptions options;
    options.failureCode = 17;
    CJXStandinServer server(options);
    ASSERT_TRUE(server.Start());
    Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
    ASSERT_NE(client.Handshake(), nullptr);
    CJXRequestGetCGIURL request;
    std::unique_ptr<CJXRequestResponse> response;
    ASSERT_TRUE(client.AskWebAddress(request, response));
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->IsFailed());
    EXPECT_EQ(response->GetErrorCode(), 17);
    client.Disconnect();
}

TEST(SocketLoopback, MisbehavingServer)
{
    struct Case
    {
        const char* name;
        StandinMisbehaviour misbehaviour;
        bool resync;
        bool received;
        bool validResponse;
        unsigned int error; // 0: none latched
    } cases[] = {
        {"close mid-body", StandinMisbehaviour::kCloseMidBody, false, false, false, 3},
        {"bad checksum", StandinMisbehaviour::kBadChecksum, false, false, false, 2},
        {"bad tail", StandinMisbehaviour::kBadTail, false, false, false, 3},
        {"wrong version byte", StandinMisbehaviour::kWrongVersionByte, false, false, false, 7},
        {"garbage before the head, resync off", StandinMisbehaviour::kGarbageBeforeHead, false, false, false, 0},
        {"garbage before the head, resync on", StandinMisbehaviour::kGarbageBeforeHead, true, true, true, 0},
        {"status messages before the answer", StandinMisbehaviour::kStatusBeforeAnswer, false, true, true, 0},
        {"wrong type", StandinMisbehaviour::kWrongType, false, true, false, 0},
        {"wrong id", StandinMisbehaviour::kWrongId, false, true, false, 0},
        {"silence", StandinMisbehaviour::kSilence, false, false, false, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StandinServerOptions options;
        options.misbehaviour = c.misbehaviour;
        options.lifetimeSeconds = 10;
        CJXStandinServer server(options);
        ASSERT_TRUE(server.Start());
        Client client;
        ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
        ASSERT_NE(client.Handshake(), nullptr);
        ASSERT_TRUE(client.socket.IsEncrypting());

        g_statusCalls = 0;
        CJXRequestGetCGIURL request;
        std::unique_ptr<CJXRequestResponse> response;
        const bool result = client.AskWebAddress(request, response, c.resync, &CountStatus, 1);
        EXPECT_EQ(result, c.received);
        EXPECT_EQ(response != nullptr, c.received);
        if (response)
        {
            EXPECT_EQ(response->IsValidResponseFor(request), c.validResponse);
        }
        EXPECT_EQ(client.socket.HasError(), c.error != 0);
        if (c.error != 0)
        {
            EXPECT_EQ(client.socket.GetErrorCode(), c.error);
        }
        if (c.misbehaviour == StandinMisbehaviour::kStatusBeforeAnswer)
        {
            EXPECT_EQ(g_statusCalls, 2);
        }
        client.Disconnect();
        server.Stop();
    }
}

TEST(SocketLoopback, ServerClosingAtOnce)
{
    StandinServerOptions options;
    options.misbehaviour = StandinMisbehaviour::kCloseAtOnce;
    CJXStandinServer server(options);
    ASSERT_TRUE(server.Start());
    Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
    server.Wait();
    EXPECT_EQ(client.Handshake(), nullptr);
    ASSERT_TRUE(client.socket.HasError());
    // An orderly close or a reset, depending on what the peer had unread.
    EXPECT_TRUE(client.socket.GetErrorCode() == 4 || client.socket.GetErrorCode() == 1)
        << client.socket.GetErrorCode();
}

TEST(SocketLoopback, HandshakeFailureOnTheConnectAnswer)
{
    StandinServerOptions options;
    options.misbehaviour = StandinMisbehaviour::kBadTail;
    options.misbehaveOnType = 707;
    CJXStandinServer server(options);
    ASSERT_TRUE(server.Start());
    Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
    EXPECT_EQ(client.Handshake(), nullptr);
    EXPECT_EQ(client.socket.GetErrorCode(), 3u);
    EXPECT_FALSE(client.socket.IsEncrypting());
    client.socket.Close();
}

// ---- the raw operations ----

// Both ends over loopback: a long encrypted body, encrypted as it is sent and decrypted as it
// arrives, comes out as the text that went in; each body starts its key stream afresh.
TEST(SocketLoopback, LongEncryptedBodiesBetweenTwoSockets)
{
    RawListener listener;
    AdoptingSocket client;
    ASSERT_TRUE(client.ConnectToServer(CJXString("127.0.0.1"), listener.Port()));
    pollfd entry{listener.Descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&entry, 1, 5000), 1);
    const int accepted = accept(listener.Descriptor(), nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    AdoptingSocket server;
    server.AdoptDescriptor(accepted);
    CJXBuffer key;
    key.AppendToBuffer("loopback-agreed-key", 19);
    for (AdoptingSocket* end : {&client, &server})
    {
        ASSERT_TRUE(end->SetBlockingMode(false));
        end->SetEncryptionKey(key);
        end->SetSocketFlagBits(CJXSocketInd::kFlagEncrypting | CJXSocketInd::kFlagConnectSeen, true);
    }
    for (unsigned int length : {JXSocket::kReceivePieceSize + 12345, 3 * JXSocket::kCipherPieceSize + 1})
    {
        SCOPED_TRACE(length);
        std::string text(length, 'a');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        CJXRequestGetCGIURL request;
        request.SetText1(CJXString(text.c_str()));
        bool sent = false;
        std::thread sender([&]() { sent = client.SendRequest(&request, nullptr); });
        CJXRequest* received = nullptr;
        const bool ok = server.ReceiveRequest(&received, kWait, false, nullptr);
        sender.join();
        std::unique_ptr<CJXRequest> owner(received);
        EXPECT_TRUE(sent);
        ASSERT_TRUE(ok);
        auto* got = dynamic_cast<CJXRequestGetCGIURL*>(received);
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(Str(got->GetText1()) == text);
    }
}

TEST(SocketRaw, WithoutADescriptor)
{
    CJXSocket socket;
    EXPECT_FALSE(socket.HasDescriptor());
    socket.Close();
    EXPECT_FALSE(socket.HasError());
    char byte = 0;
    EXPECT_EQ(socket.Receive(&byte, 1, 0, 0), 0);
    EXPECT_EQ(socket.Send("x", 1, 0), 0);
    EXPECT_EQ(socket.GetErrorCode(), 4u);
    EXPECT_EQ(Str(socket.GetErrorText()), "Send(): Socket closed.");
    EXPECT_EQ(socket.CheckPendingReadData(), 0u);
    EXPECT_EQ(socket.FlushPendingReadData(), 0);
    EXPECT_TRUE(socket.Create(0, SOCK_STREAM));
    EXPECT_FALSE(socket.HasDescriptor());
    EXPECT_FALSE(socket.SetBlockingMode(false));
    EXPECT_FALSE(socket.Listen());
    CJXString text;
    EXPECT_FALSE(socket.GetPeerSocketIPStr(text));
    unsigned short port = 0;
    EXPECT_FALSE(socket.GetSocketPortNumber(port));
    EXPECT_FALSE(socket.SetSendBufferSize(-1));
}

TEST(SocketRaw, ResolutionFailureReportsTheResolversText)
{
    CJXSocket socket;
    EXPECT_FALSE(socket.ConnectToServer(CJXString("no-such-host.invalid"), 80));
    ASSERT_TRUE(socket.HasError());
    EXPECT_EQ(socket.GetErrorCode(), 1u);
    const std::string text = Str(socket.GetErrorText());
    EXPECT_TRUE(text == gai_strerror(EAI_NONAME) || text == gai_strerror(EAI_AGAIN) || text == gai_strerror(EAI_FAIL))
        << text;
}

// A program started with stdin closed gets descriptor 0 for its first socket.
TEST(SocketRaw, DescriptorZeroIsARealSocket)
{
    RawListener listener;
    const int savedStdin = dup(0);
    ASSERT_GE(savedStdin, 0);
    close(0);
    CJXSocket socket;
    const bool connected = socket.ConnectToServer(CJXString("127.0.0.1"), listener.Port());
    const int descriptor = socket.GetDescriptor();
    const int sent = socket.Send("ping", 4, 0);
    const bool pendingBeforeClose = socket.HasDescriptor();
    socket.Close();
    const bool zeroClosed = fcntl(0, F_GETFD) == -1;
    dup2(savedStdin, 0);
    close(savedStdin);

    EXPECT_TRUE(connected);
    EXPECT_EQ(descriptor, 0);
    EXPECT_EQ(sent, 4);
    EXPECT_TRUE(pendingBeforeClose);
    EXPECT_TRUE(zeroClosed);
}

TEST(SocketRaw, RefusedConnectLatchesNothing)
{
    unsigned short port = 0;
    {
        RawListener listener;
        port = listener.Port();
    }
    CJXSocket socket;
    EXPECT_FALSE(socket.ConnectToServer(CJXString("127.0.0.1"), port));
    EXPECT_FALSE(socket.HasError());
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_FALSE(socket.HasDescriptor());
}

TEST(SocketRaw, ConnectToServerWithADescriptorOnlyMarksConnected)
{
    RawListener listener;
    CJXSocket socket;
    ASSERT_TRUE(socket.ConnectToServer(CJXString("127.0.0.1"), listener.Port()));
    const int descriptor = socket.GetDescriptor();
    EXPECT_TRUE(socket.ConnectToServer(CJXString("127.0.0.1"), 1));
    EXPECT_EQ(socket.GetDescriptor(), descriptor);
    EXPECT_TRUE(socket.IsConnected());
    socket.Close();
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_FALSE(socket.HasDescriptor());
}

TEST(SocketRaw, PartialMessageThenSilenceTimesOut)
{
    RawListener listener;
    CJXSocket socket;
    ASSERT_TRUE(socket.ConnectToServer(CJXString("127.0.0.1"), listener.Port()));
    ASSERT_TRUE(socket.SetBlockingMode(false));
    const int peer = listener.AcceptOne();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(write(peer, "TEST\x10", 5), 5);
    char head[16];
    EXPECT_EQ(socket.Receive(head, 16, 0, 1), 5);
    EXPECT_EQ(socket.GetErrorCode(), 5u);
    EXPECT_EQ(Str(socket.GetErrorText()), "Receive(): Timeout.");
}

TEST(SocketRaw, BlockingSocketStillHonoursTheTimeout)
{
    RawListener listener;
    CJXSocket socket;
    ASSERT_TRUE(socket.ConnectToServer(CJXString("127.0.0.1"), listener.Port()));
    ASSERT_TRUE(socket.SetBlockingMode(true));
    ASSERT_GE(listener.AcceptOne(), 0);
    char byte = 0;
    EXPECT_EQ(socket.Receive(&byte, 1, 0, 0), 0);
    EXPECT_EQ(socket.GetErrorCode(), 5u);
}

TEST(SocketRaw, PendingDataPeekAndFlush)
{
    RawListener listener;
    CJXSocket socket;
    ASSERT_TRUE(socket.ConnectToServer(CJXString("127.0.0.1"), listener.Port()));
    ASSERT_TRUE(socket.SetBlockingMode(false));
    const int peer = listener.AcceptOne();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(write(peer, "TEabcdef", 8), 8);
    ASSERT_TRUE(WaitForPending(socket, 8));
    EXPECT_EQ(socket.CheckPendingReadData(), 8u);
    char two[2];
    EXPECT_EQ(socket.Receive(two, 2, CJXSocketInd::kReceivePeek, 1), 2);
    EXPECT_EQ(std::string(two, 2), "TE");
    EXPECT_EQ(socket.CheckPendingReadData(), 8u);
    EXPECT_EQ(socket.FlushPendingReadData(), 8);
    EXPECT_EQ(socket.CheckPendingReadData(), 0u);
    EXPECT_EQ(socket.FlushPendingReadData(), 0);

    // The peer closes: a receive returns what came, with nothing latched.
    ASSERT_EQ(write(peer, "xyz", 3), 3);
    shutdown(peer, SHUT_WR);
    char bytes[10];
    EXPECT_EQ(socket.Receive(bytes, 10, 0, kWait), 3);
    EXPECT_FALSE(socket.HasError());
}

TEST(SocketRaw, BlockingModeKeepsOtherFlags)
{
    RawListener listener;
    CJXSocket socket;
    ASSERT_TRUE(socket.ConnectToServer(CJXString("127.0.0.1"), listener.Port()));
    const int before = fcntl(socket.GetDescriptor(), F_GETFL, 0);
    ASSERT_TRUE(socket.SetBlockingMode(false));
    EXPECT_EQ(fcntl(socket.GetDescriptor(), F_GETFL, 0), before | O_NONBLOCK);
    ASSERT_TRUE(socket.SetBlockingMode(true));
    EXPECT_EQ(fcntl(socket.GetDescriptor(), F_GETFL, 0), before & ~O_NONBLOCK);
}

TEST(SocketRaw, ListenAcceptAndAddresses)
{
    // Listening on loopback only: the descriptor is made here and handed to the socket.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    AdoptingSocket listening;
    listening.AdoptDescriptor(fd);
    ASSERT_TRUE(listening.Listen());
    unsigned short port = 0;
    ASSERT_TRUE(listening.GetSocketPortNumber(port));
    ASSERT_NE(port, 0);

    CJXSocket client;
    ASSERT_TRUE(client.ConnectToServer(CJXString("localhost"), port));
    EXPECT_FALSE(client.HasSocketFlags(CJXSocketInd::kFlagIPv4));
    EXPECT_FALSE(client.HasSocketFlags(CJXSocketInd::kFlagIPv6));
    CJXSocket accepted;
    ASSERT_TRUE(listening.Accept(accepted));
    EXPECT_TRUE(accepted.HasDescriptor());

    CJXString text;
    ASSERT_TRUE(accepted.GetSocketIPStr(text));
    EXPECT_EQ(Str(text), "127.0.0.1");
    ASSERT_TRUE(client.GetPeerSocketIPStr(text));
    EXPECT_EQ(Str(text), "127.0.0.1");
    unsigned short clientPort = 0;
    ASSERT_TRUE(client.GetSocketPortNumber(clientPort));
    ASSERT_TRUE(accepted.GetPeerSocketIPStr(text));

    EXPECT_EQ(client.Send("hello", 5, 0), 5);
    char bytes[5];
    EXPECT_EQ(accepted.Receive(bytes, 5, 0, kWait), 5);
    EXPECT_EQ(std::string(bytes, 5), "hello");
}

TEST(SocketRaw, CreateFollowsTheFamilyFlags)
{
    struct Case
    {
        const char* name;
        unsigned int flags;
        int family;
        int v6only;
    } cases[] = {
        {"IPv4 flag", CJXSocketInd::kFlagIPv4, AF_INET, -1},
        {"IPv6 flag: IPv6 only", CJXSocketInd::kFlagIPv6, AF_INET6, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AdoptingSocket socket;
        socket.SetSocketFlagBits(c.flags, true);
        if (c.family == AF_INET6 && !CJXStandinServer::IsIPv6LoopbackAvailable())
            continue;
        ASSERT_TRUE(socket.Create(0, SOCK_STREAM));
        ASSERT_TRUE(socket.HasDescriptor());
        sockaddr_storage local;
        socklen_t length = sizeof local;
        ASSERT_EQ(getsockname(socket.GetDescriptor(), reinterpret_cast<sockaddr*>(&local), &length), 0);
        EXPECT_EQ(local.ss_family, c.family);
        if (c.v6only >= 0)
        {
            int value = -1;
            socklen_t size = sizeof value;
            getsockopt(socket.GetDescriptor(), IPPROTO_IPV6, IPV6_V6ONLY, &value, &size);
            EXPECT_EQ(value, c.v6only);
        }
        unsigned short port = 0;
        EXPECT_TRUE(socket.GetSocketPortNumber(port));
        EXPECT_NE(port, 0);
    }
}

TEST(SocketRaw, EncryptionKeys)
{
    CJXSocket first;
    CJXSocket second;
    CJXBuffer key;
    key.AppendToBuffer("agreed-key", 10);
    ASSERT_TRUE(first.SetEncryptionKey(key));
    ASSERT_TRUE(second.CopyEncryptionKeysFrom(first));
    EXPECT_TRUE(second.GetCipher()->GetKeyConst().BufferCompare(key));
}

TEST(SocketRaw, ConnectWithACreatedSocketUsesItsFamily)
{
    RawListener listener;
    AdoptingSocket socket;
    socket.SetSocketFlagBits(CJXSocketInd::kFlagIPv4, true);
    ASSERT_TRUE(socket.Create(0, SOCK_STREAM));
    const int descriptor = socket.GetDescriptor();
    ASSERT_TRUE(socket.Connect(CJXString("127.0.0.1"), listener.Port()));
    EXPECT_EQ(socket.GetDescriptor(), descriptor);
    EXPECT_TRUE(socket.IsConnected());
    // The IPv4 socket has no address of the other family to try.
    AdoptingSocket other;
    other.SetSocketFlagBits(CJXSocketInd::kFlagIPv4, true);
    ASSERT_TRUE(other.Create(0, SOCK_STREAM));
    EXPECT_FALSE(other.Connect(CJXString("::1"), listener.Port()));
}

TEST(SocketRaw, LegacyKeyAgreementOnTheServerSide)
{
    CJXSocket client;
    CJXSocket server;
    const unsigned int clientKey = client.GetCipher()->GetPublicKey();
    const unsigned int serverKey = server.SetupEncryptionWithClientsPublicKey(clientKey);
    ASSERT_NE(serverKey, 0u);
    ASSERT_TRUE(client.GetCipher()->SetSecretKeyFromPublic(serverKey));
    EXPECT_TRUE(client.GetCipher()->GetKeyConst().BufferCompare(server.GetCipher()->GetKeyConst()));
    CJXSocket refusing;
    EXPECT_EQ(refusing.SetupEncryptionWithClientsPublicKey(0u), 0u);
}

TEST(SocketRaw, HostNameOfTheLoopbackAddress)
{
    CJXString name;
    ASSERT_TRUE(CJXSocketInd::GetHostNameStrForIPAddr(CJXString("127.0.0.1"), name));
    EXPECT_FALSE(Str(name).empty());
}

TEST(SocketRaw, DetachHandsOverTheDescriptor)
{
    RawListener listener;
    CJXSocket socket;
    ASSERT_TRUE(socket.ConnectToServer(CJXString("127.0.0.1"), listener.Port()));
    const int descriptor = socket.Detach();
    ASSERT_GE(descriptor, 0);
    EXPECT_TRUE(socket.IsDetached());
    EXPECT_EQ(socket.FlushPendingReadData(), -2);
    EXPECT_FALSE(socket.Listen());
    EXPECT_FALSE(socket.Create(0, SOCK_STREAM));
    EXPECT_EQ(socket.GetErrorCode(), 1u);
    // The descriptor is still open: the socket no longer owns it.
    EXPECT_NE(fcntl(descriptor, F_GETFD), -1);
    close(descriptor);
}
} // namespace
