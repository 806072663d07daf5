#include "game/GameController.h"

#include <cmath>

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/ui/CommandIds.h"
#include "settings/Settings.h"
#include "sgf/SgfFile.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// Cursor keys and Enter: back, forward, next variation, start of the
// variation, the comment.
std::array<int, KeyBindings::kActionCount> DefaultKeyBindings() {
    std::array<int, KeyBindings::kActionCount> keys{};
    keys[static_cast<int>(KeyAction::Back)] = 37;
    keys[static_cast<int>(KeyAction::Forward)] = 39;
    keys[static_cast<int>(KeyAction::Variation)] = 40;
    keys[static_cast<int>(KeyAction::VariationStart)] = 38;
    keys[static_cast<int>(KeyAction::Comments)] = 13;
    return keys;
}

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

std::u16string Text(int id) {
    return std::u16string(LoadString(id));
}

// The margin in tenths, rounded: a 32-bit score such as 0.7 must not print
// as 0.6.
long long Tenths(float score) {
    return std::llround(std::fabs(static_cast<double>(score)) * 10.0);
}

// "W+6.5", "B+6.0", "Draw": what SetResult writes for this score.
std::u16string ResultTextFor(float score) {
    const long long tenths = Tenths(score);
    if (tenths == 0) return u"Draw";
    return std::u16string(score > 0 ? u"W+" : u"B+") +
           FormatIntDotIntU16(static_cast<int>(tenths / 10), static_cast<int>(tenths % 10));
}

}  // namespace

GameController::GameController(platform::Platform& platform, ControllerHost& host)
    : keyBindings(DefaultKeyBindings()),
      platform_(platform),
      host_(host),
      clock_(ClockState::Of(document), platform.Clock()) {}

GameController::~GameController() {
    Destroy();
    platform_.CancelPosted(this);
    if (busyCursorShown_) platform_.SetBusyCursor(false);
}

void GameController::Create() {
    document.Init();
    StartupSettings settings;
    std::vector<int> hotKeys;
    if (ReadStartupSettings(settings)) {
        showCoordinates = settings.showCoordinates;
        showClock = settings.showClock;
        if (settings.level) document.GetEngine().SetLevel(*settings.level);
        document.GetEngine().SetEnabled(settings.gnuGoEnable);
        document.blackName = u"Black player";
        document.whiteName = u"White player";
        document.NewGame(settings.boardSize, settings.komi, 0, settings.timeSystem,
                         settings.mainTime, settings.byoYomiTime, settings.byoYomiCount);
        for (int i = 0; i < KeyBindings::kActionCount; ++i) keyBindings[i] = settings.keys.Code(i);
        colors_ = settings.colors;
        hotKeys = settings.keys.HotKeyCodes();
        storedZoom = settings.zoom;
    } else {
        document.GetEngine().SetEnabled(true);
    }
    platform_.GrabKeys(hotKeys);
    platform_.StartTimer(this, kTimerClock, 1000);
    created_ = true;
}

void GameController::Destroy() {
    if (!created_) return;
    created_ = false;
    platform_.GrabKeys({});
    platform_.StopTimer(this, kTimerClock);
}

BoardScene GameController::Scene(std::size_t commentLength) const {
    BoardScene scene;
    const Board& board = document.board;
    scene.size = board.size;
    scene.display = board.display;
    scene.markup = board.markup;
    scene.lastMove = board.lastMove;
    scene.sideToMove = board.sideToMove;
    std::vector<VariationPoint> points;
    if (document.VariationPoints(points) && points.size() > 1)
        for (const VariationPoint& p : points) scene.variations.push_back({p.col, p.row});
    scene.moveNumber = document.MoveNumber();
    scene.capturedWhite = board.capturedWhite;
    scene.capturedBlack = board.capturedBlack;
    scene.whiteName = document.whiteName;
    scene.blackName = document.blackName;
    scene.komi = board.komi;
    scene.resultText = document.ResultText();
    scene.atFirstNode = document.IsAtRoot();
    scene.currentIsPass = document.lastWasPass && !document.IsAtRoot();
    scene.lastMoveByEngine = document.lastMoveByEngine;
    // Of a long comment only what can show is copied: a comment of a hundred
    // megabytes costs a paint what a short one does.
    if (const GameNode* node = document.collection.Current()) {
        std::u16string_view comment = node->GetValueView(PropertyId::C);
        if (comment.size() > commentLength) {
            comment = comment.substr(0, commentLength);
            if (!comment.empty() && comment.back() >= 0xD800 && comment.back() <= 0xDBFF)
                comment.remove_suffix(1);
        }
        scene.comment = comment;
    }
    scene.timeSystem = document.timeSystem;
    scene.whiteTime = document.whiteTime;
    scene.blackTime = document.blackTime;
    scene.whiteInOvertime = document.whiteInOvertime;
    scene.blackInOvertime = document.blackInOvertime;
    scene.whitePeriodsLeft = document.whitePeriodsLeft;
    scene.blackPeriodsLeft = document.blackPeriodsLeft;
    return scene;
}

ViewState GameController::State() const {
    ViewState state;
    state.showCoordinates = showCoordinates;
    state.showVariants = showVariants;
    state.scoreShown = scoreShown;
    state.statusShowsGame = statusShowsGame;
    state.showClock = showClock;
    state.engineThinking = engineThinking;
    state.positionMode = positionMode;
    state.treeShown = treeShown;
    state.counting = counting;
    state.score = score;
    return state;
}

void GameController::SetThinking(bool on) {
    engineThinking = on;
    host_.ThinkingChanged(on);
}

void GameController::OnClockTimer() {
    if (document.clockRunning) {
        const StoneColor loser = clock_.Tick(false);
        statusShowsGame = true;
        host_.RefreshStatus(true);
        if (loser != StoneColor::Empty) TimeOut(loser);
    }
    if (!statusShowsGame && showClock) host_.RefreshStatus(false);
}

void GameController::TimeOut(StoneColor loser) {
    playMode = false;
    SetThinking(false);
    clock_.Stop();
    document.GetEngine().Stop();
    const int winnerText = loser == StoneColor::White ? text::kBlackPlayers : text::kWhitePlayers;
    platform_.ShowMessage(Text(winnerText) + Text(text::kWinOnTime), Text(text::kGameEndCaption),
                          platform::MessageButtons::Ok, platform::MessageIcon::None);
    document.SetResult(-2, Opposite(loser));
}

void GameController::OnTimer(int timerId) {
    if (timerId == kTimerClock) OnClockTimer();
}

void GameController::OnPostedMessage(const platform::PostedMessage& message) {
    if (message.message == platform::kMsgEngineMoveRequest)
        OnEngineMoveRequest();
    else if (message.message == platform::kMsgKeyDown)
        OnKeyDown(static_cast<int>(message.value));
}

void GameController::PostToFrame(int message, std::int64_t value) {
    if (mainFrame_) platform_.Post(mainFrame_, {message, value});
}

void GameController::PostEngineRequest() {
    platform_.Post(this, {platform::kMsgEngineMoveRequest, 0});
}

void GameController::ShowBusy(bool on) {
    if (on == busyCursorShown_) return;
    busyCursorShown_ = on;
    platform_.SetBusyCursor(on);
}

void GameController::LeavePositionEditor() {
    if (positionMode) PostToFrame(platform::kMsgCommand, CmdPositionEditor);
}

void GameController::AfterGameChange() {
    host_.BoardSizeChanged();
    showVariants = document.ShowVariationMarks();
    counting = false;
    announcedEnd_ = 0;
}

// Ends the game against the engine at once: the engine's pending move is
// dropped.
void GameController::StopEngineGame() {
    playMode = false;
    document.GetEngine().Stop();
    SetThinking(false);
}

bool GameController::PlayMove(int row, int col, bool checkKo, bool byEngine) {
    LeaveCounting();
    const StoneColor mover = document.board.sideToMove;
    const bool pass = row == -1 && col == -1;
    if (!pass && !document.board.IsLegal(row, col, mover, checkKo)) {
        platform_.Beep();
        Repaint();
        return false;
    }
    // The user moved while the engine was thinking about the old position:
    // its answer would be played for the wrong side, so it is dropped.
    if (!byEngine && document.GetEngine().Busy()) {
        document.GetEngine().Stop();
        SetThinking(false);
    }
    if (!document.PlayMove(row, col, mover, byEngine)) {
        platform_.Beep();
        Repaint();
        return false;
    }
    AfterPositionChange();
    if (document.clockRunning && document.IsAtEnd() && document.IsOnMainLine()) {
        const StoneColor loser = clock_.Tick(true);
        document.RecordTimeLeft();
        clock_.whiteClockRunning = document.board.sideToMove == StoneColor::White;
        Repaint();
        if (loser != StoneColor::Empty) TimeOut(loser);
    }
    // The request is posted behind the input already waiting, and the
    // request handler looks at playMode again, so a tap or key between two
    // engine moves still stops the game.
    if (playMode && !whiteHuman && document.board.sideToMove == StoneColor::White) {
        PostEngineRequest();
        return true;
    }
    if (!blackHuman && document.board.sideToMove == StoneColor::Black) PostEngineRequest();
    return true;
}

void GameController::AfterPositionChange() {
    // A game without an end (a new one, or one cut back) may end again.
    if (document.endMoveNumber == 0) announcedEnd_ = 0;
    const bool mayRecordEnd = document.MayRecordEnd();
    bool announce = false;
    if (mayRecordEnd || document.GameOverByPasses()) {
        clock_.Stop();
        StopEngineGame();
        scoreShown = true;
        counting = true;
        if (mayRecordEnd) {
            document.RecordEndHere();
            // Once per game end: coming back to the end later counts again
            // without the message.
            if (announcedEnd_ != document.endMoveNumber) {
                announcedEnd_ = document.endMoveNumber;
                announce = true;
            }
        }
    }
    if (scoreShown) score = document.CountScore(counting || document.GameOverByPasses());
    // The message box sits over the board: the count it speaks of must be
    // on the screen behind it, not the position before.
    Repaint();
    if (announce) {
        platform_.ShowMessage(Text(text::kCountingHelp), Text(text::kGameEndCaption),
                              platform::MessageButtons::Ok, platform::MessageIcon::Information);
    }
}

void GameController::LeaveCounting() {
    if (!counting) return;
    const std::u16string result = ResultTextFor(score);
    if (document.IsAtGameEnd() && document.ResultText() != result) {
        const long long tenths = Tenths(score);
        std::u16string text;
        if (tenths == 0) {
            text = Text(text::kDraw);
        } else {
            text = FormatText(LoadString(text::kWinsBy),
                              {Text(score > 0 ? text::kWhitePlayers : text::kBlackPlayers),
                               static_cast<int>(tenths / 10), tenths % 10 != 0 ? u".5" : u""});
        }
        platform_.ShowMessage(text, Text(text::kResultCaption), platform::MessageButtons::Ok,
                              platform::MessageIcon::Information);
        document.SetResult(std::fabs(score), score > 0 ? StoneColor::White : StoneColor::Black);
    }
    counting = false;
}

void GameController::ToggleScore() {
    statusShowsGame = true;
    SetScoreShown(!scoreShown);
    Repaint();
}

void GameController::SetScoreShown(bool on) {
    LeaveCounting();
    scoreShown = on;
    if (!scoreShown) {
        document.ShowCurrentNode();
    } else {
        // Right after two passes the display is the count itself.
        counting = document.GameOverByPasses();
        score = document.CountScore(counting);
    }
}

void GameController::SetPlayMode(bool on) {
    statusShowsGame = true;
    playMode = on;
    blackHuman = whiteHuman = true;
    if (on) {
        if (document.board.sideToMove == StoneColor::White)
            whiteHuman = false;
        else
            blackHuman = false;
        PostEngineRequest();
    } else {
        document.GetEngine().Stop();
        SetThinking(false);
    }
    Repaint();
}

void GameController::SetTreeShown(bool on) {
    statusShowsGame = true;
    treeShown = on;
    WriteShowTree(on);
    Repaint();
}

void GameController::SetShowCoordinates(bool on) {
    showCoordinates = on;
    WriteShowCoordinates(on);
    Repaint();
}

void GameController::OnEngineMoveRequest() {
    if (!playMode) return;
    Engine& engine = document.GetEngine();
    // One request at a time: a second one would be answered twice.
    if (engine.Busy()) return;
    SetThinking(true);
    engine.RequestMove(document.board.sideToMove);
}

void GameController::OnEngineEvent(const EngineEvent& event) {
    Engine& engine = document.GetEngine();
    switch (event.kind) {
        case EngineEvent::Kind::Move:
        case EngineEvent::Kind::Pass:
        case EngineEvent::Kind::Resign:
        case EngineEvent::Kind::Unreadable:
            SetThinking(false);
            if (!engine.Busy()) return;
            platform_.Beep();
            // An answer that names no point is an illegal move: refused like
            // one. A resignation is played as a pass, which leaves the end
            // of the game to the user.
            if (event.kind == EngineEvent::Kind::Unreadable) {
                platform_.Beep();
                Repaint();
                return;
            }
            if (event.kind == EngineEvent::Kind::Move)
                PlayMove(event.point.row, event.point.col, false, true);
            else
                PlayMove(-1, -1, false, true);
            Repaint();
            return;
        case EngineEvent::Kind::Error:
            playMode = false;
            problemMode = false;
            engine.Stop();
            SetThinking(false);
            platform_.ShowMessage(event.message, Text(text::kEngineErrorCaption),
                                  platform::MessageButtons::Ok, platform::MessageIcon::Error);
            return;
    }
}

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
    if (!ok) {
        platform_.Beep();
        Repaint();
        return true;
    }
    if (commandId == CmdBack10 || commandId == CmdBack) statusShowsGame = !document.IsAtRoot();
    AfterPositionChange();
    return true;
}

void GameController::GoToMoveNumber() {
    statusShowsGame = true;
    int number = document.MoveNumber();
    if (!dialogs_ || !dialogs_->MoveNumber(number)) return;
    LeaveCounting();
    document.GoToMove(number);
    AfterPositionChange();
}

void GameController::Delete() {
    statusShowsGame = true;
    LeaveCounting();
    if (document.IsAtRoot()) {
        platform_.Beep();
        return;
    }
    const int question = document.DeletionQuestionId();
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

void GameController::ShowGameInfo() {
    if (dialogs_) {
        GameInfoTexts texts = document.ReadGameInfo();
        if (dialogs_->GameInfo(texts)) document.ApplyGameInfo(texts);
    }
    Repaint();
}

void GameController::EditSgfText() {
    scoreShown = false;
    LeavePositionEditor();
    if (dialogs_ && dialogs_->SgfText(document, filePath, fileIdentity)) {
        AfterGameChange();
        statusShowsGame = false;
    }
    Repaint();
}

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
    platform_.GrabKeys({});
    Engine& engine = document.GetEngine();
    KeyBindings keys;
    keys.ClearAll();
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
        stored.level = engine.Level();
        stored.gnuGoEnable = values.engineEnabled;
        stored.colors = values.colors;
        WriteOptionsSettings(stored);
        engine.SetEnabled(values.engineEnabled);
        if (!engine.Enabled() && playMode) {
            statusShowsGame = true;
            blackHuman = whiteHuman = true;
            StopEngineGame();
        }
        colors_ = values.colors;
        host_.ColorsChanged();
        Repaint();
    }
    std::vector<int> hotKeys;
    for (int i = 0; i < KeyBindings::kActionCount; ++i)
        if (KeyBindings::IsApplicationButton(keyBindings[i])) hotKeys.push_back(keyBindings[i]);
    platform_.GrabKeys(hotKeys);
}

bool GameController::AskToSave(int captionId) {
    if (!document.collection.IsModified()) return true;
    const platform::MessageAnswer answer =
        platform_.ShowMessage(Text(text::kSaveChangesQuestion), Text(captionId),
                              platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    // A save that fails or is cancelled keeps the game: nothing is lost.
    return answer != platform::MessageAnswer::Yes || Save();
}

void GameController::NewGame() {
    clock_.Stop();
    problemMode = false;
    StopEngineGame();
    scoreShown = false;
    LeavePositionEditor();
    if (!AskToSave(text::kNewGameCaption)) return;
    NewGameValues values;
    ReadNewGameSettings(values);
    if (!dialogs_ || !dialogs_->NewGame(document, values)) return;

    blackHuman = values.blackHuman;
    whiteHuman = values.whiteHuman;
    document.blackName = values.blackName;
    document.whiteName = values.whiteName;
    document.NewGame(values.boardSize, values.komi, values.handicap, values.timeSystem,
                     values.mainTime, values.byoYomiTime, values.byoYomiCount);
    AfterGameChange();
    Engine& engine = document.GetEngine();
    engine.SetLevel(values.level);
    statusShowsGame = false;
    filePath.clear();
    fileIdentity = FileIdentity{};

    WriteNewGameSettings(values);

    const bool whiteToMove = document.board.sideToMove == StoneColor::White;
    if (values.timeSystem != 0) clock_.Start(whiteToMove);
    if (engine.Enabled()) {
        playMode = !(blackHuman && whiteHuman);
        if ((!whiteHuman && whiteToMove) || (!blackHuman && !whiteToMove)) {
            statusShowsGame = true;
            PostEngineRequest();
        }
    } else {
        playMode = false;
    }
    Repaint();
}

void GameController::EditComment() {
    if (dialogs_) dialogs_->Comment(document);
    Repaint();
}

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
        case CmdShowScore:
            ToggleScore();
            return true;
        case CmdShowTree:
            SetThinking(!engineThinking);
            return true;
        case CmdToolLetter:
        case CmdToolCapital:
            // The active letter tool chosen again switches the case.
            if (commandId == CmdToolLetter)
                editTool = editTool == EditTool::Letter ? EditTool::Capital : EditTool::Letter;
            else
                editTool = editTool == EditTool::Capital ? EditTool::Letter : EditTool::Capital;
            PostToFrame(platform::kMsgSwapLetterButton, 0);
            if (!positionMode) PostToFrame(platform::kMsgCommand, CmdPositionEditor);
            return true;
        case CmdToolWhiteStone:
            editTool = EditTool::WhiteStone;
            break;
        case CmdToolBlackStone:
            editTool = EditTool::BlackStone;
            break;
        case CmdToolCross:
            editTool = EditTool::Cross;
            break;
        case CmdToolSquare:
            editTool = EditTool::Square;
            break;
        case CmdToolTriangle:
            editTool = EditTool::Triangle;
            break;
        case CmdToolCircle:
            editTool = EditTool::Circle;
            break;
        case CmdToolNumber:
            editTool = EditTool::Number;
            break;
        default:
            return false;
    }
    if (!positionMode) PostToFrame(platform::kMsgCommand, CmdPositionEditor);
    return true;
}

bool GameController::Save() {
    scoreShown = false;
    LeavePositionEditor();
    platform::FileDialogRequest request;
    request.filters = platform::ParseFilterList(LoadString(text::kSaveFilters));
    request.defaultExtension = u"sgf";
    request.preset = filePath.empty() ? u"*.sgf" : filePath;
    request.confirmOverwrite = true;
    std::optional<std::u16string> chosen = platform_.AskSaveFile(request);
    if (!chosen) {
        Repaint();
        return false;
    }
    // The file read is known only under the name it was read from.
    const FileIdentity read = *chosen == filePath ? fileIdentity : FileIdentity{};
    filePath = *chosen;
    fileIdentity = read;
    // Characters the code page lacks would come back as "?": offer UTF-8,
    // which the first root's CA makes the next read use.
    if (document.collection.ansiEncoding && !CanWriteLosslessly(document.collection)) {
        const platform::MessageAnswer answer = platform_.ShowMessage(
            Text(text::kSaveAsUtf8Question), Text(text::kSaveSgfCaption),
            platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question);
        if (answer == platform::MessageAnswer::Cancel) {
            Repaint();
            return false;
        }
        if (answer == platform::MessageAnswer::Yes && !document.collection.games.empty() &&
            document.collection.games.front().root) {
            GameNode& root = *document.collection.games.front().root;
            root.SetValueByName(u"CA", u"UTF-8");
            root.SetModified(true);
            document.collection.ansiEncoding = false;
        }
    }
    if (!MaySaveOver(filePath, read)) {
        Repaint();
        return false;
    }
    ShowBusy(true);
    const bool written = WriteFile(document.collection, Utf16ToUtf8(filePath), &fileIdentity);
    ShowBusy(false);
    if (!written)
        platform_.ShowMessage(Text(text::kCannotSave), Text(text::kSaveSgfCaption),
                              platform::MessageButtons::Ok, platform::MessageIcon::None);
    Repaint();
    return written;
}

bool GameController::MaySaveOver(const std::u16string& path, const FileIdentity& read) {
    const std::u16string question = SaveQuestion(CheckBeforeSave(Utf16ToUtf8(path), read), path);
    return question.empty() ||
           platform_.ShowMessage(question, Text(text::kSaveSgfCaption),
                                 platform::MessageButtons::YesNoDefaultNo,
                                 platform::MessageIcon::Warning) == platform::MessageAnswer::Yes;
}

void GameController::OpenFile(const std::u16string& path, bool ask, bool problem) {
    if (ask) {
        clock_.Stop();
        // The engine's answer must not land in the game opened next.
        StopEngineGame();
        scoreShown = false;
        LeavePositionEditor();
        filePath = path;
        // A save made here under a new name is where the dialog starts.
        if (!AskToSave(text::kOpenCaption)) return;
        platform::FileDialogRequest request;
        request.filters = platform::ParseFilterList(LoadString(text::kOpenFilters));
        request.defaultExtension = u"sgf";
        request.preset = filePath.empty() ? u"*.sgf" : filePath;
        request.mustExist = true;
        std::optional<std::u16string> chosen = platform_.AskOpenFile(request);
        if (!chosen) return;
        filePath = *chosen;
    } else {
        clock_.Stop();
        StopEngineGame();
        filePath = path;
    }
    problemMode = problem;
    ShowBusy(true);
    if (ReadFile(document.collection, Utf16ToUtf8(filePath), &fileIdentity)) {
        document.AdoptCurrentGame(true);
        AfterGameChange();
    } else {
        fileIdentity = FileIdentity{};
        ShowBusy(false);
        platform_.ShowMessage(Text(text::kCannotOpen), Text(text::kOpenSgfCaption),
                              platform::MessageButtons::Ok, platform::MessageIcon::None);
        // The game on the board stays as it was.
        host_.BoardSizeChanged();
        showVariants = document.ShowVariationMarks();
    }
    statusShowsGame = false;
    ShowBusy(false);
    Repaint();
}

void GameController::TapInCounting(int row, int col) {
    if (document.board.ToggleAt(row, col)) {
        score = document.RecountScore(true);
        Repaint();
    } else {
        platform_.Beep();
    }
}

void GameController::TapInEditor(int row, int col) {
    const std::size_t p = static_cast<std::size_t>(col + row * document.board.size);
    const bool stone = p < document.board.display.size() && document.board.display[p] != 0;
    const bool marked = p < document.board.markup.size() && document.board.markup[p] != 0;
    const bool stoneTool = editTool == EditTool::WhiteStone || editTool == EditTool::BlackStone;
    bool ok = true;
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
    if (index < 0 || index >= KeyBindings::kActionCount) return;
    if (kKeyCommands[index] != 0) {
        OnCommand(kKeyCommands[index]);
        return;
    }
    switch (action) {
        case KeyAction::Pass:
            statusShowsGame = true;
            PlayMove(-1, -1, false, false);
            break;
        case KeyAction::PlayMode:
            SetPlayMode(!playMode);
            break;
        case KeyAction::PositionMode:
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

void GameController::OnKeyDown(int keyCode) {
    if (EngineAgainstEngine()) {
        // Only play mode ends; the engine's pending move is still played.
        playMode = false;
        Repaint();
        return;
    }
    if (keyCode == 0) return;
    for (int i = 0; i < KeyBindings::kActionCount; ++i)
        if (keyBindings[i] == keyCode) RunKeyAction(static_cast<KeyAction>(i));
}

void GameController::OnHotKey(int keyCode) {
    platform_.Post(this, {platform::kMsgKeyDown, keyCode});
}

}  // namespace kalvano
