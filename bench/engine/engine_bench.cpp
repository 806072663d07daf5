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
//  - ClientOwnCost: a whole move request at move 300 (the time: from
//    RequestMove to the answer delivered on the UI thread's side) against a
//    bare client that writes the very same lines to a second copy of the
//    same engine, started with the same arguments and brought to the same
//    state, over the same kind of pipes, and reads the replies. bare_ms is
//    the bare client's whole request: the engine's work and the pipes.
//    own_ms is what the client itself adds: its time until the reply before
//    genmove's less the bare client's, plus its hand-over of the answer.
//    The engine is GNU Go (engine:0) or one that answers every command at
//    once (engine:1, build/bench/engine/kalvano_echo_engine); incremental
//    as above.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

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

// Writes lines to an engine of its own and reads the replies, nothing more.
class BareClient {
  public:
    // Starts the program with the arguments another engine process runs
    // with (read from /proc).
    bool StartLike(int pid) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(file)), {});
        std::vector<std::string> words;
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find('\0', at);
            words.push_back(all.substr(at, end - at));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        if (words.empty()) return false;
        const std::string program =
            std::filesystem::canonical("/proc/" + std::to_string(pid) + "/exe");
        int error = 0;
        if (!process_.Spawn(program, {words.begin() + 1, words.end()}, error, in_, out_)) {
            return false;
        }
        fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) & ~O_NONBLOCK);
        fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) & ~O_NONBLOCK);
        return true;
    }
    ~BareClient() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        process_.Kill();
    }

    // Writes every line at once and reads until each has its reply; the
    // time until all but the last had theirs (the last: the request the
    // engine thinks over) and until the last had its own.
    struct Times {
        double beforeLast = 0;
        double all = 0;
    };
    std::optional<Times> Send(const std::vector<std::string>& lines) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        std::string bytes;
        for (const std::string& line : lines) bytes.append(line).push_back('\n');
        for (std::size_t written = 0; written < bytes.size();) {
            const ssize_t n = write(in_, bytes.data() + written, bytes.size() - written);
            if (n <= 0) return std::nullopt;
            written += static_cast<std::size_t>(n);
        }
        Times times;
        std::size_t replies = 0;
        char buffer[65536];
        while (true) {
            std::size_t end;
            while (replies < lines.size() && (end = pending_.find("\n\n")) != std::string::npos) {
                pending_.erase(0, end + 2);
                if (++replies + 1 == lines.size()) times.beforeLast = since();
            }
            if (replies == lines.size()) break;
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) return std::nullopt;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        times.all = since();
        return times;
    }

  private:
    EngineProcess process_;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
};

std::string EchoEngine() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path() / "kalvano_echo_engine")
        .string();
}

void ClientOwnCost(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const bool echo = state.range(0) == 1;
    EngineOptions options = Options(state.range(1) != 0);
    if (echo) {
        options.program = EchoEngine();
        options.baseArguments.clear();
        options.extraArguments.clear();
        options.sendLevel = false;
        options.rulesArgument = false;
        if (access(options.program.c_str(), X_OK) != 0) {
            state.SkipWithError("no kalvano_echo_engine beside the benchmark");
            return;
        }
    }
    test::EngineHarness h(options);
    if (!echo) h.client.SetLevel(1);
    PlayLongLine(h.document);
    h.client.Prepare();
    auto request = [&]() -> std::optional<Clock::duration> {
        const auto start = Clock::now();
        h.client.RequestMove(StoneColor::Black);
        if (!h.WaitForNotice(60s) || !test::IsAnswer(h.notices.back())) return std::nullopt;
        return Clock::now() - start;
    };
    // The first request starts the engine; the bare client's copy is then
    // brought to the same state with everything the client sent so far.
    BareClient bare;
    if (!request() || !bare.StartLike(h.client.ProcessId()) || !bare.Send(h.commands)) {
        state.SkipWithError("the engine did not answer");
        return;
    }
    // The engine's thinking over genmove varies from one request to the
    // next: what is compared is everything before it, and the client's
    // hand-over of the answer after it.
    double bareSeconds = 0, ownSeconds = 0;
    for (auto _ : state) {
        const std::size_t from = h.commands.size();
        const auto client = request();
        if (!client) {
            state.SkipWithError("no move from the engine");
            break;
        }
        const std::vector<std::string> lines(h.commands.begin() + static_cast<std::ptrdiff_t>(from),
                                             h.commands.end());
        const auto bareTimes = bare.Send(lines);
        if (!bareTimes) {
            state.SkipWithError("the bare client's engine did not answer");
            break;
        }
        const RequestTiming timing = h.client.LastRequestTiming();
        using Seconds = std::chrono::duration<double>;
        bareSeconds += bareTimes->all;
        ownSeconds += Seconds(timing.replay + timing.handOver).count() - bareTimes->beforeLast;
        state.SetIterationTime(Seconds(*client).count());
        state.counters["lines"] = static_cast<double>(lines.size());
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bare_ms"] = bareSeconds / n * 1e3;
    state.counters["own_ms"] = ownSeconds / n * 1e3;
}
BENCHMARK(ClientOwnCost)
    ->ArgNames({"engine", "incremental"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
