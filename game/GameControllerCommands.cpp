/*
 * Carries out the commands of the menu and toolbars: OnCommand sends each id to a handler here or
 * to the controller's other methods, and its bool says whether the id was handled. The navigation
 * and deletion handlers end counting first, then change the document, and call AfterPositionChange
 * once the position has changed. The dialog handlers do little or nothing without dialogs_. Along
 * the way the handlers set statusShowsGame, which chooses between the game and the names in the
 * status strip, so a repaint has to come after it.
 */
#include "game/GameController.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/ui/CommandIds.h"
#include "settings/Settings.h"

// The commands of the menu and the toolbars: navigation, deletion, the
// dialogs and the position editor's tools.

namespace kalvano {
namespace {

std::u16string Text(int id) {
    return std::u16string(LoadString(id));
}

}  // namespace

// Counting is ended before the move, while the counted position is still on the board. The return
// value is true even when the document refuses the move, because the command itself was handled.
bool GameController::Navigate(int commandId) {
    if (commandId == CmdGoStart)
        statusShowsGame = false;
    else if (commandId != CmdBack10 && commandId != CmdBack)
        statusShowsGame = true;
    LeaveCounting();
    bool ok = false;
    switch (commandId) {
        case CmdGoStart:
            ok = document.GoToStart();
            break;
        case CmdBack10:
            ok = document.Back10();
            break;
        case CmdBack:
            ok = document.Back();
            break;
        case CmdForward:
            ok = document.Forward();
            break;
        case CmdForward10:
            ok = document.Forward10();
            break;
        case CmdGoEnd:
            ok = document.GoToEnd();
            break;
        case CmdVariation:
            ok = document.NextVariation();
            break;
        case CmdVariationStart:
            ok = document.StartOfVariation();
            break;
        case CmdMainLine:
            ok = document.PromoteToMainLine();
            break;
        default:
            break;
    }
    // A refused move still needs the repaint: the status strip may have switched and counting may
    // have ended above.
    if (!ok) {
        platform_.Beep();
        Repaint();
        return true;
    }
    // Going back can decide the strip only now, when the node reached is known. From move 1,
    // CmdBack lands on the root and the strip shows the names; from move 5 it keeps showing the
    // game. A refused step back leaves the strip as it was.
    if (commandId == CmdBack10 || commandId == CmdBack) statusShowsGame = !document.IsAtRoot();
    AfterPositionChange();
    return true;
}

// The dialog starts from the current move number, and what it leaves in number is the move to go
// to. Counting ends only after the dialog is accepted, so cancelling keeps the count.
void GameController::GoToMoveNumber() {
    statusShowsGame = true;
    int number = document.MoveNumber();
    if (!dialogs_ || !dialogs_->MoveNumber(number)) return;
    LeaveCounting();
    document.GoToMove(number);
    AfterPositionChange();
}

// The root cannot be deleted and only beeps. Counting ends before the question is asked, so it
// stays ended even when the answer is No.
void GameController::Delete() {
    statusShowsGame = true;
    LeaveCounting();
    if (document.IsAtRoot()) {
        platform_.Beep();
        return;
    }
    const int question = document.DeletionQuestionId();
    // An id of 0 means that the document wants no confirmation, and the deletion goes ahead at
    // once.
    if (question != 0) {
        // The questions about the result carry a question icon; the plain
        // one about the following moves none.
        const platform::MessageIcon icon = question == GameDocument::kDeleteAllQuestion
                                               ? platform::MessageIcon::None
                                               : platform::MessageIcon::Question;
        if (platform_.ShowMessage(Text(question), Text(GameDocument::kDeletionCaption),
                                  platform::MessageButtons::YesNo,
                                  icon) != platform::MessageAnswer::Yes)
            return;
    }
    if (document.DeleteFromHere())
        AfterPositionChange();
    else
        platform_.Beep();
}

// The dialog works on a copy of the texts, so cancelling leaves the document untouched.
void GameController::ShowGameInfo() {
    if (dialogs_) {
        GameInfoTexts texts = document.ReadGameInfo();
        if (dialogs_->GameInfo(texts)) document.ApplyGameInfo(texts);
    }
    Repaint();
}

void GameController::EditSgfText() {
    scoreShown = false;
    // The position editor is left before the dialog gets the document, and it stays closed if the
    // dialog is cancelled.
    LeavePositionEditor();
    if (dialogs_ && dialogs_->SgfText(document, filePath, fileIdentity)) {
        AfterGameChange();
        statusShowsGame = false;
    }
    Repaint();
}

// The clock, the engine game and counting all stop before the dialog opens, so a cancelled choice
// does not resume them. AfterPositionChange runs in both cases; AfterGameChange only when another
// game was chosen.
void GameController::ChooseGame() {
    statusShowsGame = false;
    clock_.Stop();
    StopEngineGame();
    LeaveCounting();
    scoreShown = false;
    if (dialogs_ && dialogs_->ChooseGame(document)) AfterGameChange();
    AfterPositionChange();
}

void GameController::ShowOptions() {
    if (!dialogs_) return;
    // The bound buttons are released while the dialog is open. Every path past this point must
    // reach the GrabKeys call at the end, or they would stay released.
    platform_.GrabKeys({});
    Engine& engine = document.GetEngine();
    KeyBindings keys;
    keys.ClearAll();
    // The dialog edits this copy of the bindings; keyBindings changes only on OK.
    for (int i = 0; i < KeyBindings::kActionCount; ++i) keys.Assign(i, keyBindings[i]);
    OptionsValues values;
    values.showCoordinates = showCoordinates;
    values.showVariants = showVariants;
    values.showClock = showClock;
    values.scoreShown = scoreShown;
    values.treeShown = treeShown;
    values.level = engine.Level();
    values.maxLevel = engine.MaxLevel();
    values.engineFound = engine.Available();
    values.engineEnabled = engine.Enabled();
    values.keys = &keys;
    values.colors = colors_;
    if (dialogs_->Options(values)) {
        showCoordinates = values.showCoordinates;
        showVariants = values.showVariants;
        document.SetShowVariationMarks(showVariants);
        showClock = values.showClock;
        // As the score button does: a fresh count, not the last one made for
        // some other position; turned off, the position again.
        if (values.scoreShown != scoreShown) SetScoreShown(values.scoreShown);
        treeShown = values.treeShown;
        engine.SetLevel(values.level);
        for (int i = 0; i < KeyBindings::kActionCount; ++i) keyBindings[i] = keys.Code(i);
        OptionsSettings stored;
        stored.showCoordinates = showCoordinates;
        stored.showClock = showClock;
        stored.showTree = treeShown;
        // The level is read back from the engine, so what is stored is the level it holds after
        // SetLevel.
        stored.level = engine.Level();
        stored.gnuGoEnable = values.engineEnabled;
        stored.colors = values.colors;
        WriteOptionsSettings(stored);
        engine.SetEnabled(values.engineEnabled);
        // Turning the engine off during play gives both colours to human players, so
        // EngineAgainstEngine is false from here on.
        if (!engine.Enabled() && playMode) {
            statusShowsGame = true;
            blackHuman = whiteHuman = true;
            StopEngineGame();
        }
        // The new scheme is in place before the host is told, so a host that reads Colors() in
        // ColorsChanged gets the new one.
        colors_ = values.colors;
        host_.ColorsChanged();
        Repaint();
    }
    // This runs after a cancel too, with the old bindings, because the buttons were released
    // above. Only application buttons are grabbed.
    std::vector<int> hotKeys;
    for (int i = 0; i < KeyBindings::kActionCount; ++i)
        if (KeyBindings::IsApplicationButton(keyBindings[i])) hotKeys.push_back(keyBindings[i]);
    platform_.GrabKeys(hotKeys);
    // The engines page stores its choices at once, OK or not.
    AnalysisEngineChanged();
}

void GameController::EditComment() {
    if (dialogs_) dialogs_->Comment(document);
    Repaint();
}

// While engine plays engine, any command, even an unknown one, is used up by stopping the game.
// With playMode off, the next command runs normally.
bool GameController::OnCommand(int commandId) {
    if (EngineAgainstEngine()) {
        // Only the game stops; the engine's pending move is still played.
        playMode = false;
        Repaint();
        return true;
    }
    switch (commandId) {
        case CmdGoStart:
        case CmdBack10:
        case CmdBack:
        case CmdForward:
        case CmdForward10:
        case CmdGoEnd:
        case CmdVariation:
        case CmdVariationStart:
        case CmdMainLine:
            return Navigate(commandId);
        case CmdGoToMove:
            GoToMoveNumber();
            return true;
        case CmdPass:
            statusShowsGame = true;
            PlayMove(-1, -1, false, false);
            return true;
        case CmdDelete:
            Delete();
            return true;
        case CmdBlackToMove:
        case CmdWhiteToMove:
            document.SetSideToMove(commandId == CmdBlackToMove ? StoneColor::Black
                                                               : StoneColor::White);
            Repaint();
            return true;
        case CmdGameInfo:
            ShowGameInfo();
            return true;
        case CmdSgfText:
            EditSgfText();
            return true;
        case CmdSelectGame:
            ChooseGame();
            return true;
        case CmdOptions:
            ShowOptions();
            return true;
        case CmdNewGame:
            NewGame();
            return true;
        case CmdOpen:
            OpenFile(filePath, true, false);
            return true;
        case CmdOpenProblem:
            OpenFile(filePath, true, true);
            return true;
        case CmdSave:
            Save();
            return true;
        case CmdSaveAs:
            SaveAs();
            return true;
        case CmdUndo:
            Undo();
            return true;
        case CmdRedo:
            Redo();
            return true;
        case CmdShowScore:
            ToggleScore();
            return true;
        case CmdShowTree:
            SetTreeShown(!treeShown);
            return true;
        case CmdAnalysis:
            ToggleAnalysis();
            return true;
        case CmdReviewGame:
            ToggleReview();
            return true;
        // With Letter active, CmdToolLetter gives Capital, and once more gives Letter again. With
        // BlackStone active it gives Letter, and CmdToolCapital gives Capital.
        case CmdToolLetter:
        case CmdToolCapital:
            // The active letter tool chosen again switches the case.
            if (commandId == CmdToolLetter)
                editTool = editTool == EditTool::Letter ? EditTool::Capital : EditTool::Letter;
            else
                editTool = editTool == EditTool::Capital ? EditTool::Letter : EditTool::Capital;
            PostToFrame(platform::kMsgSwapLetterButton, 0);
            // The tool is already set when the posted command opens the editor. With the editor
            // open, only the tool changes.
            if (!positionMode) PostToFrame(platform::kMsgCommand, CmdPositionEditor);
            return true;
        default: {
            const std::optional<EditTool> tool = ToolOfCommand(commandId);
            // An id that is neither listed above nor a tool is the one case reported as not
            // handled.
            if (!tool) return false;
            editTool = *tool;
            if (!positionMode) PostToFrame(platform::kMsgCommand, CmdPositionEditor);
            return true;
        }
    }
}

}  // namespace kalvano
