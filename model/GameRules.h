#pragma once

// The rules a game is played and counted by, the fixed handicap each board
// size takes, and the komi a new game starts with.

#include <string>
#include <string_view>
#include <vector>

namespace kalvano {

enum class Rules {
    Japanese,  // counted by territory: empty points surrounded and prisoners
    Chinese,   // counted by area: stones on the board and empty points surrounded
};

// The RU value written for the rules ("Japanese", "Chinese"), whatever the
// interface's language.
std::u16string_view RulesSgfText(Rules rules);
// The rules an RU value names: Chinese (also "CN"), and the other rule sets
// that count by area (AGA, New Zealand), count as Chinese; anything else,
// and no RU at all, as Japanese.
Rules RulesFromSgf(std::u16string_view ru);
// GNU Go's option for the rules: "--chinese-rules" or "--japanese-rules".
const char* GnuGoRulesArgument(Rules rules);

// The most handicap stones a board of this size is given on the standard
// points: 5 on 9 × 9, 9 on the other odd sizes from 11, 4 on even sizes
// and 7 × 7, none below 7.
int MaxHandicap(int size);

struct HandicapStone {
    int row;
    int col;
};
// The standard points of a fixed handicap of n stones, in the order they
// are placed (the order and points GTP's fixed_handicap uses); empty when
// the size takes no such handicap.
std::vector<HandicapStone> HandicapStones(int size, int n);

// The komi a new game starts with: 0.5 with a handicap, otherwise 6.5 under
// Japanese and 7.5 under Chinese rules.
float DefaultKomi(int handicap, Rules rules);
inline constexpr float kMinKomi = -50.0f;
inline constexpr float kMaxKomi = 50.0f;
// A komi held to -50..50 and rounded to the nearest half point (halves of
// a half away from zero); a value that is not a number becomes 0.
float ClampKomi(float komi);

// The name a player the engine plays goes by: its name and version as it
// gives them ("GNU Go 3.8", "GNU Go" before it has said) with the level:
// "GNU Go 3.8, уровень 10".
std::u16string EnginePlayerName(std::u16string_view versionText, int level);

// DT's text for a day: "2026-12-26".
std::u16string SgfDateText(int year, int month, int day);

}  // namespace kalvano
