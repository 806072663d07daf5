/*
 * Checks how CommandStates turns a CommandContext into enabled and checked flags for menu and
 * toolbar commands. Each row of kCases changes a mid-game context, Update works out the states
 * from it, and StateOf reads back the one command the row is about. The other tests cover what
 * holds before an Update, and the list of changes between two of them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/CommandStates.h"
#include "resources/ui/CommandIds.h"

namespace kalvano {
namespace {

// One rule to check: setUp alters the MidGame context, so a row names only what differs from it.
// Both flags are compared, which means a row about enabling also pins the check mark.
struct StateCase {
    const char* name;
    std::function<void(CommandContext&)> setUp;
    int command;
    bool enabled;
    bool checked;
};

// A game in the middle of its main line, nothing special going on.
CommandContext MidGame() {
    // Fields not set here keep their defaults, and rows with an empty setUp rely on them: the game
    // is on its main line and the black stone is the chosen tool. Move 42 leaves room to go back
    // ten, and the engine is on because CmdPlayComputer needs it.
    CommandContext c;
    c.atStart = false;
    c.atEnd = false;
    c.moveNumber = 42;
    c.engineEnabled = true;
    return c;
}

// Enabled and checked are independent: with the tree shown, CmdShowTree is checked yet disabled.
// Limits are tested from both sides, so going back ten is refused at move 9 and allowed at move
// 10. CmdGoToMove is off when the game is at its start and its end at once, that is, empty, but
// stays on at the end alone. The last two rows ask for commands that have no entry of their own,
// which come out enabled and unchecked even while the engine thinks.
const StateCase kCases[] = {
    {"StartAtRootDisabled", [](CommandContext& c) { c.atStart = true; }, CmdGoStart, false, false},
    {"BackWhileThinking", [](CommandContext& c) { c.engineThinking = true; }, CmdBack, false,
     false},
    {"Back10AtMove9", [](CommandContext& c) { c.moveNumber = 9; }, CmdBack10, false, false},
    {"Back10AtMove10", [](CommandContext& c) { c.moveNumber = 10; }, CmdBack10, true, false},
    {"ForwardAtEnd", [](CommandContext& c) { c.atEnd = true; }, CmdForward, false, false},
    {"GoEndInProblem", [](CommandContext& c) { c.problemMode = true; }, CmdGoEnd, false, false},
    {"VariationStartOnMainLine", [](CommandContext&) {}, CmdVariationStart, false, false},
    {"VariationStartOffMainLine", [](CommandContext& c) { c.onMainLine = false; },
     CmdVariationStart, true, false},
    {"VariationWithSiblings", [](CommandContext& c) { c.hasVariation = true; }, CmdVariation, true,
     false},
    {"VariationWithout", [](CommandContext&) {}, CmdVariation, false, false},
    {"MainLineChecked", [](CommandContext&) {}, CmdMainLine, true, true},
    {"DeleteAtRoot", [](CommandContext& c) { c.atStart = true; }, CmdDelete, false, false},
    {"PassWhileThinking", [](CommandContext& c) { c.engineThinking = true; }, CmdPass, false,
     false},
    {"GoToMoveEmptyGame", [](CommandContext& c) { c.atStart = c.atEnd = true; }, CmdGoToMove, false,
     false},
    {"GoToMoveAtEndOnly", [](CommandContext& c) { c.atEnd = true; }, CmdGoToMove, true, false},
    {"ScoreInEditor", [](CommandContext& c) { c.positionMode = true; }, CmdShowScore, false, false},
    {"ScoreShownChecked", [](CommandContext& c) { c.scoreShown = true; }, CmdShowScore, true, true},
    {"TreeNeverEnabled", [](CommandContext& c) { c.treeShown = true; }, CmdShowTree, false, true},
    {"PlayOn4x4", [](CommandContext& c) { c.boardSize = 4; }, CmdPlayComputer, false, false},
    {"PlayEngineOff", [](CommandContext& c) { c.engineEnabled = false; }, CmdPlayComputer, false,
     false},
    {"PlayModeChecked", [](CommandContext& c) { c.playMode = true; }, CmdPlayComputer, true, true},
    {"EditorCounted", [](CommandContext& c) { c.counted = true; }, CmdPositionEditor, false, false},
    {"EditorScoreShown", [](CommandContext& c) { c.scoreShown = true; }, CmdToolCross, false,
     false},
    {"EditorOnChecked", [](CommandContext& c) { c.positionMode = true; }, CmdPositionEditor, true,
     true},
    {"ToolWhiteStoneChecked", [](CommandContext& c) { c.editTool = EditTool::WhiteStone; },
     CmdToolWhiteStone, true, true},
    {"ToolBlackIs2", [](CommandContext&) {}, CmdToolBlackStone, true, true},
    {"ToolCapitalChecked", [](CommandContext& c) { c.editTool = EditTool::Capital; },
     CmdToolCapital, true, true},
    {"ToolLetterUncheckedForCapitals", [](CommandContext& c) { c.editTool = EditTool::Capital; },
     CmdToolLetter, true, false},
    {"ToolsWhileThinking", [](CommandContext& c) { c.engineThinking = true; }, CmdToolNumber, false,
     false},
    {"NewWhileThinking", [](CommandContext& c) { c.engineThinking = true; }, CmdNewGame, false,
     false},
    {"SelectGameWhileThinking", [](CommandContext& c) { c.engineThinking = true; }, CmdSelectGame,
     false, false},
    {"OpenProblemNever", [](CommandContext&) {}, CmdOpenProblem, false, false},
    {"WhiteToMoveChecked", [](CommandContext& c) { c.sideToMove = StoneColor::White; },
     CmdWhiteToMove, true, true},
    {"BlackToMoveUnchecked", [](CommandContext& c) { c.sideToMove = StoneColor::White; },
     CmdBlackToMove, true, false},
    {"OptionsAlways", [](CommandContext& c) { c.engineThinking = true; }, CmdOptions, true, false},
    {"SgfTextNoEntry", [](CommandContext& c) { c.engineThinking = true; }, CmdSgfText, true, false},
    {"AboutNoEntry", [](CommandContext& c) { c.engineThinking = true; }, CmdAbout, true, false},
};

TEST(CommandStates, EachRuleOfTheTable) {
    for (const StateCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Context and states are built anew for each row, so no row can depend on the one before
        // it.
        CommandContext context = MidGame();
        c.setUp(context);
        CommandStates states;
        states.Update(context);
        const CommandState state = states.StateOf(c.command);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, c.checked);
    }
}

// No Update is made here: which commands have an entry or a toolbar button does not wait for a
// context.
TEST(CommandStates, EntriesAndToolbarMarks) {
    CommandStates states;
    EXPECT_FALSE(states.HasEntry(CmdSgfText));
    EXPECT_FALSE(states.HasEntry(CmdExit));
    EXPECT_TRUE(states.HasEntry(CmdShowScore));
    EXPECT_TRUE(states.StateOf(CmdDelete).onToolbar);
    EXPECT_TRUE(states.StateOf(CmdToolLetter).onToolbar);
    EXPECT_FALSE(states.StateOf(CmdPass).onToolbar);
}

TEST(CommandStates, ReportsOnlyWhatChanged) {
    CommandStates states;
    CommandContext context = MidGame();
    // The first Update only sets the starting point; its result is not checked, since it compares
    // with the initial states.
    states.Update(context);
    EXPECT_FALSE(states.Update(context));
    // Going to the start disables CmdGoStart, while CmdForward depends on the end of the game and
    // must stay out of the list.
    context.atStart = true;
    EXPECT_TRUE(states.Update(context));
    // Changed is read after the Update that reported true, so it describes that step and not the
    // first one.
    const std::vector<int> changed = states.Changed();
    EXPECT_NE(std::find(changed.begin(), changed.end(), CmdGoStart), changed.end());
    EXPECT_EQ(std::find(changed.begin(), changed.end(), CmdForward), changed.end());
}

}  // namespace
}  // namespace kalvano
