#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>

#include "platform/ScriptedPlatform.h"
#include "resources/ui/CommandIds.h"
#include "settings/EngineProfiles.h"
#include "tests/view/ViewTestSupport.h"
#include "text/Text.h"
#include "view/BoardView.h"
#include "view/BoardWidget.h"

namespace kalvano {
namespace {

struct RecordingHost : BoardViewHost {
    Size ClientSize() const override { return {240, 268}; }
    void RepaintNow() override {
        ++repaints;
        if (view)
            paints.push_back({view->Controller().document.MoveNumber(),
                              view->Controller().scoreShown, platform->messages.size()});
    }
    void CopyToWindow(const Rect& rect) override { copies.push_back(rect); }
    void MinimizeMainWindow() override { ++minimized; }
    // What each full repaint showed, when a test watches for it.
    struct Painted {
        int moveNumber;
        bool scoreShown;
        std::size_t messagesBefore;  // message boxes shown before this repaint
        bool operator==(const Painted&) const = default;
    };
    const BoardView* view = nullptr;
    const platform::ScriptedPlatform* platform = nullptr;
    std::vector<Painted> paints;
    int repaints = 0;
    int minimized = 0;
    std::vector<Rect> copies;
};

// A file of the given bytes in folder; empty when it could not be written.
QString WriteGame(const QTemporaryDir& folder, const char* name, const char* bytes) {
    const QString path = folder.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) < 0) return {};
    return path;
}

struct ViewFixture : ::testing::Test {
    ViewFixture() {
        test::EnsureGuiApp();
        view.Create();
        view.ComputeLayout();
    }
    platform::ScriptedPlatform platform;
    RecordingHost host;
    BoardView view{platform, host};
    GameController& game = view.Controller();
};

TEST_F(ViewFixture, OneSecondTimerRefreshesOnlyTheStatusStrip) {
    EXPECT_TRUE(platform.TimerRunning(&game, kTimerClock));
    EXPECT_EQ(platform.TimerInterval(&game, kTimerClock), 1000);
    host.copies.clear();
    platform.Advance(1000);  // names and the time of day
    ASSERT_EQ(host.copies.size(), 1u);
    EXPECT_EQ(host.copies[0], (Rect{0, 0, 240, 16}));
    EXPECT_FALSE(game.statusShowsGame);
}

TEST_F(ViewFixture, TimeOutEndsTheGameWithAMessageAndTheResult) {
    // White's absolute time runs out with White's clock running.
    game.document.NewGame(9, 6.5f, 0, 1, 5, 0, 1);
    game.Clock().Start(true);
    platform.Advance(5000);
    EXPECT_TRUE(game.statusShowsGame);  // the clock refresh shows the clocks
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Черные выиграли по времени.");
    EXPECT_EQ(platform.messages[0].caption, u"Конец игры.");
    EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(game.document.ResultText(), u"B+Time");
    EXPECT_FALSE(game.document.clockRunning);
    platform.Advance(3000);
    EXPECT_EQ(platform.messages.size(), 1u);  // once only
}

// The game-end message appears over the board: the final position and its
// count are painted before it, whether the passes are played or reached by
// going to the end of a stored game.
TEST_F(ViewFixture, GameEndMessageComesAfterTheFinalPositionIsPainted) {
    QTemporaryDir folder;
    const QString path =
        WriteGame(folder, "passes.sgf", "(;GM[1]FF[4]SZ[9]KM[6.5];B[ee];W[cc];B[];W[])");
    ASSERT_FALSE(path.isEmpty());
    host.view = &view;
    host.platform = &platform;
    struct Case {
        const char* what;
        int endMove;
        void (*reachEnd)(BoardView&, const QString&);
    };
    const Case cases[] = {
        {"two passes played", 2,
         [](BoardView& v, const QString&) {
             v.Controller().document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
             v.Controller().OnCommand(CmdPass);
             v.Controller().OnCommand(CmdPass);
         }},
        {"end of a stored game", 4,
         [](BoardView& v, const QString& file) {
             v.Controller().OpenFile(file.toStdU16String(), false, false);
             v.Controller().OnCommand(CmdGoEnd);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.messages.clear();
        c.reachEnd(view, path);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].caption, u"Конец игры.");
        const RecordingHost::Painted finalBeforeMessage{c.endMove, true, 0};
        EXPECT_NE(std::find(host.paints.begin(), host.paints.end(), finalBeforeMessage),
                  host.paints.end());
        host.paints.clear();
    }
}

TEST_F(ViewFixture, APaintCopiesOnlyTheShownPartOfAHugeComment) {
    view.Controller().document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    std::u16string comment(100u << 20, u'ж');
    comment.replace(0, 6, u"Начало");
    view.Controller().document.SetComment(comment);
    const BoardScene scene = view.MakeScene();
    EXPECT_LT(scene.comment.size(), 100000u);
    EXPECT_EQ(scene.comment, comment.substr(0, scene.comment.size()));
}

TEST_F(ViewFixture, ThinkingAnimationFramesAndPause) {
    game.SetThinking(true);
    EXPECT_EQ(platform.TimerInterval(&view, kTimerAnimation), 50);
    EXPECT_EQ(host.copies.back(), view.Layout().lowerArea);
    platform.Advance(50);
    EXPECT_EQ(view.animationFrame, 1);
    platform.Advance(50 * 10);
    EXPECT_EQ(view.animationFrame, 11);
    platform.Advance(50);  // past 11: frame 0 held for a second
    EXPECT_EQ(view.animationFrame, 0);
    EXPECT_EQ(platform.TimerInterval(&view, kTimerAnimation), 1000);
    platform.Advance(1000);
    EXPECT_EQ(view.animationFrame, 1);
    game.SetThinking(false);
    EXPECT_FALSE(platform.TimerRunning(&view, kTimerAnimation));
}

// The pointer reaches the controller as board points and strip taps.
TEST_F(ViewFixture, TapsMapToBoardPointsAndTheStatusStrip) {
    game.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    view.ComputeLayout();
    const BoardLayout& l = view.Layout();
    const auto pixelOf = [&l](int row, int col) {
        return std::pair{l.boardRect.left + col * l.cellSize + l.cellSize / 2,
                         l.boardRect.top + row * l.cellSize + l.cellSize / 2};
    };
    const auto [x, y] = pixelOf(2, 6);
    view.OnPointerDown(x, y);
    view.OnPointerUp();
    EXPECT_EQ(game.document.board.ColorAt(2, 6), StoneColor::Black);
    view.OnDoubleTap(x, y);  // jumps to the stone's move
    EXPECT_EQ(game.document.MoveNumber(), 1);
    EXPECT_EQ(platform.beeps, 0);

    const int strip = l.statusRect.top + 5;
    game.statusShowsGame = false;
    view.OnPointerDown(10, strip);  // the names: to the move number, and the corner follows
    EXPECT_TRUE(game.statusShowsGame);
    EXPECT_EQ(game.document.board.sideToMove, StoneColor::Black);
    view.OnPointerDown(100, strip);  // the status text: back to the names, side untouched
    EXPECT_FALSE(game.statusShowsGame);
    EXPECT_EQ(game.document.board.sideToMove, StoneColor::Black);
}

// A press on an analysis candidate: held, it shows the candidate's line
// until released or slid off, and plays nothing; a short tap still plays
// the move. Elsewhere the press plays at once, as it always did.
TEST_F(ViewFixture, HoldOnACandidateShowsItsLineAndAShortTapPlays) {
    game.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    view.ComputeLayout();
    const BoardLayout& l = view.Layout();
    const auto pixelOf = [&l](int row, int col) {
        return std::pair{l.boardRect.left + col * l.cellSize + l.cellSize / 2,
                         l.boardRect.top + row * l.cellSize + l.cellSize / 2};
    };
    game.analysisScene_.on = true;
    game.analysisScene_.candidates = {{Point{2, 2}, 0.55f, 0.0f, 100, {Point{2, 2}, Point{3, 3}}},
                                      {Point{3, 3}, 0.45f, 0.0f, 50, {Point{3, 3}}}};
    const auto [x, y] = pixelOf(3, 3);

    view.OnPointerDown(x, y);
    platform.Advance(kHoldMs - 50);
    EXPECT_EQ(game.analysisScene_.hovered, -1);
    platform.Advance(100);
    EXPECT_EQ(game.analysisScene_.hovered, 1);
    view.OnPointerMove(x + 1, y);  // a finger trembles: still the same point
    EXPECT_EQ(game.analysisScene_.hovered, 1);
    view.OnPointerUp();
    EXPECT_EQ(game.analysisScene_.hovered, -1);
    EXPECT_EQ(game.document.board.ColorAt(3, 3), StoneColor::Empty);

    view.OnPointerDown(x, y);
    platform.Advance(kHoldMs + 10);
    EXPECT_EQ(game.analysisScene_.hovered, 1);
    const auto [ox, oy] = pixelOf(6, 6);
    view.OnPointerMove(ox, oy);  // slid off the candidate
    EXPECT_EQ(game.analysisScene_.hovered, -1);
    view.OnPointerUp();
    EXPECT_EQ(game.document.board.ColorAt(3, 3), StoneColor::Empty);
    EXPECT_EQ(game.document.board.ColorAt(6, 6), StoneColor::Empty);

    view.OnPointerDown(x, y);
    platform.Advance(100);
    view.OnPointerUp();
    EXPECT_EQ(game.document.board.ColorAt(3, 3), StoneColor::Black);
    EXPECT_FALSE(platform.TimerRunning(&view, kTimerHold));
    EXPECT_EQ(game.analysisScene_.hovered, -1);

    view.OnPointerDown(ox, oy);  // no candidate: played on the press
    EXPECT_EQ(game.document.board.ColorAt(6, 6), StoneColor::White);
    view.OnPointerUp();
    EXPECT_EQ(platform.beeps, 0);
}

// The running review's Cancel in the window: a tap on it cancels (the
// button goes, the bar stays until the positions in hand are done) and the
// review ends keeping what was done.
TEST_F(ViewFixture, TheReviewsCancelButtonInTheWindowCancelsIt) {
    game.document.NewGame(19, 7.5f, 0, 0, 0, 0, 1);
    view.ComputeLayout();
    for (const auto& [row, col] : {std::pair{3, 3}, {15, 15}, {3, 15}, {15, 3}})
        ASSERT_TRUE(game.PlayMove(row, col, true, false));
    EngineProfileSettings engines;
    engines.engines.push_back({u"Fault", Utf8ToUtf16("/usr/bin/python3 " KALVANO_SOURCE_DIR
                                                     "/tests/engine/fault_engine.py")});
    engines.analysisEngine = u"Fault";
    ASSERT_TRUE(WriteEngineProfiles(engines));
    ASSERT_TRUE(WriteReviewChoice({1500, 1}));
    game.ToggleReview();  // no dialogs here: the stored choice
    ASSERT_TRUE(game.ReviewRunning());
    const Rect cancel = view.Renderer().ReviewCancelBox(view.MakeScene(), view.MakeViewState());
    ASSERT_GT(cancel.Width(), 0);
    EXPECT_GT(view.Renderer().ReviewRow(view.MakeScene(), view.MakeViewState()).Width(),
              cancel.Width());
    view.OnPointerDown((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2);
    view.OnPointerUp();
    EXPECT_TRUE(game.Scene().analysis.reviewCancelled);
    EXPECT_EQ(view.Renderer().ReviewCancelBox(view.MakeScene(), view.MakeViewState()).Width(), 0);
    for (int i = 0; i < 3000 && game.ReviewRunning(); ++i) {
        platform.Advance(100);
        QThread::msleep(10);
    }
    EXPECT_FALSE(game.ReviewRunning());
    EXPECT_EQ(game.document.MoveNumber(), 4);  // the tap played nothing
    EXPECT_TRUE(platform.messages.empty());
    WriteEngineProfiles({});
}

TEST_F(ViewFixture, AGameOfAnotherSizeIsLaidOutAgain) {
    QTemporaryDir folder;
    const QString path = WriteGame(folder, "small.sgf", "(;FF[4]SZ[7];B[aa])");
    ASSERT_FALSE(path.isEmpty());
    game.OpenFile(path.toStdU16String(), false, false);
    EXPECT_EQ(view.Layout().boardSize, 7);
}

TEST_F(ViewFixture, CloseButtonSlidOffDoesNotExit) {
    struct Frame : platform::MessageTarget {
        std::vector<platform::PostedMessage> got;
        void OnPostedMessage(const platform::PostedMessage& m) override { got.push_back(m); }
    } frame;
    game.SetMainFrame(&frame);
    view.OnPointerDown(235, 5);
    EXPECT_TRUE(view.closePressed);
    view.OnPointerMove(100, 100);
    view.OnPointerUp();
    platform.DeliverPosted();
    EXPECT_TRUE(frame.got.empty());
    view.OnPointerDown(235, 5);
    view.OnPointerUp();
    platform.DeliverPosted();
    ASSERT_EQ(frame.got.size(), 1u);
    EXPECT_EQ(frame.got[0].value, CmdExit);
}

}  // namespace
}  // namespace kalvano
