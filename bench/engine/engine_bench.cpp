// The engine conversation against the real GNU Go:
//  - RequestMoveOverhead: one move request on a 300-move line, without the
//    engine's thinking (configuration, clear_board, 300 plays, and the
//    hand-over of the reply to the UI thread), as the client sends it: every
//    command written at once, the replies read as they come.
//    incremental:1 keeps the engine in step instead (the request at the
//    same position after the engine's move costs one undo).
//  - SingleCommand: one command's round trip (clear_board) through the same
//    path.
//  - SerialReplay300: the same 300 plays with one command in flight at a
//    time, each waiting for its reply: what every command's round trip over
//    the engine's standard input and output costs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "engine/EngineProcess.h"
#include "tests/engine/EngineHarness.h"

namespace kalvano {
namespace {

using namespace std::chrono_literals;

constexpr const char* kGnuGo = "/usr/games/gnugo";

EngineOptions Options(bool incremental) {
    EngineOptions options;
    options.program = kGnuGo;
    options.extraArguments = {"--seed", "1"};
    options.incrementalSync = incremental;
    return options;
}

// 300 legal moves on 19 x 19 without a capture: Black fills the columns a to
// h, White the columns m to t, turn about.
void PlayLongLine(GameDocument& document) {
    document.NewGame(19, 6.5f, 0, 0, 0, 0, 1);
    for (int i = 0; i < 150; ++i) {
        document.PlayMove(i % 19, i / 19, StoneColor::Black, false);
        document.PlayMove(i % 19, 18 - i / 19, StoneColor::White, false);
    }
}

void Measure(benchmark::State& state, bool longLine) {
    test::EngineHarness h(Options(state.range(0) != 0));
    h.client.SetLevel(1);
    if (longLine) {
        PlayLongLine(h.document);
    } else {
        h.document.NewGame(19, 6.5f, 0, 0, 0, 0, 1);
    }
    h.client.Prepare();
    for (auto _ : state) {
        h.client.RequestMove(StoneColor::Black);
        if (!h.WaitForNotice(60s) || !test::IsAnswer(h.notices.back())) {
            state.SkipWithError("no move from the engine");
            break;
        }
        auto timing = h.client.LastRequestTiming();
        state.SetIterationTime(std::chrono::duration<double>(timing.Overhead()).count());
    }
}

void RequestMoveOverhead(benchmark::State& state) {
    Measure(state, true);
}
BENCHMARK(RequestMoveOverhead)
    ->ArgName("incremental")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void SingleCommand(benchmark::State& state) {
    Measure(state, false);
}
BENCHMARK(SingleCommand)
    ->ArgName("incremental")
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void SerialReplay300(benchmark::State& state) {
    EngineProcess process;
    int error = 0;
    int in = -1;
    int out = -1;
    if (!process.Spawn(kGnuGo, {"--mode", "gtp", "--quiet"}, error, in, out)) {
        state.SkipWithError("cannot start GNU Go");
        return;
    }
    fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
    fcntl(out, F_SETFL, fcntl(out, F_GETFL) & ~O_NONBLOCK);
    std::string pending;
    auto roundTrip = [&](const std::string& line) {
        std::string bytes = line + "\r\n";
        if (write(in, bytes.data(), bytes.size()) < 0) {
            return false;
        }
        char buffer[1024];
        while (pending.find("\n\n") == std::string::npos) {
            ssize_t n = read(out, buffer, sizeof buffer);
            if (n == 0) {
                return false;
            }
            if (n > 0) {
                pending.append(buffer, static_cast<std::size_t>(n));
            }
        }
        pending.erase(0, pending.find("\n\n") + 2);
        return true;
    };
    roundTrip("boardsize 19");
    for (auto _ : state) {
        roundTrip("clear_board");
        for (int i = 0; i < 150; ++i) {
            roundTrip("1 play black " + std::string(1, "abcdefghjklmnopqrst"[i / 19]) +
                      std::to_string(19 - i % 19));
            roundTrip("2 play white " + std::string(1, "abcdefghjklmnopqrst"[18 - i / 19]) +
                      std::to_string(19 - i % 19));
        }
    }
    close(in);
    close(out);
}
BENCHMARK(SerialReplay300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
