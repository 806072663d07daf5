#pragma once

// Everything the board view draws, as plain values: the position with its
// display and markup grids, the status and information texts and the clock
// values. The game controller fills it from the document before each paint, so
// the drawing code reads nothing else and tests can draw any state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/TreeLayout.h"
#include "model/StoneColor.h"
#include "model/TimeSystem.h"

namespace kalvano {

struct ScenePoint {
    int col = 0;
    int row = 0;
};

// The engine's analysis drawn over the board.
struct SceneCandidate {
    Point point;
    double winrate = 0;  // for the side to move, 0..1
    std::optional<double> lead;
    int visits = 0;
    std::vector<Point> pv;  // the candidate first
};

struct SceneAnalysis {
    bool on = false;
    std::vector<SceneCandidate> candidates;  // best first
    int hovered = -1;                        // the candidate whose line is shown, or -1
    // size × size, index col + row × size, -1..1 for Black; empty for none.
    std::vector<float> blackOwnership;
    bool showOwnership = false;
    // The position's values for the side to move; visits 0 while none came.
    double winrate = 0;
    std::optional<double> lead;
    int visits = 0;
    std::u16string engine;  // the engine's name, for the information line

    // A whole-game review running: positions done of all (total 0: none).
    int reviewDone = 0;
    int reviewTotal = 0;
    bool reviewCancelled = false;  // its Cancel pressed: it ends soon
    // Black's win rate after every move of the main line of a reviewed
    // record (position 0 the root's), -1 where none is known; empty when
    // the record has no review. The graph marks the move shown.
    std::vector<float> blackWinrates;
    int graphMove = 0;
};

// A label with its whole text, and a line or arrow between two points.
struct SceneLabel {
    ScenePoint at;
    std::u16string text;
};
struct SceneLine {
    ScenePoint from;
    ScenePoint to;
};

struct BoardScene {
    int size = 19;
    // size × size, index col + row × size: the board's DisplayCode and
    // MarkupCode values (model/Board.h). Display codes 7 and 8 are not used.
    std::vector<std::int32_t> display;
    std::vector<std::int32_t> markup;
    Point lastMove = kPass;
    StoneColor sideToMove = StoneColor::Black;
    std::vector<ScenePoint> variations;  // alternatives of the current move; empty when none
    int variationCount = 0;              // the current node and its siblings, when more than one
    // The current node's LB texts whole (drawn in place of the label codes
    // of the markup grid at their points), its AR and LN, and the points
    // DD dims (the nearest DD on the way to the root).
    std::vector<SceneLabel> labels;
    std::vector<SceneLine> arrows;
    std::vector<SceneLine> lines;
    std::vector<ScenePoint> dimmed;

    int moveNumber = 0;
    int capturedWhite = 0;  // white stones captured
    int capturedBlack = 0;  // black stones captured
    std::u16string whiteName;
    std::u16string blackName;
    float komi = 0.5f;
    bool countByArea = false;  // the count's text says "по площади", else "по территории"
    std::u16string resultText;
    bool atFirstNode = true;
    bool currentIsPass = false;
    bool lastMoveByEngine = false;
    std::u16string comment;
    SceneAnalysis analysis;
    int commentScroll = 0;  // the first comment line shown
    // The tree strip's cells, laid out for its window.
    TreePicture tree;

    TimeSystem timeSystem = TimeSystem::None;
    double whiteTime = 0.0;
    double blackTime = 0.0;
    bool whiteInOvertime = false;
    bool blackInOvertime = false;
    int whitePeriodsLeft = 0;
    int blackPeriodsLeft = 0;

    // Local time for the time of day in the status strip.
    int hour = 0;
    int minute = 0;
    int second = 0;

    // A board of n lines with empty grids.
    static BoardScene Empty(int n);
    // A board drawn as text rows: 'X' black, 'O' white, '.' empty; digits
    // 3-6 and letters 'a'-'h' (codes 9-16) for the other display codes.
    static BoardScene FromRows(const std::vector<std::string>& rows);
    std::int32_t& DisplayAt(int row, int col) { return display[col + row * size]; }
    std::int32_t& MarkupAt(int row, int col) { return markup[col + row * size]; }
};

// The controller's switches that change what is drawn (and the view's
// animation frame).
struct ViewState {
    bool showCoordinates = true;
    bool showVariants = true;
    bool scoreShown = false;
    bool statusShowsGame = false;
    bool showClock = true;
    bool engineThinking = false;
    int animationFrame = 0;
    bool positionMode = false;
    bool treeShown = false;
    bool counting = false;
    float score = 0.0f;
};

}  // namespace kalvano
