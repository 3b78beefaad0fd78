#ifndef JXSTANDINSERVER_H
#define JXSTANDINSERVER_H

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback peer that speaks the request protocol: it accepts on 127.0.0.1 (or ::1) at a free port,
// answers the extensible connect (in clear, with its own key, or with a key marked to be ignored),
// the web-address request with a web base and project id or a failure code, sends nothing for the
// disconnect, and misbehaves on request. It runs on a thread of its own and stops by itself after
// its connections or its lifetime.
namespace JXTest
{
enum class StandinEncryption
{
    kClear,
    kWithKey,
    kKeyIgnored
};

enum class StandinMisbehaviour
{
    kNone,
    kCloseAtOnce,
    kCloseMidBody,
    kBadChecksum,
    kBadTail,
    kWrongVersionByte,
    kGarbageBeforeHead,
    kStatusBeforeAnswer,
    kWrongType,
    kWrongId,
    kSilence,
    // Hostile answers: a failure flag with error code 0; a web-address answer cut after the web base;
    // a head, then one body byte every half second for ever; a progress message every second for ever;
    // progress messages as fast as they go; a connect answer whose public key admits no agreement.
    kFailedCodeZero,
    kCutAfterWebAddress,
    kDrip,
    kStatusForever,
    kStatusFlood,
    kUnusableKey
};

struct StandinServerOptions
{
    std::string webBase = "https://corvanta.example.test/web";
    unsigned int projectId = 42;
    // Non-zero: the web-address request is answered with this server error code.
    unsigned int failureCode = 0;
    StandinEncryption encryption = StandinEncryption::kWithKey;
    StandinMisbehaviour misbehaviour = StandinMisbehaviour::kNone;
    // The request type whose answer misbehaves.
    unsigned short misbehaveOnType = 461;
    unsigned int statusMessages = 2;
    bool ipv6 = false;
    unsigned int lifetimeSeconds = 20;
    unsigned int connections = 1;
    // Not empty: the report-result-file request (196) is answered with this file behind the response.
    std::string resultFile;
};

// What the server saw of one request.
struct StandinReceived
{
    unsigned short type = 0;
    unsigned int id = 0;
    unsigned int flags = 0;
    std::string text1;
};

class CJXStandinServer
{
public:
    explicit CJXStandinServer(const StandinServerOptions& options);
    ~CJXStandinServer();
    CJXStandinServer(const CJXStandinServer&) = delete;
    CJXStandinServer& operator=(const CJXStandinServer&) = delete;

    // Listens and starts the serving thread; false when no loopback socket could be had.
    bool Start();
    unsigned short GetPort() const { return m_port; }
    // Asks the thread to stop and waits for it.
    void Stop();
    // Waits until the thread has ended by itself.
    void Wait();

    std::vector<StandinReceived> GetReceived() const;
    std::string GetRawReceived() const;
    std::string GetRawSent() const;
    bool WasEncrypting() const { return m_sawEncryption.load(); }

    static bool ParseArguments(int argc, char** argv, StandinServerOptions& options, std::string& error);
    static bool ParseMisbehaviour(const std::string& name, StandinMisbehaviour& out);
    static bool IsIPv6LoopbackAvailable();

    // Called by the serving side's socket.
    void RecordRaw(bool sent, const void* bytes, unsigned int n);

private:
    void Run();
    void Serve(int descriptor);

    StandinServerOptions m_options;
    int m_listener;
    unsigned short m_port;
    std::thread m_thread;
    std::atomic<bool> m_stop;
    std::atomic<bool> m_sawEncryption;
    mutable std::mutex m_mutex;
    std::vector<StandinReceived> m_received;
    std::string m_rawReceived;
    std::string m_rawSent;
};
} // namespace JXTest

#endif
