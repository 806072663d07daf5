/*
 * Converts between board points and SGF letter pairs, in which the column comes first while Point
 * holds the row first. The two letter functions are inverse over 0 to 51, and the parsers turn a
 * bad letter into an empty result. ParseSgfMove and ParseSgfListPoint settle their own special
 * values before handing the rest to ParseSgfPoint.
 */
#include "model/SgfPoint.h"

namespace kalvano {

char16_t SgfLetter(std::int32_t index) {
    if (index >= 0 && index < 26) {
        return static_cast<char16_t>(u'a' + index);
    }
    if (index >= 26 && index < 52) {
        return static_cast<char16_t>(u'A' + (index - 26));
    }
    return u'?';
}

std::int32_t SgfLetterIndex(char16_t letter) {
    if (letter >= u'a' && letter <= u'z') {
        return letter - u'a';
    }
    if (letter >= u'A' && letter <= u'Z') {
        return letter - u'A' + 26;
    }
    return -1;
}

std::u16string SgfPointText(std::int32_t row, std::int32_t col) {
    if (row == -1 && col == -1) {
        return std::u16string();
    }
    return std::u16string{SgfLetter(col), SgfLetter(row)};
}

std::optional<Point> ParseSgfPoint(std::u16string_view value, std::int32_t boardSize) {
    if (value.size() < 2) {
        return std::nullopt;
    }
    const std::int32_t col = SgfLetterIndex(value[0]);
    const std::int32_t row = SgfLetterIndex(value[1]);
    if (col < 0 || row < 0 || col >= boardSize || row >= boardSize) {
        return std::nullopt;
    }
    return Point{row, col};
}

std::optional<Point> ParseSgfMove(std::u16string_view value, std::int32_t boardSize) {
    // "tt" is column 19, row 19: off a 19-line board, but a real point on one of 20 or more lines.
    if (value.empty() || (value == u"tt" && boardSize <= 19)) {
        return kPass;
    }
    return ParseSgfPoint(value, boardSize);
}

std::optional<Point> ParseSgfListPoint(std::u16string_view value, std::int32_t boardSize) {
    if (value.find(u':') != std::u16string_view::npos) return std::nullopt;
    return ParseSgfPoint(value, boardSize);
}

}  // namespace kalvano
