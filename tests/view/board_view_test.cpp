#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// Another process swaps the open file between the read and the save: for a
// link to another file (the attack on ~/.bashrc) and for a plain rewrite,
// the save asks first, and No, the default, writes nothing anywhere.
TEST_F(ViewFixture, SavingOverAFileSwappedSinceItWasOpenedAsksFirst) {
    namespace fs = std::filesystem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path game = folder.filePath(QStringLiteral("game.sgf")).toStdString();
    const fs::path bashrc = folder.filePath(QStringLiteral("bashrc")).toStdString();
    const auto contents = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    struct Case {
        const char* name;
        void (*swap)(const fs::path& game, const fs::path& bashrc);
        const char16_t* finding;
    };
    const Case cases[] = {
        {"a link",
         [](const fs::path& g, const fs::path& b) {
             fs::remove(g);
             fs::create_symlink(b, g);
         },
         u"ссылкой"},
        {"a rewrite",
         [](const fs::path& g, const fs::path&) {
             std::ofstream(g, std::ios::trunc) << "(;GM[1]FF[4]SZ[9]C[theirs])";
         },
         u"изменился на диске"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(game);
        std::ofstream(game) << "(;GM[1]FF[4]SZ[9];B[ee])";
        std::ofstream(bashrc, std::ios::trunc) << "echo hello\n";
        const std::u16string path = game.u16string();
        view.OpenFile(path, false, false);
        ASSERT_EQ(view.document.board.size, 9);
        const pid_t child = ::fork();
        if (child == 0) {
            c.swap(game, bashrc);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string theirs = contents(game);

        platform.messages.clear();
        platform.saveAnswers.push_back(path);
        EXPECT_EQ(view.Save(), -1);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNoDefaultNo);
        EXPECT_NE(platform.messages[0].text.find(c.finding), std::u16string::npos);
        EXPECT_NE(platform.messages[0].text.find(path), std::u16string::npos);
        EXPECT_EQ(contents(bashrc), "echo hello\n");
        EXPECT_EQ(contents(game), theirs);
    }
    // Yes saves; the file written is the one known from then on.
    platform.messages.clear();
    platform.saveAnswers.push_back(game.u16string());
    platform.messageAnswers.push_back(platform::MessageAnswer::Yes);
    EXPECT_EQ(view.Save(), 0);
    EXPECT_EQ(contents(game).find("theirs"), std::string::npos);
    platform.saveAnswers.push_back(game.u16string());
    EXPECT_EQ(view.Save(), 0);
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(ViewFixture, APaintCopiesOnlyTheShownPartOfAHugeComment) {
    view.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    std::u16string comment(100u << 20, u'ж');
    comment.replace(0, 6, u"Начало");
    view.document.SetComment(comment);
    const BoardScene scene = view.MakeScene();
    EXPECT_LT(scene.comment.size(), 100000u);
    EXPECT_EQ(scene.comment, comment.substr(0, scene.comment.size()));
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
namespace {

// At 200% the widget's pixels are the view's doubled: a tap anywhere on the
// 2 × 2 block of a board point's centre pixel plays on that point, and the
// widget is exactly twice the view's size.
TEST(BoardWidgetZoom, PointerPositionsMapBackToViewPixels) {
    test::EnsureGuiApp();
    platform::ScriptedPlatform platform;
    BoardWidget widget(platform, {478, 618}, 2);
    EXPECT_EQ(widget.size(), QSize(956, 1236));
    BoardView& view = widget.View();
    view.Create();
    view.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    view.ComputeLayout();
    const BoardLayout& l = view.Layout();
    const int row = 2, col = 6;
    const int x = l.boardRect.left + col * l.cellSize + l.cellSize / 2;
    const int y = l.boardRect.top + row * l.cellSize + l.cellSize / 2;
    const auto tap = [&widget](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
        QCoreApplication::sendEvent(&widget, &release);
    };
    tap(QPointF(2 * x + 1.5, 2 * y + 1.5));
    EXPECT_EQ(view.document.board.ColorAt(row, col), StoneColor::Black);
    tap(QPointF(2 * (x + l.cellSize), 2 * y));  // the next point to the right
    EXPECT_EQ(view.document.board.ColorAt(row, col + 1), StoneColor::White);
}

}  // namespace
}  // namespace kalvano
