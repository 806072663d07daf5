#pragma once

// A review of a whole game: every position of the main line analysed by an
// engine, the results written into the record with standard SGF properties.
//
//  - Each move's node gets a line in its comment, "Анализ: Ч 45.3%, счёт
//    +2.5" (the win rate and score lead for the side that moved), below the
//    comment text it had; BM[1] when the move lost 10 % of win rate or more,
//    DO[] for 5 to 10 %.
//  - When the engine's best move differs from the game's, its line is added
//    as a variation beside the game's move (which stays the first child),
//    the win rate in the comment of its first node.
//  - A node that already has the line is not analysed again, so a review
//    that was cancelled or failed goes on where it ended.

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnalysisInfo.h"
#include "engine/GtpEngine.h"
#include "model/StoneColor.h"

namespace kalvano {

class GameDocument;
class GameNode;

// One position of the main line: the root's, then one after every move.
struct ReviewPosition {
    GameNode* node = nullptr;  // the node the position is reached at
    StoneColor toMove = StoneColor::Black;
    // The GTP commands that set it up after "clear_board": the plays from
    // the root on (setup stones included).
    std::vector<std::string> plays;
    // The position's win rate for the side to move, read back from a review
    // line written before (the node's own line gives the mover's).
    std::optional<double> knownWinrate;
};

struct ReviewPlan {
    int boardSize = 19;
    double komi = 0;
    std::vector<ReviewPosition> positions;
};

// The main line of the document's current game (first children from the
// root); the document is moved to the root.
ReviewPlan PlanReview(GameDocument& document);

// What the engine said about one position.
struct PositionReview {
    bool done = false;
    double winrate = 0;  // for the side to move
    std::optional<double> lead;
    std::vector<Point> bestLine;  // the best candidate's variation
    int visits = 0;
};

struct ReviewOptions {
    int visits = 50;
    int jobs = 1;  // engine processes at once
    std::chrono::milliseconds positionLimit{std::chrono::seconds(120)};
    std::chrono::milliseconds replyTimeout{std::chrono::seconds(60)};
};

// The positions the plan still needs: those of the nodes without a review
// line and of the positions before them.
std::vector<int> PositionsToAnalyse(const ReviewPlan& plan);

// Analyses the positions given with options.jobs engines of the profile at
// once (each on one core where the engine allows), each engine taking a run
// of consecutive positions so that it steps with one play command. progress
// (done, total) runs on any thread; cancel is looked at between positions.
// Returns the results by position (those not reached stay not done) and the
// first failure's message in failure.
std::vector<PositionReview> AnalysePositions(
    const ReviewPlan& plan, const std::vector<int>& positions, const EngineProfile& profile,
    const ReviewOptions& options, const std::atomic<bool>* cancel,
    const std::function<void(int, int)>& progress, std::u16string& failure);

// Writes the results into the record (see above); returns how many move
// nodes got their line. Nodes that already had one are left alone.
int ApplyReview(const ReviewPlan& plan, const std::vector<PositionReview>& results);

// The review line of a node's comment, or empty.
std::optional<std::u16string> FindReviewLine(const GameNode& node);
// The win rate (0..1) and lead of the side that moved, read from a review
// line.
bool ParseReviewLine(std::u16string_view line, double& winrate, std::optional<double>& lead);
// The line for the side that moved with this win rate (0..1) and lead.
std::u16string ReviewLine(StoneColor mover, double winrate, std::optional<double> lead);

// The win rate of Black at every position of the main line from the review
// lines of a reviewed record (for the graph); position 0 is the root's.
// Positions without a line are empty.
std::vector<std::optional<double>> ReviewedBlackWinrates(const GameNode& root);

}  // namespace kalvano
