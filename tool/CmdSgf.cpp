// kalvano-tool info / copy / text / board: SGF files read and written with
// the program's own reader and writer, and the position at a move.

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/GameDocument.h"
#include "sgf/SgfFile.h"
#include "text/Charset.h"
#include "text/Text.h"
#include "tool/Command.h"

namespace kalvano::tool {
namespace {

// The exit status for every failure in these commands, bad arguments included.
constexpr int kFailed = 2;

// Writes by length and does not look at the outcome; a failed write leaves the stream's error flag
// set, which Finish tests.
void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// A script must not take output that never arrived (a full disk, a closed
// pipe) for a success.
int Finish(const char* command, int status) {
    // Output may still sit in the buffer, so a full disk can show only at the flush, while ferror
    // catches a write that failed earlier. Either one replaces the caller's status, even a
    // success.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "kalvano-tool %s: cannot write the output\n", command);
    return kFailed;
}

// A value on one line: the line breaks and tabs of a comment become spaces.
std::string OneLine(const std::u16string& value) {
    // Replacing single bytes cannot damage the UTF-8, as its multi-byte characters contain no byte
    // below 0x80. A CR LF pair becomes two spaces.
    std::string text = Utf16ToUtf8(value);
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

// The set a file was read in, as info prints it: Windows-1251 keeps the
// program's old name for it.
std::string EncodingLabel(const GameCollection& collection) {
    return IsAnsiCharset(collection.encoding) ? "ANSI" : collection.encoding;
}

// The komi a game means, shortest form: "7.5", "7", "-0.5".
std::string KomiText(float komi) {
    // Without a precision, to_chars writes the fewest digits that read back as the same number,
    // which is why a whole komi has no ".0".
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(komi));
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Counts the root and everything below it, variations included. The explicit stack replaces
// recursion, which would go one call deeper for each move of a long game. Each node is pushed
// once, by its parent, so the order of the visit does not affect the count.
int CountNodes(const GameNode& root) {
    int count = 0;
    std::vector<const GameNode*> pending{&root};
    while (!pending.empty()) {
        const GameNode* node = pending.back();
        pending.pop_back();
        ++count;
        for (const GameNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back(child);
    }
    return count;
}

// The move number the program shows at the end of the main line, the
// numbering board --move takes: the root is move 0 whatever it holds (real
// records put time left, BL and WL, into it), every node below it with a
// move counts one.
int CountMainLineMoves(const GameNode& root) {
    // Following first children only leaves variations out. A root followed by a black move, a node
    // with just a comment and a white move gives 2.
    int moves = 0;
    for (const GameNode* node = root.FirstChild(); node; node = node->FirstChild())
        if (node->HasMove()) ++moves;
    return moves;
}

// Shared by all the commands here, so that they word a read failure alike. identity is optional;
// RunCopy passes one to recognise the file again before it saves.
bool ReadOrComplain(GameCollection& collection, const char* command, const std::string& path,
                    FileIdentity* identity = nullptr) {
    if (ReadFile(collection, path, identity)) return true;
    std::fprintf(stderr, "kalvano-tool %s: cannot read %s, or no game in it parses\n", command,
                 path.c_str());
    return false;
}

int RunInfo(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("kalvano-tool info: no file given (see --help)\n", stderr);
        return kFailed;
    }
    int status = 0;
    // Only game lines go to the output, also for several files (each file's
    // games numbered from 1), so that a script can split every line on tabs.
    for (int i = 1; i < argc; ++i) {
        // A new collection for each file, so that the numbering and the encoding start afresh.
        GameCollection collection;
        if (!ReadOrComplain(collection, "info", argv[i])) {
            // Remembers the failure but carries on, so one bad file does not hide the games of the
            // others.
            status = kFailed;
            continue;
        }
        for (int g = 0; g < collection.GameCount(); ++g) {
            // Refers to the node in the collection, which owns it, so it must not outlive this
            // round of the file loop.
            const GameNode& root = *collection.games[static_cast<size_t>(g)].root;
            // The fields are joined by tabs, and each free text goes through OneLine; a raw tab or
            // line break in a player's name would otherwise break the split into columns.
            std::string line = std::to_string(g + 1);
            line += "\tnodes=" + std::to_string(CountNodes(root));
            line += "\tmoves=" + std::to_string(CountMainLineMoves(root));
            line += "\tSZ=" + OneLine(root.GetValue(PropertyId::SZ));
            line += "\tPW=" + OneLine(root.GetValue(PropertyId::PW));
            line += "\tPB=" + OneLine(root.GetValue(PropertyId::PB));
            line += "\tRE=" + OneLine(root.GetValue(PropertyId::RE));
            line += "\tkomi=" + KomiText(GameDocument::RecordKomi(root));
            // The label is widened to UTF-16 only because OneLine takes that form.
            line += "\tencoding=" + OneLine(AsciiToUtf16(EncodingLabel(collection))) + "\n";
            Print(line);
        }
    }
    return Finish("info", status);
}

int RunCopy(int argc, char** argv) {
    std::vector<const char*> files;
    // Unset means that OUT keeps the character set IN was read in.
    std::optional<Charset> charset;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--encoding") == 0 && i + 1 < argc) {
            // Leaves i at the name, which the message below prints if it is refused.
            charset = FindCharset(argv[++i]);
            // Only sets the program reads back: ASCII kept, or UTF-16.
            if (charset && !KeepsAscii(*charset) && !SameCharset(charset->name, "UTF-16"))
                charset.reset();
            // Catches both a name that FindCharset does not know and one that the test above has
            // just reset.
            if (!charset) {
                std::fprintf(stderr, "kalvano-tool copy: unknown character set '%s'\n", argv[i]);
                return kFailed;
            }
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            // --encoding without a value ends here too. A lone "-" does not: it counts as a file
            // name.
            std::fprintf(stderr, "kalvano-tool copy: unexpected '%s' (see --help)\n", argv[i]);
            return kFailed;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != 2) {
        std::fputs("kalvano-tool copy: wants IN and OUT (see --help)\n", stderr);
        return kFailed;
    }
    GameCollection collection;
    // Filled while IN is read and compared again just before saving.
    FileIdentity read;
    if (!ReadOrComplain(collection, "copy", files[0], &read)) return kFailed;
    if (charset) {
        // Set before the test below, which judges the text against the collection's current
        // encoding. Characters that do not fit cause a warning only, and the copy goes on.
        collection.encoding = charset->name;
        if (!CanWriteLosslessly(collection))
            std::fprintf(stderr,
                         "kalvano-tool copy: %s cannot hold every character; those are "
                         "written as '?'\n",
                         charset->name.c_str());
    }
    // Copying a file onto itself must find it as it was read; any OUT must
    // not be another user's link.
    const std::string out = files[1];
    // Stays null when the file may be written; any other verdict supplies the end of the message.
    const char* refusal = nullptr;
    // The identity taken at reading is passed only when OUT equals IN. For any other OUT nothing
    // was read, so an empty identity is passed.
    switch (CheckBeforeSave(out, out == files[0] ? read : FileIdentity{})) {
        case SaveCheck::Safe:
            break;
        case SaveCheck::Changed:
            refusal = "changed on disk after it was read";
            break;
        case SaveCheck::Replaced:
            refusal = "now leads to another file than the one read";
            break;
        case SaveCheck::NewLink:
            refusal = "became a symbolic link after it was read";
            break;
        case SaveCheck::ForeignLink:
            refusal = "is a symbolic link owned by another user";
            break;
    }
    if (refusal) {
        std::fprintf(stderr, "kalvano-tool copy: %s %s; not written\n", files[1], refusal);
        return kFailed;
    }
    // Comes directly after the check, to keep the time in which the file could change between the
    // two short.
    if (!WriteFile(collection, out)) {
        std::fprintf(stderr, "kalvano-tool copy: cannot write %s (left as it was)\n", files[1]);
        return kFailed;
    }
    return 0;
}

// Takes exactly one argument and no options, so a dash at its start has no special meaning.
int RunText(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("kalvano-tool text: wants one FILE (see --help)\n", stderr);
        return kFailed;
    }
    GameCollection collection;
    if (!ReadOrComplain(collection, "text", argv[1])) return kFailed;
    // Prints UTF-8 whatever the file's own character set is, unlike copy, which keeps that set.
    Print(Utf16ToUtf8(WriteText(collection)));
    return Finish("text", 0);
}

int RunBoard(int argc, char** argv) {
    std::string file;
    int game = 1;
    // Stands for the end of the line: GoToMove stops there when the number is too high, so the
    // default needs no call of its own.
    int move = INT_MAX;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--game") == 0 && hasValue) {
            if (!ParseCount(argv[++i], game) || game < 1) {
                std::fputs("kalvano-tool board: --game wants a number from 1\n", stderr);
                return kFailed;
            }
        } else if (std::strcmp(argv[i], "--move") == 0 && hasValue) {
            if (!ParseCount(argv[++i], move)) {
                std::fputs("kalvano-tool board: --move wants a number from 0\n", stderr);
                return kFailed;
            }
        } else if (argv[i][0] == '-' || !file.empty()) {
            // Reached by an unknown option, an option without its value, a second file name and,
            // unlike in copy, a lone "-".
            std::fprintf(stderr, "kalvano-tool board: unexpected '%s' (see --help)\n", argv[i]);
            return kFailed;
        } else {
            file = argv[i];
        }
    }
    if (file.empty()) {
        std::fputs("kalvano-tool board: no file given (see --help)\n", stderr);
        return kFailed;
    }
    GameDocument document;
    if (!ReadOrComplain(document.collection, "board", file)) return kFailed;
    // SelectGame itself reports an index outside the file, so no count is compared first. The
    // user's game 3 is index 2.
    if (!document.collection.SelectGame(game - 1)) {
        std::fprintf(stderr, "kalvano-tool board: %s holds %d game(s), not %d\n", file.c_str(),
                     document.collection.GameCount(), game);
        return kFailed;
    }
    // Must follow SelectGame and precede GoToMove, which walks the line of the adopted game.
    document.AdoptCurrentGame(true);
    document.GoToMove(move);

    const Board& board = document.board;
    // The whole answer is collected here and written at once at the end.
    std::string out;
    for (int row = 0; row < board.size; ++row) {
        for (int col = 0; col < board.size; ++col) {
            const StoneColor colour = board.ColorAt(row, col);
            // Every colour other than black and white shows as an empty point.
            out += colour == StoneColor::Black ? 'X' : colour == StoneColor::White ? 'O' : '.';
        }
        out += '\n';
    }
    out += board.sideToMove == StoneColor::White ? "to_move: W\n" : "to_move: B\n";
    out += "captured_white: " + std::to_string(board.capturedWhite) + "\n";
    out += "captured_black: " + std::to_string(board.capturedBlack) + "\n";
    // A pass in koPoint means that no ko is pending; its coordinates would name no point.
    if (board.koPoint.IsPass()) {
        out += "ko: none\n";
    } else {
        // Row first, both from 0, the same form that toggle takes for --at.
        out += "ko: " + std::to_string(board.koPoint.row) + "," +
               std::to_string(board.koPoint.col) + "\n";
    }
    Print(out);
    return Finish("board", 0);
}

// The field list in this help mirrors the order in which RunInfo joins the line; scripts split on
// it, so both must change together.
const ToolCommandRegistrar kInfo({
    "info",
    "one line per game of SGF files: nodes, moves, SZ, players, result, encoding",
    "usage: kalvano-tool info FILE...\n\n"
    "Reads each FILE as Kalvano opens it and prints one line per game read:\n"
    "  "
    "INDEX<TAB>nodes=N<TAB>moves=N<TAB>SZ=..<TAB>PW=..<TAB>PB=..<TAB>RE=..<TAB>komi=K<TAB>"
    "encoding=NAME\n"
    "INDEX counts from 1. nodes counts every node of the game. moves is the\n"
    "move number at the end of the main line (first children from the root),\n"
    "numbered as board --move takes it: the root is move 0, each node below\n"
    "it with a move adds one. SZ, PW, PB and RE are the root's first values\n"
    "(line breaks and tabs shown as spaces). komi is what the game's KM means\n"
    "(komi stored in hundredths read as the program counts it: KM[375] is 7.5).\n"
    "The encoding is the character set the file was decoded in: ANSI (that\n"
    "is Windows-1251), UTF-8, or the name of another (GB18030, Big5,\n"
    "UTF-16LE, ...). Output is UTF-8.\n"
    "With several files the games of each follow in the order given, each\n"
    "file's numbered from 1; a file that gives no game is named on stderr.\n\n"
    "Exit status: 0 when every file gave at least one game, 2 when a file\n"
    "cannot be read or holds no game that parses (the others are still listed).\n",
    RunInfo,
});

// The refusals described here correspond to the cases of the CheckBeforeSave switch in RunCopy.
const ToolCommandRegistrar kCopy({
    "copy",
    "read an SGF file and write it back in Kalvano's layout",
    "usage: kalvano-tool copy [--encoding NAME] IN OUT\n\n"
    "Reads IN as Kalvano opens it and saves it to OUT as Kalvano saves: every\n"
    "game in the program's layout, the text around the games as it stood, in\n"
    "the character set IN was read in, or in NAME (any set iconv knows:\n"
    "UTF-8, Windows-1251, GB18030, Big5, Shift_JIS, ...; characters NAME\n"
    "cannot hold are written as '?' and named on stderr). A game holding\n"
    "more than ASCII gets a CA naming the set. OUT is replaced in one step\n"
    "(a temporary file beside it, flushed, then renamed), keeping its\n"
    "permissions. OUT is refused when it is a symbolic link owned by another\n"
    "user, or when OUT is IN and the file changed or was replaced after it\n"
    "was read.\n\n"
    "Exit status: 0 on success; 2 when IN cannot be read or holds no game,\n"
    "NAME is no character set, or OUT cannot be written or is refused; OUT\n"
    "is then left untouched.\n",
    RunCopy,
});

const ToolCommandRegistrar kText({
    "text",
    "print the SGF text form of a file (as the SGF text view shows it)",
    "usage: kalvano-tool text FILE\n\n"
    "Reads FILE and prints its games in the text layout, as UTF-8: CR LF and\n"
    "four spaces between the properties of a node, CR LF before every node\n"
    "after the first, and each bare LF inside a value printed as CR LF.\n\n"
    "Exit status: 0 on success, 2 when FILE cannot be read or holds no game.\n",
    RunText,
});

// The default move and the stop at the end of the line described here both rest on the INT_MAX in
// RunBoard.
const ToolCommandRegistrar kBoard({
    "board",
    "print the position at a move of a game",
    "usage: kalvano-tool board FILE [--game N] [--move M]\n\n"
    "Reads FILE, takes game N (from 1; default 1) as the program does after\n"
    "opening a file, and goes to move M of the main line as \"К ходу номер...\"\n"
    "does (default: the end of the line; 0 is the root; a number past the end\n"
    "stops at the end). Prints one row of text per board row, top row first\n"
    "(X black, O white, . empty), then:\n"
    "  to_move: B|W\n"
    "  captured_white: N   (white stones taken off, Black's prisoners)\n"
    "  captured_black: N   (black stones taken off, White's prisoners)\n"
    "  ko: ROW,COL|none    (the point a recapture may not be played on, from 0)\n\n"
    "Exit status: 0 on success, 2 when FILE cannot be read, holds no game, or\n"
    "has no game N.\n",
    RunBoard,
});

}  // namespace
}  // namespace kalvano::tool
