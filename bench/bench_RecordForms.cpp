// Filling a large template: field codes found through the marker positions against plain-text
// replacement, and the one-pass rewrite of many occurrences.

#include "CJXDropdownData.h"
#include "JXRecordForms.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
// A template of n rows, each holding two field codes among ordinary text.
std::string Template(int rows)
{
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += "<tr><td>Item " + std::to_string(i) + "</td><td>%NAME%</td><td>%STATE%</td></tr>\n";
    return text;
}

void BM_ReplaceAllFieldCodes(benchmark::State& state)
{
    const std::string text = Template(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CRecordForm form(text.c_str());
        form.ReplaceAll("%name%", "Anne Example");
        form.ReplaceAll("%state%", "open");
        benchmark::DoNotOptimize(form.GetFormOutput());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReplaceAllFieldCodes)->Arg(100)->Arg(2000);

// Both sizes in one run, alternating; the counter "ratio" is the 2000-row time over the 100-row time
// (20 for work that grows linearly with the rows, a little more as the row numbers get longer).
void BM_FieldCodes2000Over100(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string small = Template(100);
    const std::string large = Template(2000);
    auto fill = [](const std::string& text) {
        CRecordForm form(text.c_str());
        form.ReplaceAll("%name%", "Anne Example");
        form.ReplaceAll("%state%", "open");
        benchmark::DoNotOptimize(form.GetFormOutput());
    };
    double smallNs = 0;
    double largeNs = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int i = 0; i < 20; ++i)
            fill(small);
        const auto t1 = Clock::now();
        fill(large);
        const auto t2 = Clock::now();
        smallNs += std::chrono::duration<double, std::nano>(t1 - t0).count() / 20;
        largeNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["rows100_ns"] = smallNs / runs;
    state.counters["rows2000_ns"] = largeNs / runs;
    state.counters["ratio"] = smallNs > 0 ? largeNs / smallNs : 0;
}
BENCHMARK(BM_FieldCodes2000Over100)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllPlainText(benchmark::State& state)
{
    const std::string text = Template(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CRecordForm form(text.c_str());
        form.ReplaceAll("<td>", "<td class=\"c\">");
        benchmark::DoNotOptimize(form.GetFormOutput());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReplaceAllPlainText)->Arg(100)->Arg(2000);

void BM_ReplaceManyOccurrences(benchmark::State& state)
{
    const std::string text = Template(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CRecordForm form(text.c_str());
        benchmark::DoNotOptimize(form.ReplaceManyOccurrences("<td>", "<td class=\"c\">"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReplaceManyOccurrences)->Arg(100)->Arg(2000);

void BM_DropdownGenerateHTML(benchmark::State& state)
{
    CJXDropdownData dropdown;
    for (int64_t i = 0; i < state.range(0); ++i)
        dropdown.AddEntry(static_cast<uint32_t>(i), CJXString(("Choice \"" + std::to_string(i) + "\"").c_str()));
    dropdown.SetSelectedIndex(1);
    CJXString html;
    for (auto _ : state)
    {
        dropdown.GenerateHTML(html, nullptr, false, true);
        benchmark::DoNotOptimize(html.GetBufferPtr());
    }
}
BENCHMARK(BM_DropdownGenerateHTML)->Arg(100)->Arg(5000);
} // namespace
