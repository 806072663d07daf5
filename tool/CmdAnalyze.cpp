// kalvano-tool analyze / review: a position or a whole game analysed by a
// GTP engine that has kata-analyze or lz-analyze, through the program's own
// engine code. No window system is needed.

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/GtpEngine.h"
#include "engine/GtpText.h"
#include "engine/Review.h"
#include "model/GameCollection.h"
#include "model/GameDocument.h"
#include "settings/EngineProfiles.h"
#include "sgf/SgfFile.h"
#include "text/Text.h"
#include "tool/Command.h"

namespace kalvano::tool {
namespace {

// Exit status for every failure of both commands. The help texts below promise this number, so
// they must change with it.
constexpr int kFailed = 2;

// Prints one decimal with a point whatever the locale. A small negative such as -0.04 rounds to
// "-0.0" and is returned as "0.0". A value too long for the buffer gives an empty string, since
// the buffer's content is unspecified after a failed conversion.
std::string Fixed1(double value) {
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    return text == "-0.0" ? "0.0" : text;
}

// The defaults double as marks for options that were not given, which works because parsing
// refuses those values from the user: visits and jobs must be at least 1, so 0 means absent.
struct Arguments {
    std::string file;
    std::string out;
    int game = 1;
    // Larger than any real move number; RunAnalyze clamps it to the last position, which makes the
    // end of the game the default.
    int move = INT_MAX;
    int visits = 0;
    int jobs = 0;  // 0: the number of cores
    std::string engineName;
    std::string engineCommand;
};

// Fills args from the command line and then checks the combination, printing one message and
// returning false at the first problem. The review flag decides which options exist: --move
// belongs to analyze, --jobs and -o to review, and elsewhere they are reported as unexpected.
bool ParseArguments(const char* command, int argc, char** argv, bool review, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        // Consumes the option's value by advancing i, so it may be called only after hasValue has
        // been checked.
        auto number = [&](int& value, int least, const char* what) {
            if (!ParseCount(argv[++i], value) || value < least) {
                std::fprintf(stderr, "kalvano-tool %s: %s wants a number from %d\n", command, what,
                             least);
                return false;
            }
            return true;
        };
        if (a == "--game" && hasValue) {
            if (!number(args.game, 1, "--game")) return false;
        } else if (a == "--move" && hasValue && !review) {
            if (!number(args.move, 0, "--move")) return false;
        } else if (a == "--visits" && hasValue) {
            if (!number(args.visits, 1, "--visits")) return false;
        } else if (a == "--jobs" && hasValue && review) {
            if (!number(args.jobs, 1, "--jobs")) return false;
        } else if (a == "--engine" && hasValue) {
            args.engineName = argv[++i];
        } else if (a == "--engine-command" && hasValue) {
            args.engineCommand = argv[++i];
        } else if (a == "-o" && hasValue && review) {
            // The string options take the next argument whatever it looks like, even one beginning
            // with a dash. When an option is repeated, the last one counts.
            args.out = argv[++i];
        } else if (a.empty() || a[0] == '-' || !args.file.empty()) {
            // Also reached by a known option without its value, since hasValue is part of each
            // test above, and by a second file name. A file name beginning with "-" is refused
            // here and needs a form such as "./-game.sgf".
            std::fprintf(stderr, "kalvano-tool %s: unexpected '%s' (see --help)\n", command,
                         argv[i]);
            return false;
        } else {
            args.file = argv[i];
        }
    }
    if (args.file.empty()) {
        std::fprintf(stderr, "kalvano-tool %s: no file given (see --help)\n", command);
        return false;
    }
    if (args.visits == 0) {
        std::fprintf(stderr, "kalvano-tool %s: --visits is needed\n", command);
        return false;
    }
    // The two are equal when both are missing or both are given; exactly one engine source is
    // accepted.
    if (args.engineName.empty() == args.engineCommand.empty()) {
        std::fprintf(stderr,
                     "kalvano-tool %s: give --engine NAME or --engine-command \"PROGRAM ARGS\"\n",
                     command);
        return false;
    }
    if (review && args.out.empty()) {
        std::fprintf(stderr, "kalvano-tool %s: -o OUT.sgf is needed\n", command);
        return false;
    }
    return true;
}

// Turns either engine option into a profile. A command given directly is handled first and returns
// without reading the settings, so it works even when they cannot be read. The profile is assigned
// only on success.
bool FindProfile(const char* command, const Arguments& args, EngineProfile& profile) {
    if (!args.engineCommand.empty()) {
        auto parsed = ProfileFromCommandLine({}, args.engineCommand);
        if (!parsed) {
            std::fprintf(stderr, "kalvano-tool %s: --engine-command gives no program\n", command);
            return false;
        }
        profile = *parsed;
        return true;
    }
    // Stored names are UTF-16, while the command line is taken as UTF-8.
    std::u16string name = Utf8ToUtf16(args.engineName);
    EngineProfileSettings settings;
    if (!ReadEngineProfiles(settings)) {
        std::fprintf(stderr, "kalvano-tool %s: cannot read the settings\n", command);
        return false;
    }
    const StoredEngineProfile* stored = FindEngineProfile(settings, name);
    if (stored == nullptr) {
        std::fprintf(stderr, "kalvano-tool %s: no engine named '%s' in the settings%s\n", command,
                     args.engineName.c_str(),
                     name == kGnuGoProfileName ? " (GNU Go cannot analyse)" : "");
        return false;
    }
    // The stored command line goes through the same parser as --engine-command, so both are split
    // by the same rules; here the stored name goes along with it.
    auto parsed =
        ProfileFromCommandLine(Utf16ToUtf8(stored->name), Utf16ToUtf8(stored->commandLine));
    if (!parsed) {
        std::fprintf(stderr, "kalvano-tool %s: the engine '%s' has no program\n", command,
                     args.engineName.c_str());
        return false;
    }
    profile = *parsed;
    return true;
}

// Reads the file, selects the game, then hands it to the document; each step needs the one before.
// Both commands plan their work from the document this prepares.
bool OpenGame(const char* command, const Arguments& args, GameDocument& document) {
    if (!ReadFile(document.collection, args.file)) {
        std::fprintf(stderr, "kalvano-tool %s: cannot read %s, or no game in it parses\n", command,
                     args.file.c_str());
        return false;
    }
    // The user counts games from 1 and the collection from 0. Parsing has ensured at least 1, so
    // the index is not negative.
    if (!document.collection.SelectGame(args.game - 1)) {
        std::fprintf(stderr, "kalvano-tool %s: %s holds %d game(s), not %d\n", command,
                     args.file.c_str(), document.collection.GameCount(), args.game);
        return false;
    }
    document.AdoptCurrentGame(true);
    return true;
}

// Checks arguments, engine and file before any engine is started, then replays the chosen position
// on the engine and prints one analysis. Results go to stdout and messages to stderr, so the
// output can be piped.
int RunAnalyze(int argc, char** argv) {
    Arguments args;
    EngineProfile profile;
    GameDocument document;
    if (!ParseArguments("analyze", argc, argv, false, args) ||
        !FindProfile("analyze", args, profile) || !OpenGame("analyze", args, document)) {
        return kFailed;
    }
    // Position 0 is the root and position M stands after move M. In a game of 50 moves, --move 80
    // is therefore clamped to 50, the same as leaving it out. The subtraction relies on the plan
    // holding at least one position.
    ReviewPlan plan = PlanReview(document);
    // The position at the move: the last one of the main line at most.
    std::size_t index =
        std::min<std::size_t>(static_cast<std::size_t>(args.move), plan.positions.size() - 1);
    const ReviewPosition& position = plan.positions[index];

    GtpEngine engine(profile);
    std::u16string message;
    // Prints the message and hands back the exit status, so a failing step can report and leave in
    // one return statement.
    auto fail = [&](const std::u16string& text) {
        std::fprintf(stderr, "kalvano-tool analyze: %s\n", Utf16ToUtf8(text).c_str());
        return kFailed;
    };
    // Passed to identification and to each setup command separately, not shared by them all; the
    // analysis gets its own ten minutes.
    constexpr auto kReply = std::chrono::seconds(60);
    if (!engine.Start(message) || !engine.Identify(kReply, message)) return fail(message);
    // Asked only after Identify has succeeded, as an engine may start and answer properly yet
    // offer neither analysis command.
    if (!engine.Dialect()) {
        return fail(Utf8ToUtf16(profile.name + ": no kata-analyze or lz-analyze"));
    }
    // Order matters: the board is sized and emptied before the moves are played, because every
    // play builds on the position left by the one before.
    std::vector<std::string> setup = {GtpIntCommand("boardsize", plan.boardSize),
                                      GtpKomiCommand(plan.komi), "clear_board"};
    setup.insert(setup.end(), position.plays.begin(), position.plays.end());
    for (const std::string& line : setup) {
        GtpReply reply = engine.Command(line, kReply);
        if (!reply.ok) {
            // A failure recorded by the engine object explains more than the reply does, so it is
            // preferred. Otherwise the message is put together from the profile name, the refused
            // command and the engine's own answer.
            std::u16string why = engine.Failure();
            return fail(why.empty() ? Utf8ToUtf16(profile.name + ": " + line + ": " + reply.text)
                                    : why);
        }
    }
    auto update = engine.AnalyseFor(position.toMove, plan.boardSize, args.visits,
                                    std::chrono::minutes(10), message);
    if (!update) return fail(message);
    std::string out;
    // Candidates are printed in the order the update lists them. Win rates are fractions here, so
    // 0.453 prints as 45.3; the lead is left out when the engine gave none.
    for (const AnalysisCandidate& c : update->candidates) {
        out += c.move + " winrate=" + Fixed1(c.winrate * 100.0) +
               " visits=" + std::to_string(c.visits);
        if (c.lead) out += " lead=" + Fixed1(*c.lead);
        out += " pv=";
        for (std::size_t i = 0; i < c.pv.size(); ++i) {
            if (i > 0) out += ' ';
            out += c.pv[i];
        }
        out += '\n';
    }
    out += "winrate: " + Fixed1(update->winrate * 100.0) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Output may sit in the stdio buffer until it is flushed, so a full disk or a closed pipe can
    // first show up here rather than in fwrite.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kalvano-tool analyze: cannot write the output\n", stderr);
        return kFailed;
    }
    return 0;
}

// Analyses the positions still wanted, writes the results into the game tree and saves the
// collection under the output name. An engine failure does not stop the saving; it is reported at
// the end and decides the exit status.
int RunReview(int argc, char** argv) {
    Arguments args;
    EngineProfile profile;
    GameDocument document;
    if (!ParseArguments("review", argc, argv, true, args) ||
        !FindProfile("review", args, profile) || !OpenGame("review", args, document)) {
        return kFailed;
    }
    ReviewPlan plan = PlanReview(document);
    std::vector<int> wanted = PositionsToAnalyse(plan);
    ReviewOptions options;
    options.visits = args.visits;
    // hardware_concurrency may return 0 when the number is unknown, hence the minimum of one job.
    options.jobs = args.jobs > 0
                       ? args.jobs
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::u16string failure;
    // A failure comes back through the string, next to whatever results there are, so it must not
    // be treated as an early exit here.
    std::vector<PositionReview> results =
        AnalysePositions(plan, wanted, profile, options, nullptr, {}, failure);
    // Has to come before the count and the save below, which both look at the tree it changes.
    int written = ApplyReview(plan, results);
    // The positions include the root, which no move leads to: 51 positions make 50 moves.
    int moves = static_cast<int>(plan.positions.size()) - 1;
    int reviewed = 0;
    // Starts behind the root and counts every move that carries a review line, including those
    // from an earlier run. With 30 old lines and 20 new ones in 50 moves the summary reads "50 of
    // 50 moves (20 new)".
    for (std::size_t k = 1; k < plan.positions.size(); ++k) {
        if (FindReviewLine(*plan.positions[k].node)) ++reviewed;
    }
    // What was done is kept, also when the engine failed on the way.
    if (!WriteFile(document.collection, args.out)) {
        std::fprintf(stderr, "kalvano-tool review: cannot write %s\n", args.out.c_str());
        return kFailed;
    }
    std::printf("reviewed: %d of %d moves (%d new)\n", reviewed, moves, written);
    // Checked only after the file is written and the summary printed, so a partial review is kept
    // but still ends with status 2.
    if (!failure.empty()) {
        std::fprintf(stderr, "kalvano-tool review: %s\n", Utf16ToUtf8(failure).c_str());
        return kFailed;
    }
    return std::fflush(stdout) == 0 ? 0 : kFailed;
}

// Constructing this static object hands over the name, summary, help text and handler; nothing
// else here refers to RunAnalyze. The help states defaults and an output format that the code
// above implements, so a change to either needs the other.
const ToolCommandRegistrar kAnalyze({
    "analyze",
    "the candidate moves of one position, from a GTP engine",
    "usage: kalvano-tool analyze FILE [--game N] [--move M] --visits V\n"
    "                            (--engine NAME | --engine-command \"PROGRAM ARGS...\")\n\n"
    "Sets up the position after move M of the main line (first children from\n"
    "the root; the root is move 0, default the end) of game N (default 1) on\n"
    "the engine and analyses it (kata-analyze, else lz-analyze) until the\n"
    "candidates have V visits. Prints one line per candidate, best first:\n"
    "  MOVE winrate=W visits=N [lead=L] pv=M1 M2 ...\n"
    "(GTP coordinates; W the win rate for the side to move in percent with\n"
    "one decimal; lead, in points, when the engine gives it), then\n"
    "  winrate: W\n"
    "for the position. --engine picks an engine stored in the settings;\n"
    "--engine-command gives one here (split at spaces, \"...\" keep them,\n"
    "never run by a shell).\n\n"
    "Exit status: 0 on success, 2 for bad arguments, a file that cannot be\n"
    "read or an engine failure (its message on stderr).\n",
    RunAnalyze,
});

// Registered in the same way as analyze. The promise that a review can be continued rests on the
// tree being saved after an engine failure, so that step must stay ahead of the failure check.
const ToolCommandRegistrar kReview({
    "review",
    "analyse every position of a game and write the review into a copy",
    "usage: kalvano-tool review FILE [--game N] --visits V [--jobs J] -o OUT.sgf\n"
    "                           (--engine NAME | --engine-command \"PROGRAM ARGS...\")\n\n"
    "Analyses every position of the main line of game N (default 1) with V\n"
    "visits each, J engines at once (default: the number of cores, each on\n"
    "one core where the engine allows), and writes the file to OUT with the\n"
    "review: every move's comment gets a line \"Анализ: Ч 45.3%, счёт +2.5\"\n"
    "(win rate and score lead for the side that moved), BM[1] for a move that\n"
    "lost 10 % of win rate or more, DO[] for 5 to 10 %, and the engine's best\n"
    "line as a variation where it differs from the game's move. FILE is never\n"
    "written. Moves that already have the line are not analysed again, so a\n"
    "review of OUT goes on where an earlier one stopped. Prints\n"
    "  reviewed: R of M moves (N new)\n\n"
    "Exit status: 0 on success; 2 for bad arguments, a file that cannot be\n"
    "read or written, or an engine failure (OUT then holds what was done).\n",
    RunReview,
});

}  // namespace
}  // namespace kalvano::tool
