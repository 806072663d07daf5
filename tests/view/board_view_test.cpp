#include <gtest/gtest.h>

#include "platform/ScriptedPlatform.h"
#include "tests/view/ViewTestSupport.h"
#include "view/BoardView.h"

namespace kalvano {
namespace {

struct RecordingHost : BoardViewHost {
    Size ClientSize() const override { return {240, 268}; }
    void RepaintNow() override { ++repaints; }
    void CopyToWindow(const Rect& rect) override { copies.push_back(rect); }
    void MinimizeMainWindow() override { ++minimized; }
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
