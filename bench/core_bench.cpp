// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the conversion core on 100 MiB of Slovak/Czech-shaped text, in
// each form the program meets it: code page 1250 bytes, UTF-8 and UTF-16.
// Bytes per second count the input; items per second count characters, so the
// three forms compare directly. The pass-per-pair run shows what composing the
// table into one map saves. Each instruction set the machine has is measured,
// or only the one QUILMO_VECTOR names (scalar, ssse3, avx2, avx512).

#include "Corpus.h"

#include "CanonicalDecompositions.h"
#include "PairTable.h"
#include "TextConversion.h"
#include "VectorPath.h"
#include "znaky_default.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kCharacters = std::size_t{100} << 20;

struct Texts
{
    std::u16string utf16;
    std::string utf8;
    std::string cp1250;
    // The same text with every accented letter decomposed, as macOS file
    // names and some PDFs give it: base letter and combining mark.
    std::u16string decomposedUtf16;
    std::string decomposedUtf8;
    double accentedShare = 0; // of the letters
};

std::u16string decomposed(std::u16string_view text)
{
    std::u16string result;
    result.reserve(text.size() + text.size() / 8);
    for (const char16_t c : text) {
        const auto& letters = quilmo::kCp1250Decompositions;
        const auto* letter =
            std::lower_bound(letters.begin(), letters.end(), c,
                             [](const auto& d, char16_t value) { return d.composed < value; });
        if (letter != letters.end() && letter->composed == c) {
            result += letter->base;
            result += letter->mark;
        } else {
            result += c;
        }
    }
    return result;
}

const Texts& texts()
{
    static const Texts t = [] {
        Texts result;
        result.utf16 = quilmo_bench::generateText(kCharacters);
        result.utf8 = quilmo_bench::toUtf8(result.utf16);
        result.cp1250 = quilmo_bench::toCp1250(result.utf16);
        result.decomposedUtf16 = decomposed(result.utf16);
        result.decomposedUtf8 = quilmo_bench::toUtf8(result.decomposedUtf16);
        std::size_t letters = 0;
        std::size_t accented = 0;
        for (const char16_t c : result.utf16) {
            if (c >= 0x80)
                ++accented;
            if (c >= 0x80 || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                ++letters;
        }
        result.accentedShare = static_cast<double>(accented) / static_cast<double>(letters);
        return result;
    }();
    return t;
}

const quilmo::PairTable& defaultTable()
{
    static const quilmo::PairTable table = [] {
        quilmo::PairTable t;
        quilmo::set_default(t);
        return t;
    }();
    return table;
}

void report(benchmark::State& state, std::size_t bytes, std::size_t characters)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters));
    state.counters["accented_letters_pct"] = 100.0 * texts().accentedShare;
}

// The work runs in place, so each iteration starts from a fresh copy, made
// outside the timed part.
template <typename Buffer> void restore(benchmark::State& state, Buffer& work, const Buffer& original)
{
    state.PauseTiming();
    std::memcpy(work.data(), original.data(), original.size() * sizeof(original[0]));
    state.ResumeTiming();
}

// The instruction sets to measure: every one the machine has, or the one
// QUILMO_VECTOR names; a name refused ends the run before any benchmark.
const std::vector<quilmo::VectorPath>& measuredPaths()
{
    static const std::vector<quilmo::VectorPath> paths = [] {
        const char* name = std::getenv(quilmo::kVectorPathVariable);
        if (name == nullptr || *name == '\0')
            return quilmo::availableVectorPaths();
        const quilmo::VectorPathRequest request = quilmo::vectorPathFromEnvironment();
        if (!request.accepted) {
            std::fprintf(stderr, "core_bench: %s\n", request.error.c_str());
            std::exit(2);
        }
        return std::vector<quilmo::VectorPath>{request.path};
    }();
    return paths;
}

// The benchmark's argument picks one of the measured instruction sets.
quilmo::VectorPath pathOf(benchmark::State& state)
{
    const quilmo::VectorPath path = measuredPaths().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(std::string(quilmo::vectorPathName(path)));
    return path;
}

void everyPath(benchmark::internal::Benchmark* benchmark)
{
    benchmark->DenseRange(0, static_cast<int>(measuredPaths().size()) - 1);
}

void BM_Cp1250_ComposedMap(benchmark::State& state)
{
    const quilmo::VectorPath path = pathOf(state);
    const std::string& original = texts().cp1250;
    const quilmo::ByteMap map = quilmo::composeByteMap(defaultTable());
    std::string work = original;
    for (auto _ : state) {
        restore(state, work, original);
        quilmo::applyByteMap(reinterpret_cast<unsigned char*>(work.data()), work.size(), map, path);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    report(state, original.size(), original.size());
}

void BM_Cp1250_PassPerPair(benchmark::State& state)
{
    const std::string& original = texts().cp1250;
    std::string work = original;
    for (auto _ : state) {
        restore(state, work, original);
        for (int i = 0; i < quilmo::kDefaultPairCount; ++i)
            quilmo::Replace_char(work, quilmo::DefaultFind[i], quilmo::DefaultReplaceWith[i]);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    report(state, original.size(), original.size());
}

void convertUtf8(benchmark::State& state, const std::string& input)
{
    quilmo::CharacterMap characters(defaultTable());
    characters.useVectorPath(pathOf(state));
    std::vector<unsigned char> out(quilmo::CharacterMap::maxUtf8Output(input.size()));
    // Touch every page now, so the first iteration pays no page faults.
    std::memset(out.data(), 0, out.size());
    std::size_t written = 0;
    for (auto _ : state) {
        characters.convertUtf8(reinterpret_cast<const unsigned char*>(input.data()), input.size(), true,
                               out.data(), written);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    report(state, input.size(), texts().utf16.size());
}

void applyToUtf16(benchmark::State& state, const std::u16string& original)
{
    const quilmo::CharacterMap characters(defaultTable());
    std::u16string work = original;
    for (auto _ : state) {
        restore(state, work, original);
        benchmark::DoNotOptimize(characters.applyToUtf16(work.data(), work.size()));
        benchmark::ClobberMemory();
    }
    report(state, original.size() * sizeof(char16_t), texts().utf16.size());
}

void BM_Utf8_Convert(benchmark::State& state)
{
    convertUtf8(state, texts().utf8);
}

void BM_Utf8_Convert_Decomposed(benchmark::State& state)
{
    convertUtf8(state, texts().decomposedUtf8);
}

void BM_Utf16_Apply(benchmark::State& state)
{
    applyToUtf16(state, texts().utf16);
}

void BM_Utf16_Apply_Decomposed(benchmark::State& state)
{
    applyToUtf16(state, texts().decomposedUtf16);
}

// As quilmo-convert runs on one thread: the text read in 128 KiB pieces into
// a buffer that stays in the cache and converted from there, so the rows
// measure the kernels rather than the memory. The piece's copy into the
// buffer stands for the read; BM_Reference_Pieces is that copy alone, the
// least any such pass can cost (what cat costs).
constexpr std::size_t kPiece = std::size_t{1} << 17;

void BM_Utf8_Convert_Pieces(benchmark::State& state)
{
    const std::string& input = texts().utf8;
    quilmo::CharacterMap characters(defaultTable());
    characters.useVectorPath(pathOf(state));
    std::vector<unsigned char> in(kPiece + 16);
    std::vector<unsigned char> out(quilmo::CharacterMap::maxUtf8Output(in.size()));
    for (auto _ : state) {
        std::size_t held = 0; // bytes the previous piece left for the next
        for (std::size_t at = 0; at < input.size();) {
            const std::size_t got = std::min(kPiece, input.size() - at);
            std::memcpy(in.data() + held, input.data() + at, got);
            at += got;
            std::size_t written = 0;
            const std::size_t size = held + got;
            const std::size_t used =
                characters.convertUtf8(in.data(), size, at == input.size(), out.data(), written);
            benchmark::DoNotOptimize(out.data());
            held = size - used;
            std::memmove(in.data(), in.data() + used, held);
        }
        benchmark::ClobberMemory();
    }
    report(state, input.size(), texts().utf16.size());
}

void BM_Cp1250_ComposedMap_Pieces(benchmark::State& state)
{
    const quilmo::VectorPath path = pathOf(state);
    const std::string& input = texts().cp1250;
    const quilmo::ByteMap map = quilmo::composeByteMap(defaultTable());
    std::vector<unsigned char> piece(kPiece);
    for (auto _ : state) {
        for (std::size_t at = 0; at < input.size(); at += kPiece) {
            const std::size_t size = std::min(kPiece, input.size() - at);
            std::memcpy(piece.data(), input.data() + at, size);
            quilmo::applyByteMap(piece.data(), size, map, path);
            benchmark::DoNotOptimize(piece.data());
        }
        benchmark::ClobberMemory();
    }
    report(state, input.size(), input.size());
}

void BM_Reference_Pieces(benchmark::State& state)
{
    const std::string& input = texts().utf8;
    std::vector<unsigned char> piece(kPiece);
    for (auto _ : state) {
        for (std::size_t at = 0; at < input.size(); at += kPiece) {
            std::memcpy(piece.data(), input.data() + at, std::min(kPiece, input.size() - at));
            benchmark::DoNotOptimize(piece.data());
        }
        benchmark::ClobberMemory();
    }
    report(state, input.size(), texts().utf16.size());
}

// For scale: copying the UTF-8 text, the least any conversion into a separate
// buffer can cost.
void BM_Reference_Memcpy(benchmark::State& state)
{
    const std::string& input = texts().utf8;
    std::vector<char> out(input.size());
    std::memset(out.data(), 0, out.size());
    for (auto _ : state) {
        std::memcpy(out.data(), input.data(), input.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report(state, input.size(), texts().utf16.size());
}

BENCHMARK(BM_Cp1250_ComposedMap)->Apply(everyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cp1250_ComposedMap_Pieces)->Apply(everyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cp1250_PassPerPair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8_Convert)->Apply(everyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8_Convert_Pieces)->Apply(everyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8_Convert_Decomposed)->Apply(everyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16_Apply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16_Apply_Decomposed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_Pieces)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::string names;
    for (const quilmo::VectorPath path : measuredPaths())
        names += (names.empty() ? "" : " ") + std::string(quilmo::vectorPathName(path));
    benchmark::AddCustomContext("vector_paths", names);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
