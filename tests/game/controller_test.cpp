// The game controller's commands and their questions, board taps and keys,
// counting at the end of a game, and play against the real GNU Go, on a
// scripted platform with scripted dialogs and no widget.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "engine/AnalysisSession.h"
#include "engine/EngineClient.h"
#include "game/GameController.h"
#include "model/NullEngine.h"
#include "platform/ScriptedPlatform.h"
#include "resources/ui/CommandIds.h"
#include "settings/EngineProfiles.h"
#include "sgf/SgfFile.h"
#include "tests/TempFolder.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using platform::MessageAnswer;
using platform::MessageIcon;

struct RecordingHost : ControllerHost {
    void Repaint() override { ++repaints; }
    void BoardSizeChanged() override { ++layouts; }
    void ThinkingChanged(bool on) override { thinking.push_back(on); }
    void RefreshStatus(bool clocks) override { statusRefreshes.push_back(clocks); }
    void ColorsChanged() override { ++colorChanges; }
    int repaints = 0;
    int layouts = 0;
    int colorChanges = 0;
    std::vector<bool> thinking;
    std::vector<bool> statusRefreshes;
};

// Answers each dialog from its queue; an empty queue is Cancel.
struct ScriptedDialogs : GameDialogs {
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
    // The text the user leaves in the record's text dialog, or Cancel.
    std::optional<std::u16string> sgfText;
    bool SgfText(GameDocument& document, std::u16string&, FileIdentity&) override {
        ++shown;
        GameCollection parsed;
        if (!sgfText || !ReadText(parsed, *sgfText)) return false;
        document.ReplaceGames(std::move(parsed.games), std::move(parsed.trailingText));
        return true;
    }
    std::function<bool(GameDocument&)> choose;
    bool ChooseGame(GameDocument& document) override { return ++shown, choose && choose(document); }
    std::function<bool(OptionsValues&)> options;
    bool Options(OptionsValues& values) override { return ++shown, options && options(values); }
    // The review's choice the user makes, or Cancel; what the dialog was given.
    std::deque<std::optional<ReviewChoice>> reviews;
    std::optional<ReviewChoice> reviewShown;
    bool Review(ReviewChoice& choice) override {
        ++shown;
        reviewShown = choice;
        return Take(reviews, choice);
    }
};

struct Frame : platform::MessageTarget {
    std::vector<platform::PostedMessage> got;
    void OnPostedMessage(const platform::PostedMessage& m) override { got.push_back(m); }
};

// A fresh folder of its own in the temporary folder, removed afterwards.
struct TempFolder {
    test::TempFolder folder{"kalvano-game"};
    std::filesystem::path path = folder.Path();
    std::string File(const char* name, const std::string& bytes = {}) const {
        const std::string file = (path / name).string();
        if (!bytes.empty()) std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The settings store in a folder of the tests' own, made before the first
// controller reads it: the defaults, and nothing of the user's touched.
void UseOwnSettingsFolder() {
    static const TempFolder config;
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
}

struct ControllerFixture : ::testing::Test {
    ControllerFixture() {
        game.SetMainFrame(&frame);
        game.SetDialogs(&dialogs);
        game.Create();
        game.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    }
    void Tap(int row, int col) { game.TapPoint(row, col); }
    int Stone(int row, int col) const {
        return game.document.board.display[col + row * game.document.board.size];
    }

    bool ownSettings = (UseOwnSettingsFolder(), true);
    platform::ScriptedPlatform platform;
    RecordingHost host;
    Frame frame;
    ScriptedDialogs dialogs;
    GameController game{platform, host};
};

TEST_F(ControllerFixture, TapsPlayAlternatelyAndAnOccupiedPointBeeps) {
    Tap(4, 4);
    Tap(2, 2);
    EXPECT_EQ(Stone(4, 4), 2);  // Black first
    EXPECT_EQ(Stone(2, 2), 1);
    EXPECT_EQ(game.document.MoveNumber(), 2);
    EXPECT_TRUE(game.statusShowsGame);
    Tap(4, 4);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(game.document.MoveNumber(), 2);
}

TEST_F(ControllerFixture, DoubleTapOnAStoneBeepsOnceAndJumpsToItsMove) {
    Tap(4, 4);
    Tap(3, 3);
    Tap(2, 2);
    // The platform's sequence: a tap, then the double tap.
    Tap(4, 4);
    game.DoubleTapPoint(4, 4);
    EXPECT_EQ(platform.beeps, 1);  // the tap on the occupied point
    EXPECT_EQ(game.document.MoveNumber(), 1);
    game.DoubleTapPoint(8, 8);  // an empty point: nothing to jump to
    EXPECT_EQ(platform.beeps, 2);
    EXPECT_EQ(game.document.MoveNumber(), 1);
}

TEST_F(ControllerFixture, AMoveAtTheEndOfTheMainLineChargesTheClockAndRecordsTheTimeLeft) {
    game.document.NewGame(9, 6.5f, 0, 1, 60, 0, 1);  // absolute, a minute each
    game.Clock().Start(false);
    platform.clock.Advance(5000);  // the clock moves; no timer tick needed
    Tap(4, 4);
    EXPECT_NEAR(game.document.blackTime, 55.0, 0.01);
    EXPECT_EQ(game.document.collection.Current()->GetValue(PropertyId::BL).substr(0, 2), u"55");
    EXPECT_TRUE(game.Clock().whiteClockRunning);
    // The move and the time written into it are one step of the history.
    EXPECT_EQ(game.document.collection.CurrentGame()->history.UndoCount(), 1u);
    // Away from the end of the line the clock is not charged.
    Tap(3, 3);
    game.OnCommand(CmdBack);
    game.OnCommand(CmdBack);
    const double white = game.document.whiteTime;
    platform.clock.Advance(3000);
    Tap(5, 5);  // a variation at move 1
    EXPECT_EQ(game.document.whiteTime, white);
}

TEST_F(ControllerFixture, WhiteSetupStoneWithoutLibertyIsRefusedAndStoneToolsRemove) {
    //   0 1 2
    // 0 . X .
    // 1 X . .
    game.document.AddSetupStone(0, 1, StoneColor::Black);
    game.document.AddSetupStone(1, 0, StoneColor::Black);
    game.positionMode = true;
    game.editTool = EditTool::WhiteStone;
    Tap(0, 0);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(Stone(0, 0), 0);
    Tap(0, 1);  // the stone tools take a stone away
    EXPECT_EQ(Stone(0, 1), 0);
    EXPECT_EQ(game.document.MoveNumber(), 0);
}

TEST_F(ControllerFixture, TwoPassesCountOnceAndLeavingWritesTheResult) {
    struct Case {
        float komi;
        std::u16string message;
        std::u16string result;
    };
    for (const Case& c :
         {Case{6.5f, u"Белые выиграли 6.5", u"W+6.5"}, Case{0.0f, u"Ничья.", u"Draw"}}) {
        SCOPED_TRACE(Utf16ToUtf8(c.result));
        platform.messages.clear();
        game.document.NewGame(9, c.komi, 0, 0, 0, 0, 1);
        game.OnCommand(CmdPass);  // pass
        game.OnCommand(CmdPass);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].caption, u"Конец игры.");
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
        EXPECT_TRUE(game.counting);
        EXPECT_TRUE(game.scoreShown);
        EXPECT_FLOAT_EQ(game.score, c.komi);

        const int beeps = platform.beeps;
        Tap(0, 0);  // the empty board is neutral: nothing to toggle
        EXPECT_EQ(platform.beeps, beeps + 1);

        game.OnCommand(CmdBack);  // back: counting ends at the game's end
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_EQ(platform.messages[1].text, c.message);
        EXPECT_EQ(platform.messages[1].caption, u"Результат игры.");
        EXPECT_EQ(game.document.ResultText(), c.result);
        EXPECT_FALSE(game.counting);

        game.OnCommand(CmdForward);  // forward to the end: counting again, silently
        EXPECT_TRUE(game.counting);
        game.OnCommand(CmdBack);
        EXPECT_EQ(platform.messages.size(), 2u);
    }
}

TEST_F(ControllerFixture, CountingTapMarksAGroupDeadAndRecounts) {
    Tap(4, 4);  // a lone black stone, then two passes
    game.OnCommand(CmdPass);
    game.OnCommand(CmdPass);
    ASSERT_TRUE(game.counting);
    const float before = game.score;
    const int beeps = platform.beeps;
    Tap(4, 4);
    EXPECT_EQ(platform.beeps, beeps);
    EXPECT_NE(game.score, before);
    EXPECT_NE(Stone(4, 4), 2);  // no longer a live black stone
}

// Saved from the count screen: the record holds the count's result and its
// territory, and the count stays on.
TEST_F(ControllerFixture, SavingWhileCountingWritesTheResultAndKeepsCounting) {
    Tap(0, 0);  // black in the corner, white elsewhere, then two passes
    Tap(4, 4);
    game.OnCommand(CmdPass);
    game.OnCommand(CmdPass);
    ASSERT_TRUE(game.counting);
    Tap(0, 0);  // the black stone counted dead
    const float score = game.score;
    TempFolder dir;
    const std::string path = dir.File("counted.sgf");
    platform.saveAnswers = {Utf8ToUtf16(path)};
    ASSERT_TRUE(game.Save());
    EXPECT_TRUE(game.counting);
    EXPECT_TRUE(game.scoreShown);
    EXPECT_FLOAT_EQ(game.score, score);
    const std::string bytes = TempFolder::Read(path);
    EXPECT_NE(bytes.find("RE[W+"), std::string::npos);
    EXPECT_NE(bytes.find("TW[aa]"), std::string::npos);
    EXPECT_FALSE(game.document.collection.IsModified());
    // Leaving the count now has nothing new to write or say.
    const size_t messages = platform.messages.size();
    game.OnCommand(CmdBack);
    EXPECT_EQ(platform.messages.size(), messages);
}

TEST_F(ControllerFixture, ToggleScoreRightAfterTwoPassesEntersCounting) {
    game.OnCommand(CmdPass);
    game.OnCommand(CmdPass);
    game.OnCommand(CmdShowScore);  // off (leaves counting, writes RE)
    EXPECT_FALSE(game.scoreShown);
    EXPECT_EQ(game.document.ResultText(), u"W+6.5");
    game.document.SetResult(1.0, StoneColor::Black);  // someone edits RE
    game.OnCommand(CmdShowScore);  // on again: counting, so leaving writes RE anew
    EXPECT_TRUE(game.counting);
    game.OnCommand(CmdBack);
    EXPECT_EQ(game.document.ResultText(), u"W+6.5");
}

TEST_F(ControllerFixture, ScoreEstimateDuringTheGameLetsTapsPlay) {
    game.OnCommand(CmdShowScore);
    ASSERT_TRUE(game.scoreShown);
    ASSERT_FALSE(game.counting);
    Tap(4, 4);
    EXPECT_EQ(game.document.MoveNumber(), 1);
    EXPECT_TRUE(game.scoreShown);
}

TEST_F(ControllerFixture, NavigationSetsTheStatusStripAndBeepsAtTheEnds) {
    Tap(4, 4);
    Tap(3, 3);
    game.OnCommand(CmdBack);  // back, not to the first node
    EXPECT_TRUE(game.statusShowsGame);
    game.OnCommand(CmdBack);  // back to the first node: the names
    EXPECT_FALSE(game.statusShowsGame);
    game.OnCommand(CmdForward);  // forward: the move number
    EXPECT_TRUE(game.statusShowsGame);
    EXPECT_EQ(game.document.MoveNumber(), 1);
    game.OnCommand(CmdGoStart);
    EXPECT_FALSE(game.statusShowsGame);
    const int beeps = platform.beeps;
    game.OnCommand(CmdBack);  // nothing before the start
    EXPECT_EQ(platform.beeps, beeps + 1);
}

TEST_F(ControllerFixture, KeysRunEveryBoundActionInIndexOrder) {
    Tap(4, 4);
    // Default bindings: left back, right forward.
    game.OnKeyDown(37);
    EXPECT_EQ(game.document.MoveNumber(), 0);
    game.OnKeyDown(39);
    EXPECT_EQ(game.document.MoveNumber(), 1);
    // One key on back (2) and forward (3): back runs first, so the position
    // stays; the other order would beep at the end and then go back.
    game.keyBindings[2] = game.keyBindings[3] = 65;
    const int beeps = platform.beeps;
    game.OnKeyDown(65);
    EXPECT_EQ(game.document.MoveNumber(), 1);
    EXPECT_EQ(platform.beeps, beeps);
    // A hardware button arrives as a posted key press.
    game.keyBindings[9] = 193;  // pass
    game.OnHotKey(193);
    EXPECT_EQ(game.document.MoveNumber(), 1);
    platform.DeliverPosted();
    EXPECT_EQ(game.document.MoveNumber(), 2);
    EXPECT_TRUE(game.document.lastWasPass);
}

TEST_F(ControllerFixture, DeleteAsksOnlyInTheMiddleOfALine) {
    Tap(4, 4);
    Tap(3, 3);
    game.OnCommand(CmdDelete);  // at the end of the line, no result: no question
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(game.document.MoveNumber(), 1);
    Tap(3, 3);
    game.OnCommand(CmdBack);
    platform.messageAnswers = {MessageAnswer::No};
    game.OnCommand(CmdDelete);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Удалить все последующие ходы\nи варианты?");
    EXPECT_EQ(platform.messages[0].caption, u"Удаление");
    EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_FALSE(game.document.IsAtEnd());  // No keeps everything
    platform.messageAnswers = {MessageAnswer::Yes};
    game.OnCommand(CmdDelete);
    EXPECT_EQ(game.document.MoveNumber(), 0);
    EXPECT_TRUE(game.document.IsAtEnd());
}

TEST_F(ControllerFixture, LetterToolSwitchesCaseAndToolsTurnTheEditorOn) {
    game.OnCommand(CmdToolLetter);
    EXPECT_EQ(game.editTool, EditTool::Letter);
    game.OnCommand(CmdToolLetter);  // the active letter tool again: capitals
    EXPECT_EQ(game.editTool, EditTool::Capital);
    platform.DeliverPosted();
    ASSERT_EQ(frame.got.size(), 4u);
    EXPECT_EQ(frame.got[0].message, platform::kMsgSwapLetterButton);
    EXPECT_EQ(frame.got[1].value, CmdPositionEditor);  // editor on
    frame.got.clear();
    game.positionMode = true;
    game.OnCommand(CmdToolCross);
    EXPECT_EQ(game.editTool, EditTool::Cross);
    platform.DeliverPosted();
    EXPECT_TRUE(frame.got.empty());  // the editor stays as it is
}

TEST_F(ControllerFixture, GoToMoveAsksWithTheCurrentNumber) {
    for (int i = 0; i < 3; ++i) Tap(i, 0);
    dialogs.moveNumbers = {1};
    game.OnCommand(CmdGoToMove);
    EXPECT_EQ(dialogs.lastMoveNumberShown, 3);
    EXPECT_EQ(game.document.MoveNumber(), 1);
    game.OnCommand(CmdGoToMove);  // cancelled
    EXPECT_EQ(game.document.MoveNumber(), 1);
}

TEST_F(ControllerFixture, CancelledNewGameStillEndsPlayMode) {
    game.playMode = true;
    game.whiteHuman = false;
    game.OnCommand(CmdNewGame);
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_FALSE(game.playMode);
    EXPECT_FALSE(game.document.clockRunning);
}

TEST_F(ControllerFixture, SaveCancelledOrFailedReturnsFalseAndKeepsTheGame) {
    Tap(4, 4);
    platform.saveAnswers = {std::nullopt};
    EXPECT_FALSE(game.Save());
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_TRUE(platform.saveRequests[0].confirmOverwrite);
    EXPECT_EQ(platform.saveRequests[0].preset, u"*.sgf");
    platform.saveAnswers = {u"/nonexistent-folder/game.sgf"};
    EXPECT_FALSE(game.Save());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Невозможно сохранить файл");
    EXPECT_EQ(platform.messages[0].caption, u"Сохранение SGF");
    EXPECT_TRUE(game.document.collection.IsModified());
    EXPECT_EQ(game.document.MoveNumber(), 1);
}

// Another process swaps the open file between the read and the save: for a
// link to another file (the attack on ~/.bashrc) and for a plain rewrite,
// the save asks first, and No, the default, writes nothing anywhere.
TEST_F(ControllerFixture, SavingOverAFileSwappedSinceItWasOpenedAsksFirst) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const fs::path file = folder.File("game.sgf");
    const fs::path bashrc = folder.File("bashrc");
    const auto contents = [](const fs::path& path) { return TempFolder::Read(path.string()); };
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
        fs::remove(file);
        std::ofstream(file) << "(;GM[1]FF[4]SZ[9];B[ee])";
        std::ofstream(bashrc, std::ios::trunc) << "echo hello\n";
        const std::u16string path = file.u16string();
        game.OpenFile(path, false, false);
        ASSERT_EQ(game.document.board.size, 9);
        const pid_t child = ::fork();
        if (child == 0) {
            c.swap(file, bashrc);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string theirs = contents(file);

        platform.messages.clear();
        platform.saveAnswers.push_back(path);
        EXPECT_FALSE(game.Save());
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNoDefaultNo);
        EXPECT_NE(platform.messages[0].text.find(c.finding), std::u16string::npos);
        EXPECT_NE(platform.messages[0].text.find(path), std::u16string::npos);
        EXPECT_EQ(contents(bashrc), "echo hello\n");
        EXPECT_EQ(contents(file), theirs);
    }
    // Yes saves; the file written is the one known from then on.
    platform.messages.clear();
    platform.saveAnswers.push_back(file.u16string());
    platform.messageAnswers.push_back(platform::MessageAnswer::Yes);
    EXPECT_TRUE(game.Save());
    EXPECT_EQ(contents(file).find("theirs"), std::string::npos);
    platform.saveAnswers.push_back(file.u16string());
    EXPECT_TRUE(game.Save());
    EXPECT_EQ(platform.messages.size(), 1u);
}

// A comment the code page cannot hold: Cancel writes nothing, No writes "?"
// as before, Yes writes UTF-8 with CA[UTF-8] and the comment comes back.
TEST_F(ControllerFixture, SaveOffersUtf8WhenTheCodePageWouldLoseCharacters) {
    game.document.collection.encoding = "Windows-1251";  // as a record read in it
    Tap(4, 4);
    game.document.SetComment(u"Сильный ход, 妙手");
    TempFolder dir;
    const std::string path = dir.File("game.sgf");
    const auto readBack = [&path] { return TempFolder::Read(path); };
    platform.saveAnswers = {Utf8ToUtf16(path)};
    platform.messageAnswers = {MessageAnswer::Cancel};
    EXPECT_FALSE(game.Save());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(platform.messages[0].caption, u"Сохранение SGF");
    EXPECT_FALSE(std::filesystem::exists(path));

    platform.saveAnswers = {Utf8ToUtf16(path)};
    platform.messageAnswers = {MessageAnswer::No};
    EXPECT_TRUE(game.Save());
    EXPECT_NE(readBack().find("C[\xD1\xE8\xEB\xFC\xED\xFB\xE9 \xF5\xEE\xE4, ??]"),
              std::string::npos);  // Windows-1251

    game.document.SetComment(u"Сильный ход, 妙手");
    platform.saveAnswers = {Utf8ToUtf16(path)};
    platform.messageAnswers = {MessageAnswer::Yes};
    EXPECT_TRUE(game.Save());
    EXPECT_NE(readBack().find("CA[UTF-8]"), std::string::npos);
    EXPECT_EQ(game.document.collection.encoding, "UTF-8");
    game.OpenFile(Utf8ToUtf16(path), false, false);
    game.OnCommand(CmdGoEnd);  // to the end, where the comment is
    EXPECT_EQ(game.document.Comment(), u"Сильный ход, 妙手");
    EXPECT_EQ(game.document.collection.encoding, "UTF-8");
    platform.saveAnswers = {Utf8ToUtf16(path)};
    EXPECT_TRUE(game.Save());
    EXPECT_EQ(platform.messages.size(), 3u);  // no question once it is UTF-8
}

// Saved in UTF-8 in place of its code page, a record is that on disk; undo
// and redo then never show it unmodified unless it is what the file holds.
struct Utf8SaveFixture : ControllerFixture {
    Utf8SaveFixture() {
        game.OpenFile(Utf8ToUtf16(path), false, false);
        EXPECT_EQ(game.document.collection.encoding, "Windows-1251");
    }
    void SaveInUtf8() {
        platform.messageAnswers = {MessageAnswer::Yes};
        ASSERT_TRUE(game.Save());
        ASSERT_NE(TempFolder::Read(path).find("CA[UTF-8]"), std::string::npos);
    }
    // The record as the file on disk reads.
    std::u16string OnDisk() const {
        GameCollection read;
        EXPECT_TRUE(ReadFile(read, path));
        return WriteText(read);
    }
    std::u16string Root(PropertyId id) const {
        return game.document.collection.games.front().root->GetValue(id);
    }
    TempFolder dir;
    // Игра: "Game" in Windows-1251.
    const std::string path =
        dir.File("game.sgf", "(;FF[4]CA[windows-1251]SZ[9]GN[\xC8\xE3\xF0\xE0];B[cc];W[dd])");
};

TEST_F(Utf8SaveFixture, RootEditsUndoneAndRedoneKeepTheSetSavedIn) {
    game.document.SetComment(u"Сильный ход, 妙手");  // on the root
    SaveInUtf8();
    EXPECT_FALSE(game.document.collection.IsModified());
    EXPECT_EQ(WriteText(game.document.collection), OnDisk());

    game.Undo();
    EXPECT_TRUE(game.document.collection.IsModified());
    EXPECT_EQ(Root(PropertyId::C), u"");
    EXPECT_EQ(Root(PropertyId::CA), u"UTF-8");
    game.Redo();
    EXPECT_FALSE(game.document.collection.IsModified());
    EXPECT_EQ(Root(PropertyId::CA), u"UTF-8");
    EXPECT_EQ(WriteText(game.document.collection), OnDisk());
}

TEST_F(Utf8SaveFixture, GamesReplacedBeforeTheSaveComeBackModified) {
    Tap(4, 4);
    dialogs.sgfText = u"(;FF[4]SZ[9]C[妙手];B[ee])";
    game.OnCommand(CmdSgfText);
    SaveInUtf8();
    EXPECT_EQ(WriteText(game.document.collection), OnDisk());

    // The games of before the text edit are not what the file holds now,
    // not even as they were when it was opened.
    game.Undo();
    EXPECT_EQ(game.document.collection.games.front().root->GetValue(PropertyId::GN), u"Игра");
    EXPECT_TRUE(game.document.collection.IsModified());
    game.Undo();
    EXPECT_EQ(Stone(4, 4), 0);
    EXPECT_TRUE(game.document.collection.IsModified());
    EXPECT_EQ(Root(PropertyId::CA), u"UTF-8");

    game.Redo();
    game.Redo();
    EXPECT_FALSE(game.document.collection.IsModified());
    EXPECT_EQ(WriteText(game.document.collection), OnDisk());
}

TEST_F(ControllerFixture, ModifiedGameAndFailedSaveStopTheNewGame) {
    Tap(4, 4);
    platform.messageAnswers = {MessageAnswer::Yes};
    platform.saveAnswers = {std::nullopt};
    game.OnCommand(CmdNewGame);
    EXPECT_EQ(platform.messages.at(0).text, u"Данные изменились.\nСохранить?");
    EXPECT_EQ(platform.messages.at(0).caption, u"Новая");
    EXPECT_EQ(dialogs.shown, 0);  // the game is kept
    EXPECT_EQ(game.document.MoveNumber(), 1);
}

TEST_F(ControllerFixture, UnreadableFileGivesTheMessageAndKeepsTheGame) {
    Tap(4, 4);
    TempFolder dir;
    // A FIFO (no writer will ever come) is refused at once, not waited on.
    const std::string fifo = dir.File("fifo.sgf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.File("bad.sgf", "not a game at all"), fifo}) {
        platform.messages.clear();
        game.OpenFile(Utf8ToUtf16(path), false, false);
        ASSERT_EQ(platform.messages.size(), 1u) << path;
        EXPECT_TRUE(
            platform.messages[0].text.starts_with(u"Невозможно открыть или разобрать файл\n"));
        EXPECT_EQ(platform.messages[0].caption, u"Открытие SGF");
        EXPECT_EQ(game.document.MoveNumber(), 1);
    }
    EXPECT_EQ(platform.messages[0].text,
              u"Невозможно открыть или разобрать файл\nЭто не обычный файл, а папка, канал или "
              u"устройство.");
}

// The message says why: the system's reason, the place of a syntax error;
// a cut record opens with one notice saying where it ends.
TEST_F(ControllerFixture, OpenSaysWhyItFailedAndWhereARecordIsCut) {
    TempFolder dir;
    struct Case {
        std::string path;
        std::u16string text;
    };
    const Case kCases[] = {
        {dir.File("missing.sgf"),
         u"Невозможно открыть или разобрать файл\nПричина: No such file or directory"},
        {dir.File("broken.sgf", "(;GM[1]\n;B[aa]]"),
         u"Невозможно открыть или разобрать файл\nОшибка в записи: строка 2, столбец 7."},
        {dir.File("cut.sgf", "(;GM[1]SZ[9]\n;B[aa]\n;W[b"),
         u"Запись в файле обрывается: показано всё до строки 3, столбца 1.\nПри сохранении "
         u"запись будет закрыта."},
        // Mended in two ways: one line each.
        {dir.File("unopened.sgf", "(\nGM[1]SZ[9]\n;B[aa]\n;W[b"),
         u"Запись в файле обрывается: показано всё до строки 4, столбца 1.\nПри сохранении "
         u"запись будет закрыта.\nВ записи нет \";\" перед первым узлом партии (строка 2, "
         u"столбец 1):\nзапись прочитана так, будто он есть. При сохранении он будет записан."},
    };
    for (const Case& c : kCases) {
        platform.messages.clear();
        game.OpenFile(Utf8ToUtf16(c.path), false, false);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.text);
        EXPECT_EQ(platform.messages[0].caption, u"Открытие SGF");
    }
    EXPECT_EQ(game.document.MoveNumber(), 0);
    game.OnCommand(CmdGoEnd);  // the one complete move
    EXPECT_EQ(game.document.MoveNumber(), 1);
}

// A record without CA read in the wrong set is read again in the one
// chosen; saving then names that set.
TEST_F(ControllerFixture, ReopenReadsTheFileAgainInTheSetChosen) {
    TempFolder dir;
    const std::string path = dir.File("gb.sgf", "(;GM[1]SZ[9]PB[\xD6\xD0\xB9\xFA];B[ee])");
    game.OpenFile(Utf8ToUtf16(path), false, false);
    ASSERT_EQ(game.document.collection.encoding, "Windows-1251");
    EXPECT_NE(game.document.blackName, u"\u4E2D\u56FD");
    game.ReopenInCharset("no such set");
    EXPECT_EQ(game.document.collection.encoding, "Windows-1251");
    game.ReopenInCharset("GB18030");
    EXPECT_EQ(game.document.collection.encoding, "GB18030");
    EXPECT_EQ(game.document.blackName, u"\u4E2D\u56FD");
    EXPECT_TRUE(platform.messages.empty());
    platform.saveAnswers = {Utf8ToUtf16(path)};
    ASSERT_TRUE(game.Save());
    EXPECT_EQ(TempFolder::Read(path), "(;GM[1]CA[GB18030]SZ[9]PB[\xD6\xD0\xB9\xFA]\r\n;B[ee])");
}

// Open with the dialog: the unsaved game is offered for saving first, the
// dialog starts where that save went, and Cancel changes nothing.
TEST_F(ControllerFixture, OpenAsksToSaveThenOpensTheChosenFile) {
    TempFolder dir;
    const std::u16string saved = Utf8ToUtf16(dir.File("first.sgf"));
    const std::u16string other = Utf8ToUtf16(dir.File("other.sgf", "(;FF[4]SZ[13];B[aa];W[bb])"));
    Tap(4, 4);
    platform.messageAnswers = {MessageAnswer::Yes};
    platform.saveAnswers = {saved};
    platform.openAnswers = {std::nullopt};
    game.OnCommand(CmdOpen);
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
    EXPECT_EQ(game.document.board.size, 9);  // cancelled: the game stays
    EXPECT_EQ(game.document.MoveNumber(), 1);

    platform.messages.clear();
    platform.openAnswers = {other};
    game.OnCommand(CmdOpen);
    EXPECT_TRUE(platform.messages.empty());  // saved, so no question
    EXPECT_EQ(game.document.board.size, 13);
    EXPECT_EQ(game.filePath, other);
    EXPECT_FALSE(game.problemMode);
}

TEST_F(ControllerFixture, OptionsTakeTheDialogsValuesAndRegisterTheButtonsAgain) {
    game.playMode = true;
    game.whiteHuman = false;
    dialogs.options = [](OptionsValues& values) {
        EXPECT_TRUE(values.showCoordinates);
        EXPECT_EQ(values.keys->Code(2), 37);  // the controller's bindings
        values.showCoordinates = false;
        values.treeShown = true;
        values.engineEnabled = false;
        values.keys->Assign(9, 195);  // pass on an application button
        return true;
    };
    game.OnCommand(CmdOptions);
    EXPECT_FALSE(game.showCoordinates);
    EXPECT_TRUE(game.treeShown);
    EXPECT_FALSE(game.playMode);  // the engine is off now
    EXPECT_TRUE(game.whiteHuman);
    EXPECT_EQ(game.keyBindings[9], 195);
    EXPECT_EQ(platform.grabbedKeys, std::vector<int>{195});
    // Cancel: the buttons are registered again all the same.
    dialogs.options = nullptr;
    platform.grabbedKeys.clear();
    game.OnCommand(CmdOptions);
    EXPECT_EQ(platform.grabbedKeys, std::vector<int>{195});
}

// Turning the score on in the options counts the position on the board, as
// the score button does, rather than showing a count made earlier.
TEST_F(ControllerFixture, ScoreTurnedOnInTheOptionsCountsThisPosition) {
    Tap(4, 4);
    Tap(2, 2);
    game.score = 123.0f;  // a count left from some other position
    dialogs.options = [](OptionsValues& values) {
        values.scoreShown = true;
        return true;
    };
    game.OnCommand(CmdOptions);
    EXPECT_TRUE(game.scoreShown);
    const float fromOptions = game.score;
    EXPECT_NE(fromOptions, 123.0f);
    game.OnCommand(CmdShowScore);  // the score button off and on: the same count
    game.OnCommand(CmdShowScore);
    EXPECT_EQ(game.score, fromOptions);
}

TEST_F(ControllerFixture, InEngineAgainstEngineACommandOnlyEndsPlayMode) {
    Tap(4, 4);
    game.playMode = true;
    game.blackHuman = game.whiteHuman = false;
    game.OnCommand(CmdBack);  // back: not run
    EXPECT_FALSE(game.playMode);
    EXPECT_EQ(game.document.MoveNumber(), 1);
    game.OnCommand(CmdBack);  // now it runs
    EXPECT_EQ(game.document.MoveNumber(), 0);
}

TEST_F(ControllerFixture, OpeningOrChoosingAGameOfAnotherSizeLaysTheBoardOutAgain) {
    TempFolder dir;
    game.OpenFile(Utf8ToUtf16(dir.File("small.sgf", "(;FF[4]SZ[7];B[aa])")), false, false);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(game.document.board.size, 7);
    EXPECT_EQ(host.layouts, 1);
    EXPECT_FALSE(game.statusShowsGame);
    game.playMode = true;
    game.scoreShown = true;
    dialogs.choose = [](GameDocument& document) {
        document.NewGame(13, 6.5f, 0, 0, 0, 0, 1);  // stands in for another game of the file
        return true;
    };
    game.OnCommand(CmdSelectGame);
    EXPECT_EQ(game.document.board.size, 13);
    EXPECT_EQ(host.layouts, 2);
    EXPECT_FALSE(game.playMode);
    EXPECT_FALSE(game.scoreShown);
    // Cancelled: the steps before the dialog stay done.
    game.playMode = true;
    dialogs.choose = nullptr;
    game.OnCommand(CmdSelectGame);
    EXPECT_FALSE(game.playMode);
    EXPECT_EQ(host.layouts, 2);
}

TEST_F(ControllerFixture, AnEditOfTheRecordsTextIsOneStepOfUndoAndRedo) {
    Tap(2, 2);
    Tap(3, 3);
    Tap(4, 4);
    game.Undo();  // one move of the old game left to redo
    game.document.Back();
    const std::u16string before = WriteText(game.document.collection);
    ASSERT_EQ(game.document.MoveNumber(), 1);

    dialogs.sgfText = u"(;FF[4]SZ[7];B[aa])(;FF[4]SZ[13])";
    game.OnCommand(CmdSgfText);
    EXPECT_EQ(game.document.collection.GameCount(), 2);
    EXPECT_EQ(game.document.board.size, 7);
    EXPECT_EQ(host.layouts, 1);
    Tap(5, 5);  // an edit of the new game comes off first
    game.Undo();
    EXPECT_EQ(game.document.board.size, 7);
    EXPECT_EQ(Stone(5, 5), 0);

    // The old game is back whole, on the node it was on, with its own
    // history: the move to redo comes before the text edit again.
    game.Undo();
    EXPECT_EQ(WriteText(game.document.collection), before);
    EXPECT_EQ(game.document.board.size, 9);
    EXPECT_EQ(host.layouts, 2);
    EXPECT_EQ(game.document.MoveNumber(), 1);
    EXPECT_NE(Stone(2, 2), 0);
    EXPECT_EQ(Stone(3, 3), 0);
    game.Undo();
    EXPECT_NE(WriteText(game.document.collection), before);
    game.Redo();
    EXPECT_EQ(WriteText(game.document.collection), before);
    EXPECT_EQ(game.document.board.size, 9);

    // Redo puts the edited games back, and then the move made in them.
    game.Redo();
    EXPECT_EQ(game.document.collection.GameCount(), 2);
    EXPECT_EQ(game.document.board.size, 7);
    EXPECT_EQ(host.layouts, 3);
    game.Redo();
    EXPECT_NE(Stone(5, 5), 0);
    EXPECT_FALSE(game.document.CanRedo());

    // A new edit of the old game drops the text edit from what can be redone.
    game.Undo();
    game.Undo();
    ASSERT_EQ(game.document.board.size, 9);
    Tap(6, 6);
    EXPECT_FALSE(game.document.CanRedo());
    const int beeps = platform.beeps;
    game.Redo();
    EXPECT_EQ(platform.beeps, beeps + 1);
    EXPECT_EQ(game.document.board.size, 9);

    // A file opened forgets the games it replaced.
    dialogs.sgfText = u"(;FF[4]SZ[7])";
    game.OnCommand(CmdSgfText);
    EXPECT_TRUE(game.document.CanUndo());
    TempFolder dir;
    game.document.collection.SetModified(false);
    game.OpenFile(Utf8ToUtf16(dir.File("other.sgf", "(;FF[4]SZ[9])")), false, false);
    EXPECT_EQ(game.document.board.size, 9);
    EXPECT_FALSE(game.document.CanUndo());
}

TEST_F(ControllerFixture, EngineErrorEndsPlayModeWithTheMessage) {
    game.playMode = true;
    game.whiteHuman = false;
    game.problemMode = true;
    game.OnEngineEvent({EngineEvent::Kind::Error, kPass, u"? unknown command"});
    EXPECT_FALSE(game.playMode);
    EXPECT_FALSE(game.problemMode);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"? unknown command");
    EXPECT_EQ(platform.messages[0].caption, u"GNU Go");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
}

// An engine with a move request outstanding, so that the controller takes
// the answer injected by the test.
struct AskedEngine : NullEngine {
    bool Busy() const override { return true; }
    bool Enabled() const override { return true; }
};

TEST_F(ControllerFixture, EngineAnswersArePlayedOrRefusedByKind) {
    using Kind = EngineEvent::Kind;
    struct Case {
        const char* what;
        EngineEvent event;
        int moveNumber;  // after the answer
        bool pass;
        int beeps;  // the announcement, and one more for a refused answer
    };
    const Case cases[] = {
        {"a move", {Kind::Move, Point{2, 6}, {}}, 2, false, 1},
        {"a pass", {Kind::Pass, kPass, {}}, 2, true, 1},
        {"a resignation is played as a pass", {Kind::Resign, kPass, {}}, 2, true, 1},
        {"an answer naming no point", {Kind::Unreadable, kPass, {}}, 1, false, 2},
        {"an occupied point", {Kind::Move, Point{4, 4}, {}}, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.document.SetEngine(std::make_unique<AskedEngine>());
        game.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
        Tap(4, 4);
        platform.beeps = 0;
        game.playMode = true;
        game.whiteHuman = false;
        game.OnEngineEvent(c.event);
        EXPECT_EQ(game.document.MoveNumber(), c.moveNumber);
        EXPECT_EQ(platform.beeps, c.beeps);
        if (c.moveNumber == 2) {
            EXPECT_TRUE(game.document.lastMoveByEngine);
            EXPECT_EQ(game.document.lastWasPass, c.pass);
        }
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_FALSE(game.engineThinking);
    }
}

// The real GNU Go, 9 × 9 at level 1 with a fixed seed. Replies come back
// through the wake-up, which only counts, and are delivered here as the
// program's event loop delivers them.
struct EngineFixture : ControllerFixture {
    EngineFixture() {
        EngineOptions options;
        options.extraArguments = {"--seed", "7"};
        auto client = std::make_unique<EngineClient>(options);
        engine = client.get();
        client->SetNotify([this](const EngineEvent& event) { game.OnEngineEvent(event); },
                          [this] { ++wakes; });
        game.document.SetEngine(std::move(client));
        engine->SetEnabled(true);
        engine->SetLevel(1);
        game.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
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
    game.SetPlayMode(true);
    EXPECT_FALSE(game.whiteHuman);
    ASSERT_TRUE(RunUntil([&] { return game.document.MoveNumber() == 2; }));
    EXPECT_TRUE(game.document.lastMoveByEngine);
    EXPECT_FALSE(game.engineThinking);
    const int beeps = platform.beeps;
    EXPECT_GE(beeps, 1);  // the engine's move is announced
    // The user's move brings the next engine move.
    for (int row = 0; row < 9; ++row)
        if (Stone(row, 0) == 0) {
            Tap(row, 0);
            break;
        }
    ASSERT_EQ(game.document.MoveNumber(), 3);
    ASSERT_TRUE(RunUntil([&] { return game.document.MoveNumber() == 4; }));
    EXPECT_TRUE(game.playMode);
}

TEST_F(EngineFixture, EngineAgainstEngineStopsByKeyAfterThePendingMoveAndByTapAtOnce) {
    if (!engine->Available()) GTEST_SKIP() << "no gnugo";
    game.playMode = true;
    game.blackHuman = game.whiteHuman = false;
    game.OnEngineMoveRequest();
    ASSERT_TRUE(RunUntil([&] { return game.document.MoveNumber() >= 4 && engine->Busy(); }));
    const int asked = game.document.MoveNumber();
    game.OnKeyDown(37);  // only play mode ends; the key does not go back
    EXPECT_FALSE(game.playMode);
    ASSERT_TRUE(RunUntil([&] { return !engine->Busy(); }));
    EXPECT_EQ(game.document.MoveNumber(), asked + 1);  // the pending move is played
    platform.DeliverPosted();
    EXPECT_FALSE(engine->Busy());  // and nothing more is asked

    game.playMode = true;
    game.OnEngineMoveRequest();
    ASSERT_TRUE(engine->Busy());
    const int before = game.document.MoveNumber();
    Tap(0, 0);  // stops the engine at once, plays nothing
    EXPECT_FALSE(game.playMode);
    EXPECT_FALSE(engine->Busy());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (wakes.exchange(0) > 0) engine->DeliverNotifications();
    platform.DeliverPosted();
    EXPECT_EQ(game.document.MoveNumber(), before);
}

TEST_F(EngineFixture, EngineKilledWhileThinkingGivesTheMessageAndKeepsTheGame) {
    if (!engine->Available()) GTEST_SKIP() << "no gnugo";
    // 19 × 19 at level 10: the engine thinks long enough to be killed at it.
    game.document.NewGame(19, 6.5f, 0, 0, 0, 0, 1);
    engine->SetLevel(10);
    Tap(3, 3);
    game.SetPlayMode(true);
    platform.DeliverPosted();  // the request goes out
    ASSERT_TRUE(engine->Busy());
    ASSERT_GT(engine->ProcessId(), 0);
    kill(engine->ProcessId(), SIGKILL);
    ASSERT_TRUE(RunUntil([&] { return !platform.messages.empty(); }));
    EXPECT_EQ(platform.messages[0].caption, u"GNU Go");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
    EXPECT_FALSE(game.playMode);
    EXPECT_FALSE(game.engineThinking);
    EXPECT_EQ(game.document.MoveNumber(), 1);  // the game as it was
    // The next request starts a new engine.
    engine->SetLevel(1);
    game.SetPlayMode(true);
    ASSERT_TRUE(RunUntil([&] { return game.document.MoveNumber() == 2; }));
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
        game.OnCommand(CmdNewGame);
        EXPECT_TRUE(game.playMode);
        EXPECT_EQ(game.document.board.size, 9);
        EXPECT_EQ(game.document.blackName, u"Ann");
        EXPECT_EQ(platform.PendingMessages().size(), c.asked ? 1u : 0u);
        platform.DeliverPosted();
        EXPECT_EQ(engine->Busy(), c.asked);
        engine->Stop();
    }
}

// A colour GNU Go plays is named after it with its level; a game set up
// before the engine has said its version gets the version with the
// engine's first answer. The names typed for people stay as they were.
TEST_F(EngineFixture, TheEnginesColourIsNamedAfterItWithItsLevel) {
    if (!engine->Available()) GTEST_SKIP() << "no gnugo";
    NewGameValues values;
    values.boardSize = 9;
    values.handicap = 2;  // White, the engine, moves first
    values.whiteHuman = false;
    values.level = 1;
    values.blackName = u"Ann";
    values.whiteName = u"Bob";
    values.rules = 1;
    dialogs.newGames = {values};
    game.OnCommand(CmdNewGame);
    const GameNode& root = *game.document.collection.Root();
    EXPECT_EQ(root.GetValue(PropertyId::PW), u"GNU Go, уровень 1");
    EXPECT_EQ(root.GetValue(PropertyId::PB), u"Ann");
    EXPECT_EQ(root.GetValue(PropertyId::RU), u"Chinese");
    EXPECT_EQ(root.GetValue(PropertyId::DT).size(), 10u);  // the day it started
    platform.DeliverPosted();
    ASSERT_TRUE(RunUntil([&] { return game.document.MoveNumber() == 1; }));
    const std::u16string version = engine->VersionText();
    ASSERT_EQ(version.rfind(u"GNU Go 3.", 0), 0u) << Utf16ToUtf8(version);
    EXPECT_EQ(game.document.collection.Root()->GetValue(PropertyId::PW), version + u", уровень 1");
    EXPECT_EQ(game.document.whiteName, version + u", уровень 1");
    EXPECT_EQ(game.document.collection.Root()->GetValue(PropertyId::PB), u"Ann");
}

// ---- Analysis and review with real engines ----------------------------------

constexpr const char* kLeela = "/usr/games/leelaz";
const std::string kFaultEngine = KALVANO_SOURCE_DIR "/tests/engine/fault_engine.py";

// A Leela Zero network written by the repository's script, once per test
// process into a folder of its own; empty when the script failed.
const std::string& TinyNetwork() {
    static const test::TempFolder folder("kalvano-leela-net");
    static const std::string path = [] {
        const std::string file = folder / "tiny-leela-net.txt";
        const std::string command = "python3 " KALVANO_SOURCE_DIR
                                    "/scripts/tiny-leela-net.py --seed 1 " +
                                    file + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 ? file : std::string();
    }();
    return path;
}

std::string LeelaCommand() {
    return std::string(kLeela) + " --gtp --cpu-only --noponder -t 1 -w " + TinyNetwork();
}

// The settings' analysis engine for one test; none again afterwards.
struct AnalysisEngineSetting {
    explicit AnalysisEngineSetting(const std::string& commandLine) {
        EngineProfileSettings settings;
        settings.engines.push_back({u"Engine", Utf8ToUtf16(commandLine)});
        settings.analysisEngine = u"Engine";
        WriteEngineProfiles(settings);
    }
    ~AnalysisEngineSetting() { WriteEngineProfiles({}); }
};

// On 19×19: Leela Zero plays no other size.
struct EngineControllerFixture : ControllerFixture {
    EngineControllerFixture() { game.document.NewGame(19, 7.5f, 0, 0, 0, 0, 1); }
    // Moves the test clock (the analysis timer polls the engines) until
    // done() holds; false after a minute of real time.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            platform.Advance(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    void PlaySixMoves() {
        for (const auto& [row, col] : {std::pair{2, 2}, {6, 6}, {2, 6}, {6, 2}, {4, 4}, {3, 5}})
            ASSERT_TRUE(game.PlayMove(row, col, true, false));
    }
    // The main line's moves that carry the review's comment line.
    int ReviewedMoves() const {
        int reviewed = 0;
        for (const GameNode* node = game.document.collection.Root()->FirstChild(); node;
             node = node->FirstChild())
            if (Utf16ToUtf8(node->GetValue(PropertyId::C)).find("Анализ: ") != std::string::npos)
                ++reviewed;
        return reviewed;
    }
};

#define SKIP_WITHOUT_LEELA()                                                       \
    do {                                                                           \
        if (access(kLeela, X_OK) != 0)                                             \
            GTEST_SKIP() << "leela-zero is not installed (" << kLeela              \
                         << "): apt-get install "                                  \
                            "leela-zero";                                          \
        ASSERT_FALSE(TinyNetwork().empty()) << "scripts/tiny-leela-net.py failed"; \
    } while (false)

// Live analysis with the real Leela Zero: candidates for the position on
// the board; after a move the old position's are gone at once and the new
// ones never name the point just taken; a step back costs the engine one
// undo; off again, the engine process is gone and the timer stopped.
TEST_F(EngineControllerFixture, LiveAnalysisFollowsTheBoardAndEndsItsEngine) {
    SKIP_WITHOUT_LEELA();
    AnalysisEngineSetting engine(LeelaCommand());
    game.ToggleAnalysis();
    ASSERT_TRUE(game.AnalysisOn());
    EXPECT_TRUE(platform.TimerRunning(&game, kTimerAnalysis));
    ASSERT_TRUE(RunUntil([&] { return !game.analysisScene_.candidates.empty(); }));
    EXPECT_GT(game.analysisScene_.visits, 0);
    const Point best = game.analysisScene_.candidates.front().point;
    ASSERT_TRUE(game.PlayMove(best.row, best.col, true, false));
    EXPECT_TRUE(game.analysisScene_.candidates.empty());
    ASSERT_TRUE(RunUntil([&] { return game.analysisScene_.candidates.size() >= 2; }));
    for (const SceneCandidate& c : game.analysisScene_.candidates) EXPECT_NE(c.point, best);

    game.OnCommand(CmdBack);
    EXPECT_EQ(game.document.MoveNumber(), 0);
    ASSERT_TRUE(RunUntil([&] { return !game.analysisScene_.candidates.empty(); }));
    const std::vector<std::string> console = game.Analysis()->ConsoleLines();
    EXPECT_NE(std::find(console.begin(), console.end(), "> undo"), console.end());

    const pid_t pid = game.Analysis()->Engine().ProcessId();
    ASSERT_GT(pid, 0);
    game.ToggleAnalysis();
    EXPECT_FALSE(game.AnalysisOn());
    EXPECT_FALSE(platform.TimerRunning(&game, kTimerAnalysis));
    EXPECT_TRUE(game.analysisScene_.candidates.empty());
    EXPECT_NE(kill(pid, 0), 0);  // killed and reaped
    EXPECT_TRUE(platform.messages.empty());
}

// The review with the real Leela Zero: its dialog offers 200 visits and the
// cores (capped) the first time, then the last choice, which is stored; a
// Cancel there starts nothing. The finished review writes every move, marks
// the record changed and draws the graph, and a tap on the graph goes to
// that move.
TEST_F(EngineControllerFixture, ReviewAsksItsValuesReviewsEveryMoveAndTheGraphNavigates) {
    SKIP_WITHOUT_LEELA();
    PlaySixMoves();
    game.document.collection.CurrentGame()->modified = false;
    AnalysisEngineSetting engine(LeelaCommand());
    game.ToggleReview();  // the dialog cancelled
    EXPECT_FALSE(game.ReviewRunning());
    ASSERT_TRUE(dialogs.reviewShown);
    EXPECT_EQ(*dialogs.reviewShown,
              (ReviewChoice{200, std::min(ReviewJobsLimit(), kDefaultReviewJobs)}));

    dialogs.reviews = {ReviewChoice{20, 2}};
    game.ToggleReview();
    ASSERT_TRUE(game.ReviewRunning());
    EXPECT_EQ(game.Scene().analysis.reviewTotal, 7);  // the root and six moves
    ASSERT_TRUE(RunUntil([&] { return !game.ReviewRunning(); }));
    for (const platform::ShownMessage& m : platform.messages) ADD_FAILURE() << Utf16ToUtf8(m.text);
    EXPECT_EQ(game.document.MoveNumber(), 6);  // the board stayed where it was
    EXPECT_EQ(ReviewedMoves(), 6);
    EXPECT_TRUE(game.document.collection.CurrentGame()->modified);
    EXPECT_EQ(ReadReviewChoice(), (ReviewChoice{20, 2}));
    const BoardScene scene = game.Scene();
    EXPECT_EQ(scene.analysis.reviewTotal, 0);
    ASSERT_EQ(scene.analysis.blackWinrates.size(), 7u);
    // Every move's (the root has none: no move led to it).
    for (std::size_t m = 1; m < 7; ++m) {
        const float w = scene.analysis.blackWinrates[m];
        EXPECT_TRUE(w >= 0.0f && w <= 1.0f) << m << ": " << w;
    }

    game.GoToGraphMove(2);
    EXPECT_EQ(game.document.MoveNumber(), 2);
    EXPECT_EQ(game.Scene().analysis.graphMove, 2);

    // Saved and read again, the record shows its graph at once.
    const TempFolder folder;
    const std::string path = folder.File("reviewed.sgf");
    platform.saveAnswers = {Utf8ToUtf16(path)};
    ASSERT_TRUE(game.SaveAs());
    game.OpenFile(Utf8ToUtf16(path), false, false);
    EXPECT_TRUE(game.document.IsAtRoot());
    EXPECT_EQ(game.Scene().analysis.blackWinrates, scene.analysis.blackWinrates);

    dialogs.reviews = {std::nullopt};
    game.ToggleReview();
    EXPECT_EQ(*dialogs.reviewShown, (ReviewChoice{20, 2}));
    EXPECT_FALSE(game.ReviewRunning());
}

// Another engine chosen for analysis while the analysis runs: it goes on
// with that one (a new process); the same choice again changes nothing; no
// engine left, it stops and says why.
TEST_F(EngineControllerFixture, AnalysisFollowsTheEngineChosenForIt) {
    EngineProfileSettings engines;
    for (const char16_t* name : {u"First", u"Second"})
        engines.engines.push_back({name, Utf8ToUtf16("/usr/bin/python3 " + kFaultEngine)});
    engines.analysisEngine = u"First";
    ASSERT_TRUE(WriteEngineProfiles(engines));
    game.ToggleAnalysis();
    ASSERT_TRUE(game.AnalysisOn());
    EXPECT_EQ(game.Analysis()->Engine().Profile().name, "First");
    const AnalysisSession* first = game.Analysis();
    game.AnalysisEngineChanged();
    EXPECT_EQ(game.Analysis(), first);

    engines.analysisEngine = u"Second";
    ASSERT_TRUE(WriteEngineProfiles(engines));
    game.AnalysisEngineChanged();
    ASSERT_TRUE(game.AnalysisOn());
    EXPECT_EQ(game.Analysis()->Engine().Profile().name, "Second");
    ASSERT_TRUE(RunUntil([&] { return !game.analysisScene_.candidates.empty(); }));
    EXPECT_EQ(game.analysisScene_.engine, u"Second");

    ASSERT_TRUE(WriteEngineProfiles({}));
    game.AnalysisEngineChanged();
    EXPECT_FALSE(game.AnalysisOn());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find(u"Нет движка для анализа"), std::u16string::npos);
}

// A review cancelled part way (the fault engine takes about a second a
// position) keeps the positions done, writes them, and says nothing; the
// command again starts a new review that does only the rest.
TEST_F(EngineControllerFixture, ACancelledReviewKeepsWhatWasDone) {
    PlaySixMoves();
    AnalysisEngineSetting engine("/usr/bin/python3 " + kFaultEngine + " --winrates 0.5,0.4,0.6");
    dialogs.reviews = {ReviewChoice{1500, 1}};
    game.ToggleReview();
    ASSERT_TRUE(game.ReviewRunning());
    ASSERT_TRUE(RunUntil([&] { return game.Scene().analysis.reviewDone >= 2; }));
    game.CancelReview();
    EXPECT_TRUE(game.Scene().analysis.reviewCancelled);
    ASSERT_TRUE(RunUntil([&] { return !game.ReviewRunning(); }));
    EXPECT_TRUE(platform.messages.empty());
    const int done = ReviewedMoves();
    EXPECT_GE(done, 1);
    EXPECT_LT(done, 6);

    dialogs.reviews = {ReviewChoice{30, 2}};
    game.ToggleReview();
    ASSERT_TRUE(game.ReviewRunning());
    EXPECT_LT(game.Scene().analysis.reviewTotal, 7);
    ASSERT_TRUE(RunUntil([&] { return !game.ReviewRunning(); }));
    EXPECT_EQ(ReviewedMoves(), 6);
}

}  // namespace
}  // namespace kalvano
