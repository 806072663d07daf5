#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "platform/ScriptedPlatform.h"
#include "tests/view/ViewTestSupport.h"
#include "view/BoardView.h"
#include "view/BoardWidget.h"

namespace kalvano {
namespace {

struct RecordingHost : BoardViewHost {
    Size ClientSize() const override { return {240, 268}; }
    void RepaintNow() override {
        ++repaints;
        if (view)
            paints.push_back(
                {view->document.MoveNumber(), view->scoreShown, platform->messages.size()});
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

struct ViewFixture : ::testing::Test {
    ViewFixture() {
        test::EnsureGuiApp();
        view.Create();
        view.ComputeLayout();
    }
    platform::ScriptedPlatform platform;
    RecordingHost host;
    BoardView view{platform, host};
};

TEST_F(ViewFixture, OneSecondTimerRefreshesOnlyTheStatusStrip) {
    EXPECT_TRUE(platform.TimerRunning(&view, kTimerClock));
    EXPECT_EQ(platform.TimerInterval(&view, kTimerClock), 1000);
    host.copies.clear();
    platform.Advance(1000);  // names and the time of day
    ASSERT_EQ(host.copies.size(), 1u);
    EXPECT_EQ(host.copies[0], (Rect{0, 0, 240, 16}));
    EXPECT_FALSE(view.statusShowsGame);
}

TEST_F(ViewFixture, TimeOutEndsTheGameWithAMessageAndTheResult) {
    // White's absolute time runs out with White's clock running.
    view.document.NewGame(9, 6.5f, 0, 1, 5, 0, 1);
    view.Clock().Start(true);
    platform.Advance(5000);
    EXPECT_TRUE(view.statusShowsGame);  // the clock refresh shows the clocks
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Черные выиграли по времени.");
    EXPECT_EQ(platform.messages[0].caption, u"Конец игры.");
    EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(view.document.ResultText(), u"B+Time");
    EXPECT_FALSE(view.document.clockRunning);
    platform.Advance(3000);
    EXPECT_EQ(platform.messages.size(), 1u);  // once only
}

// The game-end message appears over the board: the final position and its
// count are painted before it, whether the passes are played or reached by
// going to the end of a stored game.
TEST_F(ViewFixture, GameEndMessageComesAfterTheFinalPositionIsPainted) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("passes.sgf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("(;GM[1]FF[4]SZ[9]KM[6.5];B[ee];W[cc];B[];W[])");
    }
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
             v.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
             v.OnCommand(32802);  // pass
             v.OnCommand(32802);
         }},
        {"end of a stored game", 4,
         [](BoardView& v, const QString& file) {
             v.OpenFile(file.toStdU16String(), false, false);
             v.OnCommand(32791);  // to the end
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

TEST_F(ViewFixture, ThinkingAnimationFramesAndPause) {
    view.SetThinking(true);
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
    view.SetThinking(false);
    EXPECT_FALSE(platform.TimerRunning(&view, kTimerAnimation));
}

TEST_F(ViewFixture, CloseButtonSlidOffDoesNotExit) {
    struct Frame : platform::MessageTarget {
        std::vector<platform::PostedMessage> got;
        void OnPostedMessage(const platform::PostedMessage& m) override { got.push_back(m); }
    } frame;
    view.SetMainFrame(&frame);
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
    EXPECT_EQ(frame.got[0].value, 57665);  // the exit command
}

}  // namespace
}  // namespace kalvano

namespace kalvano {
namespace {}  // namespace
}  // namespace kalvano
