// One start-up read group and one write group against a real file in a
// temporary config folder: what the window's creation and the options
// dialog's OK cost.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace {

struct TempConfig {
    TempConfig() {
        char pattern[] = "/tmp/kalvano-settings-bench-XXXXXX";
        path = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        kalvano::WriteKeyBindings(kalvano::KeyBindings());
        kalvano::WriteOptionsSettings(kalvano::OptionsSettings());
        kalvano::WriteNewGameSettings(kalvano::NewGameSettings());
    }
    ~TempConfig() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void BM_ReadStartupSettings(benchmark::State& state) {
    TempConfig config;
    for (auto _ : state) {
        kalvano::StartupSettings settings;
        benchmark::DoNotOptimize(kalvano::ReadStartupSettings(settings));
    }
}
BENCHMARK(BM_ReadStartupSettings);

void BM_WriteOptionsSettings(benchmark::State& state) {
    TempConfig config;
    for (auto _ : state)
        benchmark::DoNotOptimize(kalvano::WriteOptionsSettings(kalvano::OptionsSettings()));
}
BENCHMARK(BM_WriteOptionsSettings)->Unit(benchmark::kMillisecond);

// A store file just under the 4 MiB limit, of 130,000 short values: one
// group that reads it, changes a value and writes it back. Its cost must
// grow with the file's size, not with its square (target: under 100 ms).
void BM_ReadAndWriteAFourMebibyteStore(benchmark::State& state) {
    TempConfig config;
    std::string text =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n";
    for (int i = 0; i < 130000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "\"Value%06d\"=dword:%08x\n", i, i);
        text += line;
    }
    std::ofstream(kalvano::SettingsStore::FilePath(kalvano::kSettingsApplication),
                  std::ios::binary | std::ios::trunc)
        << text;
    int round = 0;
    for (auto _ : state) {
        kalvano::SettingsStore store;
        if (!store.Open(kalvano::kSettingsApplication, kalvano::kSettingsSection)) {
            state.SkipWithError("the store does not open");
            break;
        }
        int value = 0;
        benchmark::DoNotOptimize(store.ReadInt(u"Value129999", value));
        store.WriteInt(u"Value000000", ++round);
        if (!store.Close()) {
            state.SkipWithError("the store was not written");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndWriteAFourMebibyteStore)->Unit(benchmark::kMillisecond);

}  // namespace
