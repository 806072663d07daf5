#pragma once

// The texts of the GTP conversation: command lines as sent, the move reply
// as read, and the engine's extra arguments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Engine.h"
#include "model/StoneColor.h"

namespace kalvano {

class GameNode;

// The vertex of a board point as sent: lower-case column letter with i
// skipped, then the row counted from the bottom ("d16" for SGF dd on 19 x 19,
// "k10" for jj). Empty for a point off a board of boardSize lines or past
// GTP's 25 columns.
std::string GtpVertex(Point point, int boardSize);

// "boardsize 19", "komi 6.500000", "fixed_handicap 4", "level 10".
std::string GtpIntCommand(std::string_view name, int value);
std::string GtpKomiCommand(double komi);

// The command lines that replay one node on the engine's board, in the
// order of the node's properties: B and W as "1 play black d4" / "2 play
// white pass", AB and AW as "11 play black d4" / "22 play white d4" for each
// value. Values that name no point on the board are skipped (an empty B or W,
// or "tt" up to 19 lines, is the pass). Appended to lines, each without its
// line end.
void AppendNodeCommands(const GameNode& node, int boardSize, std::vector<std::string>& lines);

// The move a reply line gives ("=3 D4", "=3 Q16", "=3 PASS"; "=3 resign" is
// played as a pass): (-1, -1) for the pass, else the point counted from the
// top-left. Empty when the line is no move reply or names no point on a
// board of boardSize lines.
std::optional<Point> ParseMoveReply(std::u16string_view line, int boardSize);

// True when the reply line is a resignation ("=3 resign").
bool IsResignReply(std::u16string_view line);

// The event a move reply line gives: Resign, Pass, Move with its point, or
// Unreadable when ParseMoveReply finds no move in it.
EngineEvent MoveEventOf(std::u16string_view line, int boardSize);

// The "GNUGoArgs" setting as separate arguments: split at spaces (runs of
// spaces give no empty arguments), never interpreted by a shell.
std::vector<std::string> SplitEngineArguments(std::u16string_view text);

}  // namespace kalvano
