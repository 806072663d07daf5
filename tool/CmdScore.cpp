// kalvano-tool score / estimate / toggle: the counting verdict, the
// territory map and counting-mode taps on a position of an SGF file.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/GameDocument.h"
#include "sgf/SgfFile.h"
#include "tool/Command.h"

namespace kalvano::tool {
namespace {

// ParseOptions fills this for all three commands. An unset move means the end of the main line,
// which is not the same as move 0. taps stays empty for score and estimate, because --at is
// accepted only when withTaps is true.
struct ScoreOptions {
    std::string file;
    // Counts from 1, as typed by the user; LoadPosition subtracts 1 before it calls SelectGame.
    int game = 1;
    std::optional<int> move;
    std::vector<Point> taps;
};

// Accepts the text only if from_chars uses all of it. "12x" stops at the x and fails, although
// value already holds 12 by then; an empty text, a leading space or plus sign, and a number too
// large for int fail as well. Callers must not use value after false.
bool ParseInt(const char* text, int& value) {
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

// Splits at the first comma and parses both halves whole: "3,4" gives row 3, column 4, while
// "3,4,5" fails because "4,5" is not one number. Only the form is tested, since the board size is
// not known yet. On false, point may be half filled.
bool ParsePoint(const char* text, Point& point) {
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) return false;
    // ParseInt measures its text with strlen, so the row needs a copy of its own that ends where
    // the comma stood.
    const std::string row(text, comma);
    return ParseInt(row.c_str(), point.row) && ParseInt(comma + 1, point.col);
}

// argv[0] is the command name. False, with a message on stderr, for an
// argument that does not fit.
bool ParseOptions(int argc, char** argv, bool withTaps, ScoreOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option given as the last argument has no value, so none of the value branches takes
        // it and it ends in the "unknown or incomplete" message. --at goes the same way when
        // withTaps is false.
        if (std::strcmp(arg, "--game") == 0 && hasValue) {
            if (!ParseInt(argv[++i], options.game) || options.game < 1) {
                std::fprintf(stderr, "%s: --game wants a number from 1\n", argv[0]);
                return false;
            }
        } else if (std::strcmp(arg, "--move") == 0 && hasValue) {
            int move = 0;
            if (!ParseInt(argv[++i], move) || move < 0) {
                std::fprintf(stderr, "%s: --move wants a number from 0\n", argv[0]);
                return false;
            }
            options.move = move;
        } else if (withTaps && std::strcmp(arg, "--at") == 0 && hasValue) {
            Point point;
            if (!ParsePoint(argv[++i], point)) {
                std::fprintf(stderr, "%s: --at wants ROW,COL\n", argv[0]);
                return false;
            }
            options.taps.push_back(point);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "%s: unknown or incomplete option '%s' (see --help)\n", argv[0],
                         arg);
            return false;
        } else if (options.file.empty()) {
            // A lone "-" also gets here, since the test above treats a dash as an option only when
            // something follows it.
            options.file = arg;
        } else {
            std::fprintf(stderr, "%s: one file only\n", argv[0]);
            return false;
        }
    }
    if (options.file.empty()) {
        std::fprintf(stderr, "%s: no file given (see --help)\n", argv[0]);
        return false;
    }
    // Checked after the loop because --at may stand before or after the file name.
    if (withTaps && options.taps.empty()) {
        std::fprintf(stderr, "%s: give at least one --at ROW,COL\n", argv[0]);
        return false;
    }
    return true;
}

// Reads the file and replays the main line of the chosen game to the move.
bool LoadPosition(const char* command, const ScoreOptions& options, GameDocument& document) {
    // The file is read straight into the document's own collection, so the steps below work on it
    // in place.
    if (!ReadFile(document.collection, options.file)) {
        std::fprintf(stderr, "%s: cannot read a game from '%s'\n", command, options.file.c_str());
        return false;
    }
    // ParseOptions has already refused numbers below 1, so passing this test leaves a valid index
    // for SelectGame: with 3 games, options.game - 1 lies between 0 and 2.
    if (options.game > document.collection.GameCount()) {
        std::fprintf(stderr, "%s: the file holds %d game(s), not %d\n", command,
                     document.collection.GameCount(), options.game);
        return false;
    }
    // The order matters: the game is selected, then adopted by the document, and only then can the
    // document move along its main line.
    document.collection.SelectGame(options.game - 1);
    document.AdoptCurrentGame(true);
    // Tests whether a move was given, not its value, so --move 0 goes to the root instead of the
    // end.
    if (options.move)
        document.GoToMove(*options.move);
    else
        document.GoToEnd();
    return true;
}

// Turns the display code of each point into a letter. Codes 0 to 6 index the string, so 2 is X and
// 5 is x. With shading on, codes 9 to 16 become a to h: 13 gives 'a' + 4, which is e.
void PrintGrid(const Board& board, bool shading) {
    std::string line;
    for (int row = 0; row < board.size; ++row) {
        line.clear();
        for (int col = 0; col < board.size; ++col) {
            const std::int32_t code =
                board.display[static_cast<std::size_t>(board.Index(row, col))];
            // Stays for any code without a letter: 7 and 8, for example, or 9 to 16 when shading
            // is off.
            char ch = '?';
            if (code >= 0 && code <= 6)
                ch = ".OX-+xo"[code];
            else if (shading && code >= 9 && code <= 16)
                ch = static_cast<char>('a' + (code - 9));
            line.push_back(ch);
        }
        line.push_back('\n');
        std::fputs(line.c_str(), stdout);
    }
}

// Uses to_chars because it ignores the locale, so the decimal separator is a dot everywhere and
// scripts can parse the line.
void PrintScore(float score) {
    char text[32];
    // A score that rounds to zero prints as 0.0, never as -0.0.
    const double value = std::fabs(score) < 0.05f ? 0.0 : static_cast<double>(score);
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    *result.ptr = '\0';
    std::printf("score: %s\n", text);
}

// Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
std::string Ascii(const std::u16string& text) {
    std::string out;
    for (char16_t ch : text) out.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    return out;
}

// Returns 2 for bad arguments and 1 when the position cannot be loaded, as the other two handlers
// here do. The count runs before the grid is printed, so that the grid can show dead stones and
// territory.
int RunScore(int argc, char** argv) {
    ScoreOptions options;
    if (!ParseOptions(argc, argv, false, options)) return 2;
    GameDocument document;
    if (!LoadPosition(argv[0], options, document)) return 1;
    const float score = document.CountScore(true);
    PrintGrid(document.board, false);
    PrintScore(score);
    // The RE text that leaving counting mode would write.
    document.SetResult(std::fabs(static_cast<double>(score)),
                       score > 0 ? StoneColor::White : StoneColor::Black);
    // SetResult was given the margin and the winner separately: a score of -3.0 goes in as 3.0 for
    // Black and reads B+3.0.
    std::printf("result: %s\n", Ascii(document.ResultText()).c_str());
    return 0;
}

// Follows the same path as RunScore, but passes false to CountScore to get the territory map and
// prints with shading on, as the influence codes 9 to 16 would otherwise show as question marks.
// No result is set or printed.
int RunEstimate(int argc, char** argv) {
    ScoreOptions options;
    if (!ParseOptions(argc, argv, false, options)) return 2;
    GameDocument document;
    if (!LoadPosition(argv[0], options, document)) return 1;
    const float score = document.CountScore(false);
    PrintGrid(document.board, true);
    PrintScore(score);
    return 0;
}

int RunToggle(int argc, char** argv) {
    ScoreOptions options;
    if (!ParseOptions(argc, argv, true, options)) return 2;
    GameDocument document;
    if (!LoadPosition(argv[0], options, document)) return 1;
    // The first count must come before the taps, which change its verdict. Its score is also the
    // one printed when no tap changes anything.
    float score = document.CountScore(true);
    // Each tap that takes effect is followed by a recount, so the next one acts on the updated
    // board. A tap without effect keeps the last score and does not alter the exit status.
    for (const Point& tap : options.taps) {
        if (document.board.ToggleAt(tap.row, tap.col))
            score = document.RecountScore(true);
        else
            std::fprintf(stderr, "%s: %d,%d changes nothing\n", argv[0], tap.row, tap.col);
    }
    PrintGrid(document.board, false);
    PrintScore(score);
    return 0;
}

// Must agree with the letter string in PrintGrid. Estimate does not use this legend, since its
// help explains the shading letters itself.
constexpr const char kLetters[] =
    "Letters of the grid, one per point, one line per board row from the top:\n"
    "  .  empty, neutral          X  black stone       O  white stone\n"
    "  x  dead black stone        o  dead white stone\n"
    "  +  black territory         -  white territory\n";

constexpr const char kScoreHelp[] =
    "usage: kalvano-tool score FILE [--game N] [--move M]\n\n"
    "Replays the main line of game N (default 1) to move M (default: its end),\n"
    "scores it as counting mode does (the marks of the node's TB/TW when it has\n"
    "them, otherwise the analyzer's verdict), and prints the grid, then\n"
    "'score: S' (positive: White is ahead) and 'result: R', the RE text that\n"
    "leaving counting would write (W+6.5, B+3.0, Draw).\n\n";

constexpr const char kEstimateHelp[] =
    "usage: kalvano-tool estimate FILE [--game N] [--move M]\n\n"
    "Replays as 'score' does, runs the territory map and prints the grid, then\n"
    "'score: S' (prisoners and komi: the shading counts nothing).\n\n"
    "Letters: . empty, X black stone, O white stone; a b c d white influence\n"
    "from weakest to strongest (codes 9-12), e f g h black influence from\n"
    "weakest to strongest (codes 13-16).\n";

constexpr const char kToggleHelp[] =
    "usage: kalvano-tool toggle FILE --at ROW,COL [--at ROW,COL ...] [--game N] [--move M]\n\n"
    "Scores as 'score' does, then taps each point in order as in counting mode\n"
    "(ROW and COL from 0 at the top-left corner): a stone flips its group\n"
    "between alive and dead, a point of territory between owned and neutral.\n"
    "A tap that changes nothing is reported on stderr. Prints the final grid\n"
    "and 'score: S'.\n\n";

std::string WithLetters(const char* text) {
    return std::string(text) + kLetters;
}

// The static local is built on the first call and lives until the program ends, so the c_str()
// taken from it for the registrar does not dangle as one from a temporary would.
const std::string& ScoreHelp() {
    static const std::string text = WithLetters(kScoreHelp);
    return text;
}
const std::string& ToggleHelp() {
    static const std::string text = WithLetters(kToggleHelp);
    return text;
}

// These objects are built at start-up, each handing over a command's name, summary, help text and
// handler.
const ToolCommandRegistrar kScore({"score",
                                   "count a position: dead stones, territory, score and result",
                                   ScoreHelp().c_str(), RunScore});
const ToolCommandRegistrar kEstimate({"estimate", "shade a position with the territory map",
                                      kEstimateHelp, RunEstimate});
const ToolCommandRegistrar kToggle({"toggle", "score a position, then apply counting-mode taps",
                                    ToggleHelp().c_str(), RunToggle});

}  // namespace
}  // namespace kalvano::tool
