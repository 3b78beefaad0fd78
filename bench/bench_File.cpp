// Whole-file CRC-32 through CJXFile against zlib over the same bytes in memory, and line reading
// through CJXFile::ReadString against std::getline; each pair also reports the ratio of the two.

#include "CJXFile.h"
#include "CJXString.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr size_t kCRCBytes = 64u * 1024u * 1024u;
constexpr size_t kTextBytes = 10u * 1000u * 1000u;

CJXString PathOf(const std::string& path)
{
    CJXString s;
    s.SetFromUTF8WithLength(reinterpret_cast<const unsigned char*>(path.data()), static_cast<unsigned int>(path.size()));
    return s;
}

// A file made once per program and removed at exit.
class BenchFile
{
public:
    BenchFile(const char* stem, const std::string& contents) : m_contents(contents)
    {
        m_path = std::string("/tmp/") + stem + "." + std::to_string(::getpid());
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    }
    ~BenchFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }
    const std::string& Contents() const { return m_contents; }

private:
    std::string m_path;
    std::string m_contents;
};

const BenchFile& CRCFile()
{
    static const BenchFile file("jxbench_crc", [] {
        std::string bytes(kCRCBytes, '\0');
        unsigned int state = 12345;
        for (char& c : bytes) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        return bytes;
    }());
    return file;
}

const BenchFile& TextFile()
{
    static const BenchFile file("jxbench_text", [] {
        std::string text;
        text.reserve(kTextBytes + 200);
        unsigned int n = 0;
        while (text.size() < kTextBytes) {
            text += "line ";
            text += std::to_string(n);
            text.append(n % 97, 'x');
            text += (n % 3 == 0) ? "\r\n" : "\n";
            ++n;
        }
        return text;
    }());
    return file;
}

// The bench files are written on first use, before any clock starts.
double FileCRCSeconds()
{
    const std::string& path = CRCFile().Path();
    const auto start = std::chrono::steady_clock::now();
    CJXFile file(PathOf(path));
    benchmark::DoNotOptimize(file.GetCRC32(false, nullptr, nullptr));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MemoryCRCSeconds()
{
    const std::string& bytes = CRCFile().Contents();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ReadStringSeconds()
{
    const std::string& path = TextFile().Path();
    const auto start = std::chrono::steady_clock::now();
    CJXFile file(PathOf(path));
    file.OpenReadOnly();
    CJXString line;
    size_t total = 0;
    while (!file.IsEOF())
        total += file.ReadString(line);
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double GetlineSeconds()
{
    const std::string& path = TextFile().Path();
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    size_t total = 0;
    while (std::getline(in, line))
        total += line.size() + 1;
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CRC32_CJXFile_64MiB(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(FileCRCSeconds());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCRCBytes));
}

void BM_CRC32_ZlibInMemory_64MiB(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(MemoryCRCSeconds());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCRCBytes));
}

void BM_CRC32_Ratio_FileOverMemory(benchmark::State& state)
{
    double file = 0;
    double memory = 0;
    for (auto _ : state) {
        const double f = FileCRCSeconds();
        const double m = MemoryCRCSeconds();
        file += f;
        memory += m;
        state.SetIterationTime(f + m);
    }
    state.counters["file_over_memory"] = memory > 0 ? file / memory : 0;
}

void BM_ReadString_10MB(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(ReadStringSeconds());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TextFile().Contents().size()));
}

void BM_StdGetline_10MB(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(GetlineSeconds());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TextFile().Contents().size()));
}

void BM_ReadString_Ratio_OverGetline(benchmark::State& state)
{
    double readString = 0;
    double getline = 0;
    for (auto _ : state) {
        const double r = ReadStringSeconds();
        const double g = GetlineSeconds();
        readString += r;
        getline += g;
        state.SetIterationTime(r + g);
    }
    state.counters["readstring_over_getline"] = getline > 0 ? readString / getline : 0;
}

}  // namespace

BENCHMARK(BM_CRC32_CJXFile_64MiB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32_ZlibInMemory_64MiB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32_Ratio_FileOverMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadString_10MB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdGetline_10MB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadString_Ratio_OverGetline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
