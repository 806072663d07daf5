// Decoding speed on real SGF files (the reader decodes whole files with
// these), and number reading and printing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "text/Text.h"

namespace {

// Up to 8 MB of the shared SGF collection, concatenated.
const std::string& SgfBytes() {
    // Read from disk once, on the first call, and shared by the later ones. Each caller asks for
    // it before its timed loop, so file access is not measured.
    static const std::string bytes = [] {
        std::string all;
        std::error_code error;
        // With the error_code overload, a directory that cannot be opened gives an empty range
        // instead of an exception, and the text is then empty.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::string(KALVANO_SHARED_DIR) + "/data/sgf", error)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".sgf") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Tested after a whole file has gone in, so the last one is kept complete and the text
            // may end above 8,388,608 bytes.
            if (all.size() > 8u << 20) break;
        }
        return all;
    }();
    return bytes;
}

void BM_Utf8ToUtf16(benchmark::State& state) {
    const std::string& bytes = SgfBytes();
    for (auto _ : state) benchmark::DoNotOptimize(kalvano::Utf8ToUtf16(bytes));
    // Bytes over all iterations, from which the library derives the throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Utf8ToUtf16);

void BM_Utf8ToUtf16Cyrillic(benchmark::State& state) {
    std::string bytes;
    // Whole phrases are appended, so no multi-byte character is cut at the end; the text stops at
    // 4 MB or less than one phrase above it.
    while (bytes.size() < (4u << 20))
        bytes += "Подсчет результата. Кликните на группе; B[dd]W[pp] ";
    for (auto _ : state) benchmark::DoNotOptimize(kalvano::Utf8ToUtf16(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Utf8ToUtf16Cyrillic);

void BM_AnsiToUtf16(benchmark::State& state) {
    const std::string& bytes = SgfBytes();
    for (auto _ : state) benchmark::DoNotOptimize(kalvano::AnsiToUtf16(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_AnsiToUtf16);

void BM_Utf16ToUtf8(benchmark::State& state) {
    // Converted once, outside the loop, so that only the way back to UTF-8 is timed.
    const std::u16string text = kalvano::Utf8ToUtf16(SgfBytes());
    for (auto _ : state) benchmark::DoNotOptimize(kalvano::Utf16ToUtf8(text));
    // Input size again: size() counts UTF-16 units of two bytes each, hence the 2.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_Utf16ToUtf8);

void BM_Utf16ToAnsi(benchmark::State& state) {
    const std::u16string text = kalvano::AnsiToUtf16(SgfBytes());
    for (auto _ : state) benchmark::DoNotOptimize(kalvano::Utf16ToAnsi(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_Utf16ToAnsi);

void BM_IsValidUtf8(benchmark::State& state) {
    // Valid throughout, so that the whole text is checked.
    const std::string bytes = kalvano::Utf16ToUtf8(kalvano::AnsiToUtf16(SgfBytes()));
    for (auto _ : state) benchmark::DoNotOptimize(kalvano::IsValidUtf8(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_IsValidUtf8);

void BM_ReadDecimal(benchmark::State& state) {
    const char* texts[] = {"6.5", "0.5", "-12.25", "375", "7.5e1"};
    std::size_t i = 0;
    // Takes the texts in turn, one per iteration, so the reported time is an average over the mix.
    // The 5 must match the length of the array.
    for (auto _ : state) benchmark::DoNotOptimize(kalvano::ReadDecimal(texts[i++ % 5]));
}
BENCHMARK(BM_ReadDecimal);

void BM_ReadInt(benchmark::State& state) {
    // A negative number, the largest 32-bit int, and one text with leading spaces and a trailing
    // letter are among the cases.
    const char* texts[] = {"19", "-1", "300", "2147483647", "  42x"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(kalvano::ReadInt(texts[i++ % 5]));
}
BENCHMARK(BM_ReadInt);

void BM_AppendFixed6(benchmark::State& state) {
    std::u16string out;
    double v = 0.5;
    for (auto _ : state) {
        // Emptied each time, or the string would grow with every iteration; its buffer is normally
        // kept, so allocation hardly counts.
        out.clear();
        kalvano::AppendFixed6(out, v);
        // A new value each time: 0.5, 1.75, 3.0, 4.25 and so on, so the number of digits before
        // the point grows during a long run.
        v += 1.25;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_AppendFixed6);

}  // namespace
