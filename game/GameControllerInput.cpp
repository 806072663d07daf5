/*
 * Turns taps on the board and key presses into moves, counting toggles, position edits and
 * commands. While the engine plays itself, a tap or a key only ends that and does nothing else.
 * Otherwise scoreShown, counting and positionMode decide which handler a tap reaches, with the
 * score taking precedence over the editor. A key code is looked up in keyBindings, and the index
 * where it is found is itself the KeyAction, so the enum, the bindings and kKeyCommands must keep
 * the same order.
 */
#include "game/GameController.h"
#include "resources/ui/CommandIds.h"

// Taps on the board and keys: play, counting, the position editor and the
// key actions.

namespace kalvano {
namespace {

// The command each key action runs; 0 for the actions that are not a
// command of their own.
constexpr int kKeyCommands[KeyBindings::kActionCount] = {CmdGoStart,
                                                         CmdBack10,
                                                         CmdBack,
                                                         CmdForward,
                                                         CmdForward10,
                                                         CmdGoEnd,
                                                         CmdVariation,
                                                         CmdVariationStart,
                                                         CmdDelete,
                                                         0,
                                                         CmdGoToMove,
                                                         CmdNewGame,
                                                         CmdOpen,
                                                         CmdSave,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0};

}  // namespace

// The score is recounted only when the board accepted the toggle; a refused point beeps and leaves
// the score as it was.
void GameController::TapInCounting(int row, int col) {
    if (document.board.ToggleAt(row, col)) {
        score = document.RecountScore(true);
        Repaint();
    } else {
        platform_.Beep();
    }
}

void GameController::TapInEditor(int row, int col) {
    // The grids are stored row by row: on a board of 19, row 3 and column 4 give 4 + 3 * 19 = 61.
    const std::size_t p = static_cast<std::size_t>(col + row * document.board.size);
    // Each grid is checked against its own size, so a point beyond its end counts as empty instead
    // of being read.
    const bool stone = p < document.board.display.size() && document.board.display[p] != 0;
    const bool marked = p < document.board.markup.size() && document.board.markup[p] != 0;
    const bool stoneTool = editTool == EditTool::WhiteStone || editTool == EditTool::BlackStone;
    bool ok = true;
    // A stone tool on a stone takes it away whatever its colour, so turning black into white needs
    // two taps. A mark tool likewise removes a mark of another kind instead of replacing it. A
    // mark tool on an unmarked stone goes on to the switch and adds its mark.
    if (stoneTool && stone) {
        ok = document.RemoveStone(row, col);
    } else if (!stoneTool && marked) {
        ok = document.RemoveMark(row, col);
    } else {
        switch (editTool) {
            case EditTool::WhiteStone:
            case EditTool::BlackStone: {
                const StoneColor colour =
                    editTool == EditTool::WhiteStone ? StoneColor::White : StoneColor::Black;
                // The legality test comes first and cuts the condition short, so an illegal stone
                // never reaches the document and ends in the beep below.
                ok = document.board.IsLegal(row, col, colour, false) &&
                     document.AddSetupStone(row, col, colour);
                break;
            }
            case EditTool::Cross:
                ok = document.AddMark(row, col, PropertyId::MA);
                break;
            case EditTool::Square:
                ok = document.AddMark(row, col, PropertyId::SQ);
                break;
            case EditTool::Triangle:
                ok = document.AddMark(row, col, PropertyId::TR);
                break;
            case EditTool::Circle:
                ok = document.AddMark(row, col, PropertyId::CR);
                break;
            case EditTool::Letter:
                ok = document.AddLetterLabel(row, col, false);
                break;
            case EditTool::Capital:
                ok = document.AddLetterLabel(row, col, true);
                break;
            case EditTool::Number:
                ok = document.AddNumberLabel(row, col);
                break;
        }
    }
    if (!ok) platform_.Beep();
    Repaint();
}

// Returns true when the tap was used up by stopping the engine; both tap handlers then return
// before touching the board or the status text.
bool GameController::StopEngineAgainstEngine() {
    if (!EngineAgainstEngine()) return false;
    // A tap stops the engine at once; the position reached stays.
    StopEngineGame();
    Repaint();
    return true;
}

void GameController::TapPoint(int row, int col) {
    if (StopEngineAgainstEngine()) return;
    statusShowsGame = true;
    if (scoreShown) {
        // A score that is merely shown does not block play. The tap toggles a point only while
        // counting or after the game has ended by passes.
        if (!counting && !document.GameOverByPasses())
            PlayMove(row, col, true, false);
        else
            TapInCounting(row, col);
    } else if (positionMode) {
        TapInEditor(row, col);
    } else {
        PlayMove(row, col, true, false);
    }
}

void GameController::DoubleTapPoint(int row, int col) {
    if (StopEngineAgainstEngine()) return;
    statusShowsGame = true;
    // The jump is tried only when neither the score nor the editor is on, because the condition
    // stops at the first true part; a jump that fails beeps too.
    if (scoreShown || positionMode || !document.JumpToStone(row, col)) {
        platform_.Beep();
        return;
    }
    Repaint();
}

void GameController::ToggleStatusText() {
    statusShowsGame = !statusShowsGame;
    Repaint();
}

void GameController::SwitchSideToMove() {
    document.SetSideToMove(Opposite(document.board.sideToMove));
    Repaint();
}

void GameController::RunKeyAction(KeyAction action) {
    const int index = static_cast<int>(action);
    // The action is used as an index into kKeyCommands, so a value outside the table must be
    // turned away before the lookup.
    if (index < 0 || index >= KeyBindings::kActionCount) return;
    // An action with a command ends here; the switch serves only those with 0 in the table, and
    // one with neither a command nor a case does nothing.
    if (kKeyCommands[index] != 0) {
        OnCommand(kKeyCommands[index]);
        return;
    }
    switch (action) {
        case KeyAction::Pass:
            statusShowsGame = true;
            // The coordinates -1, -1 name no point and stand for the pass.
            PlayMove(-1, -1, false, false);
            break;
        case KeyAction::PlayMode:
            SetPlayMode(!playMode);
            break;
        case KeyAction::PositionMode:
            // Posted to the frame as a command message, unlike the table's commands, which go
            // straight to OnCommand.
            PostToFrame(platform::kMsgCommand, CmdPositionEditor);
            break;
        case KeyAction::Coordinates:
            SetShowCoordinates(!showCoordinates);
            break;
        case KeyAction::ShowScore:
            ToggleScore();
            break;
        case KeyAction::ShowTree:
            SetTreeShown(!treeShown);
            break;
        case KeyAction::Comments:
            EditComment();
            break;
        default:
            break;
    }
}

// A key pressed while the engine plays itself is used up by ending play mode, even if it is bound
// to an action.
void GameController::OnKeyDown(int keyCode) {
    if (EngineAgainstEngine()) {
        // Only play mode ends; the engine's pending move is still played.
        playMode = false;
        Repaint();
        return;
    }
    // Code 0 would match every binding that holds 0 and run all those actions at once.
    if (keyCode == 0) return;
    bool bound = false;
    // The loop does not stop at a match: a key bound to two actions runs both, in the order of the
    // table.
    for (int i = 0; i < KeyBindings::kActionCount; ++i) {
        if (keyBindings[i] == keyCode) {
            RunKeyAction(static_cast<KeyAction>(i));
            bound = true;
        }
    }
    // F4 unless the user gave it to a key action.
    if (!bound && keyCode == kAnalysisKey) ToggleAnalysis();
}

void GameController::OnHotKey(int keyCode) {
    platform_.Post(this, {platform::kMsgKeyDown, keyCode});
}

}  // namespace kalvano
