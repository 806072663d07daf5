#include "view/BoardView.h"

#include <QTime>
#include <cmath>

#include "platform/QtText.h"
#include "resources/Strings.h"
#include "resources/ui/CommandIds.h"
#include "settings/Settings.h"
#include "sgf/SgfFile.h"
#include "view/TextFormat.h"

namespace kalvano {
namespace {

std::array<int, 20> DefaultKeyBindings() {
    std::array<int, 20> keys{};
    for (int i = 0; i < 20; ++i) keys[i] = KeyBindings::DefaultCode(i);
    return keys;
}

std::string PathBytes(const std::u16string& path) {
    return platform::ToQString(path).toStdString();
}

// The command numbers of the main menu and the toolbars.
constexpr int kCmdGoStart = 32786, kCmdBack10 = 32787, kCmdBack = 32788, kCmdForward = 32789,
              kCmdForward10 = 32790, kCmdGoEnd = 32791, kCmdVariation = 32792,
              kCmdVariationStart = 32793, kCmdGoToMove = 32794, kCmdMainLine = 32838,
              kCmdNewGame = 57600, kCmdOpen = 57601, kCmdOpenProblem = 32837, kCmdSave = 57603,
              kCmdPass = 32802, kCmdGameInfo = 32824, kCmdSgfText = 32829, kCmdBlackToMove = 32831,
              kCmdWhiteToMove = 32832, kCmdDelete = 32803, kCmdSelectGame = 32819,
              kCmdOptions = 32836, kCmdPositionEditor = 32800, kCmdShowScore = 32801,
              kCmdShowTree = 32814, kCmdToolLetter = 32808, kCmdToolCapital = 32816,
              kCmdExit = 57665;

// The commands the key actions 0..8 and 10..13 run; 0 for the actions
// that are not a command.
constexpr int kKeyCommands[20] = {kCmdGoStart,
                                  kCmdBack10,
                                  kCmdBack,
                                  kCmdForward,
                                  kCmdForward10,
                                  kCmdGoEnd,
                                  kCmdVariation,
                                  kCmdVariationStart,
                                  kCmdDelete,
                                  0,
                                  kCmdGoToMove,
                                  kCmdNewGame,
                                  kCmdOpen,
                                  kCmdSave,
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
    return std::u16string(score > 0 ? u"W+" : u"B+") + IntText(tenths / 10) + u"." +
           IntText(tenths % 10);
}

}  // namespace

ClockState ClockState::Of(GameDocument& d) {
    return {d.timeSystem,      d.mainTime,         d.periodTime,      d.periodCount,
            d.clockRunning,    d.whiteTime,        d.blackTime,       d.whiteInOvertime,
            d.blackInOvertime, d.whitePeriodsLeft, d.blackPeriodsLeft};
}

BoardView::BoardView(platform::Platform& platform, BoardViewHost& host)
    : keyBindings(DefaultKeyBindings()),
      platform_(platform),
      host_(host),
      // The view's pixel world is the handheld's; the zoom scales it on the
      // way to the screen, so the fonts keep their 96-dpi pixel sizes.
      renderer_(96),
      clock_(ClockState::Of(document), platform.Clock()) {}

BoardView::~BoardView() {
    Destroy();
    platform_.CancelPosted(this);
    if (waitCursorShown) platform_.SetBusyCursor(false);
}

void BoardView::Create() {
    document.Init();
    StartupSettings settings;
    ColorValues colors = kDefaultColors;
    std::vector<int> hotKeys;
    if (ReadStartupSettings(settings)) {
        showCoordinates = settings.showCoordinates;
        showClock = settings.showClock;
        treeShown = settings.showTree;
        if (settings.level) document.GetEngine().SetLevel(*settings.level);
        document.GetEngine().SetEnabled(settings.gnuGoEnable);
        document.blackName = u"Black player";
        document.whiteName = u"White player";
        document.NewGame(settings.boardSize, settings.komi, 0, settings.timeSystem,
                         settings.mainTime, settings.byoYomiTime, settings.byoYomiCount);
        for (int i = 0; i < 20; ++i) keyBindings[i] = settings.keys.Code(i);
        for (int i = 0; i < 20; ++i) colors[i] = settings.colors[i];
        hotKeys = settings.keys.HotKeyCodes();
        storedZoom = settings.zoom;
    } else {
        document.GetEngine().SetEnabled(true);
    }
    platform_.GrabKeys(hotKeys);
    renderer_.LoadPictures(colors);
    platform_.StartTimer(this, kTimerClock, 1000);
    created_ = true;
}

void BoardView::Destroy() {
    if (!created_) return;
    created_ = false;
    platform_.GrabKeys({});
    platform_.StopTimer(this, kTimerClock);
    platform_.StopTimer(this, kTimerAnimation);
}

void BoardView::ComputeLayout() {
    const Size client = host_.ClientSize();
    renderer_.ComputeLayout({0, 0, client.width, client.height}, document.board.size);
    Repaint();
}

BoardScene BoardView::MakeScene() const {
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
    if (const GameNode* current = document.collection.Current(); current && current->Parent())
        scene.variationCount = current->Parent()->ChildCount();
    scene.commentScroll = commentScroll_;
    if (treeShown && document.collection.Root())
        scene.tree = LayOutTree(*document.collection.Root(), document.collection.Current(),
                                CurrentTreeWindow());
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
    scene.comment = document.Comment();
    scene.timeSystem = document.timeSystem;
    scene.whiteTime = document.whiteTime;
    scene.blackTime = document.blackTime;
    scene.whiteInOvertime = document.whiteInOvertime;
    scene.blackInOvertime = document.blackInOvertime;
    scene.whitePeriodsLeft = document.whitePeriodsLeft;
    scene.blackPeriodsLeft = document.blackPeriodsLeft;
    const QTime now = QTime::currentTime();
    scene.hour = now.hour();
    scene.minute = now.minute();
    scene.second = now.second();
    return scene;
}

ViewState BoardView::MakeViewState() const {
    ViewState state;
    state.showCoordinates = showCoordinates;
    state.showVariants = showVariants;
    state.scoreShown = scoreShown;
    state.statusShowsGame = statusShowsGame;
    state.showClock = showClock;
    state.engineThinking = engineThinking;
    state.animationFrame = animationFrame;
    state.positionMode = positionMode;
    state.treeShown = treeShown;
    state.counting = counting;
    state.score = score;
    return state;
}

void BoardView::Paint() {
    FollowTreeAndComment();
    renderer_.Paint(MakeScene(), MakeViewState());
}
void BoardView::DrawStatusStrip() {
    renderer_.DrawStatusStrip(MakeScene(), MakeViewState());
}
void BoardView::DrawTimeOfDay() {
    renderer_.DrawTimeOfDay(MakeScene(), MakeViewState());
}
void BoardView::DrawClocks() {
    renderer_.DrawClocks(MakeScene(), MakeViewState());
}
void BoardView::DrawLowerArea() {
    renderer_.DrawLowerArea(MakeScene(), MakeViewState());
}
void BoardView::DrawTreeStrip() {
    renderer_.DrawTreeStrip(MakeScene(), MakeViewState());
}

void BoardView::CopyStatusStrip() {
    const Rect& status = Layout().statusRect;
    host_.CopyToWindow({0, 0, status.Width(), status.Height()});
}

void BoardView::CopyLowerArea() {
    host_.CopyToWindow(Layout().lowerArea);
}

void BoardView::SetThinking(bool on) {
    if (on)
        animationFrame = 0;
    else
        platform_.StopTimer(this, kTimerAnimation);
    engineThinking = on;
    DrawLowerArea();
    CopyLowerArea();
    if (on) platform_.StartTimer(this, kTimerAnimation, 50);
}

void BoardView::OnClockTimer() {
    if (document.clockRunning) {
        const StoneColor loser = clock_.Tick(false);
        statusShowsGame = true;
        DrawStatusStrip();
        DrawClocks();
        CopyStatusStrip();
        if (loser != StoneColor::Empty) TimeOut(loser);
    }
    if (!statusShowsGame && showClock) {
        DrawStatusStrip();
        DrawTimeOfDay();
        CopyStatusStrip();
    }
}

void BoardView::TimeOut(StoneColor loser) {
    playMode = false;
    platform_.StopTimer(this, kTimerAnimation);
    engineThinking = false;
    DrawLowerArea();
    CopyLowerArea();
    clock_.Stop();
    document.GetEngine().Stop();
    const int winnerText = loser == StoneColor::White ? 276 : 279;
    platform_.ShowMessage(Text(winnerText) + Text(280), Text(281), platform::MessageButtons::Ok,
                          platform::MessageIcon::None);
    document.SetResult(-2, Opposite(loser));
}

void BoardView::OnTimer(int timerId) {
    if (timerId == kTimerClock) {
        OnClockTimer();
        return;
    }
    if (timerId != kTimerAnimation) return;
    if (animationFrame == 0) {
        platform_.StartTimer(this, kTimerAnimation, 50);
        animationFrame = 1;
    } else if (++animationFrame > 11) {
        platform_.StartTimer(this, kTimerAnimation, 1000);
        animationFrame = 0;
    }
    DrawLowerArea();
    CopyLowerArea();
}

void BoardView::OnPostedMessage(const platform::PostedMessage& message) {
    if (message.message == platform::kMsgEngineMoveRequest)
        OnEngineMoveRequest();
    else if (message.message == platform::kMsgKeyDown)
        OnKeyDown(static_cast<int>(message.value));
}

void BoardView::PostToFrame(int message, std::int64_t value) {
    if (mainFrame_) platform_.Post(mainFrame_, {message, value});
}

void BoardView::PostEngineRequest() {
    platform_.Post(this, {platform::kMsgEngineMoveRequest, 0});
}

void BoardView::ShowBusy(bool on) {
    if (on == waitCursorShown) return;
    waitCursorShown = on;
    platform_.SetBusyCursor(on);
}

void BoardView::RepaintLowerArea() {
    DrawLowerArea();
    CopyLowerArea();
}

void BoardView::LeavePositionEditor() {
    if (positionMode) PostToFrame(platform::kMsgCommand, kCmdPositionEditor);
}

// Ends the game against the engine at once: the engine's pending move is
// dropped.
void BoardView::StopEngineGame() {
    playMode = false;
    document.GetEngine().Stop();
    SetThinking(false);
}

// ---- Moves -------------------------------------------------------------------

bool BoardView::PlayMove(int row, int col, bool checkKo, bool byEngine) {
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

void BoardView::AfterPositionChange() {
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
        platform_.ShowMessage(Text(282), Text(281), platform::MessageButtons::Ok,
                              platform::MessageIcon::Information);
    }
}

void BoardView::LeaveCounting() {
    if (!counting) return;
    const std::u16string result = ResultTextFor(score);
    if (document.IsAtGameEnd() && document.ResultText() != result) {
        const long long tenths = Tenths(score);
        std::u16string text;
        if (tenths == 0) {
            text = Text(297);
        } else {
            text = FormatText(LoadString(278), {Text(score > 0 ? 279 : 276), tenths / 10,
                                                std::u16string(tenths % 10 != 0 ? u".5" : u"")});
        }
        platform_.ShowMessage(text, Text(296), platform::MessageButtons::Ok,
                              platform::MessageIcon::Information);
        document.SetResult(std::fabs(score), score > 0 ? StoneColor::White : StoneColor::Black);
    }
    counting = false;
}

void BoardView::ToggleScore() {
    statusShowsGame = true;
    SetScoreShown(!scoreShown);
    Repaint();
}

void BoardView::SetScoreShown(bool on) {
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

void BoardView::SetPlayMode(bool on) {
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
        platform_.StopTimer(this, kTimerAnimation);
        engineThinking = false;
        RepaintLowerArea();
    }
    Repaint();
}

void BoardView::SetTreeShown(bool on) {
    statusShowsGame = true;
    treeShown = on;
    WriteShowTree(on);
    Repaint();
}

void BoardView::SetShowCoordinates(bool on) {
    showCoordinates = on;
    WriteShowCoordinates(on);
    Repaint();
}

// ---- The engine ----------------------------------------------------------------

void BoardView::OnEngineMoveRequest() {
    if (!playMode) return;
    Engine& engine = document.GetEngine();
    // One request at a time: a second one would be answered twice.
    if (engine.Busy()) return;
    SetThinking(true);
    engine.RequestMove(document.board.sideToMove);
}

std::pair<int, int> BoardView::EngineVertex(std::u16string_view reply, int boardSize) {
    if (reply.find(u"=3 PASS") != std::u16string_view::npos ||
        reply.find(u"=3 resign") != std::u16string_view::npos)
        return {-1, -1};
    if (reply.size() < 5) return {-2, -2};
    const char16_t letter = reply[3];
    if (letter < u'A' || letter > u'Z' || letter == u'I') return {-2, -2};
    const int col = letter - (letter > u'H' ? u'B' : u'A');
    int number = 0;
    const std::size_t digits = reply.size() < 6 ? 1 : 2;
    for (std::size_t i = 4; i < 4 + digits; ++i) {
        if (reply[i] < u'0' || reply[i] > u'9') return {-2, -2};
        number = number * 10 + (reply[i] - u'0');
    }
    return {boardSize - number, col};
}

void BoardView::OnEngineNotify(int code, const std::u16string& text) {
    Engine& engine = document.GetEngine();
    if (code == Engine::kNotifyMove) {
        SetThinking(false);
        if (!engine.Busy()) return;
        platform_.Beep();
        const auto [row, col] = EngineVertex(text, document.board.size);
        // A vertex off the board is an illegal move: refused like one.
        if (row == -2 ||
            ((row != -1 || col != -1) &&
             (row < 0 || col < 0 || row >= document.board.size || col >= document.board.size))) {
            platform_.Beep();
            Repaint();
            return;
        }
        PlayMove(row, col, false, true);
        Repaint();
    } else if (code == Engine::kNotifyError) {
        playMode = false;
        problemMode = false;
        engine.Stop();
        SetThinking(false);
        platform_.ShowMessage(text, Text(411), platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
    }
}

// ---- Commands ------------------------------------------------------------------

bool BoardView::Navigate(int commandId) {
    if (commandId == kCmdGoStart)
        statusShowsGame = false;
    else if (commandId != kCmdBack10 && commandId != kCmdBack)
        statusShowsGame = true;
    LeaveCounting();
    bool ok = false;
    switch (commandId) {
        case kCmdGoStart:
            ok = document.GoToStart();
            break;
        case kCmdBack10:
            ok = document.Back10();
            break;
        case kCmdBack:
            ok = document.Back();
            break;
        case kCmdForward:
            ok = document.Forward();
            break;
        case kCmdForward10:
            ok = document.Forward10();
            break;
        case kCmdGoEnd:
            ok = document.GoToEnd();
            break;
        case kCmdVariation:
            ok = document.NextVariation();
            break;
        case kCmdVariationStart:
            ok = document.StartOfVariation();
            break;
        case kCmdMainLine:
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
    if (commandId == kCmdBack10 || commandId == kCmdBack) statusShowsGame = !document.IsAtRoot();
    AfterPositionChange();
    return true;
}

void BoardView::GoToMoveNumber() {
    statusShowsGame = true;
    int number = document.MoveNumber();
    if (!dialogs_ || !dialogs_->MoveNumber(number)) return;
    LeaveCounting();
    document.GoToMove(number);
    AfterPositionChange();
}

void BoardView::Delete() {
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

void BoardView::ShowGameInfo() {
    if (dialogs_) {
        GameInfoTexts texts = document.ReadGameInfo();
        if (dialogs_->GameInfo(texts)) document.ApplyGameInfo(texts);
    }
    Repaint();
}

void BoardView::EditSgfText() {
    scoreShown = false;
    LeavePositionEditor();
    if (dialogs_ && dialogs_->SgfText(document, filePath)) {
        renderer_.ComputeLayout({0, 0, host_.ClientSize().width, host_.ClientSize().height},
                                document.board.size);
        showVariants = document.ShowVariationMarks();
        statusShowsGame = false;
        counting = false;
        announcedEnd_ = 0;
    }
    Repaint();
}

void BoardView::ChooseGame() {
    statusShowsGame = false;
    clock_.Stop();
    StopEngineGame();
    LeaveCounting();
    scoreShown = false;
    if (dialogs_ && dialogs_->ChooseGame(document)) {
        showVariants = document.ShowVariationMarks();
        announcedEnd_ = 0;
        renderer_.ComputeLayout({0, 0, host_.ClientSize().width, host_.ClientSize().height},
                                document.board.size);
    }
    AfterPositionChange();
}

void BoardView::ShowOptions() {
    if (!dialogs_) return;
    platform_.GrabKeys({});
    Engine& engine = document.GetEngine();
    KeyBindings keys;
    keys.ClearAll();
    for (int i = 0; i < 20; ++i) keys.Assign(i, keyBindings[i]);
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
    for (int i = 0; i < 20; ++i) values.colors[i] = renderer_.Colors()[i];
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
        for (int i = 0; i < 20; ++i) keyBindings[i] = keys.Code(i);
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
        ColorValues colors{};
        for (int i = 0; i < 20; ++i) colors[i] = values.colors[i];
        renderer_.SetColors(colors);
        Repaint();
    }
    std::vector<int> hotKeys;
    for (int i = 0; i < 20; ++i)
        if (KeyBindings::IsApplicationButton(keyBindings[i])) hotKeys.push_back(keyBindings[i]);
    platform_.GrabKeys(hotKeys);
}

bool BoardView::AskToSave(int captionId) {
    if (!document.collection.IsModified()) return true;
    const platform::MessageAnswer answer =
        platform_.ShowMessage(Text(284), Text(captionId), platform::MessageButtons::YesNo,
                              platform::MessageIcon::Question);
    // A save that fails or is cancelled keeps the game: nothing is lost.
    return answer != platform::MessageAnswer::Yes || Save() != -1;
}

void BoardView::NewGame() {
    clock_.Stop();
    problemMode = false;
    StopEngineGame();
    scoreShown = false;
    LeavePositionEditor();
    if (!AskToSave(283)) return;
    NewGameValues values;
    ReadNewGameSettings(values);
    if (!dialogs_ || !dialogs_->NewGame(document, values)) return;

    blackHuman = values.blackHuman;
    whiteHuman = values.whiteHuman;
    document.blackName = values.blackName;
    document.whiteName = values.whiteName;
    document.NewGame(values.boardSize, values.komi, values.handicap, values.timeSystem,
                     values.mainTime, values.byoYomiTime, values.byoYomiCount);
    counting = false;
    announcedEnd_ = 0;
    renderer_.ComputeLayout({0, 0, host_.ClientSize().width, host_.ClientSize().height},
                            document.board.size);
    Engine& engine = document.GetEngine();
    engine.SetLevel(values.level);
    showVariants = document.ShowVariationMarks();
    statusShowsGame = false;
    filePath.clear();
    documentPath_.clear();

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

void BoardView::EditComment() {
    if (dialogs_) dialogs_->Comment(document);
    Repaint();
}

bool BoardView::OnCommand(int commandId) {
    if (EngineAgainstEngine()) {
        // Only the game stops; the engine's pending move is still played.
        playMode = false;
        Repaint();
        return true;
    }
    switch (commandId) {
        case kCmdGoStart:
        case kCmdBack10:
        case kCmdBack:
        case kCmdForward:
        case kCmdForward10:
        case kCmdGoEnd:
        case kCmdVariation:
        case kCmdVariationStart:
        case kCmdMainLine:
            return Navigate(commandId);
        case kCmdGoToMove:
            GoToMoveNumber();
            return true;
        case kCmdPass:
            statusShowsGame = true;
            PlayMove(-1, -1, false, false);
            return true;
        case kCmdDelete:
            Delete();
            return true;
        case kCmdBlackToMove:
        case kCmdWhiteToMove:
            document.SetSideToMove(commandId == kCmdBlackToMove ? StoneColor::Black
                                                                : StoneColor::White);
            Repaint();
            return true;
        case kCmdGameInfo:
            ShowGameInfo();
            return true;
        case kCmdSgfText:
            EditSgfText();
            return true;
        case kCmdSelectGame:
            ChooseGame();
            return true;
        case kCmdOptions:
            ShowOptions();
            return true;
        case kCmdNewGame:
            NewGame();
            return true;
        case kCmdOpen:
            OpenFile(filePath, true, false);
            return true;
        case kCmdOpenProblem:
            OpenFile(filePath, true, true);
            return true;
        case kCmdSave:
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
        case kCmdShowScore:
            ToggleScore();
            return true;
        case kCmdShowTree:
            SetTreeShown(!treeShown);
            return true;
        case kCmdToolLetter:
        case kCmdToolCapital:
            if (commandId == kCmdToolLetter)
                editTool = editTool == 7 ? 8 : 7;
            else
                editTool = editTool == 8 ? 7 : 8;
            PostToFrame(platform::kMsgSwapLetterButton, 0);
            if (!positionMode) PostToFrame(platform::kMsgCommand, kCmdPositionEditor);
            return true;
        case 32811:
            editTool = 1;
            break;
        case 32810:
            editTool = 2;
            break;
        case 32805:
            editTool = 3;
            break;
        case 32806:
            editTool = 4;
            break;
        case 32807:
            editTool = 5;
            break;
        case 32812:
            editTool = 6;
            break;
        case 32809:
            editTool = 9;
            break;
        default:
            return false;
    }
    if (!positionMode) PostToFrame(platform::kMsgCommand, kCmdPositionEditor);
    return true;
}

int BoardView::Save() {
    return SaveTo(documentPath_.empty());
}

int BoardView::SaveAs() {
    return SaveTo(true);
}

int BoardView::SaveTo(bool askForName) {
    scoreShown = false;
    LeavePositionEditor();
    if (askForName) {
        platform::FileDialogRequest request;
        request.filters = platform::ParseFilterList(LoadString(289));
        request.defaultExtension = u"sgf";
        request.preset = filePath.empty() ? u"*.sgf" : filePath;
        request.confirmOverwrite = true;
        std::optional<std::u16string> chosen = platform_.AskSaveFile(request);
        if (!chosen) {
            Repaint();
            return -1;
        }
        filePath = *chosen;
    } else {
        // In place: the file the record came from, which it replaces as a
        // whole (written aside, then renamed over it).
        filePath = documentPath_;
    }
    // Characters the code page lacks would come back as "?": offer UTF-8,
    // which the first root's CA makes the next read use.
    if (document.collection.ansiEncoding && !CanWriteLosslessly(document.collection)) {
        const platform::MessageAnswer answer =
            platform_.ShowMessage(Text(414), Text(290), platform::MessageButtons::YesNoCancel,
                                  platform::MessageIcon::Question);
        if (answer == platform::MessageAnswer::Cancel) {
            Repaint();
            return -1;
        }
        if (answer == platform::MessageAnswer::Yes && !document.collection.games.empty() &&
            document.collection.games.front().root) {
            GameNode& root = *document.collection.games.front().root;
            root.SetValueByName(u"CA", u"UTF-8");
            root.SetModified(true);
            document.collection.ansiEncoding = false;
        }
    }
    ShowBusy(true);
    int result = 0;
    if (!WriteFile(document.collection, PathBytes(filePath))) {
        ShowBusy(false);
        platform_.ShowMessage(Text(291), Text(290), platform::MessageButtons::Ok,
                              platform::MessageIcon::None);
        result = -1;
    } else {
        documentPath_ = filePath;
    }
    ShowBusy(false);
    Repaint();
    return result;
}

void BoardView::OpenFile(const std::u16string& path, bool ask, bool problem) {
    if (ask) {
        clock_.Stop();
        // The engine's answer must not land in the game opened next.
        StopEngineGame();
        scoreShown = false;
        LeavePositionEditor();
        filePath = path;
        // A save made here under a new name is where the dialog starts.
        if (!AskToSave(285)) return;
        platform::FileDialogRequest request;
        request.filters = platform::ParseFilterList(LoadString(286));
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
    if (ReadFile(document.collection, PathBytes(filePath))) {
        documentPath_ = filePath;
        document.AdoptCurrentGame(true);
        counting = false;
        announcedEnd_ = 0;
    } else {
        ShowBusy(false);
        platform_.ShowMessage(Text(288), Text(287), platform::MessageButtons::Ok,
                              platform::MessageIcon::None);
    }
    renderer_.ComputeLayout({0, 0, host_.ClientSize().width, host_.ClientSize().height},
                            document.board.size);
    showVariants = document.ShowVariationMarks();
    statusShowsGame = false;
    ShowBusy(false);
    Repaint();
}

// ---- Pointer and keys ------------------------------------------------------------

void BoardView::TapInCounting(int row, int col) {
    if (document.board.ToggleAt(row, col)) {
        score = document.RecountScore(true);
        Repaint();
    } else {
        platform_.Beep();
    }
}

void BoardView::TapInEditor(int row, int col) {
    const std::size_t p = static_cast<std::size_t>(col + row * document.board.size);
    const bool stone = p < document.board.display.size() && document.board.display[p] != 0;
    const bool marked = p < document.board.markup.size() && document.board.markup[p] != 0;
    bool ok = true;
    if ((editTool == 1 || editTool == 2) && stone) {
        ok = document.RemoveStone(row, col);
    } else if (editTool != 1 && editTool != 2 && marked) {
        ok = document.RemoveMark(row, col);
    } else {
        switch (editTool) {
            case 1:
            case 2: {
                const StoneColor colour = editTool == 1 ? StoneColor::White : StoneColor::Black;
                ok = document.board.IsLegal(row, col, colour, false) &&
                     document.AddSetupStone(row, col, colour);
                break;
            }
            case 3:
                ok = document.AddMark(row, col, PropertyId::MA);
                break;
            case 4:
                ok = document.AddMark(row, col, PropertyId::SQ);
                break;
            case 5:
                ok = document.AddMark(row, col, PropertyId::TR);
                break;
            case 6:
                ok = document.AddMark(row, col, PropertyId::CR);
                break;
            case 7:
                ok = document.AddLetterLabel(row, col, false);
                break;
            case 8:
                ok = document.AddLetterLabel(row, col, true);
                break;
            case 9:
                ok = document.AddNumberLabel(row, col);
                break;
            default:
                ok = false;
                break;
        }
    }
    if (!ok) platform_.Beep();
    Repaint();
}

void BoardView::OnPointerDown(int x, int y) {
    if (EngineAgainstEngine()) {
        // A tap stops the engine at once; the position reached stays.
        StopEngineGame();
        Repaint();
        return;
    }
    if (TreeStripHit(x, y)) {
        // A tap or the start of a drag: which, the release tells.
        treePressed_ = true;
        treeDragging_ = false;
        treePressX_ = x;
        treePressY_ = y;
        treePressColumn_ = CurrentTreeWindow().firstColumn;
        return;
    }
    if (const std::optional<Point> point = PointAt(x, y)) {
        statusShowsGame = true;
        if (scoreShown) {
            if (!counting && !document.GameOverByPasses())
                PlayMove(point->row, point->col, true, false);
            else
                TapInCounting(point->row, point->col);
        } else if (positionMode) {
            TapInEditor(point->row, point->col);
        } else {
            PlayMove(point->row, point->col, true, false);
        }
    }
    const BoardLayout& layout = Layout();
    if (InCommentArea(layout, x, y, treeShown)) EditComment();
    if (InCloseButton(layout, x, y)) {
        renderer_.DrawCloseButton(true);
        CopyStatusStrip();
        closePressed = true;
    }
    if (InMinimizeButton(layout, x, y)) {
        renderer_.DrawMinimizeButton(true);
        CopyStatusStrip();
        minimizePressed = true;
    }
    if (InStatusText(layout, x, y, statusShowsGame)) {
        statusShowsGame = !statusShowsGame;
        Repaint();
    }
    if (InMoveNumberCorner(layout, x, y, statusShowsGame) || InSideToMoveSquare(layout, x, y)) {
        document.SetSideToMove(document.board.sideToMove == StoneColor::White ? StoneColor::Black
                                                                              : StoneColor::White);
        Repaint();
    }
}

void BoardView::OnPointerUp() {
    if (treePressed_) {
        treePressed_ = false;
        if (!treeDragging_) TapInTree(treePressX_, treePressY_);
        treeDragging_ = false;
    }
    if (closePressed) {
        closePressed = false;
        Repaint();
        PostToFrame(platform::kMsgCommand, kCmdExit);
    }
    if (minimizePressed) {
        minimizePressed = false;
        Repaint();
        host_.MinimizeMainWindow();
    }
}

void BoardView::OnPointerMove(int x, int y) {
    if (treePressed_) {
        if (!treeDragging_ && std::abs(x - treePressX_) < 4) return;
        treeDragging_ = true;
        const int columns = (x - treePressX_) / TreeGeometry::kColumnWidth;
        const int first = std::max(0, treePressColumn_ - columns);
        if (first != treeFirstColumn_ || treeFollows_) {
            treeFirstColumn_ = first;
            treeFollows_ = false;
            Repaint();
        }
        return;
    }
    if (closePressed && !InCloseButton(Layout(), x, y)) {
        closePressed = false;
        Repaint();
    }
    if (minimizePressed && !InMinimizeButton(Layout(), x, y)) {
        minimizePressed = false;
        Repaint();
    }
}

void BoardView::OnDoubleTap(int x, int y) {
    if (EngineAgainstEngine()) {
        StopEngineGame();
        Repaint();
        return;
    }
    const std::optional<Point> point = PointAt(x, y);
    if (!point) return;
    statusShowsGame = true;
    if (scoreShown || positionMode || !document.JumpToStone(point->row, point->col)) {
        platform_.Beep();
        return;
    }
    Repaint();
}

void BoardView::RunKeyAction(int action) {
    if (action < 0 || action >= 20) return;
    if (kKeyCommands[action] != 0) {
        OnCommand(kKeyCommands[action]);
        return;
    }
    switch (action) {
        case 9:
            statusShowsGame = true;
            PlayMove(-1, -1, false, false);
            break;
        case 14:
            SetPlayMode(!playMode);
            break;
        case 15:
            PostToFrame(platform::kMsgCommand, kCmdPositionEditor);
            break;
        case 16:
            SetShowCoordinates(!showCoordinates);
            break;
        case 17:
            ToggleScore();
            break;
        case 18:
            SetTreeShown(!treeShown);
            break;
        case 19:
            EditComment();
            break;
        default:
            break;
    }
}

void BoardView::OnKeyDown(int keyCode) {
    if (EngineAgainstEngine()) {
        // Only play mode ends; the engine's pending move is still played.
        playMode = false;
        Repaint();
        return;
    }
    if (keyCode == 0) return;
    for (int i = 0; i < 20; ++i)
        if (keyBindings[i] == keyCode) RunKeyAction(i);
}

void BoardView::OnHotKey(int keyCode, std::int64_t) {
    platform_.Post(this, {platform::kMsgKeyDown, keyCode});
}

}  // namespace kalvano
