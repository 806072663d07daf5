// One start-up read group and one write group against a real file in a
// temporary config folder: what the window's creation and the options
// dialog's OK cost.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "settings/Settings.h"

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

}  // namespace
