#include "CJXBackend.h"

#include "CJXApplicationSpecifics.h"
#include "CJXRequestConnect.h"
#include "CJXRequestGen.h"
#include "CJXSocket.h"
#include "JXStandinServer.h"
#include "JXTestStrings.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using JXTest::Bytes;
using JXTest::U8;

namespace
{
// Exposes the error setters so every code can be put in front of GetErrorMsg.
class CTestBackend : public CJXBackendServer
{
public:
    void Set(unsigned int code, const char* detail)
    {
        ClearError();
        SetError(code);
        SetErrorDetail(U8(detail));
    }
};

// One end of a socket pair, connected from the start.
class CPairSocket : public CJXSocket
{
public:
    explicit CPairSocket(int descriptor)
    {
        AdoptDescriptor(descriptor);
        SetSocketFlagBits(kFlagConnected, true);
    }
};

class CJXBackendErrorMsg : public ::testing::Test
{
protected:
    CJXApplicationSpecifics m_specifics;
};

TEST_F(CJXBackendErrorMsg, Rules)
{
    const struct
    {
        const char* name;
        unsigned int code;
        const char* detail;
        const char* message;
    } rows[] = {
        {"no error", 0, "", "No Error occurred."},
        {"code 3 with detail: detail alone", 3, "Bad login.", "Bad login."},
        {"code 3 without detail: table text", 3, "",
         "The username or password you entered is not recognized. Enter a valid username and password."},
        {"code 4 with detail: detail alone", 4, "Bad login.", "Bad login."},
        {"code 21 with detail: detail alone", 21, "Server says.", "Server says."},
        {"code 21 without detail: generic", 21, "", "Error 21 has occurred."},
        {"code 247 with detail: detail alone", 247, "Server says.", "Server says."},
        {"code 5 appends the detail behind a blank", 5, "Ask an admin.",
         "You do not have permission to perform this action. Ask an admin."},
        {"code 18 appends behind a line break", 18, "3 of 5 failed.",
         "Not all of the selected items were processed.\n3 of 5 failed."},
        {"detail already in the text, other case", 5, "YOU DO NOT HAVE permission",
         "You do not have permission to perform this action."},
        {"field codes are replaced", 1, "",
         "The project is either not available on the server or the name is incorrect. Contact your Corvanta "
         "administrator for help."},
        {"empty table text takes the detail without separator", 134, "Detail.", "Detail."},
        {"own code with detail", 265, "Connection refused",
         "Could not connect to host. Connection refused"},
        {"own code 258", 258, "", "A null request was sent."},
        {"own code 266", 266, "", "Not currently connected to host."},
        {"code 261 has no own text", 261, "", "Error 261 has occurred."},
        {"code 260 has no own text", 260, "", "Error 260 has occurred."},
        {"code beyond 16 bits", 70000, "", "Error 70000 has occurred."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CTestBackend backend;
        backend.Set(row.code, row.detail);
        CJXString message = U8("stale");
        backend.GetErrorMsg(message);
        EXPECT_EQ(Bytes(message), row.message);
    }
}

TEST_F(CJXBackendErrorMsg, ForceSetLastError)
{
    CJXBackendServer backend;
    EXPECT_FALSE(backend.HasErrorOccurred());
    backend.ForceSetLastError(17, U8("Bye."));
    EXPECT_TRUE(backend.HasErrorOccurred());
    EXPECT_EQ(backend.GetError(), 17u);
    CJXString message;
    backend.GetErrorMsg(message);
    EXPECT_EQ(Bytes(message), "You are not logged in to the project. Your session was dropped. Bye.");
    backend.ClearError();
    EXPECT_FALSE(backend.HasErrorOccurred());
    EXPECT_EQ(Bytes(backend.GetErrorDetail()), "");
}

TEST(CJXBackendServer, StartsEmpty)
{
    CJXBackendServer backend;
    EXPECT_EQ(backend.GetSocket(), nullptr);
    EXPECT_FALSE(backend.IsConnected());
    EXPECT_FALSE(backend.IsLoggedOn());
    EXPECT_FALSE(backend.IsBusy());
    EXPECT_EQ(backend.GetConnectionId(), -1);
    EXPECT_EQ(backend.GetPort(), -1);
    EXPECT_EQ(Bytes(backend.GetHost()), "");
    EXPECT_EQ(backend.GetEncryptionKey(), nullptr);
}

TEST(CJXBackendServer, FailuresWithoutAConnection)
{
    CJXBackendServer backend;
    EXPECT_FALSE(backend.Connect(U8("127.0.0.1"), 1, U8("")));
    EXPECT_EQ(backend.GetError(), 262u);

    EXPECT_FALSE(backend.MaintainConnection());
    EXPECT_EQ(backend.GetError(), 266u);

    // The last error stays until the next operation clears it.
    EXPECT_FALSE(backend.Initialize(true));
    backend.ClearError();
    EXPECT_TRUE(backend.Initialize(true));
    CJXRequestResponse* out = nullptr;
    EXPECT_FALSE(backend.SendRequest(nullptr, &out, nullptr));
    EXPECT_EQ(backend.GetError(), 258u);
    EXPECT_EQ(out, nullptr);
}

// ---- against a socket pair: the peer's answers are written by hand ----

class CJXBackendPair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        m_backend.Initialize(true);
        m_backend.ReplaceSocket(new CPairSocket(fds[0]));
        m_peer = std::make_unique<CPairSocket>(fds[1]);

        // Both ends take other types only after a connect, answered here in clear.
        CJXRequestExtensibleConnect connect;
        connect.SetClientType(35);
        CJXRequestExtensibleConnectResp answer;
        answer.PrepareFor(connect);
        CJXRequestResponse* out = nullptr;
        ASSERT_TRUE(Exchange(connect, answer, &out)) << m_backend.GetError() << " " << Bytes(m_backend.GetErrorDetail());
        delete out;
    }

    // Sends the request through the backend; the peer reads it and answers from a thread of its own
    // (a send drops input that waits before it).
    bool Exchange(CJXRequest& request, CJXRequest& answer, CJXRequestResponse** out)
    {
        std::thread peer([&] {
            CJXRequest* seen = nullptr;
            m_peer->ReceiveRequest(&seen, 5, false, nullptr);
            delete seen;
            m_peer->SendRequest(&answer, nullptr);
        });
        const bool result = m_backend.SendRequest(&request, out, 5, nullptr);
        peer.join();
        return result;
    }

    CJXBackendServer m_backend;
    std::unique_ptr<CPairSocket> m_peer;
};

TEST_F(CJXBackendPair, LogOnStateFollowsTheResponses)
{
    const struct
    {
        const char* name;
        unsigned short type;
        unsigned char failureCode;
        bool loggedOnBefore;
        bool result;
        bool loggedOnAfter;
    } rows[] = {
        {"success of type 72 logs on", 72, 0, false, true, true},
        {"success of type 4 logs on", 4, 0, false, true, true},
        {"failure 17 logs off", 3, 17, true, false, false},
        {"failure 148 counts as logged on", 3, 148, false, false, true},
        {"success of type 3 changes nothing", 3, 0, false, true, false},
        {"failure 5 changes nothing", 3, 5, true, false, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_backend.SetLoggedOn(row.loggedOnBefore);
        CJXRequestNoDetails request(row.type);
        request.SetRequestId(CJXRequest::GenerateRequestId());
        // The handshake's own answer class, so a success carries every field its type needs.
        std::unique_ptr<CJXRequestResponse> made;
        if (row.type == 3)
            made = std::make_unique<CJXRequestHandshakeResp>();
        else
            made = std::make_unique<CJXRequestResponse>(row.type);
        CJXRequestResponse& answer = *made;
        answer.PrepareFor(request);
        if (row.failureCode != 0)
        {
            answer.SetFlagBits(CJXRequest::kFlagFailed, true);
            answer.SetErrorCode(row.failureCode);
            answer.SetErrorText(U8("Server text."));
        }
        CJXRequestResponse* out = nullptr;
        EXPECT_EQ(Exchange(request, answer, &out), row.result);
        EXPECT_EQ(m_backend.IsLoggedOn(), row.loggedOnAfter);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->GetRequestType(), row.type);
        if (row.failureCode != 0)
        {
            EXPECT_EQ(m_backend.GetError(), row.failureCode);
            EXPECT_EQ(Bytes(m_backend.GetErrorDetail()), "Server text.");
        }
        delete out;
    }
}

TEST_F(CJXBackendPair, OnlyTheAnswerToTheRequestIsHandedOn)
{
    m_backend.SetLoggedOn(true);
    const struct
    {
        const char* name;
        unsigned short answerType;
        int idDelta;
        bool answerIsRequest;
    } rows[] = {
        {"other type", 2, 0, false},
        {"other id", 461, 1, false},
        {"a request instead of a response", 461, 0, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXRequestGetCGIURL request;
        request.SetRequestId(CJXRequest::GenerateRequestId());
        std::unique_ptr<CJXRequest> answer;
        if (row.answerIsRequest)
            answer = std::make_unique<CJXRequestGetCGIURL>();
        else if (row.answerType == 461)
            answer = std::make_unique<CJXRequestGetCGIURLResp>();
        else
            answer = std::make_unique<CJXRequestResponse>(row.answerType);
        answer->SetRequestId(request.GetRequestId() + static_cast<unsigned int>(row.idDelta));
        CJXRequestResponse* out = reinterpret_cast<CJXRequestResponse*>(&request);
        EXPECT_FALSE(Exchange(request, *answer, &out));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(m_backend.GetError(), 261u);
    }
}

TEST_F(CJXBackendPair, RequestFilteredBeforeLogOnFailsWithAText)
{
    CJXRequestMailList request;
    CJXRequestResponse* out = nullptr;
    EXPECT_FALSE(m_backend.SendRequest(&request, &out, 5, nullptr));
    EXPECT_EQ(out, nullptr);
    CJXString message;
    m_backend.GetErrorMsg(message);
    EXPECT_EQ(Bytes(message), "The request is invalid. The request cannot be sent before logging on.");
    // Nothing went out.
    EXPECT_EQ(m_peer->CheckPendingReadData(), 0u);
}

TEST_F(CJXBackendPair, NoResponseAfterThePeerCloses)
{
    m_peer->Close();
    CJXRequestGetCGIURL request;
    CJXRequestResponse* out = nullptr;
    EXPECT_FALSE(m_backend.SendRequest(&request, &out, 2, nullptr));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(m_backend.GetError() == 259u || m_backend.GetError() == 256u) << m_backend.GetError();
}

TEST_F(CJXBackendPair, NonConnectRequestsCarryTheBackendsConnectionId)
{
    CJXRequestGetCGIURL request;
    request.SetConnectionId(77);
    CJXRequestGetCGIURLResp answer;
    answer.PrepareFor(request);
    answer.SetConnectionId(-1);
    CJXRequestResponse* out = nullptr;
    ASSERT_TRUE(Exchange(request, answer, &out));
    EXPECT_EQ(request.GetConnectionId(), -1);
    ASSERT_NE(dynamic_cast<CJXRequestGetCGIURLResp*>(out), nullptr);
    delete out;
}

TEST_F(CJXBackendPair, MaintainConnectionRightAfterARequestSendsNothing)
{
    CJXRequestHandshake request;
    CJXRequestHandshakeResp answer;
    answer.PrepareFor(request);
    CJXRequestResponse* out = nullptr;
    ASSERT_TRUE(Exchange(request, answer, &out));
    delete out;
    EXPECT_TRUE(m_backend.MaintainConnection());
    EXPECT_EQ(m_peer->CheckPendingReadData(), 0u);
}

TEST_F(CJXBackendPair, DisconnectSendsTypeTwoAndForgetsTheServer)
{
    EXPECT_TRUE(m_backend.Disconnect());
    EXPECT_FALSE(m_backend.IsConnected());
    EXPECT_EQ(m_backend.GetPort(), -1);
    CJXRequest* seen = nullptr;
    ASSERT_TRUE(m_peer->ReceiveRequest(&seen, 2, false, nullptr));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->GetRequestType(), 2);
    EXPECT_FALSE(seen->IsResponse());
    delete seen;
}

// ---- against the loopback stand-in server ----

std::unique_ptr<JXTest::CJXStandinServer> StartServer(const JXTest::StandinServerOptions& options)
{
    auto server = std::make_unique<JXTest::CJXStandinServer>(options);
    if (!server->Start())
        return nullptr;
    return server;
}

struct RoadResult
{
    bool connected = false;
    bool sent = false;
    unsigned int error = 0;
    std::string message;
    std::string webBase;
    unsigned int projectId = 0;
};

RoadResult RunRoad(unsigned short port, int seconds = 10)
{
    RoadResult result;
    CJXBackendServer backend;
    backend.Initialize(true);
    result.connected = backend.Connect(U8("127.0.0.1"), port, U8(""));
    if (result.connected)
    {
        CJXRequestExtensibleConnect connect;
        connect.SetClientType(35);
        CJXRequestResponse* connectResponse = nullptr;
        result.sent = backend.SendRequest(&connect, &connectResponse, seconds, nullptr);
        delete connectResponse;
        if (result.sent)
        {
            CJXRequestGetCGIURL request;
            request.SetText1(U8("Project"));
            CJXRequestResponse* out = nullptr;
            result.sent = backend.SendRequest(&request, &out, seconds, nullptr);
            if (auto* web = dynamic_cast<CJXRequestGetCGIURLResp*>(out); web != nullptr && result.sent)
            {
                result.webBase = Bytes(web->GetWebBaseAddress());
                result.projectId = web->GetProjectId();
            }
            delete out;
        }
    }
    result.error = backend.GetError();
    CJXString message;
    backend.GetErrorMsg(message);
    result.message = Bytes(message);
    return result;
}

TEST(CJXBackendStandin, WebAddressInClearAndEncrypted)
{
    CJXApplicationSpecifics specifics;
    const struct
    {
        const char* name;
        JXTest::StandinEncryption encryption;
        bool encrypted;
    } rows[] = {
        {"clear", JXTest::StandinEncryption::kClear, false},
        {"with key", JXTest::StandinEncryption::kWithKey, true},
        {"key ignored", JXTest::StandinEncryption::kKeyIgnored, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        JXTest::StandinServerOptions options;
        options.encryption = row.encryption;
        options.webBase = "https://corvanta.example.test/web";
        options.projectId = 7;
        auto server = StartServer(options);
        ASSERT_NE(server, nullptr);
        const RoadResult result = RunRoad(server->GetPort());
        server->Wait();
        EXPECT_TRUE(result.sent) << result.message;
        EXPECT_EQ(result.webBase, "https://corvanta.example.test/web");
        EXPECT_EQ(result.projectId, 7u);
        EXPECT_EQ(server->WasEncrypting(), row.encrypted);
        const std::vector<JXTest::StandinReceived> received = server->GetReceived();
        ASSERT_GE(received.size(), 3u);
        EXPECT_EQ(received[0].type, 707);
        EXPECT_EQ(received[1].type, 461);
        EXPECT_EQ(received[1].text1, "Project");
        EXPECT_EQ(received.back().type, 2);
    }
}

TEST(CJXBackendStandin, EachFailingLayerGivesItsMessage)
{
    CJXApplicationSpecifics specifics;
    const struct
    {
        const char* name;
        JXTest::StandinMisbehaviour misbehaviour;
        unsigned int failureCode;
        unsigned int error;
        const char* messageStart;
    } rows[] = {
        {"failure code 1", JXTest::StandinMisbehaviour::kNone, 1, 1,
         "The project is either not available on the server or the name is incorrect."},
        {"close at once", JXTest::StandinMisbehaviour::kCloseAtOnce, 0, 259,
         "The request to the server returned a failure."},
        {"wrong type", JXTest::StandinMisbehaviour::kWrongType, 0, 261, "Error 261 has occurred."},
        {"wrong id", JXTest::StandinMisbehaviour::kWrongId, 0, 261, "Error 261 has occurred."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        JXTest::StandinServerOptions options;
        options.misbehaviour = row.misbehaviour;
        options.failureCode = row.failureCode;
        options.lifetimeSeconds = 10;
        auto server = StartServer(options);
        ASSERT_NE(server, nullptr);
        const RoadResult result = RunRoad(server->GetPort());
        server->Stop();
        EXPECT_TRUE(result.connected);
        EXPECT_FALSE(result.sent);
        EXPECT_EQ(result.error, row.error);
        EXPECT_EQ(result.message.rfind(row.messageStart, 0), 0u) << result.message;
    }
}

// What a server named in a link can answer: every row ends in a failure the user is told of, within the
// time-out, and no web address comes out of it.
TEST(CJXBackendStandin, HostileAnswersFailWithinTheTimeOut)
{
    CJXApplicationSpecifics specifics;
    // Short enough that a call held until the stand-in gives up (its lifetime) shows as a failure of
    // the bound, with a wide margin either way; nothing here measures speed.
    constexpr int kTimeOutSeconds = 2;
    constexpr unsigned int kLifetimeSeconds = 30;
    constexpr long long kBoundSeconds = 12;
    const struct
    {
        const char* name;
        JXTest::StandinMisbehaviour misbehaviour;
        unsigned int error;
        const char* message;
    } rows[] = {
        {"failed answer with error code 0", JXTest::StandinMisbehaviour::kFailedCodeZero, 259,
         "The request to the server returned a failure."},
        {"web-address answer cut after the web base", JXTest::StandinMisbehaviour::kCutAfterWebAddress, 259,
         "The request to the server returned a failure. The message ends before the fields of its type."},
        {"connect answer with an unusable key", JXTest::StandinMisbehaviour::kUnusableKey, 259,
         "The request to the server returned a failure. No connection key could be agreed with the peer's "
         "public key."},
        {"one byte every half second", JXTest::StandinMisbehaviour::kDrip, 259,
         "The request to the server returned a failure. Receive(): Timeout."},
        {"progress every second for ever", JXTest::StandinMisbehaviour::kStatusForever, 259,
         "The request to the server returned a failure. Receive(): Timeout."},
        {"progress as fast as it goes", JXTest::StandinMisbehaviour::kStatusFlood, 259,
         "The request to the server returned a failure. Receive(): Timeout."},
        {"close in the middle of the body", JXTest::StandinMisbehaviour::kCloseMidBody, 259,
         "The request to the server returned a failure. Tail/Checksum Error."},
        {"wrong checksum", JXTest::StandinMisbehaviour::kBadChecksum, 259,
         "The request to the server returned a failure. Checksum Error."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        JXTest::StandinServerOptions options;
        options.misbehaviour = row.misbehaviour;
        options.lifetimeSeconds = kLifetimeSeconds;
        auto server = StartServer(options);
        ASSERT_NE(server, nullptr);
        const auto start = std::chrono::steady_clock::now();
        const RoadResult result = RunRoad(server->GetPort(), kTimeOutSeconds);
        const auto held = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        server->Stop();
        EXPECT_TRUE(result.connected);
        EXPECT_FALSE(result.sent);
        EXPECT_EQ(result.error, row.error);
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ(result.webBase, "");
        EXPECT_EQ(result.projectId, 0u);
        EXPECT_LT(held.count(), kBoundSeconds);
    }
}

TEST(CJXBackendStandin, NoListener)
{
    unsigned short port = 0;
    {
        JXTest::StandinServerOptions options;
        options.lifetimeSeconds = 1;
        auto server = StartServer(options);
        ASSERT_NE(server, nullptr);
        port = server->GetPort();
        server->Stop();
    }
    CJXBackendServer backend;
    backend.Initialize(true);
    EXPECT_FALSE(backend.Connect(U8("127.0.0.1"), port, U8("")));
    EXPECT_EQ(backend.GetError(), 265u);
    CJXString message;
    backend.GetErrorMsg(message);
    EXPECT_EQ(Bytes(message).rfind("Could not connect to host.", 0), 0u) << Bytes(message);
}

// A listener whose queue is full drops every further connection attempt unanswered: Connect gives up
// after its own connect time-out instead of the kernel's minutes.
TEST(CJXBackendStandin, HostThatNeverAnswers)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i)
    {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        fillers.push_back(filler);
    }
    usleep(300000);
    {
        // Where the kernel still completes connections to a full queue there is no silent host to test.
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(probe, reinterpret_cast<sockaddr*>(&address), length);
        pollfd entry{probe, POLLOUT, 0};
        const bool answered = poll(&entry, 1, 1000) == 1;
        close(probe);
        if (answered)
        {
            for (int filler : fillers)
                close(filler);
            close(listener);
            GTEST_SKIP() << "this kernel answers connections to a full listen queue";
        }
    }

    CJXBackendServer backend;
    backend.Initialize(true);
    EXPECT_FALSE(backend.Connect(U8("127.0.0.1"), ntohs(address.sin_port), U8("")));
    EXPECT_EQ(backend.GetError(), 265u);
    EXPECT_FALSE(backend.IsConnected());
    for (int filler : fillers)
        close(filler);
    close(listener);
}

TEST(CJXBackendStandin, SecondConnectComparesHostAndPort)
{
    JXTest::StandinServerOptions options;
    options.connections = 1;
    options.lifetimeSeconds = 10;
    auto first = StartServer(options);
    auto second = StartServer(options);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    CJXBackendServer backend;
    backend.Initialize(true);
    ASSERT_TRUE(backend.Connect(U8("localhost"), first->GetPort(), U8("one")));
    CJXRequestExtensibleConnect connect;
    connect.SetClientType(35);
    CJXRequestResponse* out = nullptr;
    ASSERT_TRUE(backend.SendRequest(&connect, &out, 10, nullptr));
    delete out;
    EXPECT_TRUE(backend.Connect(U8("LOCALHOST"), first->GetPort(), U8("two")));
    EXPECT_EQ(Bytes(backend.GetConnectText()), "one");

    ASSERT_TRUE(backend.Connect(U8("localhost"), second->GetPort(), U8("three")));
    EXPECT_EQ(backend.GetPort(), static_cast<int>(second->GetPort()));
    EXPECT_EQ(Bytes(backend.GetConnectText()), "three");
    EXPECT_TRUE(backend.IsConnected());
    backend.Disconnect();
    // Each server ends by itself once its one connection has ended.
    first->Wait();
    second->Wait();
    // The first connection was ended with a disconnect before the second was made.
    const std::vector<JXTest::StandinReceived> received = first->GetReceived();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().type, 2);
}
} // namespace
