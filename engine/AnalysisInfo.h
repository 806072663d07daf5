#pragma once

// The analysis an engine streams while it thinks about a position: the
// "info" lines of kata-analyze (KataGo) and lz-analyze (Leela Zero), one
// line per update, each holding every candidate move.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/StoneColor.h"

namespace kalvano {

enum class AnalysisDialect {
    Kata,   // kata-analyze: win rate 0..1, scoreLead, ownership
    Leela,  // lz-analyze: win rate and prior in units of 0.01 %
};

struct AnalysisCandidate {
    std::string move;  // as the engine wrote it, upper case ("D4", "PASS")
    Point point;       // counted from the top-left; kPass for the pass
    int visits = 0;
    double winrate = 0;           // for the side to move, 0..1
    std::optional<double> lead;   // points ahead for the side to move
    double prior = 0;             // 0..1
    int order = 0;                // the engine's rank, 0 the best
    std::vector<std::string> pv;  // upper case, the candidate first
    std::vector<Point> pvPoints;  // the same on the board (kPass for a pass)
};

struct AnalysisUpdate {
    // Best first (by the engine's order, then by visits).
    std::vector<AnalysisCandidate> candidates;
    // size * size values from -1 to 1 for the side to move (1: its point),
    // rows from the top; empty when the engine sent none.
    std::vector<float> ownership;
    int visits = 0;  // all candidates' visits
    // The position's value for the side to move: its best candidate's.
    double winrate = 0;
    std::optional<double> lead;
};

// A principal variation longer than this keeps only its start.
constexpr std::size_t kMaxVariation = 400;

// One info line of the dialect, for a board of boardSize lines. Empty when
// the line is malformed in any way (no "info", a missing or non-numeric
// value, a vertex off the board, ownership of the wrong length): such a line
// is skipped whole, never shown in part.
std::optional<AnalysisUpdate> ParseAnalysisLine(std::string_view line, AnalysisDialect dialect,
                                                int boardSize);

// A GTP vertex ("D4", "d4", "pass") on a board of boardSize lines; empty when
// it names no point there.
std::optional<Point> ParseGtpVertex(std::string_view vertex, int boardSize);

// The vertex as an engine writes it ("D4", "pass" as "pass").
std::string GtpVertexUpper(Point point, int boardSize);

}  // namespace kalvano
