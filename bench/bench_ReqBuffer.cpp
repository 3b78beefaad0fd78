// Writing and reading back one million mixed fields (integers, strings of 16-256 bytes, date-times)
// through CJXReqBuffer against a plain memcpy of the same bytes there and back.
// Each run reports reqbuf_ns, memcpy_ns and ratio = reqbuf / memcpy (how many times slower). The
// field sequence is drawn once, before any clock starts, in one of two orders: each field's kind
// drawn at random, or records of a fixed mix of kinds one after another, as a request writes its
// list of items. The random order costs the loop a mispredicted branch on most fields, which no
// real writer pays; BM_RandomOrderLoopOnly shows what that loop costs without any buffer work.

#include "CComputeDetailSizeReqBuffer.h"
#include "CJXReqBuffer.h"
#include "CJXString.h"
#include "WNDateTime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFieldCount = 1000000;

struct Fields {
    std::vector<int> kinds; // 0 integer, 1 string, 2 date-time
    std::vector<int> integers;
    std::vector<CJXString> strings;
    std::vector<CWNBaseDateTime> dateTimes;
};

// The kinds of one record: a third of each, as in the random order.
constexpr int kRecordKinds[] = {0, 1, 2, 1, 0, 2, 0, 2, 1};
constexpr int kRecordLength = static_cast<int>(sizeof kRecordKinds / sizeof kRecordKinds[0]);

Fields DrawFields(bool records)
{
    Fields f;
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> length(16, 256);
    std::uniform_int_distribution<int> letter('a', 'z');
    for (int i = 0; i < kFieldCount; ++i) {
        const int k = records ? kRecordKinds[i % kRecordLength] : kind(random);
        f.kinds.push_back(k);
        if (k == 0) {
            f.integers.push_back(static_cast<int>(random()));
        } else if (k == 1) {
            std::string text(static_cast<size_t>(length(random)), 'x');
            for (char& c : text)
                c = static_cast<char>(letter(random));
            f.strings.emplace_back(text.c_str());
        } else {
            CWNBaseDateTime when;
            when.SetBaseDateTime(static_cast<short>(1 + random() % 9999), 1, 1, static_cast<unsigned int>(random() % 86400));
            f.dateTimes.push_back(when);
        }
    }
    return f;
}

const Fields& MixedFields(bool records)
{
    static const Fields randomOrder = DrawFields(false);
    static const Fields recordOrder = DrawFields(true);
    return records ? recordOrder : randomOrder;
}

void WriteAll(const Fields& f, CJXReqBuffer& buffer)
{
    size_t i = 0, s = 0, d = 0;
    for (int k : f.kinds) {
        if (k == 0)
            buffer += f.integers[i++];
        else if (k == 1)
            buffer += f.strings[s++];
        else
            buffer += f.dateTimes[d++];
    }
}

long long ReadAll(const Fields& f, CJXReqBuffer& buffer)
{
    long long sum = 0;
    CJXString text;
    CWNBaseDateTime when;
    for (int k : f.kinds) {
        if (k == 0) {
            int v = 0;
            buffer.GetDetail(&v);
            sum += v;
        } else if (k == 1) {
            buffer.GetDetail(text);
            sum += text.GetLength();
        } else {
            buffer.GetDetail(when);
            sum += when.IsDateTimeSet();
        }
    }
    return sum;
}

using Clock = std::chrono::steady_clock;

// Both sides write into memory in the same state. Fresh: the request buffer is built inside the
// timed part (allocation, zero fill and page faults included) and the memcpy side copies into a
// block allocated there too. Reused: one presized buffer is rewound to its first detail and
// overwritten each run, and the memcpy side copies into blocks touched before the clock starts.
// The memcpy side copies the detail bytes the fields make, out and back.
void BM_MixedFieldsVersusMemcpy(benchmark::State& state)
{
    const Fields& f = MixedFields(state.range(2) != 0);
    const bool presize = state.range(0) != 0;
    const bool reuse = state.range(1) != 0;
    CComputeDetailSizeReqBuffer counter;
    WriteAll(f, counter);
    const unsigned int size = counter.GetComputedSizeForNoReallocs();

    CJXReqBuffer reference(size, 0);
    WriteAll(f, reference);
    const std::vector<unsigned char> flat(reference.GetBufferPtr() + CJXReqBuffer::kHeaderSize,
                                          reference.GetBufferPtr() + reference.GetLength());
    std::vector<unsigned char> back(flat.size());
    std::vector<unsigned char> reusedThere(reuse ? flat.size() : 0);
    CJXReqBuffer reused = presize ? CJXReqBuffer(size, 0) : CJXReqBuffer();
    if (reuse) {
        WriteAll(f, reused);
        std::memcpy(reusedThere.data(), flat.data(), flat.size());
    }

    double reqNs = 0, memNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (reuse) {
            reused.SetCursor(CJXReqBuffer::kHeaderSize);
            WriteAll(f, reused);
            reused.SetCursor(CJXReqBuffer::kHeaderSize);
            benchmark::DoNotOptimize(ReadAll(f, reused));
        } else {
            CJXReqBuffer buffer = presize ? CJXReqBuffer(size, 0) : CJXReqBuffer();
            WriteAll(f, buffer);
            buffer.SetCursor(CJXReqBuffer::kHeaderSize);
            benchmark::DoNotOptimize(ReadAll(f, buffer));
        }
        const auto t1 = Clock::now();
        {
            std::unique_ptr<unsigned char[]> fresh(reuse ? nullptr : new unsigned char[flat.size()]);
            unsigned char* there = reuse ? reusedThere.data() : fresh.get();
            std::memcpy(there, flat.data(), flat.size());
            benchmark::ClobberMemory();
            std::memcpy(back.data(), there, flat.size());
            benchmark::DoNotOptimize(back.data());
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        reqNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        memNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["reqbuf_ns"] = reqNs / runs;
    state.counters["memcpy_ns"] = memNs / runs;
    state.counters["ratio"] = memNs > 0 ? reqNs / memNs : 0;
    state.counters["bytes"] = static_cast<double>(flat.size());
}

BENCHMARK(BM_MixedFieldsVersusMemcpy)
    ->ArgNames({"presized", "reused", "records"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The random order's own loop over the fields with no buffer work: each field is looked at once on
// the way out and once on the way back, as WriteAll and ReadAll do.
void BM_RandomOrderLoopOnly(benchmark::State& state)
{
    const Fields& f = MixedFields(false);
    for (auto _ : state) {
        long long sum = 0;
        size_t i = 0, s = 0, d = 0;
        for (int k : f.kinds) {
            if (k == 0)
                sum += f.integers[i++];
            else if (k == 1)
                sum += f.strings[s++].GetLength();
            else
                sum += f.dateTimes[d++].IsDateTimeSet();
            benchmark::DoNotOptimize(sum);
        }
        for (int k : f.kinds) {
            sum += k == 0 ? 1 : k == 1 ? 2 : 3;
            benchmark::DoNotOptimize(sum);
        }
    }
}
BENCHMARK(BM_RandomOrderLoopOnly)->Unit(benchmark::kMillisecond);

} // namespace
