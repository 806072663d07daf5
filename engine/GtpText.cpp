/*
 * Turns points and game-record nodes into GTP command lines, and reads move replies back into
 * points and engine events. SGF letters become a zero-based row and column counted from the
 * top-left; GtpVertex flips the row and skips the letter i, and ParseMoveReply undoes both. The
 * command ids carry meaning: 1 and 2 mark moves, 11 and 22 mark setup stones, and a reply has to
 * begin with =3 to be read as a move. No state is kept between calls.
 */
#include "engine/GtpText.h"

#include "model/GameNode.h"
#include "text/Text.h"

namespace kalvano {

namespace {

// GTP names 25 columns (A to Z without I).
constexpr int kGtpColumns = 25;

// SGF coordinates run from a to z and then from A to Z, 0 to 51, so case matters here: d is 3 but
// D is 29. A negative result means the character is no coordinate letter.
int LetterIndex(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return c - u'a';
    }
    if (c >= u'A' && c <= u'Z') {
        return 26 + (c - u'A');
    }
    return -1;
}

// The point of an SGF value's first two letters; nothing for a value that
// names no point on the board.
std::optional<Point> ValuePoint(std::u16string_view value, int boardSize) {
    if (value.size() < 2) {
        return std::nullopt;
    }
    int col = LetterIndex(value[0]);
    int row = LetterIndex(value[1]);
    if (col < 0 || row < 0 || col >= boardSize || row >= boardSize) {
        return std::nullopt;
    }
    return Point{row, col};
}

// A point GTP cannot name, such as column 25 on a board of 26 lines, adds no line, so no play
// command goes out without its vertex. The pass needs its own branch because GtpVertex gives an
// empty text for negative coordinates.
void AppendPlay(std::vector<std::string>& lines, const char* prefix, Point point, int boardSize) {
    std::string vertex = point.IsPass() ? std::string("pass") : GtpVertex(point, boardSize);
    if (!vertex.empty()) {
        lines.push_back(prefix + vertex);
    }
}

}  // namespace

std::string GtpVertex(Point point, int boardSize) {
    if (point.row < 0 || point.col < 0 || point.row >= boardSize || point.col >= boardSize ||
        point.col >= kGtpColumns) {
        return {};
    }
    std::string vertex;
    char letter = static_cast<char>('a' + point.col);
    // Column 7 stays h and column 8 becomes j. The last column let through, 24, becomes z; the
    // bound above keeps the shift from running past it.
    vertex.push_back(letter >= 'i' ? static_cast<char>(letter + 1) : letter);
    AppendInt(vertex, boardSize - point.row);
    return vertex;
}

std::string GtpIntCommand(std::string_view name, int value) {
    std::string line(name);
    line.push_back(' ');
    AppendInt(line, value);
    return line;
}

std::string GtpKomiCommand(double komi) {
    std::string line = "komi ";
    AppendFixed6(line, komi);
    return line;
}

void AppendNodeCommands(const GameNode& node, int boardSize, std::vector<std::string>& lines) {
    for (const NodeProperty& property : node.Properties()) {
        if (property.values.empty()) {
            continue;
        }
        switch (property.id) {
            case PropertyId::B:
            case PropertyId::W: {
                std::u16string_view value = property.values.front();
                bool black = property.id == PropertyId::B;
                const char* prefix = black ? "1 play black " : "2 play white ";
                // Tested before ValuePoint, which finds no point in either form on these boards,
                // so the pass would be lost. From 20 lines on, tt is a real point: row 19, column
                // 19.
                if (value.empty() || (value == u"tt" && boardSize <= 19)) {
                    AppendPlay(lines, prefix, kPass, boardSize);
                } else if (auto point = ValuePoint(value, boardSize)) {
                    AppendPlay(lines, prefix, *point, boardSize);
                }
                break;
            }
            case PropertyId::AB:
            case PropertyId::AW: {
                const char* prefix =
                    property.id == PropertyId::AB ? "11 play black " : "22 play white ";
                for (std::u16string_view value : property.values) {
                    if (auto point = ValuePoint(value, boardSize)) {
                        AppendPlay(lines, prefix, *point, boardSize);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
}

namespace {

// GTP's vertices, "pass" and "resign" are case-insensitive: GNU Go answers
// "PASS", Leela Zero "pass".
std::u16string AsciiLower(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return lower;
}

}  // namespace

bool IsResignReply(std::u16string_view line) {
    return AsciiLower(line).find(u"=3 resign") != std::u16string::npos;
}

std::optional<Point> ParseMoveReply(std::u16string_view line, int boardSize) {
    if (line.size() < 2 || line.substr(0, 2) != u"=3") {
        return std::nullopt;
    }
    const std::u16string lower = AsciiLower(line);
    if (lower.find(u"=3 resign") != std::u16string::npos ||
        lower.find(u"=3 pass") != std::u16string::npos) {
        return kPass;
    }
    if (line.size() < 5 || line[2] != u' ') {
        return std::nullopt;
    }
    // AsciiLower keeps the length, so an index means the same character in lower and in line.
    const char16_t letter = lower[3];
    if (letter < u'a' || letter > u'z' || letter == u'i') {
        return std::nullopt;
    }
    // Closes the gap left by the missing i: h gives 7, j gives 9 - 1 = 8.
    int col = letter - u'a' - (letter > u'h' ? 1 : 0);
    auto digit = [&](std::size_t i) -> int {
        return i < line.size() && line[i] >= u'0' && line[i] <= u'9' ? line[i] - u'0' : -1;
    };
    int number = digit(4);
    if (number < 0) {
        return std::nullopt;
    }
    if (line.size() >= 6) {
        int second = digit(5);
        if (second < 0) {
            return std::nullopt;
        }
        number = number * 10 + second;
    }
    // Q16 on 19 lines gives row 3 and column 15. Number 0 gives row boardSize, which the check
    // below refuses.
    int row = boardSize - number;
    if (col >= boardSize || row < 0 || row >= boardSize) {
        return std::nullopt;
    }
    return Point{row, col};
}

EngineEvent MoveEventOf(std::u16string_view line, int boardSize) {
    EngineEvent event;
    // Has to come first, because ParseMoveReply reports a resignation as a pass.
    if (IsResignReply(line)) {
        event.kind = EngineEvent::Kind::Resign;
        return event;
    }
    const std::optional<Point> point = ParseMoveReply(line, boardSize);
    if (!point) {
        event.kind = EngineEvent::Kind::Unreadable;
    } else if (*point == kPass) {
        event.kind = EngineEvent::Kind::Pass;
    } else {
        event.kind = EngineEvent::Kind::Move;
        event.point = *point;
    }
    return event;
}

std::vector<std::string> SplitEngineArguments(std::u16string_view text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        std::size_t end = text.find(u' ', i);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        arguments.push_back(Utf16ToUtf8(text.substr(i, end - i)));
        // Stops on the space itself, which the next round skips, or at the end of the text.
        i = end;
    }
    return arguments;
}

}  // namespace kalvano
