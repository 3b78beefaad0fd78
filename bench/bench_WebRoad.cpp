// The whole web road as a process: the real program connects to the loopback stand-in server, runs the
// connect handshake with key agreement, asks for the web address, disconnects and starts the browser
// stand-in. Set against a Qt widgets program that only starts and exits; the ratios (wall time and peak
// memory) are what the road adds to the cost of bringing Qt up. Both run offscreen and on an X server
// (Xvfb, when it is installed): the offscreen platform loads fonts while it shuts down, which hides
// what the road itself costs.

#include "../tests/support/JXStandinServer.cpp"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
std::string BuildDirectory()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, static_cast<size_t>(n));
    const std::string benchDir = exe.substr(0, exe.rfind('/'));
    return benchDir.substr(0, benchDir.rfind('/'));
}

std::string FromEnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// A test HOME whose preferences choose the web browser and name the browser stand-in.
class BenchHome
{
public:
    explicit BenchHome(const std::string& browser)
    {
        char pattern[] = "/tmp/jx_bench_webroad_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_path = pattern;
        const std::string folder = m_path + "/.wendmar";
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/jxurlredirector.conf") << "openpref:2\nbrowserloc:" << browser << "\n";
    }
    ~BenchHome()
    {
        if (m_path.empty())
            return;
        unlink((m_path + "/.wendmar/jxurlredirector.conf").c_str());
        rmdir((m_path + "/.wendmar").c_str());
        rmdir(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// How a process is shown: the offscreen platform, or the X server of the given display.
struct Screen
{
    std::string platform = "offscreen";
    std::string display;
};

struct Run
{
    bool ok = false;
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs the program to its end, timing it and reading its peak resident memory; not ok when it could not
// be started or did not exit 0.
Run RunProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& home,
               const Screen& screen = Screen())
{
    std::vector<std::string> environment = {"HOME=" + home, "QT_QPA_PLATFORM=" + screen.platform};
    if (!screen.display.empty())
        environment.push_back("DISPLAY=" + screen.display);
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        if (text.rfind("HOME=", 0) != 0 && text.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
            text.rfind("JX_BROWSER_", 0) != 0 && (screen.display.empty() || text.rfind("DISPLAY=", 0) != 0))
            environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(&text[0]);
    envp.push_back(nullptr);

    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// An Xvfb of our own on a free display, stopped when this goes.
class BenchXServer
{
public:
    BenchXServer()
    {
        const std::string xvfb = "/usr/bin/Xvfb";
        if (access(xvfb.c_str(), X_OK) != 0)
            return;
        for (int number = 180 + static_cast<int>(getpid() % 400); number < 1000 && m_pid == 0; number += 7)
        {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (access(lock.c_str(), F_OK) == 0)
                continue;
            const std::string display = ":" + std::to_string(number);
            std::vector<std::string> words = {xvfb, display, "-nolisten", "tcp", "-screen", "0", "1024x768x24"};
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(&word[0]);
            argv.push_back(nullptr);
            pid_t pid = 0;
            if (posix_spawn(&pid, xvfb.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
                return;
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            // Ready once its socket is there; bounded, and a server that exits gives up this display.
            for (int wait = 0; wait < 100; ++wait)
            {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid)
                {
                    pid = 0;
                    break;
                }
                if (access(socket.c_str(), F_OK) == 0)
                {
                    m_pid = pid;
                    m_display = display;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid != 0 && m_pid == 0)
            {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~BenchXServer()
    {
        if (m_pid == 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

struct Setup
{
    std::string redirector = FromEnvOr("JX_REDIRECTOR_BINARY", BuildDirectory() + "/redirector/jxurlredirector");
    std::string standins = FromEnvOr("JX_STANDIN_DIR", BuildDirectory() + "/tests");
    std::string browser = standins + "/standin_browser";
    std::string minimal = standins + "/standin_qtminimal";
};

std::unique_ptr<JXTest::CJXStandinServer> StartServer()
{
    JXTest::StandinServerOptions options;
    options.encryption = JXTest::StandinEncryption::kWithKey;
    options.projectId = 7;
    options.connections = 1000000;
    options.lifetimeSeconds = 600;
    auto server = std::make_unique<JXTest::CJXStandinServer>(options);
    if (!server->Start())
        return nullptr;
    return server;
}

std::string LinkTo(unsigned short port)
{
    return "jxstudio://127.0.0.1:" + std::to_string(port) + "//Project/dfct?recordID=42";
}

void BM_WebRoadProcess(benchmark::State& state)
{
    const Setup setup;
    const BenchHome home(setup.browser);
    auto server = StartServer();
    if (!server || home.Path().empty())
    {
        state.SkipWithError("no stand-in server or test HOME");
        return;
    }
    const std::string link = LinkTo(server->GetPort());
    for (auto _ : state)
    {
        if (!RunProcess(setup.redirector, {link}, home.Path()).ok)
        {
            state.SkipWithError("the redirector did not run to its end");
            break;
        }
    }
    server->Stop();
}
BENCHMARK(BM_WebRoadProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MinimalQtProcess(benchmark::State& state)
{
    const Setup setup;
    const BenchHome home(setup.browser);
    for (auto _ : state)
    {
        if (!RunProcess(setup.minimal, {}, home.Path()).ok)
        {
            state.SkipWithError("the minimal Qt program did not run to its end");
            break;
        }
    }
}
BENCHMARK(BM_MinimalQtProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in each iteration, on one screen: "ratio" is the road's wall time over the minimal program's,
// "memory_ratio" the same for the peak resident memory.
void RoadToMinimal(benchmark::State& state, const Screen& screen)
{
    const Setup setup;
    const BenchHome home(setup.browser);
    auto server = StartServer();
    if (!server || home.Path().empty())
    {
        state.SkipWithError("no stand-in server or test HOME");
        return;
    }
    const std::string link = LinkTo(server->GetPort());
    double road = 0;
    double minimal = 0;
    double roadMemory = 0;
    double minimalMemory = 0;
    for (auto _ : state)
    {
        const Run roadRun = RunProcess(setup.redirector, {link}, home.Path(), screen);
        const Run minimalRun = RunProcess(setup.minimal, {}, home.Path(), screen);
        if (!roadRun.ok || !minimalRun.ok)
        {
            state.SkipWithError("a process did not run to its end");
            break;
        }
        road += roadRun.seconds;
        minimal += minimalRun.seconds;
        roadMemory += static_cast<double>(roadRun.peakKilobytes);
        minimalMemory += static_cast<double>(minimalRun.peakKilobytes);
    }
    const double runs = static_cast<double>(state.iterations());
    if (minimal > 0 && minimalMemory > 0)
    {
        state.counters["ratio"] = road / minimal;
        state.counters["memory_ratio"] = roadMemory / minimalMemory;
        state.counters["road_ms"] = road * 1000 / runs;
        state.counters["minimal_ms"] = minimal * 1000 / runs;
        state.counters["road_kb"] = roadMemory / runs;
        state.counters["minimal_kb"] = minimalMemory / runs;
    }
    server->Stop();
}

void BM_WebRoadToMinimalQtRatio(benchmark::State& state)
{
    RoadToMinimal(state, Screen());
}
BENCHMARK(BM_WebRoadToMinimalQtRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_WebRoadToMinimalQtRatio_Xvfb(benchmark::State& state)
{
    const BenchXServer xserver;
    if (xserver.Display().empty())
    {
        state.SkipWithError("no Xvfb");
        return;
    }
    Screen screen;
    screen.platform = "xcb";
    screen.display = xserver.Display();
    RoadToMinimal(state, screen);
}
BENCHMARK(BM_WebRoadToMinimalQtRatio_Xvfb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
} // namespace
