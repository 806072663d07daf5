/*
 * Keeps one enabled and checked state per command and works them out anew from a CommandContext.
 * The constructor creates the entries, Update applies the rules and records which entries differ
 * from before, and StateOf reads the result. Entries start enabled and unchecked, so the first
 * Update reports just the commands that deviate from that.
 */
#include "app/CommandStates.h"

#include <utility>

#include "resources/ui/CommandIds.h"
#include "resources/ui/MainMenu.h"
#include "text/Charset.h"

namespace kalvano {

CommandStates::CommandStates() {
    // Every command of the menu and the toolbars has an entry, except the
    // SGF text, About and Exit, which are always available.
    for (const MenuItem& item : MainMenu())
        if (item.kind == MenuItem::Kind::Command && item.command != CmdSgfText &&
            item.command != CmdAbout && item.command != CmdExit)
            states_[item.command] = {};
    for (int toolbar : {kToolbarNavigation, kToolbarMarkup})
        for (const ToolbarButton& button : ToolbarLayout(toolbar))
            if (button.command != 0) states_[button.command].onToolbar = true;
    states_[CmdToolLetter].onToolbar = true;  // shares the letter button
}

CommandState CommandStates::StateOf(int command) const {
    // Uses find rather than indexing, so asking about an unknown command does not create an entry
    // for it.
    auto it = states_.find(command);
    return it == states_.end() ? CommandState{} : it->second;
}

bool CommandStates::Update(const CommandContext& c) {
    changed_.clear();
    // A thinking engine blocks most commands, but the side to move, the options and play against
    // the computer do not depend on it.
    const bool idle = !c.engineThinking;
    // An entry goes into changed_ only if its enabled or checked flag really differs; onToolbar is
    // left alone.
    auto set = [this](int command, bool enabled, bool checked = false) {
        CommandState& state = states_[command];
        if (state.enabled == enabled && state.checked == checked) return;
        state.enabled = enabled;
        state.checked = checked;
        changed_.push_back(command);
    };
    set(CmdGoStart, !c.atStart && idle);
    set(CmdBack, !c.atStart && idle);
    set(CmdBack10, c.moveNumber >= 10 && idle);
    for (int command : {CmdForward, CmdForward10, CmdGoEnd})
        set(command, !c.atEnd && idle && !c.problemMode);
    set(CmdVariationStart, !c.onMainLine && idle && !c.problemMode);
    set(CmdVariation, c.hasVariation && idle && !c.problemMode);
    set(CmdMainLine, idle, c.onMainLine);
    set(CmdDelete, !c.atStart && idle && !c.problemMode);
    set(CmdPass, idle);
    set(CmdGoToMove, !(c.atStart && c.atEnd) && idle && !c.problemMode);
    set(CmdShowScore, !c.atStart && idle && !c.positionMode && !c.problemMode, c.scoreShown);
    set(CmdShowTree, false, c.treeShown);
    set(CmdPlayComputer, c.engineEnabled && c.boardSize > 4, c.playMode);
    const bool editable = !c.counted && idle && !c.scoreShown && !c.problemMode;
    set(CmdPositionEditor, editable, c.positionMode);
    // The check mark follows the current tool even while editing is disabled.
    for (const auto& [command, tool] : kToolCommands) set(command, editable, c.editTool == tool);
    for (int command : {CmdNewGame, CmdOpen, CmdSave, CmdGameInfo, CmdSelectGame})
        set(command, idle);
    set(CmdOpenProblem, false);
    set(CmdWhiteToMove, true, c.sideToMove == StoneColor::White);
    set(CmdBlackToMove, true, c.sideToMove == StoneColor::Black);
    set(CmdOptions, true);
    // Command ids and kEncodingChoices run in parallel: the id at CmdEncodingFirst + 2 stands for
    // choice 2. Both must keep the same order, and the table needs an entry for every id in the
    // range.
    for (int i = 0; i <= CmdEncodingLast - CmdEncodingFirst; ++i)
        set(CmdEncodingFirst + i, idle && c.hasFile && !c.playMode,
            SameCharset(c.encoding, kEncodingChoices[i]));
    return !changed_.empty();
}

}  // namespace kalvano
