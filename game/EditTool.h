#pragma once

// The position editor's tools, numbered as the markup toolbar orders them,
// and the commands that choose them.

#include <optional>
#include <utility>

#include "resources/ui/CommandIds.h"

namespace kalvano {

enum class EditTool : int {
    WhiteStone = 1,
    BlackStone = 2,
    Cross = 3,
    Square = 4,
    Triangle = 5,
    Circle = 6,
    Letter = 7,   // lower-case letter labels
    Capital = 8,  // capital letter labels
    Number = 9,   // number labels
};

// The tool commands of the markup toolbar with the tool each one chooses.
inline constexpr std::pair<int, EditTool> kToolCommands[] = {
    {CmdToolWhiteStone, EditTool::WhiteStone}, {CmdToolBlackStone, EditTool::BlackStone},
    {CmdToolCross, EditTool::Cross},           {CmdToolSquare, EditTool::Square},
    {CmdToolTriangle, EditTool::Triangle},     {CmdToolCircle, EditTool::Circle},
    {CmdToolLetter, EditTool::Letter},         {CmdToolCapital, EditTool::Capital},
    {CmdToolNumber, EditTool::Number},
};

// The tool a command chooses; empty for any other command.
constexpr std::optional<EditTool> ToolOfCommand(int commandId) {
    for (const auto& [command, tool] : kToolCommands)
        if (command == commandId) return tool;
    return std::nullopt;
}

}  // namespace kalvano
