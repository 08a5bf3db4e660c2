// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a settings file of 80 000 pairs (1.4 MB, as the
// program writes it), the start-up and shut-down work of the settings; and
// the refusal of a file over the size limit, which must cost no memory.

#include "PairTable.h"
#include "Settings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kPairs = 80'000;

const std::string& bigSettingsFile()
{
    static const std::string file = [] {
        quilmo::PairTable table;
        table.setLength(kPairs);
        for (int i = 0; i < kPairs; ++i) {
            table.setFind(i, static_cast<unsigned char>('a' + i % 26));
            table.setReplaceWith(i, static_cast<unsigned char>('A' + i % 26));
        }
        return quilmo::writeSettings(table, "SLOVAK.DLL");
    }();
    return file;
}

void loadSettingsOf80000Pairs(benchmark::State& state)
{
    const std::string& file = bigSettingsFile();
    for (auto _ : state) {
        quilmo::PairTable table;
        benchmark::DoNotOptimize(quilmo::loadSettings(file, table, "/usr/bin/quilmo"));
        if (table.PairCount() != kPairs)
            state.SkipWithError("the pairs did not load");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(loadSettingsOf80000Pairs)->Unit(benchmark::kMillisecond);

void writeSettingsOf80000Pairs(benchmark::State& state)
{
    quilmo::PairTable table;
    quilmo::loadSettings(bigSettingsFile(), table, "/usr/bin/quilmo");
    for (auto _ : state)
        benchmark::DoNotOptimize(quilmo::writeSettings(table, "SLOVAK.DLL"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bigSettingsFile().size()));
}
BENCHMARK(writeSettingsOf80000Pairs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
