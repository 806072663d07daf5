// The SGF text dialog and the game selection on real widgets, with real
// files; message boxes and the save dialog answered by ScriptedPlatform.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/GameDocument.h"
#include "platform/QtText.h"
#include "platform/ScriptedPlatform.h"
#include "sgf/SgfFile.h"
#include "sgf/ui/GameSelectionDialog.h"
#include "sgf/ui/SgfTextDialog.h"
#include "tests/TempFolder.h"
#include "tests/dialogs/QtTestApp.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using platform::FromQString;
using platform::ToQString;

// These tests take a collection of games through the text editor and the selection list and
// compare it by writing it back to SGF text. The fixture reads the three games below and adopts
// the first, so the document's board and names match the collection from the start. The windows
// get their file names and answers from queues in ScriptedPlatform, filled before the call that
// uses them, and the requests it records are checked afterwards. EditSgfText and ChooseGame open
// the dialogs modally and need a WhenModal callback first; the other tests build the window
// themselves. The games differ in board size, and the last has no white player.
constexpr std::u16string_view kThreeGames =
    u"(;GM[1]FF[4]SZ[9]PW[Белый один]PB[Чёрный один];B[ee];W[cc])\n"
    u"(;GM[1]FF[4]SZ[13]PW[White two]PB[Black two];B[dd])\n"
    u"(;GM[1]FF[4]SZ[19]PB[Only black])\n";

// Tests share nothing: the document, the scripted answers and the temporary folder are created
// anew for each one.
class SgfUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::App();
        ASSERT_TRUE(ReadText(document.collection, kThreeGames));
        // Reading fills only the collection. Adopting the current game sets up the board, names
        // and position from it, so it has to come second.
        ASSERT_TRUE(document.AdoptCurrentGame(true));
        dir = temp.Path();
    }

    // Reads in binary mode so that encodings and line ends are compared byte for byte. A file that
    // cannot be opened gives an empty string.
    static std::string Slurp(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    GameDocument document;
    // Holds the queued answers and the record of messages and save requests, so an empty messages
    // list means the user was told nothing.
    platform::ScriptedPlatform platform;
    test::TempFolder temp{"kalvano-sgf-ui"};
    std::filesystem::path dir;
    // Describes the file as it was last read or written. It is filled only by the test that reads
    // from disk.
    FileIdentity identity;
};

TEST_F(SgfUiTest, OkWithoutChangesRebuildsTheSameGamesAtTheirRoot) {
    std::u16string before = WriteText(document.collection);
    // Two steps forward leave the root, so the later checks for move 0 prove that Ok returned the
    // position to the start.
    document.Forward();
    document.Forward();
    std::u16string path;
    test::WhenModal(
        [](QWidget* d) { static_cast<SgfTextWindow*>(d)->Get<QPushButton>(kDialogOk)->click(); });
    ASSERT_TRUE(EditSgfText(document, path, identity, platform, nullptr));
    // Even untouched text is parsed again on Ok, and it must give back exactly the same games.
    EXPECT_EQ(WriteText(document.collection), before);
    EXPECT_EQ(document.collection.GameCount(), 3);
    EXPECT_EQ(document.MoveNumber(), 0);
    EXPECT_TRUE(document.IsAtRoot());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SgfUiTest, EditedTextIsAppliedOnOkAndUndoBringsTheOldGamesBack) {
    const std::u16string before = WriteText(document.collection);
    // The first game's board is 9 wide and the replacement's is 7, so size tells which of them the
    // document is showing after each step.
    const int size = document.board.size;
    std::u16string path;
    test::WhenModal([](QWidget* d) {
        auto* w = static_cast<SgfTextWindow*>(d);
        w->Edit()->setPlainText(QStringLiteral("(;GM[1]FF[4]SZ[7]PW[x]PB[y];B[aa])"));
        w->Get<QPushButton>(kDialogOk)->click();
    });
    ASSERT_TRUE(EditSgfText(document, path, identity, platform, nullptr));
    EXPECT_EQ(document.collection.GameCount(), 1);
    EXPECT_EQ(document.board.size, 7);
    EXPECT_EQ(document.whiteName, u"x");
    // One Undo has to bring back the whole collection together with the board, not just the game
    // in view; Redo then applies the edited text again.
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(WriteText(document.collection), before);
    EXPECT_EQ(document.collection.GameCount(), 3);
    EXPECT_EQ(document.board.size, size);
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.collection.GameCount(), 1);
    EXPECT_EQ(document.board.size, 7);
    EXPECT_EQ(document.whiteName, u"x");
}

TEST_F(SgfUiTest, BrokenTextStaysOpenWithTheErrorAndCancelKeepsTheGame) {
    ASSERT_TRUE(ReadText(document.collection, u"(;GM[1]FF[4]SZ[9]C[один\nдва];B[ee])"));
    std::u16string before = WriteText(document.collection);
    std::u16string path;
    // The window is built and shown directly, not through EditSgfText, because the test must look
    // at it while it is still open after the failed Ok.
    SgfTextWindow w(document.collection, path, identity, platform, nullptr);
    w.show();
    QString broken = w.Edit()->toPlainText();
    // Cutting at the last closing bracket drops the one that ends the game, which leaves the text
    // unparsable though otherwise intact. The comment's line break stays in, so the comparison
    // below also covers multi-line text.
    broken.truncate(broken.lastIndexOf(u')'));
    w.Edit()->setPlainText(broken);
    w.Get<QPushButton>(kDialogOk)->click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Невозможно открыть или разобрать файл");
    EXPECT_EQ(platform.messages[0].caption, u"Открытие SGF");
    EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::Ok);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Edit()->toPlainText(), broken);
    // The failed parse must not have touched the collection, not even partly.
    EXPECT_EQ(WriteText(document.collection), before);
    w.Get<QPushButton>(kDialogCancel)->click();
    EXPECT_EQ(w.result(), kDialogCancel);
    EXPECT_EQ(WriteText(document.collection), before);
}

TEST_F(SgfUiTest, SaveWritesTheEditedTextAsItStandsInTheFilesEncoding) {
    struct Case {
        const char* name;
        bool ansi;
    };
    for (const Case& c : {Case{"Ansi", true}, Case{"Utf8", false}}) {
        // The collection's encoding decides the bytes written, so the same Cyrillic text is
        // expected once as Windows-1251 and once as UTF-8.
        document.collection.encoding = c.ansi ? "Windows-1251" : "UTF-8";
        // This file is never opened; it serves as the old name that the save dialog must offer.
        std::u16string path = u"/nowhere/old.sgf";
        std::filesystem::path target = dir / (std::string(c.name) + ".sgf");
        platform.saveAnswers.push_back(FromQString(QString::fromStdString(target.string())));
        SgfTextWindow w(document.collection, path, identity, platform, nullptr);
        std::u16string before = WriteText(document.collection);
        // Not SGF at all: saved all the same, never parsed.
        w.Edit()->setPlainText(QString::fromUtf8("(;C[не закрыто]\nвторая строка"));
        ASSERT_TRUE(w.SaveText()) << c.name;
        std::u16string expected = u"(;C[не закрыто]\nвторая строка";
        EXPECT_EQ(Slurp(target), c.ansi ? Utf16ToAnsi(expected) : Utf16ToUtf8(expected)) << c.name;
        EXPECT_EQ(platform.saveRequests.back().preset, u"/nowhere/old.sgf");
        EXPECT_EQ(platform.saveRequests.back().defaultExtension, u"sgf");
        ASSERT_EQ(platform.saveRequests.back().filters.size(), 1u);
        EXPECT_EQ(platform.saveRequests.back().filters[0].pattern, u"*.sgf");
        // The window works on the caller's path, so after a save it names the new file.
        EXPECT_EQ(path, FromQString(QString::fromStdString(target.string())));
        // Saving writes the editor's text only; the games change through Ok alone.
        EXPECT_EQ(WriteText(document.collection), before);
        EXPECT_TRUE(platform.messages.empty());
    }
}

TEST_F(SgfUiTest, SaveThatCannotCreateTheFileSaysSo) {
    std::u16string path;
    // The folder "missing" does not exist, so opening the file for writing fails.
    platform.saveAnswers.push_back(
        FromQString(QString::fromStdString((dir / "missing" / "x.sgf").string())));
    SgfTextWindow w(document.collection, path, identity, platform, nullptr);
    EXPECT_FALSE(w.SaveText());
    // With an empty path there is no old name to offer, and the preset falls back to the pattern.
    EXPECT_EQ(platform.saveRequests.back().preset, u"*.sgf");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Невозможно сохранить файл");
    EXPECT_EQ(platform.messages[0].caption, u"Сохранение SGF");
    // Cancelled: nothing written, nothing said.
    platform.saveAnswers.push_back(std::nullopt);
    EXPECT_FALSE(w.SaveText());
    // The count is still one, the message from the failed attempt: backing out of the save dialog
    // is not an error.
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(SgfUiTest, SaveOverAFileChangedSinceItWasReadAsksFirst) {
    const std::filesystem::path target = dir / "read.sgf";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReadFile runs and records the file's identity.
    std::ofstream(target) << "(;GM[1]FF[4]SZ[9])";
    ASSERT_TRUE(ReadFile(document.collection, target.string(), &identity));
    std::u16string path = FromQString(QString::fromStdString(target.string()));
    // Another program rewrites the file while it is open here.
    std::ofstream(target) << "(;GM[1]FF[4]SZ[9]C[theirs, and longer])";
    SgfTextWindow w(document.collection, path, identity, platform, nullptr);
    w.Edit()->setPlainText(QStringLiteral("(;GM[1]FF[4]SZ[9]C[mine])"));

    platform.saveAnswers.push_back(path);  // the default answer is No
    // No message answer has been queued, so the question is answered with No and the save must
    // stop without touching the other program's text.
    EXPECT_FALSE(w.SaveText());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNoDefaultNo);
    EXPECT_NE(platform.messages[0].text.find(u"изменился на диске"), std::u16string::npos);
    EXPECT_NE(platform.messages[0].text.find(path), std::u16string::npos);
    EXPECT_EQ(Slurp(target), "(;GM[1]FF[4]SZ[9]C[theirs, and longer])");

    platform.saveAnswers.push_back(path);
    platform.messageAnswers.push_back(platform::MessageAnswer::Yes);
    EXPECT_TRUE(w.SaveText());
    EXPECT_EQ(Slurp(target), "(;GM[1]FF[4]SZ[9]C[mine])");
    // The file written is now the one known: the next save asks nothing.
    platform.saveAnswers.push_back(path);
    EXPECT_TRUE(w.SaveText());
    // Two questions in all, one refused and one accepted; the third save added none.
    EXPECT_EQ(platform.messages.size(), 2u);
}

TEST_F(SgfUiTest, ThreeGamesAreListedWhiteFirstWithTheCurrentSelected) {
    // Game numbers count from 0 while the list's labels count from 1, so game 1 is the line
    // starting with "2.".
    document.collection.SelectGame(1);
    GameSelectionWindow w(document.collection, nullptr);
    QListWidget* list = w.List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("1. Белый один - Чёрный один"));
    EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("2. White two - Black two"));
    // The missing white name leaves an empty place before the dash, hence the two spaces.
    EXPECT_EQ(list->item(2)->text(), QString::fromUtf8("3.  - Only black"));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
}

TEST_F(SgfUiTest, DoubleClickChoosesAndAdoptsTheGame) {
    // The clock is set beforehand to show that adopting another game replaces the board and names
    // but not the time system.
    document.SetupTime(1, 600, 0, 1);
    test::WhenModal([](QWidget* d) {
        QListWidget* list = static_cast<GameSelectionWindow*>(d)->List();
        // Qt lays out list items lazily; forcing it here makes the rectangle of row 2 valid for
        // the clicks.
        list->doItemsLayout();
        QRect r = list->visualItemRect(list->item(2));
        // Qt's test double click counts only after a first click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    });
    EXPECT_TRUE(ChooseGame(document, nullptr));
    EXPECT_EQ(document.CurrentGameIndex(), 2);
    // Size 19 comes from the third game, so the choice was really adopted and did not just move
    // the collection's index.
    EXPECT_EQ(document.board.size, 19);
    EXPECT_EQ(document.blackName, u"Only black");
    EXPECT_EQ(document.timeSystem,
              TimeSystem::Absolute);  // choosing a game keeps the clock settings
}

TEST_F(SgfUiTest, SelectionOkWithoutALineAndCancelChangeNothing) {
    test::WhenModal([](QWidget* d) {
        auto* w = static_cast<GameSelectionWindow*>(d);
        // Another line is selected before Cancel, so an index still at 0 shows that the selection
        // was dropped.
        w->List()->setCurrentRow(2);
        w->Get<QPushButton>(kDialogCancel)->click();
    });
    EXPECT_FALSE(ChooseGame(document, nullptr));
    EXPECT_EQ(document.CurrentGameIndex(), 0);
    test::WhenModal([](QWidget* d) {
        auto* w = static_cast<GameSelectionWindow*>(d);
        // Clearing the selection leaves Qt's current row in place, so Ok has to go by what is
        // selected; going by the current row would still find a game.
        w->List()->clearSelection();
        w->Get<QPushButton>(kDialogOk)->click();
    });
    EXPECT_FALSE(ChooseGame(document, nullptr));
    EXPECT_EQ(document.CurrentGameIndex(), 0);
}

}  // namespace
}  // namespace kalvano
