// Studying a record in the board view: the tree strip's taps, drags and
// wheel, the wheel over the board and the comment, undo and redo through
// the commands, and saving in place, on a scripted platform.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/QtText.h"
#include "platform/ScriptedPlatform.h"
#include "resources/ui/CommandIds.h"
#include "tests/view/ViewTestSupport.h"
#include "view/BoardView.h"

namespace kalvano {
namespace {

struct Host : BoardViewHost {
    Size ClientSize() const override { return {478, 618}; }
    void RepaintNow() override { ++repaints; }
    void CopyToWindow(const Rect&) override {}
    void MinimizeMainWindow() override {}
    int repaints = 0;
};

constexpr const char* kRecord =
    "(;GM[1]FF[4]CA[UTF-8]SZ[9]PB[Kato]PW[Sato]"
    ";B[ee];W[gc]"
    "(;B[cg];W[ce])"
    "(;B[gg]C[the other way];W[cc]))";

struct StudyFixture : ::testing::Test {
    StudyFixture() {
        test::EnsureGuiApp();
        view.Create();
        view.ComputeLayout();
        path = dir.filePath("study.sgf");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRecord);
        file.close();
        game().OpenFile(platform::FromQString(path), false, false);
        game().treeShown = true;
        view.Paint();
    }
    // The centre of a node's picture in the strip, found by its place in
    // the tree (child indices from the root).
    std::pair<int, int> TreePixelOf(const std::vector<int>& steps) {
        const GameNode* node = game().document.collection.Root();
        for (int index : steps) {
            node = node->FirstChild();
            for (int i = 0; i < index; ++i) node = node->NextSibling();
        }
        const Rect& strip = view.Layout().treeRect;
        const TreeWindow window{view.TreeFirstColumn(), TreeGeometry::Columns(strip),
                                TreeGeometry::Rows(strip)};
        const TreePicture picture = LayOutTree(*game().document.collection.Root(),
                                               game().document.collection.Current(), window);
        for (const TreeCell& cell : picture.cells)
            if (cell.node == node)
                return {TreeGeometry::CellX(strip, cell.column - window.firstColumn) + 3,
                        TreeGeometry::CellY(strip, cell.row) + 3};
        ADD_FAILURE() << "node not in the strip";
        return {0, 0};
    }
    std::string FileBytes() const {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }
    void TapBoard(int row, int col) {
        const BoardLayout& l = view.Layout();
        view.OnPointerDown(l.boardRect.left + col * l.cellSize + l.cellSize / 2,
                           l.boardRect.top + row * l.cellSize + l.cellSize / 2);
        view.OnPointerUp();
    }

    GameController& game() { return view.Controller(); }

    QTemporaryDir dir;
    QString path;
    platform::ScriptedPlatform platform;
    Host host;
    BoardView view{platform, host};
};

TEST_F(StudyFixture, ATapInTheTreeGoesToThatNodeWithItsPosition) {
    const auto [x, y] = TreePixelOf({0, 0, 1});  // B[gg], the second alternative
    view.OnPointerDown(x, y);
    view.OnPointerUp();
    EXPECT_EQ(game().document.MoveNumber(), 3);
    EXPECT_EQ(game().document.collection.Current()->GetValue(PropertyId::B), u"gg");
    EXPECT_EQ(game().document.board.ColorAt(6, 6), StoneColor::Black);
    EXPECT_EQ(game().document.Comment(), u"the other way");
    EXPECT_FALSE(game().document.IsOnMainLine());
    EXPECT_EQ(platform.beeps, 0);
    // An empty place of the strip does nothing.
    const Rect& strip = view.Layout().treeRect;
    view.OnPointerDown(strip.right - 3, strip.bottom - 3);
    view.OnPointerUp();
    EXPECT_EQ(game().document.MoveNumber(), 3);
}

TEST_F(StudyFixture, DragAndWheelScrollTheStripWithoutMoving) {
    const Rect& strip = view.Layout().treeRect;
    const int y = strip.top + 20;
    view.OnPointerDown(200, y);
    view.OnPointerMove(200, y);  // no movement yet: still a tap
    EXPECT_EQ(view.TreeFirstColumn(), 0);
    view.OnPointerMove(150, y);  // five columns to the left
    EXPECT_EQ(view.TreeFirstColumn(), 5);
    view.OnPointerUp();
    EXPECT_EQ(game().document.MoveNumber(), 0);  // a drag is no tap
    view.OnWheel(100, y, -1);
    EXPECT_EQ(view.TreeFirstColumn(), 2);
    view.OnWheel(100, y, -5);
    EXPECT_EQ(view.TreeFirstColumn(), 0);
    // The next move through the tree brings the current node back in view.
    game().OnCommand(CmdGoEnd);
    view.Paint();
    EXPECT_EQ(view.TreeFirstColumn(), 0);
}

TEST_F(StudyFixture, TheWheelOverTheBoardStepsQuietlyToTheEnds) {
    const BoardLayout& l = view.Layout();
    const int x = l.boardRect.left + 5, y = l.boardRect.top + 5;
    view.OnWheel(x, y, 2);
    EXPECT_EQ(game().document.MoveNumber(), 2);
    view.OnWheel(x, y, 10);
    EXPECT_EQ(game().document.MoveNumber(), 4);
    view.OnWheel(x, y, -1);
    EXPECT_EQ(game().document.MoveNumber(), 3);
    view.OnWheel(x, y, -10);
    EXPECT_EQ(game().document.MoveNumber(), 0);
    EXPECT_EQ(platform.beeps, 0);
}

TEST_F(StudyFixture, UndoAndRedoThroughTheCommandsAndNotAgainstTheEngine) {
    game().OnCommand(CmdGoEnd);
    TapBoard(0, 0);
    ASSERT_EQ(game().document.MoveNumber(), 5);
    game().OnCommand(CmdGoStart);  // the history does not care where the user went
    game().OnCommand(CmdUndo);
    EXPECT_EQ(game().document.MoveNumber(), 4);
    EXPECT_TRUE(game().document.IsAtEnd());
    EXPECT_FALSE(game().document.collection.IsModified());
    game().OnCommand(CmdRedo);
    EXPECT_EQ(game().document.MoveNumber(), 5);
    EXPECT_EQ(game().document.board.ColorAt(0, 0), StoneColor::Black);
    EXPECT_EQ(platform.beeps, 0);

    game().playMode = true;  // a game against the engine is on
    game().OnCommand(CmdUndo);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(game().document.MoveNumber(), 5);
    game().playMode = false;
    game().OnCommand(CmdRedo);  // nothing to redo
    EXPECT_EQ(platform.beeps, 2);
}

TEST_F(StudyFixture, SaveWritesInPlaceWithoutADialogAndSaveAsAsks) {
    struct stat before {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &before), 0);
    game().OnCommand(CmdGoEnd);
    TapBoard(0, 0);
    ASSERT_TRUE(game().Save());
    EXPECT_TRUE(platform.saveRequests.empty());
    EXPECT_TRUE(platform.messages.empty());  // no overwrite question either
    EXPECT_NE(FileBytes().find("B[aa]"), std::string::npos);
    EXPECT_FALSE(game().document.collection.IsModified());
    // Replaced as a whole: a new file renamed over the old, nothing left
    // beside it.
    struct stat after {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("study.sgf")});

    const QString copy = dir.filePath("copy.sgf");
    platform.saveAnswers = {platform::FromQString(copy)};
    game().OnCommand(CmdSaveAs);
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_TRUE(platform.saveRequests[0].confirmOverwrite);
    EXPECT_TRUE(QFileInfo::exists(copy));
    // From now on the copy is the record's file.
    TapBoard(0, 8);
    ASSERT_TRUE(game().Save());
    EXPECT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_EQ(FileBytes().find("W[ia]"), std::string::npos);
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_NE(saved.readAll().toStdString().find("W[ia]"), std::string::npos);
}

TEST_F(StudyFixture, ANewGameAsksForAName) {
    game().document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    game().SetDocumentPath({});
    platform.saveAnswers = {std::nullopt};
    EXPECT_FALSE(game().Save());
    EXPECT_EQ(platform.saveRequests.size(), 1u);
}

TEST_F(StudyFixture, TheWheelOverALongCommentScrollsIt) {
    std::u16string comment;
    for (int i = 0; i < 60; ++i) comment += u"Wwwww Mmmmm ";
    game().document.SetComment(comment);
    view.Paint();
    const BoardLayout& l = view.Layout();
    const int x = l.lowerArea.left + 20, y = l.infoLineRect.bottom + 5;
    ASSERT_TRUE(InCommentArea(l, x, y, game().treeShown));
    // Down to the last line, and no further.
    for (int i = 0; i < 200; ++i) view.OnWheel(x, y, 1);
    const int end = view.MakeScene().commentScroll;
    EXPECT_GT(end, 3);
    view.OnWheel(x, y, 1);
    EXPECT_EQ(view.MakeScene().commentScroll, end);

    view.OnWheel(x, y, -100);
    EXPECT_EQ(view.MakeScene().commentScroll, 0);
}

}  // namespace
}  // namespace kalvano
