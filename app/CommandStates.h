#pragma once

// Which commands are enabled and which carry a check mark, from the game
// controller's modes and the document's position. Recomputed whenever the event
// loop goes idle; the frame applies the result to its menus and toolbars.

#include <map>
#include <string>
#include <vector>

#include "game/EditTool.h"
#include "model/StoneColor.h"

namespace kalvano {

// The facts the rules look at.
struct CommandContext {
    bool engineThinking = false;
    bool atStart = true;
    bool atEnd = true;
    bool hasVariation = false;
    bool onMainLine = true;
    int moveNumber = 0;
    bool problemMode = false;
    bool playMode = false;
    bool positionMode = false;
    bool scoreShown = false;
    bool counted = false;
    bool treeShown = false;
    EditTool editTool = EditTool::BlackStone;
    StoneColor sideToMove = StoneColor::Black;
    bool engineEnabled = false;
    int boardSize = 19;
    bool hasFile = false;  // the game was read from or written to a file
    std::string encoding;  // the character set of the game's file
};

struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool onToolbar = false;  // the entry is kept for a toolbar button too
    bool operator==(const CommandState&) const = default;
};

class CommandStates {
  public:
    CommandStates();

    // Recomputes every entry; true when any state changed.
    bool Update(const CommandContext& context);

    // A command without an entry is always enabled and never checked.
    CommandState StateOf(int command) const;
    bool HasEntry(int command) const { return states_.count(command) != 0; }
    // Commands whose state changed in the last Update (for the toolbars).
    const std::vector<int>& Changed() const { return changed_; }

  private:
    std::map<int, CommandState> states_;
    std::vector<int> changed_;
};

}  // namespace kalvano
