#include <gtest/gtest.h>

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "app/MainFrame.h"
#include "platform/ScriptedPlatform.h"
#include "resources/ui/CommandIds.h"
#include "tests/app/AppTestSupport.h"

namespace kalvano {
namespace {

struct FrameFixture : ::testing::Test {
    FrameFixture() {
        test::App();
        frame = std::make_unique<MainFrame>(platform, 1);
        frame->Create();
    }
    platform::ScriptedPlatform platform;
    std::unique_ptr<MainFrame> frame;
};

QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

TEST_F(FrameFixture, MenuOneFileSubmenuInOrder) {
    auto* bar = frame->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* file = bar->actions()[0]->menu();
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("Файл"));
    QStringList expected = {
        QStringLiteral("Создать..."), QStringLiteral("Открыть"),   QStringLiteral("Открыть задачу"),
        QStringLiteral("Сохранить"),  QStringLiteral("Кодировка"), QStringLiteral("|"),
        QStringLiteral("Пас"),        QStringLiteral("Правка"),    QStringLiteral("Переход")};
    if (frame->Controller().document.GetEngine().Available())
        expected << QStringLiteral("Игра против КПК");
    expected << QStringLiteral("|") << QStringLiteral("Настройки...") << QStringLiteral("Масштаб")
             << QStringLiteral("|") << QStringLiteral("О программе...") << QStringLiteral("Выход");
    EXPECT_EQ(MenuTexts(file), expected);
    QMenu* encodings = file->actions()[4]->menu();
    ASSERT_NE(encodings, nullptr);
    EXPECT_EQ(MenuTexts(encodings).join(u','),
              QStringLiteral("Windows-1251,UTF-8,KOI8-R,Latin-1,GB18030,Big5,Shift_JIS,EUC-KR"));
    QMenu* go = file->actions()[8]->menu();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(
        MenuTexts(go).join(u','),
        QStringLiteral(
            "В начало,Назад на 10,Назад,Вперед,Вперед на 10,В конец,|,К ходу номер...,|,Вариант,"
            "К началу варианта,|,Выбрать игру"));
}

TEST_F(FrameFixture, BoardAreaIsExactlyTheViewSizeAndFixed) {
    EXPECT_EQ(frame->Board().size(), QSize(478, 618));
    frame->show();
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    frame->SetZoom(2);
    EXPECT_EQ(frame->Board().size(), QSize(956, 1236));
    EXPECT_EQ(frame->View().Layout().client, (Rect{0, 0, 478, 618}));  // the view's pixels stay
}

// The offscreen screen is 800 × 600: only 100% fits, so the larger scales
// are greyed in the menu and asked for by command they stay where they are;
// a scale already set (as a test may) can still be left for a smaller one.
TEST_F(FrameFixture, ZoomOffersOnlyWhatTheScreenHasRoomFor) {
    frame->show();
    ASSERT_LT(frame->screen()->availableGeometry().height(), 2 * (618 + 60));
    QMenu* zoomMenu = nullptr;
    for (QMenu* menu : frame->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("Масштаб")) zoomMenu = menu;
    ASSERT_NE(zoomMenu, nullptr);
    emit zoomMenu->aboutToShow();
    const QList<QAction*> choices = zoomMenu->actions();
    ASSERT_EQ(choices.size(), 3);
    EXPECT_TRUE(choices[0]->isEnabled());
    EXPECT_FALSE(choices[1]->isEnabled());
    EXPECT_FALSE(choices[2]->isEnabled());
    frame->OnCommand(CmdZoom300);
    EXPECT_EQ(frame->Board().size(), QSize(478, 618));
    frame->SetZoom(3);
    frame->OnCommand(CmdZoom200);
    EXPECT_EQ(frame->Board().size(), QSize(956, 1236));
}

// Lets posted layout requests run, as the event loop would.
void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
}

// The markup toolbar comes and goes in the menu's row: the window keeps its
// size and the board its place, at every zoom.
TEST_F(FrameFixture, MarkupToolbarFollowsThePositionEditorWithoutMovingTheBoard) {
    frame->show();
    for (int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        frame->SetZoom(zoom);
        Settle();
        const QSize size = frame->size();
        const QPoint board = frame->Board().mapTo(frame.get(), QPoint(0, 0));
        EXPECT_FALSE(frame->MarkupBarShown());
        frame->OnCommand(CmdPositionEditor);
        Settle();
        EXPECT_TRUE(frame->MarkupBarShown());
        EXPECT_TRUE(frame->Controller().positionMode);
        EXPECT_TRUE(frame->Controller().statusShowsGame);
        EXPECT_EQ(frame->size(), size);
        EXPECT_EQ(frame->Board().mapTo(frame.get(), QPoint(0, 0)), board);
        EXPECT_EQ(frame->MarkupBar()->mapTo(frame.get(), QPoint(0, 0)).y(), 0);  // beside the menu
        EXPECT_LE(
            frame->MarkupBar()->mapTo(frame.get(), QPoint(0, frame->MarkupBar()->height())).y(),
            frame->NavigationBar()->mapTo(frame.get(), QPoint(0, 0)).y());
        frame->OnCommand(CmdPositionEditor);
        Settle();
        EXPECT_FALSE(frame->MarkupBarShown());
        EXPECT_EQ(frame->size(), size);
    }
}

TEST_F(FrameFixture, ToolbarsInTheirOrderWithTooltips) {
    QStringList tips;
    for (QAction* action : frame->NavigationBar()->actions())
        tips << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    EXPECT_EQ(
        tips.join(u','),
        QStringLiteral(
            "Delete,|,Start,Back,Forvard,End,|,Tree,Variant,Start of variant,|,Score,Position"));
    tips.clear();
    for (QAction* action : frame->MarkupBar()->actions())
        tips << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    EXPECT_EQ(
        tips.join(u','),
        QStringLiteral("Dagger,Square,Triangle,Circle,|,Character caps,Number,|,Black+,White+"));
}

TEST_F(FrameFixture, LetterCommandSwapsTheLetterButton) {
    EXPECT_EQ(frame->LetterButtonCommand(), CmdToolCapital);
    frame->OnCommand(CmdToolLetter);  // tool 7: the button shows the lower-case letter
    platform.DeliverPosted();
    EXPECT_EQ(frame->Controller().editTool, EditTool::Letter);
    EXPECT_EQ(frame->LetterButtonCommand(), CmdToolLetter);
    EXPECT_TRUE(frame->MarkupBarShown());  // a tool command turns the editor on
    frame->OnCommand(CmdToolLetter);       // again: capitals
    platform.DeliverPosted();
    EXPECT_EQ(frame->Controller().editTool, EditTool::Capital);
    EXPECT_EQ(frame->LetterButtonCommand(), CmdToolCapital);
    QAction* button = frame->MarkupBar()->actions()[5];
    EXPECT_EQ(button->toolTip(), QStringLiteral("Character caps"));
    EXPECT_TRUE(button->isChecked());
}

TEST_F(FrameFixture, IdleRefreshGreysNavigationAtTheStart) {
    frame->UpdateCommandStates(true);
    EXPECT_FALSE(frame->MenuAction(CmdGoStart)->isEnabled());
    EXPECT_TRUE(frame->MenuAction(CmdBlackToMove)->isChecked());
    EXPECT_FALSE(frame->MenuAction(CmdWhiteToMove)->isChecked());
    EXPECT_FALSE(frame->MenuAction(CmdOpenProblem)->isEnabled());
}

TEST_F(FrameFixture, CloseWithUnsavedChangesAndCancelKeepsTheWindow) {
    frame->show();
    frame->Controller().document.collection.SetModified(true);
    platform.messageAnswers = {platform::MessageAnswer::Cancel};
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, u"Выход");
    EXPECT_EQ(platform.messages[0].text, u"Данные изменились.\nСохранить?");
    // Yes, then the save dialog cancelled: still open.
    platform.messageAnswers = {platform::MessageAnswer::Yes};
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FrameFixture, HandOverAsksAboutUnsavedChangesFirst) {
    const std::u16string file =
        QStringLiteral(KALVANO_TEST_DATA_DIR "/sgf/9x9-1.sgf").toStdU16String();
    frame->Controller().document.collection.SetModified(true);
    platform.messageAnswers = {platform::MessageAnswer::Cancel};
    frame->ReceiveHandOver(file);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, u"Открыть");
    EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(frame->Controller().document.board.size, 19);  // Cancel keeps the game
    platform.messageAnswers = {platform::MessageAnswer::No};
    frame->ReceiveHandOver(file);
    EXPECT_EQ(frame->Controller().document.board.size, 9);  // No drops the changes
    // Nothing unsaved: no question, and an empty hand-over only raises the window.
    frame->ReceiveHandOver(u"");
    EXPECT_EQ(platform.messages.size(), 2u);
}

TEST_F(FrameFixture, ExitCommandEndsTheEventLoopWithCodeOne) {
    frame->show();
    frame->OnCommand(CmdExit);  // posts a close request to the frame
    QTimer::singleShot(0, [this] { platform.DeliverPosted(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // never hang
    EXPECT_EQ(QCoreApplication::exec(), 1);
    EXPECT_FALSE(frame->isVisible());
}

}  // namespace
}  // namespace kalvano
