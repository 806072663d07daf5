#include "view/BoardView.h"

#include <QTime>

#include "platform/QtText.h"
#include "resources/Strings.h"
#include "settings/Settings.h"
#include "sgf/SgfFile.h"

namespace kalvano {
namespace {

// Cursor keys and Enter: back, forward, next variation, start of the
// variation, the comment.
std::array<int, 20> DefaultKeyBindings() {
    std::array<int, 20> keys{};
    keys[2] = 37;
    keys[3] = 39;
    keys[6] = 40;
    keys[7] = 38;
    keys[19] = 13;
    return keys;
}

std::string PathBytes(const std::u16string& path) { return platform::ToQString(path).toStdString(); }

// Command ids the view answers itself for now.
constexpr int kCmdGoStart = 32786, kCmdBack10 = 32787, kCmdBack = 32788, kCmdForward = 32789,
              kCmdForward10 = 32790, kCmdGoEnd = 32791, kCmdVariation = 32792, kCmdVariationStart = 32793,
              kCmdMainLine = 32838, kCmdOpen = 57601, kCmdOpenProblem = 32837, kCmdSave = 57603,
              kCmdPositionEditor = 32800, kCmdShowScore = 32801, kCmdShowTree = 32814, kCmdToolLetter = 32808,
              kCmdToolCapital = 32816, kCmdExit = 57665;

}  // namespace

ClockState ClockState::Of(GameDocument& d) {
    return {d.timeSystem,      d.mainTime,        d.periodTime,      d.periodCount,
            d.clockRunning,    d.whiteTime,       d.blackTime,       d.whiteInOvertime,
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
        if (settings.level) document.GetEngine().SetLevel(*settings.level);
        document.GetEngine().SetEnabled(settings.gnuGoEnable);
        document.blackName = u"Black player";
        document.whiteName = u"White player";
        document.NewGame(settings.boardSize, settings.komi, 0, settings.timeSystem, settings.mainTime,
                         settings.byoYomiTime, settings.byoYomiCount);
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

void BoardView::Paint() { renderer_.Paint(MakeScene(), MakeViewState()); }
void BoardView::DrawStatusStrip() { renderer_.DrawStatusStrip(MakeScene(), MakeViewState()); }
void BoardView::DrawTimeOfDay() { renderer_.DrawTimeOfDay(MakeScene(), MakeViewState()); }
void BoardView::DrawClocks() { renderer_.DrawClocks(MakeScene(), MakeViewState()); }
void BoardView::DrawLowerArea() { renderer_.DrawLowerArea(MakeScene(), MakeViewState()); }
void BoardView::DrawTreeStrip() { renderer_.DrawTreeStrip(MakeViewState()); }

void BoardView::CopyStatusStrip() {
    const Rect& status = Layout().statusRect;
    host_.CopyToWindow({0, 0, status.Width(), status.Height()});
}

void BoardView::CopyLowerArea() { host_.CopyToWindow(Layout().lowerArea); }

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
        if (loser != StoneColor::Empty) {
            playMode = false;
            platform_.StopTimer(this, kTimerAnimation);
            engineThinking = false;
            DrawLowerArea();
            CopyLowerArea();
            clock_.Stop();
            document.GetEngine().Stop();
            const int winnerText = loser == StoneColor::White ? 276 : 279;
            platform_.ShowMessage(std::u16string(LoadString(winnerText)) + std::u16string(LoadString(280)),
                                  std::u16string(LoadString(281)), platform::MessageButtons::Ok,
                                  platform::MessageIcon::None);
            document.SetResult(-2, Opposite(loser));
        }
    }
    if (!statusShowsGame && showClock) {
        DrawStatusStrip();
        DrawTimeOfDay();
        CopyStatusStrip();
    }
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
    if (message.message == platform::kMsgEngineMoveRequest) {
        // The engine conversation arrives with the input work.
    }
}

void BoardView::PostToFrame(int message, std::int64_t value) {
    if (mainFrame_) platform_.Post(mainFrame_, {message, value});
}

void BoardView::ShowBusy(bool on) {
    if (on == waitCursorShown) return;
    waitCursorShown = on;
    platform_.SetBusyCursor(on);
}

bool BoardView::OnCommand(int commandId) {
    auto navigate = [this](bool ok) {
        if (!ok) platform_.Beep();
        Repaint();
        return true;
    };
    switch (commandId) {
    case kCmdGoStart: statusShowsGame = false; return navigate(document.GoToStart());
    case kCmdBack10:
        return navigate(document.Back10() && ((statusShowsGame = !document.IsAtRoot()), true));
    case kCmdBack: return navigate(document.Back() && ((statusShowsGame = !document.IsAtRoot()), true));
    case kCmdForward: statusShowsGame = true; return navigate(document.Forward());
    case kCmdForward10: statusShowsGame = true; return navigate(document.Forward10());
    case kCmdGoEnd: statusShowsGame = true; return navigate(document.GoToEnd());
    case kCmdVariation: statusShowsGame = true; return navigate(document.NextVariation());
    case kCmdVariationStart: statusShowsGame = true; return navigate(document.StartOfVariation());
    case kCmdMainLine: statusShowsGame = true; return navigate(document.PromoteToMainLine());
    case kCmdOpen: OpenFile(filePath, true, false); return true;
    case kCmdOpenProblem: OpenFile(filePath, true, true); return true;
    case kCmdSave: Save(); return true;
    case kCmdShowTree: SetThinking(!engineThinking); return true;
    case kCmdToolLetter:
    case kCmdToolCapital:
        if (commandId == kCmdToolLetter)
            editTool = editTool == 7 ? 8 : 7;
        else
            editTool = editTool == 8 ? 7 : 8;
        PostToFrame(platform::kMsgSwapLetterButton, 0);
        if (!positionMode) PostToFrame(platform::kMsgCommand, kCmdPositionEditor);
        return true;
    case 32811: editTool = 1; break;
    case 32810: editTool = 2; break;
    case 32805: editTool = 3; break;
    case 32806: editTool = 4; break;
    case 32807: editTool = 5; break;
    case 32812: editTool = 6; break;
    case 32809: editTool = 9; break;
    default: return false;
    }
    if (!positionMode) PostToFrame(platform::kMsgCommand, kCmdPositionEditor);
    return true;
}

int BoardView::Save() {
    scoreShown = false;
    if (positionMode) PostToFrame(platform::kMsgCommand, kCmdPositionEditor);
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
    ShowBusy(true);
    filePath = *chosen;
    int result = 0;
    if (!WriteFile(document.collection, PathBytes(filePath))) {
        ShowBusy(false);
        platform_.ShowMessage(std::u16string(LoadString(291)), std::u16string(LoadString(290)),
                              platform::MessageButtons::Ok, platform::MessageIcon::None);
        result = -1;
    }
    ShowBusy(false);
    Repaint();
    return result;
}

void BoardView::OpenFile(const std::u16string& path, bool ask, bool problem) {
    filePath = path;
    problemMode = problem;
    if (ask) {
        clock_.Stop();
        playMode = false;
        scoreShown = false;
        if (positionMode) PostToFrame(platform::kMsgCommand, kCmdPositionEditor);
        if (document.collection.IsModified()) {
            platform::MessageAnswer answer = platform_.ShowMessage(
                std::u16string(LoadString(284)), std::u16string(LoadString(285)), platform::MessageButtons::YesNo,
                platform::MessageIcon::Question);
            // A save that fails or is cancelled keeps the game: nothing is lost.
            if (answer == platform::MessageAnswer::Yes && Save() == -1) return;
        }
        platform::FileDialogRequest request;
        request.filters = platform::ParseFilterList(LoadString(286));
        request.defaultExtension = u"sgf";
        request.preset = filePath.empty() ? u"*.sgf" : filePath;
        request.mustExist = true;
        std::optional<std::u16string> chosen = platform_.AskOpenFile(request);
        if (!chosen) return;
        filePath = *chosen;
    }
    ShowBusy(true);
    if (ReadFile(document.collection, PathBytes(filePath))) {
        document.AdoptCurrentGame(true);
    } else {
        ShowBusy(false);
        platform_.ShowMessage(std::u16string(LoadString(288)), std::u16string(LoadString(287)),
                              platform::MessageButtons::Ok, platform::MessageIcon::None);
    }
    renderer_.ComputeLayout({0, 0, host_.ClientSize().width, host_.ClientSize().height}, document.board.size);
    showVariants = document.ShowVariationMarks();
    statusShowsGame = false;
    ShowBusy(false);
    Repaint();
}

void BoardView::OnPointerDown(int x, int y) {
    const BoardLayout& layout = Layout();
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
}

void BoardView::OnPointerUp() {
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
    if (closePressed && !InCloseButton(Layout(), x, y)) {
        closePressed = false;
        Repaint();
    }
    if (minimizePressed && !InMinimizeButton(Layout(), x, y)) {
        minimizePressed = false;
        Repaint();
    }
}

void BoardView::OnDoubleTap(int, int) {}

void BoardView::OnKeyDown(int keyCode) {
    static constexpr int kKeyCommands[20] = {kCmdGoStart, kCmdBack10, kCmdBack, kCmdForward, kCmdForward10,
                                             kCmdGoEnd,   kCmdVariation, kCmdVariationStart, 0, 0,
                                             0,           0,           0,        0,           0,
                                             0,           0,           0,        0,           0};
    for (int i = 0; i < 20; ++i)
        if (keyBindings[i] == keyCode && kKeyCommands[i] != 0) OnCommand(kKeyCommands[i]);
}

}  // namespace kalvano
