// kalvano-tool selfplay: GNU Go against itself through the program's own
// engine path. One engine process; every move is asked for with
// RequestMove on the document's current line, as the game controller asks, and
// the answer is played after the board's legality test.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineClient.h"
#include "engine/GtpText.h"
#include "model/GameCollection.h"
#include "model/GameDocument.h"
#include "sgf/SgfFile.h"
#include "text/Text.h"
#include "tool/Command.h"

namespace kalvano::tool {
namespace {

// Serves as the registered help and as the answer to bad arguments. The defaults named here repeat
// the initialisers of Arguments and must change together with them.
constexpr const char* kHelp =
    "usage: kalvano-tool selfplay [--size N] [--komi K] [--handicap H] [--level L]\n"
    "                             [--seed S] [--max-moves M] -o OUT.sgf\n\n"
    "Plays GNU Go against itself through Kalvano's engine client and writes the\n"
    "game as SGF. Defaults: size 9, komi 6.5, handicap 0, level 1, no seed,\n"
    "at most 500 moves. Prints the number of moves, how the game ended and the\n"
    "median and worst overhead per request (the time not spent in genmove).\n"
    "Exit status: 0 for a finished game, 2 for an engine failure (its message\n"
    "is printed) or bad arguments, 1 when the file cannot be written.\n";

struct Arguments {
    int size = 9;
    double komi = 6.5;
    int handicap = 0;
    int level = 1;
    // Kept as text because it is passed on to the engine as a program argument; empty means that
    // no --seed is passed.
    std::string seed;
    int maxMoves = 500;
    std::string out;
};

// True only if the whole text is one number in the range of int: "9x" and an empty text both fail.
bool ReadNumber(const char* text, int& value) {
    std::string_view v(text);
    auto r = std::from_chars(v.data(), v.data() + v.size(), value);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

// Every option takes a value, so arguments are consumed in pairs and a leftover single one is an
// error. No message is printed here; RunSelfplay answers false with the help text. A repeated
// option overrides the earlier one.
bool ParseArguments(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        // Moves i on to the value; the loop's own increment then steps to the next option.
        const char* value = argv[++i];
        bool ok = true;
        if (a == "--size") {
            ok = ReadNumber(value, args.size) && args.size >= 2 && args.size <= 19;
        } else if (a == "--komi") {
            // The whole text, and a number GTP can carry ("1e999" is no komi).
            auto prefix = ReadDecimalPrefix(std::string_view(value));
            // Comparing the lengths refuses trailing text: in "6.5x" the number covers 3 of 4
            // characters.
            ok = prefix.length > 0 && prefix.length == std::strlen(value) &&
                 std::isfinite(prefix.value);
            args.komi = prefix.value;
        } else if (a == "--handicap") {
            ok = ReadNumber(value, args.handicap) && args.handicap >= 0 && args.handicap <= 9;
        } else if (a == "--level") {
            ok = ReadNumber(value, args.level) && args.level >= 0 && args.level <= 10;
        } else if (a == "--seed") {
            int seed = 0;
            // The number is parsed only to validate it; what gets stored is the original text.
            ok = ReadNumber(value, seed);
            args.seed = value;
        } else if (a == "--max-moves") {
            ok = ReadNumber(value, args.maxMoves) && args.maxMoves >= 0;
        } else if (a == "-o") {
            args.out = value;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    // -o is the one option without a default, so leaving it out fails here.
    return !args.out.empty();
}

// Gives three decimals, so 1,234,567 ns becomes "1.235".
std::string Milliseconds(std::chrono::nanoseconds time) {
    char buffer[32];
    double ms = std::chrono::duration<double, std::milli>(time).count();
    auto r = std::to_chars(buffer, buffer + sizeof buffer, ms, std::chars_format::fixed, 3);
    return std::string(buffer, r.ptr);
}

int RunSelfplay(int argc, char** argv) {
    Arguments args;
    if (!ParseArguments(argc, argv, args)) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    EngineOptions options;
    if (!args.seed.empty()) {
        options.extraArguments = {"--seed", args.seed};
    }
    auto engine = std::make_unique<EngineClient>(options);
    // Taken before the unique_ptr moves into the document. The move transfers ownership but not
    // the object, so the reference holds for as long as the document keeps its engine.
    EngineClient& client = *engine;
    GameDocument document(std::move(engine));
    document.Init();
    document.NewGame(args.size, static_cast<float>(args.komi), args.handicap, 0, 0, 0, 1);
    if (!client.Available()) {
        std::fputs("kalvano-tool selfplay: GNU Go (gnugo) not found\n", stderr);
        return 2;
    }

    // This thread is the UI thread: the wake-up only signals it.
    std::mutex mutex;
    // The mutex guards only wake, the flag that the wake-up callback sets and the loop below
    // clears.
    std::condition_variable woken;
    bool wake = false;
    // Has no lock because events are meant to arrive through DeliverNotifications, which this
    // thread calls itself.
    std::vector<EngineEvent> notices;
    // Both callbacks capture locals declared after document, which are therefore destroyed before
    // the engine it owns. Each return below this point is preceded by client.Stop(); a new early
    // return needs it too.
    client.SetNotify([&](const EngineEvent& event) { notices.push_back(event); },
                     [&] {
                         std::lock_guard lock(mutex);
                         wake = true;
                         woken.notify_one();
                     });
    client.SetLevel(args.level);

    std::vector<std::chrono::nanoseconds> overheads;
    int moves = 0;
    int resignations = 0;
    // Holds unless the loop finds two passes.
    const char* ending = "move limit";
    while (true) {
        // Tested before the move limit, so a game whose second pass is also its last allowed move
        // is reported as finished by passes.
        if (document.GameOverByPasses()) {
            ending = "two passes";
            break;
        }
        if (moves >= args.maxMoves) {
            break;
        }
        StoneColor side = document.board.sideToMove;
        // Empties the list before the request goes out, so that the front entry read below belongs
        // to this request.
        notices.clear();
        client.RequestMove(side);
        // A wake-up need not bring an event, so the wait repeats until one has been delivered.
        while (notices.empty()) {
            {
                std::unique_lock lock(mutex);
                // The predicate covers a signal sent before the wait began as well as spurious
                // wake-ups. Clearing wake under the lock and before delivery means that a signal
                // arriving during delivery is kept for the next round.
                woken.wait(lock, [&] { return wake; });
                wake = false;
            }
            // Runs with the mutex released, because the wake-up callback locks the same one.
            client.DeliverNotifications();
        }
        const EngineEvent event = notices.front();
        if (event.kind == EngineEvent::Kind::Error) {
            std::fprintf(stderr, "engine failure: %s\n", Utf16ToUtf8(event.message).c_str());
            client.Stop();
            return 2;
        }
        if (event.kind == EngineEvent::Kind::Unreadable) {
            std::fputs("engine failure: unreadable move reply\n", stderr);
            client.Stop();
            return 2;
        }
        overheads.push_back(client.LastRequestTiming().Overhead());
        resignations += event.kind == EngineEvent::Kind::Resign ? 1 : 0;
        // A resignation is played as a pass, like every other kind that gets this far and is not a
        // move. The game therefore goes on after it and ends only once GameOverByPasses agrees or
        // the limit is reached.
        const Point move = event.kind == EngineEvent::Kind::Move ? event.point : kPass;
        // A pass skips the test because it names no point on the board. A refused move ends the
        // run before anything is played or written.
        if (!move.IsPass() && !document.board.IsLegal(move.row, move.col, side, false)) {
            std::fprintf(stderr, "engine failure: illegal move \"%s\"\n",
                         GtpVertex(move, document.board.size).c_str());
            client.Stop();
            return 2;
        }
        document.PlayMove(move.row, move.col, side, true);
        ++moves;
    }
    // The engine is finished with before the file is written, so a failed write needs no further
    // clean-up.
    client.Stop();

    if (!WriteFile(document.collection, args.out)) {
        std::fprintf(stderr, "kalvano-tool selfplay: cannot write %s\n", args.out.c_str());
        return 1;
    }
    std::printf("moves: %d\n", moves);
    std::printf("ended: %s", ending);
    if (resignations > 0) {
        std::printf(" (%d resignation%s played as a pass)", resignations,
                    resignations == 1 ? "" : "s");
    }
    std::printf("\n");
    // With --max-moves 0 no request is made, and indexing the empty vector would be undefined.
    if (!overheads.empty()) {
        std::sort(overheads.begin(), overheads.end());
        // Index size / 2 is the middle of an odd count and the upper of the two middle values of
        // an even one: with 4 requests it is the third smallest. Sorting also puts the worst value
        // last.
        std::printf("overhead per request: median %s ms, worst %s ms\n",
                    Milliseconds(overheads[overheads.size() / 2]).c_str(),
                    Milliseconds(overheads.back()).c_str());
    }
    return 0;
}

const ToolCommandRegistrar kSelfplay({"selfplay", "GNU Go against itself through the engine client",
                                      kHelp, RunSelfplay});

}  // namespace
}  // namespace kalvano::tool
