/*
 * Turns a game's rule set, board size and handicap into the forms used elsewhere: SGF text, a GNU
 * Go argument, stone points and komi. The functions hold no state, so they can be called in any
 * order. HandicapStones takes its upper limit from MaxHandicap, so the two must change together.
 */
#include "model/GameRules.h"

#include <algorithm>
#include <cmath>

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// Folds only A to Z; other characters must match exactly.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y) return false;
    }
    return true;
}

// The result is a view into the caller's text and lives no longer than it.
std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::u16string_view RulesSgfText(Rules rules) {
    return rules == Rules::Chinese ? u"Chinese" : u"Japanese";
}

// Unknown or empty text falls back to Japanese, while " cn " gives Chinese.
Rules RulesFromSgf(std::u16string_view ru) {
    ru = Trimmed(ru);
    for (std::u16string_view area : {u"Chinese", u"CN", u"AGA", u"NZ", u"New Zealand"})
        if (EqualsIgnoringCase(ru, area)) return Rules::Chinese;
    return Rules::Japanese;
}

const char* GnuGoRulesArgument(Rules rules) {
    return rules == Rules::Chinese ? "--chinese-rules" : "--japanese-rules";
}

int MaxHandicap(int size) {
    if (size < 7) return 0;
    if (size == 9) return 5;
    if (size % 2 == 0 || size == 7) return 4;
    return 9;
}

std::vector<HandicapStone> HandicapStones(int size, int n) {
    if (n < 2 || n > MaxHandicap(size)) return {};
    // The star points on the third line, from 12 × 12 on the fourth.
    const int near = size >= 12 ? 3 : 2;
    const int far = size - 1 - near;
    const int middle = size / 2;
    // Two stones need their own case, as the first two entries of order share a side instead of
    // lying diagonally opposite.
    if (n == 2) return {{near, far}, {far, near}};
    if (n == 3) return {{near, near}, {near, far}, {far, near}};
    const HandicapStone order[] = {{near, near},   {far, near},   {near, far},    {far, far},
                                   {middle, near}, {middle, far}, {near, middle}, {far, middle}};
    // 5, 7 and 9 add the centre to the corners and sides of 4, 6 and 8.
    const int ordinary = n <= 4 ? n : n - n % 2;
    std::vector<HandicapStone> stones(order, order + ordinary);
    // On 19 lines, n = 7 takes six stones from order, then adds the centre (9, 9).
    if (n >= 5 && n % 2 == 1) stones.push_back({middle, middle});
    return stones;
}

float DefaultKomi(int handicap, Rules rules) {
    if (handicap > 0) return 0.5f;
    return rules == Rules::Chinese ? 7.5f : 6.5f;
}

float ClampKomi(float komi) {
    // Must precede the clamp, which would let NaN through and turn infinity into a limit.
    if (!std::isfinite(komi)) return 0.0f;
    const float clamped = std::clamp(komi, kMinKomi, kMaxKomi);
    // Rounds to the nearest half point: 6.3 doubles to 12.6, rounds to 13 and gives 6.5.
    return std::round(clamped * 2.0f) / 2.0f;
}

std::u16string EnginePlayerName(std::u16string_view versionText, int level) {
    versionText = Trimmed(versionText);
    return FormatText(LoadString(text::kEnginePlayerName), {versionText, level});
}

// The numbers are not checked against the calendar.
std::u16string SgfDateText(int year, int month, int day) {
    return FormatIntPaddedU16(year, 4) + u"-" + FormatIntPaddedU16(month, 2) + u"-" +
           FormatIntPaddedU16(day, 2);
}

}  // namespace kalvano
