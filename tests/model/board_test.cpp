/*
 * Tests Board's rules: legality, captures, prisoners, ko, setup stones, resetting and size limits.
 * Positions are drawn as text, turned into stone codes by FromText, changed through IsLegal, Play
 * or PlaceSetup, and drawn back by ToText for comparison. Tables hold the small named positions,
 * while a random test compares Board with a second, simpler set of rules written here. Code that
 * writes the stones directly must then refresh the display and report the change, as FromText
 * does, before asking the board for a verdict.
 */
#include "model/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kalvano {
namespace {

// Boards are drawn row by row: X black, O white, . empty; the number of
// rows gives the size.
Board FromText(std::string_view drawing) {
    // The views point into the drawing, which must outlive this function's work; the tables pass
    // string literals. A final newline adds no row, because the rest is then empty and the loop
    // ends.
    std::vector<std::string_view> rows;
    while (!drawing.empty()) {
        const auto end = drawing.find('\n');
        rows.push_back(drawing.substr(0, end));
        drawing = end == std::string_view::npos ? std::string_view() : drawing.substr(end + 1);
    }
    Board board;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns a Board.
    EXPECT_TRUE(board.Reset(static_cast<std::int32_t>(rows.size()), 6.5f, 0));
    for (std::int32_t r = 0; r < board.size; ++r) {
        for (std::int32_t c = 0; c < board.size; ++c) {
            // Each row must have at least as many characters as there are rows; the view's index
            // operator does not check.
            const char mark = rows[r][c];
            // Stone codes are 2 for black and 1 for white; any character other than X and O leaves
            // the point empty.
            board.stones[board.Index(r, c)] = mark == 'X' ? 2 : mark == 'O' ? 1 : 0;
        }
    }
    // The stones were written past the board's own methods, so the shown grid has to be copied and
    // the board told that earlier analysis no longer applies.
    board.CopyStonesToDisplay();
    board.NotePositionChanged();
    return board;
}

// Takes the grid apart from the board so that stones and display can be drawn alike; the board
// supplies only size and indexing. Codes other than the two stones and empty become a question
// mark, so a shaded or marked point cannot pass for a stone.
std::string ToText(const Board& board, const std::vector<std::int32_t>& grid) {
    std::string text;
    for (std::int32_t r = 0; r < board.size; ++r) {
        if (r > 0) {
            text += '\n';
        }
        for (std::int32_t c = 0; c < board.size; ++c) {
            const std::int32_t v = grid[board.Index(r, c)];
            text += v == 2 ? 'X' : v == 1 ? 'O' : v == 0 ? '.' : '?';
        }
    }
    return text;
}

std::string ToText(const Board& board) {
    return ToText(board, board.stones);
}

// One question to IsLegal and its expected answer. The point (-1, -1) stands for a pass, while any
// other point off the board must be refused.
struct LegalCase {
    const char* name;
    const char* board;
    Point point;
    StoneColor colour;
    bool checkKo;
    bool legal;
};

// The close pair is suicide against capture. In NoLibertyButCaptures black at (0, 0) has white on
// both sides, but each white stone had its last liberty there, so both come off and the move is
// legal. In GroupSuicide the stone joins black at (0, 0), and the pair has white on every side
// with no capture, so it is refused. A one-point board has no neighbours, hence no liberty.
const LegalCase kLegalCases[] = {
    {"EmptyPoint", "...\n...\n...", {1, 1}, StoneColor::Black, true, true},
    {"Occupied", "...\n.O.\n...", {1, 1}, StoneColor::Black, true, false},
    {"SuicideInCentre", ".O.\nO.O\n.O.", {1, 1}, StoneColor::Black, true, false},
    {"SuicideInCorner", ".O.\nO..\n...", {0, 0}, StoneColor::Black, true, false},
    {"GroupSuicide", "XO.\n.O.\nO..", {1, 0}, StoneColor::Black, true, false},
    {"OwnGroupKeepsLiberty", "X..\n.O.\n...", {0, 1}, StoneColor::Black, true, true},
    {"NoLibertyButCaptures", ".OX\nOX.\nX..", {0, 0}, StoneColor::Black, true, true},
    {"PassAlwaysLegal", "XO.\nOX.\n...", {-1, -1}, StoneColor::White, true, true},
    {"OffBoardRow", "...\n...\n...", {3, 0}, StoneColor::Black, false, false},
    {"OffBoardNegative", "...\n...\n...", {-1, 2}, StoneColor::Black, false, false},
    {"EmptyColourRefused", "...\n...\n...", {1, 1}, StoneColor::Empty, false, false},
    {"SinglePointBoard", ".", {0, 0}, StoneColor::Black, false, false},
};

class LegalTest : public testing::TestWithParam<LegalCase> {};

// IsLegal tries the stone on the real board, so the drawing is compared before and after for legal
// and refused points alike.
TEST_P(LegalTest, Verdict) {
    const LegalCase& c = GetParam();
    Board board = FromText(c.board);
    const std::string before = ToText(board);
    EXPECT_EQ(board.IsLegal(c.point.row, c.point.col, c.colour, c.checkKo), c.legal);
    EXPECT_EQ(ToText(board), before) << "the trial stone must not stay";
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const LegalCase& c, std::ostream* os) {
    *os << c.name;
}

// The case name becomes part of the test name, so it must be unique in its table and use only
// characters gtest allows there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Board, LegalTest, testing::ValuesIn(kLegalCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// One placement with the position, prisoners and ko point it must leave. The captured fields name
// the colour taken off, not the player who took it, and ko is kPass where no ko arises. A case
// whose after equals its before expects a refusal.
struct PlayCase {
    const char* name;
    const char* before;
    Point point;
    StoneColor colour;
    const char* after;
    std::int32_t capturedWhite;
    std::int32_t capturedBlack;
    Point ko;
};

// A ko needs a single captured stone and a capturer with no friend and no other liberty.
// SingleStoneKo meets this: white at (1, 1) takes (1, 2), which becomes the ko point.
// CapturerHasFriend changes only the stone at (1, 0) to white, and the ko is gone.
// GroupOnTwoSidesCountedOnce has one white group touching the move from above, left and right; its
// five stones must give five prisoners, not fifteen.
const PlayCase kPlayCases[] = {
    {"NoCapture", "...\n.O.\n...", {0, 1}, StoneColor::Black, ".X.\n.O.\n...", 0, 0, kPass},
    {"SingleStoneKo",
     ".XO.\nX.XO\n.XO.\n....",
     {1, 1},
     StoneColor::White,
     ".XO.\nXO.O\n.XO.\n....",
     0,
     1,
     {1, 2}},
    {"KoShapeFoundOnLastNeighbour",
     "....\n.XO.\nXO.O\n.XO.",
     {2, 2},
     StoneColor::Black,
     "....\n.XO.\nX.XO\n.XO.",
     1,
     0,
     {2, 1}},
    {"CapturerHasOtherLiberty",
     "XO.\n...\n...",
     {1, 0},
     StoneColor::White,
     ".O.\nO..\n...",
     0,
     1,
     kPass},
    {"CapturerHasFriend",
     ".XO.\nO.XO\n.XO.\n....",
     {1, 1},
     StoneColor::White,
     ".XO.\nOO.O\n.XO.\n....",
     0,
     1,
     kPass},
    {"TwoStonesNoKo",
     "XXO.\nOO..\nXX..\n....",
     {1, 2},
     StoneColor::Black,
     "XXO.\n..X.\nXX..\n....",
     2,
     0,
     kPass},
    {"GroupOnTwoSidesCountedOnce",
     "OOO\nO.O\nXXX",
     {1, 1},
     StoneColor::Black,
     "...\n.X.\nXXX",
     5,
     0,
     kPass},
    {"TwoGroupsAtOnce",
     "XO.OX\n.X.X.\n.....\n.....\n.....",
     {0, 2},
     StoneColor::Black,
     "X.X.X\n.X.X.\n.....\n.....\n.....",
     2,
     0,
     kPass},
    {"SuicideRefused", ".O.\nO.O\n.O.", {1, 1}, StoneColor::Black, ".O.\nO.O\n.O.", 0, 0, kPass},
};

class PlayTest : public testing::TestWithParam<PlayCase> {};

TEST_P(PlayTest, PositionPrisonersAndKo) {
    const PlayCase& c = GetParam();
    Board board = FromText(c.before);
    const bool legal = board.IsLegal(c.point.row, c.point.col, c.colour, true);
    // The view makes this a comparison of characters; two plain char pointers would compare
    // addresses.
    if (std::string_view(c.after) == c.before) {
        // The table's way of saying: refused, nothing changes.
        EXPECT_FALSE(legal);
        // Play must refuse by itself and not rely on the caller having heeded IsLegal.
        EXPECT_FALSE(board.Play(c.point.row, c.point.col, c.colour));
        EXPECT_EQ(ToText(board), c.before);
        return;
    }
    ASSERT_TRUE(legal);
    ASSERT_TRUE(board.Play(c.point.row, c.point.col, c.colour));
    EXPECT_EQ(ToText(board), c.after);
    // The shown grid must lose the captured stones together with the real one.
    EXPECT_EQ(ToText(board, board.display), c.after);
    EXPECT_EQ(board.capturedWhite, c.capturedWhite);
    EXPECT_EQ(board.capturedBlack, c.capturedBlack);
    EXPECT_EQ(board.koPoint, c.ko);
    EXPECT_EQ(board.lastMove, c.point);
    EXPECT_EQ(board.sideToMove, Opposite(c.colour));
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Board, PlayTest, testing::ValuesIn(kPlayCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// An independent, plain rules model: full flood fills, no shared verdicts.
// On random positions the board's legality, captures, prisoners and ko
// shape must agree with it for every point and colour.
struct NaiveResult {
    bool legal;
    std::vector<std::int32_t> after;
    std::int32_t removed;
};

// Puts the stone on its own copy of the grid, finds the enemy groups left without a liberty,
// removes them, and only then looks at the stone's own group. The index must be an empty point,
// and colour is 1 or 2. Ko is not considered, as the model knows a single position and no history.
NaiveResult NaivePlay(std::vector<std::int32_t> grid, std::int32_t size, std::int32_t index,
                      std::int32_t colour) {
    const std::int32_t other = colour == 1 ? 2 : 1;
    grid[index] = colour;
    auto neighbours = [size](std::int32_t i) {
        std::vector<std::int32_t> out;
        const std::int32_t r = i / size;
        const std::int32_t c = i % size;
        if (r > 0) out.push_back(i - size);
        if (r + 1 < size) out.push_back(i + size);
        if (c > 0) out.push_back(i - 1);
        if (c + 1 < size) out.push_back(i + 1);
        return out;
    };
    // The list is both the result and the queue: stones found are appended and reached later by
    // the same loop. It is walked by index because appending may move the vector's storage. The
    // search does not stop at the first liberty, since callers need the whole group.
    auto groupOf = [&](std::int32_t start, bool* liberty) {
        std::vector<std::int32_t> group{start};
        std::vector<bool> seen(grid.size(), false);
        seen[start] = true;
        *liberty = false;
        for (std::size_t k = 0; k < group.size(); ++k) {
            for (const std::int32_t n : neighbours(group[k])) {
                if (grid[n] == 0) {
                    *liberty = true;
                } else if (grid[n] == grid[start] && !seen[n]) {
                    seen[n] = true;
                    group.push_back(n);
                }
            }
        }
        return group;
    };
    std::int32_t removed = 0;
    // Groups are collected first and removed afterwards, so that clearing one cannot give a
    // liberty to the next before it has been judged.
    std::vector<std::int32_t> doomed;
    for (const std::int32_t n : neighbours(index)) {
        bool liberty = false;
        if (grid[n] == other) {
            const auto group = groupOf(n, &liberty);
            if (!liberty) {
                doomed.insert(doomed.end(), group.begin(), group.end());
            }
        }
    }
    for (const std::int32_t d : doomed) {
        // A group touching the stone on several sides is listed once for each side. Only the first
        // visit finds a stone here, which keeps the count right: with five stones listed three
        // times, 15 entries still remove 5.
        if (grid[d] != 0) {
            grid[d] = 0;
            ++removed;
        }
    }
    // Asked after the removal, because the freed points may be the stone's only liberties.
    bool ownLiberty = false;
    groupOf(index, &ownLiberty);
    return {ownLiberty || removed > 0, grid, removed};
}

// Fills 300 boards at random and, on each, tries both colours at every empty point against
// NaivePlay. The fixed seed gives the same boards on each run, and the messages draw the position
// on a mismatch.
TEST(Board, AgreesWithPlainFloodFillOnRandomPositions) {
    std::mt19937 random(42);
    // Small enough to try every point, yet with corners, edges and an interior where groups can
    // meet in many ways.
    const std::int32_t size = 6;
    for (int round = 0; round < 300; ++round) {
        Board board;
        ASSERT_TRUE(board.Reset(size, 0.5f, 0));
        // Between 30 and 89 percent of the points get a stone, so both open and nearly full boards
        // occur.
        const int density = 30 + static_cast<int>(random() % 60);
        for (auto& cell : board.stones) {
            cell = static_cast<int>(random() % 100) < density
                       ? static_cast<std::int32_t>(1 + random() % 2)
                       : 0;
        }
        // Half the positions are as play leaves them (every group with a
        // liberty); the others keep setup-only groups without one.
        const bool played = round % 2 == 0;
        // One pass is enough. A group found without a liberty is removed at once, and a group
        // already kept can only gain liberties from later removals, never lose one. The condition
        // on played skips the whole loop in odd rounds.
        for (std::int32_t i = 0; played && i < size * size; ++i) {
            if (board.stones[i] == 0) {
                continue;
            }
            const std::int32_t colour = board.stones[i];
            bool liberty = false;
            std::vector<std::int32_t> group{i};
            std::vector<bool> seen(board.stones.size(), false);
            seen[i] = true;
            for (std::size_t k = 0; k < group.size(); ++k) {
                const std::int32_t g = group[k];
                const std::int32_t r = g / size;
                const std::int32_t c = g % size;
                // Off-board neighbours are written as -1. Without the column tests, the point left
                // of a row's first would be the last point of the row above.
                const std::int32_t next[4] = {r > 0 ? g - size : -1, r + 1 < size ? g + size : -1,
                                              c > 0 ? g - 1 : -1, c + 1 < size ? g + 1 : -1};
                for (const std::int32_t n : next) {
                    if (n < 0 || seen[n]) {
                        continue;
                    }
                    if (board.stones[n] == 0) {
                        liberty = true;
                    } else if (board.stones[n] == colour) {
                        seen[n] = true;
                        group.push_back(n);
                    }
                }
            }
            if (!liberty) {
                for (const std::int32_t g : group) {
                    // Emptied before the scan goes on, so neighbours looked at later count these
                    // points as liberties.
                    board.stones[g] = 0;
                }
            }
        }
        board.CopyStonesToDisplay();
        board.NotePositionChanged();
        const std::vector<std::int32_t> position = board.stones;
        for (std::int32_t index = 0; index < size * size; ++index) {
            if (position[index] != 0) {
                continue;
            }
            for (const StoneColor colour : {StoneColor::White, StoneColor::Black}) {
                // A new board for every try, so that no stones, prisoners, ko point or group
                // verdicts carry over from the try before.
                Board trial;
                ASSERT_TRUE(trial.Reset(size, 0.5f, 0));
                trial.stones = position;
                trial.CopyStonesToDisplay();
                trial.NotePositionChanged();
                const NaiveResult expected = NaivePlay(position, size, index, Code(colour));
                const std::int32_t row = index / size;
                const std::int32_t col = index % size;
                // The ko test is on, yet must not refuse anything: a board just reset has no ko
                // point, and the model has none either.
                ASSERT_EQ(trial.IsLegal(row, col, colour, true), expected.legal)
                    << ToText(trial) << "\nat " << row << "," << col;
                if (!expected.legal) {
                    continue;
                }
                ASSERT_TRUE(trial.Play(row, col, colour));
                ASSERT_EQ(trial.stones, expected.after) << ToText(trial);
                ASSERT_EQ(trial.display, expected.after);
                // Black's captures are counted as white prisoners and the other way round. The
                // board started from zero, so the total is this move's alone.
                const std::int32_t prisoners =
                    colour == StoneColor::Black ? trial.capturedWhite : trial.capturedBlack;
                ASSERT_EQ(prisoners, expected.removed);
                if (played) {
                    // A single capture by a stone with no friend and no
                    // other liberty is a ko, and nothing else is.
                    bool koShape = expected.removed == 1;
                    const std::int32_t next[4] = {
                        row > 0 ? index - size : -1, row + 1 < size ? index + size : -1,
                        col > 0 ? index - 1 : -1, col + 1 < size ? index + 1 : -1};
                    // A neighbour empty before and still not the enemy's is another liberty, and
                    // one of the mover's colour is a friend; either rules out a ko. The captured
                    // stone's own point does not count against it, because it held a stone in the
                    // old position.
                    for (const std::int32_t n : next) {
                        if (n >= 0 && expected.after[n] != Code(Opposite(colour)) &&
                            position[n] == 0) {
                            koShape = false;
                        }
                        if (n >= 0 && expected.after[n] == Code(colour)) {
                            koShape = false;
                        }
                    }
                    ASSERT_EQ(trial.koPoint != kPass, koShape) << ToText(trial);
                }
                if (played && trial.koPoint != kPass) {
                    // A ko is a single capture the lone capturer would be
                    // taken back by at once.
                    ASSERT_EQ(expected.removed, 1);
                    const std::int32_t ko = trial.Index(trial.koPoint.row, trial.koPoint.col);
                    // Plays the other colour on the ko point in the plain model, which knows no
                    // ko: it must take exactly one stone, the capturer, and leave its point empty
                    // again.
                    const NaiveResult back =
                        NaivePlay(expected.after, size, ko, Code(Opposite(colour)));
                    ASSERT_TRUE(back.legal);
                    ASSERT_EQ(back.removed, 1);
                    ASSERT_EQ(back.after[index], 0);
                }
            }
        }
    }
}

// Looks into the analysis that IsLegal leaves behind. One group may be numbered again for each
// side it touches, so what matters is that all its numbers carry the same verdict.
TEST(Board, GroupMetTwiceGetsOneVerdictUnderTwoNumbers) {
    Board board = FromText("OOO\nO.O\nXXX");
    ASSERT_TRUE(board.IsLegal(1, 1, StoneColor::Black, false));
    // Own group 1, then the white group from above (2) and from the left (3)
    // and the right (4): all the same group, all captured.
    ASSERT_EQ(board.groupCount, 4);
    // Groups are numbered from 1 but the verdicts are stored from 0, so entry 1 belongs to group
    // 2. Entry 0, the mover's own group, is left out of the checks.
    EXPECT_EQ(board.groupCaptured[1], 1);
    EXPECT_EQ(board.groupCaptured[2], 1);
    EXPECT_EQ(board.groupCaptured[3], 1);

    // The same shape with a free column on the right: the white group now breathes at (0, 3) and
    // (1, 3), so all three verdicts must be 0.
    Board alive = FromText("OOO.\nO.O.\nXXX.\n....");
    ASSERT_TRUE(alive.IsLegal(1, 1, StoneColor::Black, false));
    ASSERT_EQ(alive.groupCount, 4);
    EXPECT_EQ(alive.groupCaptured[1], 0);
    EXPECT_EQ(alive.groupCaptured[2], 0);
    EXPECT_EQ(alive.groupCaptured[3], 0);
}

// Follows one ko through capture, pass, recapture and a move elsewhere, to pin down which of these
// refuse the point, move it or clear it.
TEST(Board, KoRecaptureRefusedOnlyWithKoCheckAndStaysAfterPass) {
    Board board = FromText(".XO.\nX.XO\n.XO.\n....");
    ASSERT_TRUE(board.IsLegal(1, 1, StoneColor::White, true));
    ASSERT_TRUE(board.Play(1, 1, StoneColor::White));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_EQ(board.koPoint, (Point{1, 2}));

    // A pass goes past the board (the document sets lastMove and the side);
    // the ko point stays refused to both colours.
    board.lastMove = kPass;
    board.sideToMove = StoneColor::Black;
    EXPECT_FALSE(board.IsLegal(1, 2, StoneColor::Black, true));
    // White would only be filling its own ko here, which is otherwise legal, so the refusal comes
    // from the ko point alone.
    EXPECT_FALSE(board.IsLegal(1, 2, StoneColor::White, true));
    EXPECT_TRUE(board.IsLegal(-1, -1, StoneColor::Black, true));

    // Engine moves and replays do not test ko.
    ASSERT_TRUE(board.IsLegal(1, 2, StoneColor::Black, false));
    ASSERT_TRUE(board.Play(1, 2, StoneColor::Black));
    EXPECT_EQ(ToText(board), ".XO.\nX.XO\n.XO.\n....");
    // The recapture is itself a single capture by a lone stone, so the ko moves to the point just
    // emptied, and each side now has one prisoner.
    EXPECT_EQ(board.koPoint, (Point{1, 1}));
    EXPECT_EQ(board.capturedWhite, 1);
    EXPECT_EQ(board.capturedBlack, 1);

    // Any other placement ends the ko.
    ASSERT_TRUE(board.IsLegal(3, 3, StoneColor::White, true));
    ASSERT_TRUE(board.Play(3, 3, StoneColor::White));
    EXPECT_EQ(board.koPoint, kPass);
}

// Calls the placing methods with no IsLegal before them. A check of the flat index alone would
// miss some of these points: counted row by row on a 3 x 3 board, (1, -1) gives 3 - 1 = 2, a real
// point in the row above, and (0, 3) gives 3, the start of the next row.
TEST(Board, PlayRefusesWhatWouldWriteOutsideOrBreakTheRules) {
    Board board = FromText(".O.\nO.O\n.O.");
    const std::string before = ToText(board);
    // A pass is legal for IsLegal but has no point to put a stone on, so Play refuses it.
    EXPECT_FALSE(board.Play(-1, -1, StoneColor::Black));
    EXPECT_FALSE(board.Play(3, 1, StoneColor::Black));
    EXPECT_FALSE(board.Play(1, -1, StoneColor::Black));
    EXPECT_FALSE(board.Play(0, 1, StoneColor::Black));  // occupied
    EXPECT_FALSE(board.Play(1, 1, StoneColor::Black));  // suicide
    EXPECT_FALSE(board.PlaceSetup(-1, -1, StoneColor::Black));
    EXPECT_FALSE(board.PlaceSetup(0, 3, StoneColor::Black));
    EXPECT_FALSE(board.PlaceSetup(0, 1, StoneColor::White));  // already white
    EXPECT_EQ(ToText(board), before);
    EXPECT_EQ(board.lastMove, kPass);
    EXPECT_EQ(board.sideToMove, StoneColor::Black);
}

// A placement may use the analysis of the last legality test only if that was for the same point
// and colour. Here the test at (2, 2) found no captures; carried over to (1, 0), it would leave
// the black stone at (0, 0) standing without a liberty.
TEST(Board, PlayWithoutFreshTestAnalysesItself) {
    Board board = FromText("XO.\n...\n...");
    // The last test was for another point; the placement must not reuse it.
    ASSERT_TRUE(board.IsLegal(2, 2, StoneColor::White, false));
    ASSERT_TRUE(board.Play(1, 0, StoneColor::White));
    EXPECT_EQ(ToText(board), ".O.\nO..\n...");
    EXPECT_EQ(board.capturedBlack, 1);
}

// A setup stone captures and counts prisoners as a move does, but it is no move: the last move
// stays a pass and the side to move is kept.
TEST(Board, SetupStonesCaptureAndCount) {
    Board board = FromText("XO.\n...\n...");
    board.sideToMove = StoneColor::Black;
    ASSERT_TRUE(board.IsLegal(1, 0, StoneColor::White, false));
    ASSERT_TRUE(board.PlaceSetup(1, 0, StoneColor::White));
    EXPECT_EQ(ToText(board), ".O.\nO..\n...");
    EXPECT_EQ(board.capturedBlack, 1);
    EXPECT_EQ(board.lastMove, kPass);
    EXPECT_EQ(board.sideToMove, StoneColor::Black);
}

// A setup stone put on a stone of the other colour. Only stones that lose their last liberty
// through the change count as prisoners, not the one replaced.
struct ReplaceCase {
    const char* name;
    const char* before;
    Point point;
    StoneColor colour;
    const char* after;
    std::int32_t capturedWhite;
};

// In the second case black replaces white at (0, 2), which cuts off (0, 0) and (0, 1); they have
// no liberty left and give 2 prisoners, not 3. In the third, black at (0, 1) takes the single
// stone at (0, 0) and has no friend beside it and no other liberty. As a move that would make a
// ko; as setup it must not.
const ReplaceCase kReplaceCases[] = {
    {"RemovesNothingWhenAllBreathe",
     "OO.\n...\n...",
     {0, 1},
     StoneColor::Black,
     "OX.\n...\n...",
     0},
    {"CutOffPieceRemovedAndCounted",
     "OOO\nXX.\n...",
     {0, 2},
     StoneColor::Black,
     "..X\nXX.\n...",
     2},
    {"SingleCutStoneMakesNoKo", "OOO\nXO.\n...", {0, 1}, StoneColor::Black, ".XO\nXO.\n...", 1},
};

class ReplaceTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTest, SetupOnOtherColour) {
    const ReplaceCase& c = GetParam();
    Board board = FromText(c.before);
    // The replay replaces without a legality test first.
    ASSERT_TRUE(board.PlaceSetup(c.point.row, c.point.col, c.colour));
    EXPECT_EQ(ToText(board), c.after);
    EXPECT_EQ(ToText(board, board.display), c.after);
    EXPECT_EQ(board.capturedWhite, c.capturedWhite);
    EXPECT_EQ(board.capturedBlack, 0);
    EXPECT_EQ(board.koPoint, kPass);
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Board, ReplaceTest, testing::ValuesIn(kReplaceCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Resets a board that has already been used, so a field that Reset forgets would show its old
// value.
TEST(Board, ResetStartsEmptyAndSetsTheSideToMove) {
    struct Case {
        std::int32_t handicap;
        StoneColor side;
    };
    // White moves first with any handicap, HA[1] included.
    for (const Case c : {Case{0, StoneColor::Black}, Case{1, StoneColor::White},
                         Case{2, StoneColor::White}, Case{9, StoneColor::White}}) {
        Board board = FromText("XO.\n...\n...");
        // The next lines dirty the fields with values that Reset must clear. The indexes have to
        // fit the 3 x 3 grids FromText made.
        board.markup[0] = 91;
        board.display[4] = 3;
        board.capturedWhite = 4;
        board.koPoint = Point{1, 1};
        board.lastMove = Point{0, 0};
        ASSERT_TRUE(board.Reset(13, 7.5f, c.handicap));
        EXPECT_EQ(board.size, 13);
        // 169 is 13 x 13; comparing whole vectors checks the new length as well as the zeros.
        EXPECT_EQ(board.stones, std::vector<std::int32_t>(169, 0));
        EXPECT_EQ(board.display, std::vector<std::int32_t>(169, 0));
        EXPECT_EQ(board.markup, std::vector<std::int32_t>(169, 0));
        EXPECT_EQ(board.groupMarks, std::vector<std::int32_t>(169, 0));
        EXPECT_EQ(board.groupCount, 0);
        EXPECT_TRUE(board.groupCaptured.empty());
        EXPECT_EQ(board.sideToMove, c.side) << "handicap " << c.handicap;
        EXPECT_EQ(board.komi, 7.5f);
        EXPECT_EQ(board.handicap, c.handicap);
        EXPECT_EQ(board.capturedWhite, 0);
        EXPECT_EQ(board.koPoint, kPass);
        EXPECT_EQ(board.lastMove, kPass);
    }
}

// A refused Reset must leave the board as it was, whether it has grids yet or not.
TEST(Board, SizesOutsideOneToFiftyTwoAreRefusedUntouched) {
    Board fresh;
    EXPECT_FALSE(fresh.Reset(0, 6.5f, 0));
    EXPECT_FALSE(fresh.HasGrids());
    EXPECT_EQ(fresh.size, 19);

    Board board = FromText("X..\n...\n...");
    // Both sides of the range, from just outside it to the largest 32-bit value, whose square
    // would overflow if the grid size were worked out before the range check.
    for (const std::int32_t size : {0, -1, -19, 53, 1000, 2147483647}) {
        EXPECT_FALSE(board.Reset(size, 0.5f, 2)) << size;
        EXPECT_EQ(board.size, 3);
        EXPECT_EQ(board.stones.size(), 9u);
        EXPECT_EQ(ToText(board), "X..\n...\n...");
        // The refused call asked for a handicap of 2, so 0 shows that the other arguments were not
        // stored either.
        EXPECT_EQ(board.handicap, 0);
    }
    // Both ends of the allowed range, on the same board, which shrinks and grows from one size to
    // the next.
    for (const std::int32_t size : {1, 2, 19, 52}) {
        ASSERT_TRUE(board.Reset(size, 0.5f, 0)) << size;
        EXPECT_EQ(board.stones.size(), static_cast<std::size_t>(size * size));
    }
}

// A new board already reports size 19 but has no grids until Reset, so a point within the size is
// not yet one that can be read. (3, 3) must therefore be refused, while a pass touches no grid and
// stays legal.
TEST(Board, FreshBoardHasNoGridsAndRefusesMoves) {
    Board board;
    EXPECT_EQ(board.size, 19);
    EXPECT_EQ(board.sideToMove, StoneColor::Black);
    EXPECT_EQ(board.komi, 0.5f);
    EXPECT_FALSE(board.IsLegal(3, 3, StoneColor::Black, true));
    EXPECT_FALSE(board.Play(3, 3, StoneColor::Black));
    EXPECT_TRUE(board.IsLegal(-1, -1, StoneColor::Black, true));
}

TEST(Board, LargestBoardFilledByOneGroupIsCapturedWhole) {
    // Every point black except one: the search runs through all 2,703
    // stones of one group, deep enough to break a recursive search on a
    // small stack, and the white stone there captures them all.
    Board board;
    ASSERT_TRUE(board.Reset(Board::kMaxSize, 0.5f, 0));
    std::fill(board.stones.begin(), board.stones.end(), 2);
    // The single empty point is the black group's only liberty, in the corner farthest from the
    // first point.
    board.stones[board.Index(51, 51)] = 0;
    board.CopyStonesToDisplay();
    board.NotePositionChanged();
    // The same point gets opposite answers in turn: black would fill its own last liberty, while
    // white, also without one, takes it from black. The verdict for black must not be reused for
    // white.
    EXPECT_FALSE(board.IsLegal(51, 51, StoneColor::Black, true));
    ASSERT_TRUE(board.IsLegal(51, 51, StoneColor::White, true));
    ASSERT_TRUE(board.Play(51, 51, StoneColor::White));
    EXPECT_EQ(board.capturedBlack, 52 * 52 - 1);
    // Every point but the capturing stone's is empty, which matches the 2,703 prisoners.
    EXPECT_EQ(std::count(board.stones.begin(), board.stones.end(), 0), 52 * 52 - 1);
}

}  // namespace
}  // namespace kalvano
