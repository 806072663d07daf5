/*
 * Reads one "info" line of a Go engine's analysis into candidates with visits, win rate, lead and
 * variation, and converts between board points and GTP vertices. The line is walked token by
 * token: an outer loop takes one candidate per "info", an inner one its keys, and whole-board
 * lists may close the line. Looking ahead without consuming lets lists of unknown length end at
 * the next key. A malformed part rejects the whole line, so a caller gets a complete update or
 * none.
 */
#include "engine/AnalysisInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kalvano {

namespace {

// GTP leaves out the letter I, so J is column 8 and 25 letters cover the largest board.
constexpr char kColumns[] = "ABCDEFGHJKLMNOPQRSTUVWXYZ";

bool ReadNumber(std::string_view token, double& value) {
    if (token.empty()) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be used up. That also keeps the key "info" from passing as a number:
    // from_chars reads its first three letters as infinity. "inf" and "nan" on their own fail the
    // finite test.
    return ec == std::errc() && ptr == token.data() + token.size() && std::isfinite(value);
}

// Refuses negative numbers, fractions and numbers too large for int. The value may already be
// overwritten when this returns false.
bool ReadCount(std::string_view token, int& value) {
    if (token.empty()) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    return ec == std::errc() && ptr == token.data() + token.size() && value >= 0;
}

// Changes only ASCII letters, whatever the locale.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Keys whose values are several tokens: the list ends at the next key.
bool IsNumberListKey(std::string_view key) {
    return key == "pvVisits" || key == "pvEdgeVisits";
}

// The position's lists of the whole board, after every candidate.
bool IsBoardListKey(std::string_view key) {
    return key == "ownership" || key == "ownershipStdev";
}

// A candidate's own list of the whole board.
bool IsMoveBoardListKey(std::string_view key) {
    return key == "movesOwnership" || key == "movesOwnershipStdev";
}

// Splits the line at white space without copying; the tokens are views into the text, which has to
// outlive them. At the end both methods return false and leave the token as it was.
class Tokens {
  public:
    explicit Tokens(std::string_view text) : text_(text) {}
    bool Next(std::string_view& token) {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) {
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) {
            ++pos_;
        }
        token = text_.substr(start, pos_ - start);
        return true;
    }
    bool Peek(std::string_view& token) {
        std::size_t saved = pos_;
        bool ok = Next(token);
        pos_ = saved;
        return ok;
    }

  private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// "Q16" on a 19x19 board is row 19 - 16 = 3, column 15, as rows count from the top and GTP numbers
// from the bottom. At most two digits get this far, so the number cannot overflow.
std::optional<Point> ParseGtpVertex(std::string_view vertex, int boardSize) {
    std::string v = Upper(vertex);
    if (v == "PASS") {
        return kPass;
    }
    if (v.size() < 2 || v.size() > 3 || boardSize < 1 || boardSize > 25) {
        return std::nullopt;
    }
    const char* column = std::find(kColumns, kColumns + 25, v[0]);
    // A letter that is not found, such as I, gives column 25, which the test below refuses for
    // every allowed board size.
    int col = static_cast<int>(column - kColumns);
    int number = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') {
            return std::nullopt;
        }
        number = number * 10 + (v[i] - '0');
    }
    // The test for a leading zero refuses "Q04", which would otherwise pass as Q4.
    if (col >= boardSize || number < 1 || number > boardSize || v[1] == '0') {
        return std::nullopt;
    }
    return Point{boardSize - number, col};
}

// The way back: row 3, column 15 on 19x19 gives "Q16". A point outside gives an empty string, and
// a pass is written in lower case.
std::string GtpVertexUpper(Point point, int boardSize) {
    if (point.IsPass()) {
        return "pass";
    }
    if (point.col < 0 || point.col >= 25 || point.row < 0 || point.row >= boardSize) {
        return {};
    }
    return std::string(1, kColumns[point.col]) + std::to_string(boardSize - point.row);
}

std::optional<AnalysisUpdate> ParseAnalysisLine(std::string_view line, AnalysisDialect dialect,
                                                int boardSize) {
    // Leela sends win rates and priors as whole numbers up to 10000, so 5432 becomes 0.5432; the
    // other dialect already uses 0 to 1.
    const double scale = dialect == AnalysisDialect::Leela ? 10000.0 : 1.0;
    const std::size_t cells = static_cast<std::size_t>(boardSize) * boardSize;
    AnalysisUpdate update;
    Tokens tokens(line);
    std::string_view token;
    if (!tokens.Next(token) || token != "info") {
        return std::nullopt;
    }
    while (true) {
        // One candidate: key-value pairs up to the next "info" or a list of
        // the whole board.
        AnalysisCandidate candidate;
        // Marks what this candidate's keys have supplied; the first three are required, the order
        // can be filled in.
        bool hasMove = false, hasVisits = false, hasWinrate = false, hasOrder = false;
        // Only peeks, so that the "info" or list key that ends this candidate is still there for
        // the outer loop.
        while (tokens.Peek(token) && token != "info" && !IsBoardListKey(token)) {
            tokens.Next(token);
            std::string_view key = token;
            if (key == "pv") {
                // A variation carries no length and ends at the first token that is not a vertex,
                // which stays unread as the next key.
                while (tokens.Peek(token)) {
                    std::optional<Point> point = ParseGtpVertex(token, boardSize);
                    if (!point) {
                        break;
                    }
                    tokens.Next(token);
                    // Moves beyond the limit are still consumed, or they would be taken for keys.
                    // Both lists grow together and keep the same length.
                    if (candidate.pv.size() < kMaxVariation) {
                        candidate.pv.push_back(Upper(token));
                        candidate.pvPoints.push_back(*point);
                    }
                }
                if (candidate.pv.empty()) {
                    return std::nullopt;
                }
                continue;
            }
            if (IsMoveBoardListKey(key)) {
                double ignored;
                // This list has exactly one number per board point, 361 on 19x19; they are checked
                // and dropped.
                for (std::size_t i = 0; i < cells; ++i) {
                    if (!tokens.Next(token) || !ReadNumber(token, ignored)) {
                        return std::nullopt;
                    }
                }
                continue;
            }
            if (IsNumberListKey(key)) {
                double ignored;
                // The count is not known here, so the list runs until a token that is not a
                // number.
                while (tokens.Peek(token) && ReadNumber(token, ignored)) {
                    tokens.Next(token);
                }
                continue;
            }
            std::string_view value;
            if (!tokens.Next(value)) {
                return std::nullopt;  // a key without its value
            }
            double number = 0;
            if (key == "move") {
                std::optional<Point> point = ParseGtpVertex(value, boardSize);
                if (!point) {
                    return std::nullopt;
                }
                candidate.move = Upper(value);
                candidate.point = *point;
                hasMove = true;
            } else if (key == "visits") {
                hasVisits = ReadCount(value, candidate.visits);
                if (!hasVisits) {
                    return std::nullopt;
                }
            } else if (key == "winrate") {
                // Checked on the dialect's own scale, before dividing.
                if (!ReadNumber(value, number) || number < 0 || number > scale) {
                    return std::nullopt;
                }
                candidate.winrate = number / scale;
                hasWinrate = true;
            } else if (key == "scoreLead") {
                if (!ReadNumber(value, number)) {
                    return std::nullopt;
                }
                candidate.lead = number;
            } else if (key == "prior") {
                if (!ReadNumber(value, number)) {
                    return std::nullopt;
                }
                candidate.prior = number / scale;
            } else if (key == "order") {
                hasOrder = ReadCount(value, candidate.order);
                if (!hasOrder) {
                    return std::nullopt;
                }
            } else if (key == "isSymmetryOf") {
                // Checked for being a vertex but not kept.
                if (!ParseGtpVertex(value, boardSize)) {
                    return std::nullopt;
                }
            }
            // Any other key (utility, lcb, scoreMean, scoreStdev, ...) has one
            // value, read above and not needed here.
        }
        if (!hasMove || !hasVisits || !hasWinrate) {
            return std::nullopt;
        }
        if (!hasOrder) {
            // Without an order the place in the line counts: the first candidate gets 0, the next
            // 1.
            candidate.order = static_cast<int>(update.candidates.size());
        }
        // Gives every candidate a variation of at least its own move, so users of the update need
        // not handle an empty one.
        if (candidate.pv.empty()) {
            candidate.pv.push_back(candidate.move);
            candidate.pvPoints.push_back(candidate.point);
        }
        update.visits += candidate.visits;
        update.candidates.push_back(std::move(candidate));
        // The inner loop stops only at the end of the line, at "info" or at a whole-board key, so
        // this token is one of the last two if there is one.
        if (!tokens.Next(token)) {
            break;
        }
        if (token == "info") {
            continue;
        }
        // Lists of the whole board close the line.
        while (true) {
            std::vector<float> values;
            values.reserve(cells);
            // A separate variable, because token still holds the list's key, needed below to tell
            // the lists apart.
            std::string_view value;
            while (values.size() < cells && tokens.Next(value)) {
                double number = 0;
                // Allows a hair beyond -1 and 1; the number is stored as it came, not cut back.
                if (!ReadNumber(value, number) || number < -1.0001 || number > 1.0001) {
                    return std::nullopt;
                }
                values.push_back(static_cast<float>(number));
            }
            if (values.size() != cells) {
                return std::nullopt;
            }
            // An "ownershipStdev" list has to be well formed too, but its values are dropped.
            if (token == "ownership") {
                update.ownership = std::move(values);
            }
            if (!tokens.Next(token)) {
                break;
            }
            // After the first whole-board list only another may follow; even a further "info"
            // rejects the line.
            if (!IsBoardListKey(token)) {
                return std::nullopt;
            }
        }
        break;
    }
    // Lowest order first, more visits first among equal orders, and the line's own sequence where
    // both are equal.
    std::stable_sort(update.candidates.begin(), update.candidates.end(),
                     [](const AnalysisCandidate& a, const AnalysisCandidate& b) {
                         return a.order != b.order ? a.order < b.order : a.visits > b.visits;
                     });
    // There is at least one candidate here, since the loop is left only after one was added. The
    // best-ordered one speaks for the whole position.
    update.winrate = update.candidates.front().winrate;
    update.lead = update.candidates.front().lead;
    return update;
}

}  // namespace kalvano
