// Read and write throughput of the SGF reader and writer on the shared real
// files, and the heap they hold at their peak, as multiples of the file.
//
// Run on one core beside the peer script, for example:
//   taskset -c 2 build/bench/sgf/kalvano_sgf_bench
//   taskset -c 2 ../shared/bench/sabaki-sgf/run.sh
// MB is 10^6 bytes of the input (reading) or of the output (writing), as the
// peer script counts them.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "io/File.h"
#include "model/GameCollection.h"
#include "sgf/SgfFile.h"

// Heap accounting: every allocation of the process, by its usable size, so
// that the peak includes what the allocator rounds up.
namespace {
// Counting costs time, so it is on only while a peak is measured; the
// measured reads allocate and free everything they use inside that window.
bool gCounting = false;
// Atomic, as a large input is read on several threads.
std::atomic<long long> gHeapNow{0};
std::atomic<long long> gHeapPeak{0};

// What-if for the tree's storage: while gArena is set, allocations are cut
// from one region and never freed one by one (as a pooled or arena layout of
// the tree would store them); the region is reset between runs.
bool gArena = false;
char* gArenaBase = nullptr;
char* gArenaPos = nullptr;
char* gArenaEnd = nullptr;

void* CountedAlloc(std::size_t size, std::size_t alignment = 0) {
    if (gArena) {
        char* p = gArenaBase + ((gArenaPos - gArenaBase + 15) & ~static_cast<std::ptrdiff_t>(15));
        if (p + size <= gArenaEnd) {
            gArenaPos = p + size;
            return p;
        }
    }
    void* p = alignment
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    if (gCounting) {
        const long long now = gHeapNow.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                              static_cast<long long>(malloc_usable_size(p));
        long long peak = gHeapPeak.load();
        while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}

void CountedFree(void* p) {
    if (p == nullptr) return;
    if (static_cast<char*>(p) >= gArenaBase && static_cast<char*>(p) < gArenaEnd) return;
    if (gCounting) gHeapNow -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// The peer frees (collects) between its runs; so do we: freeing the trees
// is not part of a read.
void FreeOutsideTiming(benchmark::State& state, std::vector<kalvano::GameCollection>& collections) {
    state.PauseTiming();
    collections.clear();
    state.ResumeTiming();
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedFree(p);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return CountedAlloc(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p, std::align_val_t) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    CountedFree(p);
}

namespace kalvano {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(KALVANO_SHARED_DIR) / "data" / "sgf";

struct Input {
    std::vector<std::string> files;
    long long bytes = 0;
};

const Input& Bulk() {
    static const Input input = [] {
        Input in;
        std::vector<fs::path> paths;
        for (const char* dir : {"gnugo-regression", "goban-honinbo", "yenw-ai-games"}) {
            const fs::path root = kData / "bulk" / dir;
            if (!fs::is_directory(root)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root)) {
                std::string ext = entry.path().extension().string();
                std::transform(ext.begin(), ext.end(), ext.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                if (entry.is_regular_file() && ext == ".sgf") paths.push_back(entry.path());
            }
        }
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::string bytes;
            if (ReadRegularFile(path.string(), bytes) != ReadStatus::Ok) continue;
            in.bytes += static_cast<long long>(bytes.size());
            in.files.push_back(std::move(bytes));
        }
        return in;
    }();
    return input;
}

constexpr char k50MB[] = "50 MB of the collections";

const std::string& Collection(const char* name) {
    static std::vector<std::pair<std::string, std::string>> cache;
    for (const auto& [key, bytes] : cache)
        if (key == name) return bytes;
    std::string bytes;
    if (std::string_view(name) == k50MB) {
        // The shared collections, whole, in name order, again and again until
        // there are 50 MB (as ../shared/bench/make-collection.sh makes it).
        std::vector<fs::path> parts;
        for (const auto& entry : fs::directory_iterator(kData / "bulk" / "collections"))
            if (entry.path().extension() == ".sgf") parts.push_back(entry.path());
        std::sort(parts.begin(), parts.end());
        while (!parts.empty() && bytes.size() < 50'000'000) {
            for (const fs::path& part : parts) {
                std::string one;
                ReadRegularFile(part.string(), one);
                bytes += one;
            }
        }
    } else {
        ReadRegularFile((kData / "bulk" / "collections" / name).string(), bytes);
    }
    cache.emplace_back(name, std::move(bytes));
    return cache.back().second;
}

bool HaveData(benchmark::State& state) {
    if (Bulk().files.empty()) {
        state.SkipWithError("no shared SGF files (../shared/data/sgf)");
        return false;
    }
    return true;
}

void BM_ReadBulk(benchmark::State& state) {
    if (!HaveData(state)) return;
    const Input& bulk = Bulk();
    long long games = 0;
    std::vector<GameCollection> read;
    read.reserve(bulk.files.size());
    for (auto _ : state) {
        games = 0;
        for (const std::string& file : bulk.files) {
            GameCollection& collection = read.emplace_back();
            if (ReadBytes(collection, file)) games += collection.GameCount();
        }
        FreeOutsideTiming(state, read);
    }
    // Every file read and kept, one pool each, as a folder opened file by
    // file: the heap at the peak over all the files' bytes.
    gHeapNow = 0;
    gHeapPeak = 0;
    gCounting = true;
    {
        std::vector<GameCollection> kept;
        kept.reserve(bulk.files.size());
        for (const std::string& file : bulk.files) ReadBytes(kept.emplace_back(), file);
    }
    gCounting = false;
    state.counters["peak_x_files"] =
        static_cast<double>(gHeapPeak) / static_cast<double>(bulk.bytes);
    state.SetBytesProcessed(state.iterations() * bulk.bytes);
    state.counters["games"] = static_cast<double>(games);
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(bulk.bytes) / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WriteBulk(benchmark::State& state) {
    if (!HaveData(state)) return;
    std::vector<GameCollection> collections;
    long long outBytes = 0;
    for (const std::string& file : Bulk().files) {
        GameCollection collection;
        if (!ReadBytes(collection, file)) continue;
        outBytes += static_cast<long long>(WriteBytes(collection).size());
        collections.push_back(std::move(collection));
    }
    for (auto _ : state) {
        for (const GameCollection& collection : collections)
            benchmark::DoNotOptimize(WriteBytes(collection));
    }
    state.SetBytesProcessed(state.iterations() * outBytes);
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(outBytes) / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadCollection(benchmark::State& state, const char* name) {
    const std::string& bytes = Collection(name);
    if (bytes.empty()) {
        state.SkipWithError("collection file missing");
        return;
    }
    int games = 0;
    std::vector<GameCollection> read;
    read.reserve(1);
    for (auto _ : state) {
        ReadBytes(read.emplace_back(), bytes);
        games = read.back().GameCount();
        FreeOutsideTiming(state, read);
    }
    // The heap the read needs at its peak (decoded text and tree) and what
    // the tree keeps, over the file's size; the file's own bytes are the
    // caller's and not counted.
    gHeapNow = 0;
    gHeapPeak = 0;
    gCounting = true;
    long long kept = 0;
    {
        GameCollection collection;
        ReadBytes(collection, bytes);
        kept = gHeapNow;
    }
    gCounting = false;
    const long long peak = gHeapPeak;
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
    state.counters["games"] = games;
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(bytes.size()) / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["kept_x_file"] = static_cast<double>(kept) / static_cast<double>(bytes.size());
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_x_file"] = static_cast<double>(peak) / static_cast<double>(bytes.size());
}

// The same read with every allocation cut from one region instead of taken
// from malloc: the tree is stored in pools already, so this shows what the
// pools' own chunk allocations and the other pieces (texts between games,
// the list of games) still cost.
void BM_ReadCollectionPooledWhatIf(benchmark::State& state, const char* name) {
    const std::string& bytes = Collection(name);
    if (bytes.empty()) {
        state.SkipWithError("collection file missing");
        return;
    }
    if (gArenaBase == nullptr) {
        constexpr std::size_t kRegion = std::size_t(1) << 30;
        gArenaBase = static_cast<char*>(std::malloc(kRegion));
        if (gArenaBase == nullptr) {
            state.SkipWithError("no memory for the region");
            return;
        }
        gArenaEnd = gArenaBase + kRegion;
    }
    std::size_t used = 0;
    for (auto _ : state) {
        gArenaPos = gArenaBase;
        gArena = true;
        auto* collection = new GameCollection;
        ReadBytes(*collection, bytes);
        gArena = false;
        used = static_cast<std::size_t>(gArenaPos - gArenaBase);
        state.PauseTiming();
        delete collection;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(bytes.size()) / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["stored_x_file"] = static_cast<double>(used) / static_cast<double>(bytes.size());
}

void BM_WriteCollection(benchmark::State& state, const char* name) {
    const std::string& bytes = Collection(name);
    GameCollection collection;
    if (bytes.empty() || !ReadBytes(collection, bytes)) {
        state.SkipWithError("collection file missing");
        return;
    }
    long long outBytes = 0;
    for (auto _ : state) {
        std::string out = WriteBytes(collection);
        outBytes = static_cast<long long>(out.size());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * outBytes);
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(outBytes) / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// Worst cases for the heap per input byte: the densest structures a file
// can hold (one-byte nodes, two-byte variations, two-byte values).
void BM_PeakOnDenseInput(benchmark::State& state, const char* unit, const char* head,
                         const char* tail) {
    std::string bytes = head;
    const int count = 1000000;
    for (int i = 0; i < count; ++i) bytes += unit;
    for (int i = 0; i < count && *tail != '\0'; ++i) bytes += tail;
    bytes += ")";
    for (auto _ : state) {
        GameCollection collection;
        ReadBytes(collection, bytes);
        benchmark::DoNotOptimize(collection);
    }
    gHeapNow = 0;
    gHeapPeak = 0;
    gCounting = true;
    {
        GameCollection collection;
        ReadBytes(collection, bytes);
    }
    gCounting = false;
    state.counters["peak_x_file"] =
        static_cast<double>(gHeapPeak) / static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(BM_PeakOnDenseInput, empty_nodes, ";", "(;", "")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakOnDenseInput, nested_variations, "(;", "(;", ")")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakOnDenseInput, empty_values, "[]", "(;C", "")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakOnDenseInput, short_properties, "C[]", "(;", "")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_ReadBulk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteBulk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ReadCollection, yenw, "yenw-ai-all-concatenated.sgf")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ReadCollection, gnugo_goban, "gnugo-goban-all-concatenated.sgf")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ReadCollection, fifty_MB, k50MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ReadCollectionPooledWhatIf, yenw, "yenw-ai-all-concatenated.sgf")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ReadCollectionPooledWhatIf, gnugo_goban, "gnugo-goban-all-concatenated.sgf")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_WriteCollection, yenw, "yenw-ai-all-concatenated.sgf")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_WriteCollection, gnugo_goban, "gnugo-goban-all-concatenated.sgf")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_WriteCollection, fifty_MB, k50MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
