// The engine conversation against the real GNU Go:
//  - RequestMoveOverhead: one move request on a 300-move line, without the
//    engine's thinking (configuration, clear_board, 300 plays, and the
//    hand-over of the reply to the UI thread), as the client sends it: every
//    command written at once, the replies read as they come.
//  - SingleCommand: one command's round trip (clear_board) through the same
//    path.
//  - SerialReplay300: the same 300 plays with one command in flight at a
//    time, each waiting for its reply: what every command costs when GNU Go's
//    small writes meet delayed acknowledgements.
// Each with quickack:1 (TCP_QUICKACK before every read) and quickack:0.
// The overhead includes GNU Go's own work on the replayed lines; beside it,
// RequestMoveOverhead reports bare_replay_ms, the same lines written at once
// to a second GNU Go by a bare client (a socket and a loop, nothing else),
// and client_own_ms, the difference: what the engine client itself costs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/EngineProcess.h"
#include "engine/EngineSocket.h"
#include "engine/GtpText.h"
#include "tests/engine/EngineHarness.h"

namespace kalvano {
namespace {

using namespace std::chrono_literals;

constexpr const char* kGnuGo = "/usr/games/gnugo";

EngineOptions Options(bool quickAck) {
    EngineOptions options;
    options.program = kGnuGo;
    options.extraArguments = {"--seed", "1"};
    options.quickAck = quickAck;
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

// GNU Go over a socket with nothing of the engine client: lines written,
// replies counted.
class BareEngine {
  public:
    explicit BareEngine(bool quickAck) : quickAck_(quickAck) {}
    ~BareEngine() {
        if (fd_ >= 0) close(fd_);
    }

    bool Start() {
        int error = 0;
        if (!listener_.Open(error) ||
            !process_.Spawn(
                kGnuGo,
                {"--mode", "gtp", "--gtp-connect", "127.0.0.1:" + std::to_string(listener_.Port()),
                 "--quiet", "--seed", "1"},
                error)) {
            return false;
        }
        fd_ = listener_.AcceptOne(process_.Pid(), 10s, nullptr, error);
        if (fd_ < 0) return false;
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return true;
    }

    // Writes the lines in one piece and reads until every reply is in.
    bool Exchange(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        if (send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) return false;
        std::size_t replies = 0;
        char buffer[4096];
        while (replies < lines.size()) {
            if (quickAck_) SetQuickAck(fd_);
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending_.find("\n\n")) != std::string::npos;) {
                pending_.erase(0, end + 2);
                ++replies;
            }
        }
        return true;
    }

  private:
    bool quickAck_;
    EngineListener listener_;
    EngineProcess process_;
    int fd_ = -1;
    std::string pending_;
};

// The lines the client sends for a request up to genmove: clear_board and
// the replay of the current line.
std::vector<std::string> ReplayLines(const GameDocument& document) {
    std::vector<std::string> lines{"clear_board"};
    const GameNode* current = document.collection.Current();
    for (const GameNode* node = document.collection.Root(); node; node = node->SelectedChild()) {
        AppendNodeCommands(*node, document.board.size, lines);
        if (node == current) break;
    }
    return lines;
}

void Measure(benchmark::State& state, bool longLine) {
    bool quickAck = state.range(0) != 0;
    test::EngineHarness h(Options(quickAck));
    h.client.SetLevel(1);
    if (longLine) {
        PlayLongLine(h.document);
    } else {
        h.document.NewGame(19, 6.5f, 0, 0, 0, 0, 1);
    }
    h.client.Prepare();
    std::optional<BareEngine> bare;
    std::vector<std::string> lines;
    if (longLine) {
        bare.emplace(quickAck);
        lines = ReplayLines(h.document);
        if (!bare->Start() || !bare->Exchange({"boardsize 19", "level 1"})) {
            state.SkipWithError("cannot start the bare client's GNU Go");
            return;
        }
    }
    double overheadSum = 0, bareSum = 0;
    for (auto _ : state) {
        h.client.RequestMove(StoneColor::Black);
        if (!h.WaitForNotice(60s) || !test::IsAnswer(h.notices.back())) {
            state.SkipWithError("no move from the engine");
            break;
        }
        auto timing = h.client.LastRequestTiming();
        const double overhead = std::chrono::duration<double>(timing.Overhead()).count();
        state.SetIterationTime(overhead);
        overheadSum += overhead;
        if (bare) {
            const auto start = std::chrono::steady_clock::now();
            if (!bare->Exchange(lines)) {
                state.SkipWithError("the bare client's GNU Go stopped");
                break;
            }
            bareSum +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    if (bare && state.iterations() > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["bare_replay_ms"] = bareSum / n * 1e3;
        state.counters["client_own_ms"] = (overheadSum - bareSum) / n * 1e3;
    }
}

void RequestMoveOverhead(benchmark::State& state) {
    Measure(state, true);
}
BENCHMARK(RequestMoveOverhead)
    ->ArgName("quickack")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void SingleCommand(benchmark::State& state) {
    Measure(state, false);
}
BENCHMARK(SingleCommand)
    ->ArgName("quickack")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void SerialReplay300(benchmark::State& state) {
    bool quickAck = state.range(0) != 0;
    EngineListener listener;
    EngineProcess process;
    int error = 0;
    if (!listener.Open(error) ||
        !process.Spawn(kGnuGo,
                       {"--mode", "gtp", "--gtp-connect",
                        "127.0.0.1:" + std::to_string(listener.Port()), "--quiet"},
                       error)) {
        state.SkipWithError("cannot start GNU Go");
        return;
    }
    int fd = listener.AcceptOne(process.Pid(), 10s, nullptr, error);
    if (fd < 0) {
        state.SkipWithError("GNU Go did not connect");
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string pending;
    auto roundTrip = [&](const std::string& line) {
        std::string bytes = line + "\r\n";
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char buffer[1024];
        while (pending.find("\n\n") == std::string::npos) {
            if (quickAck) {
                SetQuickAck(fd);
            }
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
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
    close(fd);
}
BENCHMARK(SerialReplay300)
    ->ArgName("quickack")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
