#pragma once

// Everything the board view draws, as plain values: the position with its
// display and markup grids, the status and information texts and the clock
// values. The game controller fills it from the document before each paint, so
// the drawing code reads nothing else and tests can draw any state.

#include <cstdint>
#include <string>
#include <vector>

#include "model/StoneColor.h"
#include "model/TimeSystem.h"

namespace kalvano {

struct ScenePoint {
    int col = 0;
    int row = 0;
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
