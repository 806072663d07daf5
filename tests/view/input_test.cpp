// The board view's input and commands: taps, keys and the menu commands
// with their questions, counting at the end of a game, and play against
// the real GNU Go, on a scripted platform with scripted dialogs.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <functional>
#include <thread>

#include "engine/EngineClient.h"
#include "platform/QtText.h"
#include "platform/ScriptedPlatform.h"
#include "tests/view/ViewTestSupport.h"
#include "view/BoardView.h"

namespace kalvano {
namespace {

using platform::MessageAnswer;
using platform::MessageIcon;

struct Host : BoardViewHost {
    Size ClientSize() const override { return {240, 268}; }
    void RepaintNow() override { ++repaints; }
    void CopyToWindow(const Rect&) override {}
    void MinimizeMainWindow() override {}
    int repaints = 0;
};

// Answers each dialog from its queue; an empty queue is Cancel.
struct ScriptedDialogs : ViewDialogs {
    std::deque<std::optional<NewGameValues>> newGames;
    std::deque<std::optional<int>> moveNumbers;
    int shown = 0;
    std::optional<int> lastMoveNumberShown;

    template <class T>
    static bool Take(std::deque<std::optional<T>>& queue, T& value) {
        if (queue.empty()) return false;
        std::optional<T> answer = queue.front();
        queue.pop_front();
        if (!answer) return false;
        value = *answer;
        return true;
    }
    bool NewGame(const GameDocument&, NewGameValues& values) override {
        return ++shown, Take(newGames, values);
    }
    bool MoveNumber(int& number) override {
        ++shown;
        lastMoveNumberShown = number;
        return Take(moveNumbers, number);
    }
    bool Comment(GameDocument&) override { return ++shown, false; }
    bool GameInfo(GameInfoTexts&) override { return ++shown, false; }
    bool SgfText(GameDocument&, std::u16string&) override { return ++shown, false; }
    std::function<bool(GameDocument&)> choose;
    bool ChooseGame(GameDocument& document) override { return ++shown, choose && choose(document); }
    std::function<bool(OptionsValues&)> options;
    bool Options(OptionsValues& values) override { return ++shown, options && options(values); }
};

struct Frame : platform::MessageTarget {
    std::vector<platform::PostedMessage> got;
    void OnPostedMessage(const platform::PostedMessage& m) override { got.push_back(m); }
};

struct InputFixture : ::testing::Test {
    InputFixture() {
        test::EnsureGuiApp();
        view.SetMainFrame(&frame);
        view.SetDialogs(&dialogs);
        view.Create();
        view.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
        view.ComputeLayout();
    }
    // The centre pixel of a board point.
    std::pair<int, int> PixelOf(int row, int col) const {
        const BoardLayout& l = view.Layout();
        return {l.boardRect.left + col * l.cellSize + l.cellSize / 2,
                l.boardRect.top + row * l.cellSize + l.cellSize / 2};
    }
    void Tap(int row, int col) {
        const auto [x, y] = PixelOf(row, col);
        view.OnPointerDown(x, y);
        view.OnPointerUp();
    }
    int Stone(int row, int col) const {
        return view.document.board.display[col + row * view.document.board.size];
    }

    platform::ScriptedPlatform platform;
    Host host;
    Frame frame;
    ScriptedDialogs dialogs;
    BoardView view{platform, host};
};

TEST_F(InputFixture, TapsPlayAlternatelyAndAnOccupiedPointBeeps) {
    Tap(4, 4);
    Tap(2, 2);
    EXPECT_EQ(Stone(4, 4), 2);  // Black first
    EXPECT_EQ(Stone(2, 2), 1);
    EXPECT_EQ(view.document.MoveNumber(), 2);
    EXPECT_TRUE(view.statusShowsGame);
    Tap(4, 4);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(view.document.MoveNumber(), 2);
}

TEST_F(InputFixture, DoubleTapOnAStoneBeepsOnceAndJumpsToItsMove) {
    Tap(4, 4);
    Tap(3, 3);
    Tap(2, 2);
    const auto [x, y] = PixelOf(4, 4);
    // The platform's sequence: down, up, double tap, up.
    view.OnPointerDown(x, y);
    view.OnPointerUp();
    view.OnDoubleTap(x, y);
    view.OnPointerUp();
    EXPECT_EQ(platform.beeps, 1);  // the tap on the occupied point
    EXPECT_EQ(view.document.MoveNumber(), 1);
    const auto [ex, ey] = PixelOf(8, 8);
    view.OnDoubleTap(ex, ey);  // an empty point: nothing to jump to
    EXPECT_EQ(platform.beeps, 2);
    EXPECT_EQ(view.document.MoveNumber(), 1);
}

TEST_F(InputFixture, StatusStripTapsSwitchTheDisplayAndTheCornerSwitchesTheSide) {
    const int y = view.Layout().statusRect.top + 5;
    view.statusShowsGame = false;
    view.OnPointerDown(10, y);  // the names: to the move number, and the corner follows
    EXPECT_TRUE(view.statusShowsGame);
    EXPECT_EQ(view.document.board.sideToMove, StoneColor::White);
    view.OnPointerDown(100, y);  // the status text: back to the names, side untouched
    EXPECT_FALSE(view.statusShowsGame);
    EXPECT_EQ(view.document.board.sideToMove, StoneColor::White);
}

TEST_F(InputFixture, AMoveAtTheEndOfTheMainLineChargesTheClockAndRecordsTheTimeLeft) {
    view.document.NewGame(9, 6.5f, 0, 1, 60, 0, 1);  // absolute, a minute each
    view.Clock().Start(false);
    platform.clock.Advance(5000);  // the clock moves; no timer tick needed
    Tap(4, 4);
    EXPECT_NEAR(view.document.blackTime, 55.0, 0.01);
    EXPECT_EQ(view.document.collection.Current()->GetValue(PropertyId::BL).substr(0, 2), u"55");
    EXPECT_TRUE(view.Clock().whiteClockRunning);
    // Away from the end of the line the clock is not charged.
    Tap(3, 3);
    view.OnCommand(32788);
    view.OnCommand(32788);
    const double white = view.document.whiteTime;
    platform.clock.Advance(3000);
    Tap(5, 5);  // a variation at move 1
    EXPECT_EQ(view.document.whiteTime, white);
}

TEST_F(InputFixture, WhiteSetupStoneWithoutLibertyIsRefusedAndStoneToolsRemove) {
    //   0 1 2
    // 0 . X .
    // 1 X . .
    view.document.AddSetupStone(0, 1, StoneColor::Black);
    view.document.AddSetupStone(1, 0, StoneColor::Black);
    view.positionMode = true;
    view.editTool = 1;  // white stone
    Tap(0, 0);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(Stone(0, 0), 0);
    Tap(0, 1);  // the stone tools take a stone away
    EXPECT_EQ(Stone(0, 1), 0);
    EXPECT_EQ(view.document.MoveNumber(), 0);
}

TEST_F(InputFixture, TwoPassesCountOnceAndLeavingWritesTheResult) {
    struct Case {
        float komi;
        std::u16string message;
        std::u16string result;
    };
    for (const Case& c :
         {Case{6.5f, u"Белые выиграли 6.5", u"W+6.5"}, Case{0.0f, u"Ничья.", u"Draw"}}) {
        SCOPED_TRACE(platform::ToQString(c.result).toStdString());
        platform.messages.clear();
        view.document.NewGame(9, c.komi, 0, 0, 0, 0, 1);
        view.OnCommand(32802);  // pass
        view.OnCommand(32802);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].caption, u"Конец игры.");
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
        EXPECT_TRUE(view.counting);
        EXPECT_TRUE(view.scoreShown);
        EXPECT_FLOAT_EQ(view.score, c.komi);

        const int beeps = platform.beeps;
        Tap(0, 0);  // the empty board is neutral: nothing to toggle
        EXPECT_EQ(platform.beeps, beeps + 1);

        view.OnCommand(32788);  // back: counting ends at the game's end
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_EQ(platform.messages[1].text, c.message);
        EXPECT_EQ(platform.messages[1].caption, u"Результат игры.");
        EXPECT_EQ(view.document.ResultText(), c.result);
        EXPECT_FALSE(view.counting);

        view.OnCommand(32789);  // forward to the end: counting again, silently
        EXPECT_TRUE(view.counting);
        view.OnCommand(32788);
        EXPECT_EQ(platform.messages.size(), 2u);
    }
}

TEST_F(InputFixture, CountingTapMarksAGroupDeadAndRecounts) {
    Tap(4, 4);  // a lone black stone, then two passes
    view.OnCommand(32802);
    view.OnCommand(32802);
    ASSERT_TRUE(view.counting);
    const float before = view.score;
    const int beeps = platform.beeps;
    Tap(4, 4);
    EXPECT_EQ(platform.beeps, beeps);
    EXPECT_NE(view.score, before);
    EXPECT_NE(Stone(4, 4), 2);  // no longer a live black stone
}

TEST_F(InputFixture, ToggleScoreRightAfterTwoPassesEntersCounting) {
    view.OnCommand(32802);
    view.OnCommand(32802);
    view.OnCommand(32801);  // off (leaves counting, writes RE)
    EXPECT_FALSE(view.scoreShown);
    EXPECT_EQ(view.document.ResultText(), u"W+6.5");
    view.document.SetResult(1.0, StoneColor::Black);  // someone edits RE
    view.OnCommand(32801);  // on again: counting, so leaving writes RE anew
    EXPECT_TRUE(view.counting);
    view.OnCommand(32788);
    EXPECT_EQ(view.document.ResultText(), u"W+6.5");
}

TEST_F(InputFixture, ScoreEstimateDuringTheGameLetsTapsPlay) {
    view.OnCommand(32801);
    ASSERT_TRUE(view.scoreShown);
    ASSERT_FALSE(view.counting);
    Tap(4, 4);
    EXPECT_EQ(view.document.MoveNumber(), 1);
    EXPECT_TRUE(view.scoreShown);
}

TEST_F(InputFixture, NavigationSetsTheStatusStripAndBeepsAtTheEnds) {
    Tap(4, 4);
    Tap(3, 3);
    view.OnCommand(32788);  // back, not to the first node
    EXPECT_TRUE(view.statusShowsGame);
    view.OnCommand(32788);  // back to the first node: the names
    EXPECT_FALSE(view.statusShowsGame);
    view.OnCommand(32789);  // forward: the move number
    EXPECT_TRUE(view.statusShowsGame);
    EXPECT_EQ(view.document.MoveNumber(), 1);
    view.OnCommand(32786);
    EXPECT_FALSE(view.statusShowsGame);
    const int beeps = platform.beeps;
    view.OnCommand(32788);  // nothing before the start
    EXPECT_EQ(platform.beeps, beeps + 1);
}

TEST_F(InputFixture, KeysRunEveryBoundActionInIndexOrder) {
    Tap(4, 4);
    // Default bindings: left back, right forward.
    view.OnKeyDown(37);
    EXPECT_EQ(view.document.MoveNumber(), 0);
    view.OnKeyDown(39);
    EXPECT_EQ(view.document.MoveNumber(), 1);
    // One key on back (2) and forward (3): back runs first, so the position
    // stays; the other order would beep at the end and then go back.
    view.keyBindings[2] = view.keyBindings[3] = 65;
    const int beeps = platform.beeps;
    view.OnKeyDown(65);
    EXPECT_EQ(view.document.MoveNumber(), 1);
    EXPECT_EQ(platform.beeps, beeps);
    // A hardware button arrives as a posted key press.
    view.keyBindings[9] = 193;  // pass
    view.OnHotKey(193, 0);
    EXPECT_EQ(view.document.MoveNumber(), 1);
    platform.DeliverPosted();
    EXPECT_EQ(view.document.MoveNumber(), 2);
    EXPECT_TRUE(view.document.lastWasPass);
}

TEST_F(InputFixture, DeleteAsksOnlyInTheMiddleOfALine) {
    Tap(4, 4);
    Tap(3, 3);
    view.OnCommand(32803);  // at the end of the line, no result: no question
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(view.document.MoveNumber(), 1);
    Tap(3, 3);
    view.OnCommand(32788);
    platform.messageAnswers = {MessageAnswer::No};
    view.OnCommand(32803);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Удалить все последующие ходы\nи варианты?");
    EXPECT_EQ(platform.messages[0].caption, u"Удаление");
    EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_FALSE(view.document.IsAtEnd());  // No keeps everything
    platform.messageAnswers = {MessageAnswer::Yes};
    view.OnCommand(32803);
    EXPECT_EQ(view.document.MoveNumber(), 0);
    EXPECT_TRUE(view.document.IsAtEnd());
}

TEST_F(InputFixture, LetterToolSwitchesCaseAndToolsTurnTheEditorOn) {
    view.OnCommand(32808);
    EXPECT_EQ(view.editTool, 7);
    view.OnCommand(32808);  // the active letter tool again: capitals
    EXPECT_EQ(view.editTool, 8);
    platform.DeliverPosted();
    ASSERT_EQ(frame.got.size(), 4u);
    EXPECT_EQ(frame.got[0].message, platform::kMsgSwapLetterButton);
    EXPECT_EQ(frame.got[1].value, 32800);  // editor on
    frame.got.clear();
    view.positionMode = true;
    view.OnCommand(32805);
    EXPECT_EQ(view.editTool, 3);
    platform.DeliverPosted();
    EXPECT_TRUE(frame.got.empty());  // the editor stays as it is
}

TEST_F(InputFixture, GoToMoveAsksWithTheCurrentNumber) {
    for (int i = 0; i < 3; ++i) Tap(i, 0);
    dialogs.moveNumbers = {1};
    view.OnCommand(32794);
    EXPECT_EQ(dialogs.lastMoveNumberShown, 3);
    EXPECT_EQ(view.document.MoveNumber(), 1);
    view.OnCommand(32794);  // cancelled
    EXPECT_EQ(view.document.MoveNumber(), 1);
}

TEST_F(InputFixture, CancelledNewGameStillEndsPlayMode) {
    view.playMode = true;
    view.whiteHuman = false;
    view.OnCommand(57600);
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_FALSE(view.playMode);
    EXPECT_FALSE(view.document.clockRunning);
}

TEST_F(InputFixture, SaveCancelledOrFailedReturnsMinusOneAndKeepsTheGame) {
    Tap(4, 4);
    platform.saveAnswers = {std::nullopt};
    EXPECT_EQ(view.Save(), -1);
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_TRUE(platform.saveRequests[0].confirmOverwrite);
    EXPECT_EQ(platform.saveRequests[0].preset, u"*.sgf");
    platform.saveAnswers = {u"/nonexistent-folder/game.sgf"};
    EXPECT_EQ(view.Save(), -1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Невозможно сохранить файл");
    EXPECT_EQ(platform.messages[0].caption, u"Сохранение SGF");
    EXPECT_TRUE(view.document.collection.IsModified());
    EXPECT_EQ(view.document.MoveNumber(), 1);
}

// A comment the code page cannot hold: Cancel writes nothing, No writes "?"
// as before, Yes writes UTF-8 with CA[UTF-8] and the comment comes back.
TEST_F(InputFixture, SaveOffersUtf8WhenTheCodePageWouldLoseCharacters) {
    Tap(4, 4);
    view.document.SetComment(u"Сильный ход, 妙手");
    QTemporaryDir dir;
    const QString path = dir.filePath("game.sgf");
    const auto readBack = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    platform.saveAnswers = {platform::FromQString(path)};
    platform.messageAnswers = {MessageAnswer::Cancel};
    EXPECT_EQ(view.Save(), -1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(platform.messages[0].caption, u"Сохранение SGF");
    EXPECT_FALSE(QFile::exists(path));

    platform.saveAnswers = {platform::FromQString(path)};
    platform.messageAnswers = {MessageAnswer::No};
    EXPECT_EQ(view.Save(), 0);
    EXPECT_TRUE(
        readBack().contains("C[\xD1\xE8\xEB\xFC\xED\xFB\xE9 \xF5\xEE\xE4, ??]"));  // Windows-1251

    view.document.SetComment(u"Сильный ход, 妙手");
    platform.saveAnswers = {platform::FromQString(path)};
    platform.messageAnswers = {MessageAnswer::Yes};
    EXPECT_EQ(view.Save(), 0);
    EXPECT_TRUE(readBack().contains("CA[UTF-8]"));
    EXPECT_FALSE(view.document.collection.ansiEncoding);
    view.OpenFile(platform::FromQString(path), false, false);
    view.OnCommand(32791);  // to the end, where the comment is
    EXPECT_EQ(view.document.Comment(), u"Сильный ход, 妙手");
    EXPECT_FALSE(view.document.collection.ansiEncoding);  // read as UTF-8
    platform.saveAnswers = {platform::FromQString(path)};
    EXPECT_EQ(view.Save(), 0);
    EXPECT_EQ(platform.messages.size(), 3u);  // no question once it is UTF-8
}

TEST_F(InputFixture, ModifiedGameAndFailedSaveStopTheNewGame) {
    Tap(4, 4);
    platform.messageAnswers = {MessageAnswer::Yes};
    platform.saveAnswers = {std::nullopt};
    view.OnCommand(57600);
    EXPECT_EQ(platform.messages.at(0).text, u"Данные изменились.\nСохранить?");
    EXPECT_EQ(platform.messages.at(0).caption, u"Новая");
    EXPECT_EQ(dialogs.shown, 0);  // the game is kept
    EXPECT_EQ(view.document.MoveNumber(), 1);
}

TEST_F(InputFixture, UnreadableFileGivesTheMessageAndKeepsTheGame) {
    Tap(4, 4);
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.sgf");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a game at all");
    }
    view.OpenFile(platform::FromQString(bad), false, false);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Невозможно открыть или разобрать файл");
    EXPECT_EQ(platform.messages[0].caption, u"Открытие SGF");
    EXPECT_EQ(view.document.MoveNumber(), 1);
}

// Open with the dialog: the unsaved game is offered for saving first, the
// dialog starts where that save went, and Cancel changes nothing.
TEST_F(InputFixture, OpenAsksToSaveThenOpensTheChosenFile) {
    QTemporaryDir dir;
    const std::u16string saved = platform::FromQString(dir.filePath("first.sgf"));
    const QString other = dir.filePath("other.sgf");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("(;FF[4]SZ[13];B[aa];W[bb])");
    }
    Tap(4, 4);
    platform.messageAnswers = {MessageAnswer::Yes};
    platform.saveAnswers = {saved};
    platform.openAnswers = {std::nullopt};
    view.OnCommand(57601);
    EXPECT_EQ(platform.messages.at(0).text, u"Данные изменились.\nСохранить?");
    EXPECT_EQ(platform.messages.at(0).caption, u"Открыть");
    ASSERT_EQ(platform.openRequests.size(), 1u);
    const platform::FileDialogRequest& request = platform.openRequests[0];
    EXPECT_EQ(request.preset, saved);
    EXPECT_TRUE(request.mustExist);
    EXPECT_EQ(request.defaultExtension, u"sgf");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].pattern, u"*.sgf");
    EXPECT_EQ(request.filters[1].pattern, u"*.*");
    EXPECT_EQ(view.document.board.size, 9);  // cancelled: the game stays
    EXPECT_EQ(view.document.MoveNumber(), 1);

    platform.messages.clear();
    platform.openAnswers = {platform::FromQString(other)};
    view.OnCommand(57601);
    EXPECT_TRUE(platform.messages.empty());  // saved, so no question
    EXPECT_EQ(view.document.board.size, 13);
    EXPECT_EQ(view.filePath, platform::FromQString(other));
    EXPECT_FALSE(view.problemMode);
}

TEST_F(InputFixture, OptionsTakeTheDialogsValuesAndRegisterTheButtonsAgain) {
    view.playMode = true;
    view.whiteHuman = false;
    dialogs.options = [](OptionsValues& values) {
        EXPECT_TRUE(values.showCoordinates);
        EXPECT_EQ(values.keys->Code(2), 37);  // the view's bindings
        values.showCoordinates = false;
        values.treeShown = true;
        values.engineEnabled = false;
        values.keys->Assign(9, 195);  // pass on an application button
        return true;
    };
    view.OnCommand(32836);
    EXPECT_FALSE(view.showCoordinates);
    EXPECT_TRUE(view.treeShown);
    EXPECT_FALSE(view.playMode);  // the engine is off now
    EXPECT_TRUE(view.whiteHuman);
    EXPECT_EQ(view.keyBindings[9], 195);
    EXPECT_EQ(platform.grabbedKeys, std::vector<int>{195});
    // Cancel: the buttons are registered again all the same.
    dialogs.options = nullptr;
    platform.grabbedKeys.clear();
    view.OnCommand(32836);
    EXPECT_EQ(platform.grabbedKeys, std::vector<int>{195});
}

// Turning the score on in the options counts the position on the board, as
// the score button does, rather than showing a count made earlier.
TEST_F(InputFixture, ScoreTurnedOnInTheOptionsCountsThisPosition) {
    Tap(4, 4);
    Tap(2, 2);
    view.score = 123.0f;  // a count left from some other position
    dialogs.options = [](OptionsValues& values) {
        values.scoreShown = true;
        return true;
    };
    view.OnCommand(32836);
    EXPECT_TRUE(view.scoreShown);
    const float fromOptions = view.score;
    EXPECT_NE(fromOptions, 123.0f);
    view.OnCommand(32801);  // the score button off and on: the same count
    view.OnCommand(32801);
    EXPECT_EQ(view.score, fromOptions);
}

TEST_F(InputFixture, InEngineAgainstEngineACommandOnlyEndsPlayMode) {
    Tap(4, 4);
    view.playMode = true;
    view.blackHuman = view.whiteHuman = false;
    view.OnCommand(32788);  // back: not run
    EXPECT_FALSE(view.playMode);
    EXPECT_EQ(view.document.MoveNumber(), 1);
    view.OnCommand(32788);  // now it runs
    EXPECT_EQ(view.document.MoveNumber(), 0);
}

TEST_F(InputFixture, OpeningOrChoosingAGameOfAnotherSizeRelaysTheBoardOut) {
    view.OpenFile(u"" KALVANO_TEST_DATA_DIR "/sgf/9x9-1.sgf", false, false);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(view.Layout().boardSize, 9);
    EXPECT_FALSE(view.statusShowsGame);
    view.playMode = true;
    view.scoreShown = true;
    dialogs.choose = [](GameDocument& document) {
        document.NewGame(13, 6.5f, 0, 0, 0, 0, 1);  // stands in for another game of the file
        return true;
    };
    view.OnCommand(32819);
    EXPECT_EQ(view.Layout().boardSize, 13);
    EXPECT_FALSE(view.playMode);
    EXPECT_FALSE(view.scoreShown);
    // Cancelled: the steps before the dialog stay done.
    view.playMode = true;
    dialogs.choose = nullptr;
    view.OnCommand(32819);
    EXPECT_FALSE(view.playMode);
    EXPECT_EQ(view.Layout().boardSize, 13);
}

TEST(EngineVertex, ColumnsSkipIAndRowsCountFromTheTop) {
    struct Case {
        std::u16string reply;
        int size;
        int row;
        int col;
    };
    for (const Case& c :
         {Case{u"=3 Q16", 19, 3, 15}, Case{u"=3 A1", 9, 8, 0}, Case{u"=3 J9", 9, 0, 8},
          Case{u"=3 H5", 9, 4, 7}, Case{u"=3 PASS", 9, -1, -1}, Case{u"=3 resign", 9, -1, -1}}) {
        SCOPED_TRACE(platform::ToQString(c.reply).toStdString());
        EXPECT_EQ(BoardView::EngineVertex(c.reply, c.size), std::make_pair(c.row, c.col));
    }
}

TEST_F(InputFixture, EngineErrorEndsPlayModeWithTheMessage) {
    view.playMode = true;
    view.whiteHuman = false;
    view.problemMode = true;
    view.OnEngineNotify(Engine::kNotifyError, u"? unknown command");
    EXPECT_FALSE(view.playMode);
    EXPECT_FALSE(view.problemMode);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"? unknown command");
    EXPECT_EQ(platform.messages[0].caption, u"Работа gnugoce");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
}

// The real GNU Go, 9 × 9 at level 1 with a fixed seed. Replies come back
// through the wake-up, which only counts, and are delivered here as the
// program's event loop delivers them.
struct EngineFixture : InputFixture {
    EngineFixture() {
        EngineOptions options;
        options.extraArguments = {"--seed", "7"};
        auto client = std::make_unique<EngineClient>(options);
        engine = client.get();
        client->SetNotify(
            [this](int code, const std::u16string& text) { view.OnEngineNotify(code, text); },
            [this] { ++wakes; });
        view.document.SetEngine(std::move(client));
        engine->SetEnabled(true);
        engine->SetLevel(1);
        view.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    }
    // Runs the loop until done or ten seconds have passed.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (wakes.exchange(0) > 0) engine->DeliverNotifications();
            platform.DeliverPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    EngineClient* engine = nullptr;
    std::atomic<int> wakes{0};
};

TEST_F(EngineFixture, PlayModeLetsTheEngineTakeTheSideToMove) {
    if (!engine->Available()) GTEST_SKIP() << "no gnugo";
    Tap(4, 4);  // Black; White to move
    view.SetPlayMode(true);
    EXPECT_FALSE(view.whiteHuman);
    ASSERT_TRUE(RunUntil([&] { return view.document.MoveNumber() == 2; }));
    EXPECT_TRUE(view.document.lastMoveByEngine);
    EXPECT_FALSE(view.engineThinking);
    const int beeps = platform.beeps;
    EXPECT_GE(beeps, 1);  // the engine's move is announced
    // The user's move brings the next engine move.
    for (int row = 0; row < 9; ++row)
        if (Stone(row, 0) == 0) {
            Tap(row, 0);
            break;
        }
    ASSERT_EQ(view.document.MoveNumber(), 3);
    ASSERT_TRUE(RunUntil([&] { return view.document.MoveNumber() == 4; }));
    EXPECT_TRUE(view.playMode);
}

TEST_F(EngineFixture, EngineAgainstEngineStopsByKeyAfterThePendingMoveAndByTapAtOnce) {
    if (!engine->Available()) GTEST_SKIP() << "no gnugo";
    view.playMode = true;
    view.blackHuman = view.whiteHuman = false;
    view.OnEngineMoveRequest();
    ASSERT_TRUE(RunUntil([&] { return view.document.MoveNumber() >= 4 && engine->Busy(); }));
    const int asked = view.document.MoveNumber();
    view.OnKeyDown(37);  // only play mode ends; the key does not go back
    EXPECT_FALSE(view.playMode);
    ASSERT_TRUE(RunUntil([&] { return !engine->Busy(); }));
    EXPECT_EQ(view.document.MoveNumber(), asked + 1);  // the pending move is played
    platform.DeliverPosted();
    EXPECT_FALSE(engine->Busy());  // and nothing more is asked

    view.playMode = true;
    view.OnEngineMoveRequest();
    ASSERT_TRUE(engine->Busy());
    const int before = view.document.MoveNumber();
    Tap(0, 0);  // stops the engine at once, plays nothing
    EXPECT_FALSE(view.playMode);
    EXPECT_FALSE(engine->Busy());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (wakes.exchange(0) > 0) engine->DeliverNotifications();
    platform.DeliverPosted();
    EXPECT_EQ(view.document.MoveNumber(), before);
}

TEST_F(EngineFixture, EngineKilledWhileThinkingGivesTheMessageAndKeepsTheGame) {
    if (!engine->Available()) GTEST_SKIP() << "no gnugo";
    // 19 × 19 at level 10: the engine thinks long enough to be killed at it.
    view.document.NewGame(19, 6.5f, 0, 0, 0, 0, 1);
    view.ComputeLayout();
    engine->SetLevel(10);
    Tap(3, 3);
    view.SetPlayMode(true);
    platform.DeliverPosted();  // the request goes out
    ASSERT_TRUE(engine->Busy());
    ASSERT_GT(engine->ProcessId(), 0);
    kill(engine->ProcessId(), SIGKILL);
    ASSERT_TRUE(RunUntil([&] { return !platform.messages.empty(); }));
    EXPECT_EQ(platform.messages[0].caption, u"Работа gnugoce");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
    EXPECT_FALSE(view.playMode);
    EXPECT_FALSE(view.engineThinking);
    EXPECT_EQ(view.document.MoveNumber(), 1);  // the game as it was
    // The next request starts a new engine.
    engine->SetLevel(1);
    view.SetPlayMode(true);
    ASSERT_TRUE(RunUntil([&] { return view.document.MoveNumber() == 2; }));
}

TEST_F(EngineFixture, NewGameAsksTheEngineOnlyWhenItIsToMove) {
    if (!engine->Available()) GTEST_SKIP() << "no gnugo";
    struct Case {
        int handicap;  // White moves first with a handicap
        bool asked;
    };
    for (const Case& c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE(c.handicap);
        NewGameValues values;
        values.boardSize = 9;
        values.handicap = c.handicap;
        values.whiteHuman = false;
        values.blackName = u"Ann";
        dialogs.newGames = {values};
        view.OnCommand(57600);
        EXPECT_TRUE(view.playMode);
        EXPECT_EQ(view.document.board.size, 9);
        EXPECT_EQ(view.document.blackName, u"Ann");
        EXPECT_EQ(platform.PendingMessages().size(), c.asked ? 1u : 0u);
        platform.DeliverPosted();
        EXPECT_EQ(engine->Busy(), c.asked);
        engine->Stop();
    }
}

}  // namespace
}  // namespace kalvano
