#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include "app/EngineConsole.h"
#include "app/MainFrame.h"
#include "engine/EngineClient.h"
#include "platform/ScriptedPlatform.h"
#include "resources/ui/CommandIds.h"
#include "settings/EngineProfiles.h"
#include "settings/Settings.h"
#include "tests/app/AppTestSupport.h"

namespace kalvano {
namespace {

struct FrameFixture : ::testing::Test {
    FrameFixture() {
        test::App();
        frame = std::make_unique<MainFrame>(platform);
        frame->Create();
    }
    platform::ScriptedPlatform platform;
    std::unique_ptr<MainFrame> frame;
};

QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|")
                                        : action->text().section(u'\t', 0, 0));
    return texts;
}

TEST_F(FrameFixture, MenuOneFileSubmenuInOrder) {
    auto* bar = frame->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* file = bar->actions()[0]->menu();
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("Файл"));
    QStringList expected = {QStringLiteral("Создать..."),
                            QStringLiteral("Открыть"),
                            QStringLiteral("Открыть задачу"),
                            QStringLiteral("Сохранить"),
                            QStringLiteral("Сохранить как..."),
                            QStringLiteral("Кодировка"),
                            QStringLiteral("|"),
                            QStringLiteral("Пас"),
                            QStringLiteral("Правка"),
                            QStringLiteral("Переход")};
    if (frame->Controller().document.GetEngine().Available())
        expected << QStringLiteral("Игра против компьютера");
    expected << QStringLiteral("Анализ") << QStringLiteral("Анализ партии")
             << QStringLiteral("Консоль движка");
    expected << QStringLiteral("|") << QStringLiteral("Настройки...") << QStringLiteral("Масштаб")
             << QStringLiteral("|") << QStringLiteral("О программе...") << QStringLiteral("Выход");
    EXPECT_EQ(MenuTexts(file), expected);
    QMenu* encodings = file->actions()[5]->menu();
    ASSERT_NE(encodings, nullptr);
    EXPECT_EQ(MenuTexts(encodings).join(u','),
              QStringLiteral("Windows-1251,UTF-8,KOI8-R,Latin-1,GB18030,Big5,Shift_JIS,EUC-KR"));
    QMenu* go = file->actions()[9]->menu();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(
        MenuTexts(go).join(u','),
        QStringLiteral(
            "В начало,Назад на 10,Назад,Вперед,Вперед на 10,В конец,|,К ходу номер...,|,Вариант,"
            "К началу варианта,|,Выбрать игру"));
}

// Lets posted layout requests run, as the event loop would.
void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
}

// The window opens with the smallest board area and can be made larger:
// the view lays itself out for the area it gets, with larger cells.
TEST_F(FrameFixture, WindowIsResizableAndTheViewFollows) {
    frame->show();
    Settle();
    EXPECT_EQ(frame->Board().size(), QSize(478, 618));
    EXPECT_EQ(frame->Board().minimumSize(), QSize(478, 618));
    EXPECT_NE(frame->minimumSize(), frame->maximumSize());
    const QSize bars = frame->size() - frame->Board().size();
    frame->resize(bars + QSize(1000, 1300));
    Settle();
    frame->Board().repaint();
    EXPECT_EQ(frame->Board().size(), QSize(1000, 1300));
    EXPECT_EQ(frame->View().Layout().client, (Rect{0, 0, 1000, 1300}));
    EXPECT_EQ(frame->View().Layout().cellSize, 52);
    frame->resize(frame->minimumSizeHint() - QSize(100, 100));
    Settle();
    EXPECT_EQ(frame->Board().size(), QSize(478, 618));  // never below the smallest area
}

// The offscreen screen is 800 × 600: every size choice is offered, and one
// larger than the screen is clamped to it; "По размеру экрана" maximises.
TEST_F(FrameFixture, SizeChoicesAreAlwaysOfferedAndClampedToTheScreen) {
    frame->show();
    Settle();
    QMenu* sizes = nullptr;
    for (QMenu* menu : frame->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("Масштаб")) sizes = menu;
    ASSERT_NE(sizes, nullptr);
    emit sizes->aboutToShow();
    EXPECT_EQ(MenuTexts(sizes).join(u','), QStringLiteral("100%,150%,200%,По размеру экрана"));
    for (QAction* choice : sizes->actions()) EXPECT_TRUE(choice->isEnabled());
    const QSize room = frame->screen()->availableGeometry().size();
    frame->ChooseSize(200);
    Settle();
    EXPECT_LE(frame->width(), room.width());
    EXPECT_EQ(frame->height(), std::max(room.height(), frame->minimumSizeHint().height()));
    EXPECT_GE(frame->Board().width(), 478);
    frame->ChooseSize(100);
    Settle();
    EXPECT_EQ(frame->Board().size(), QSize(478, 618));
    sizes->actions()[3]->trigger();
    EXPECT_TRUE(frame->isMaximized());
    frame->ChooseSize(100);
    EXPECT_FALSE(frame->isMaximized());
}

// Closing stores the window's size, place and state; the next window
// opens with them.
TEST_F(FrameFixture, SizeAndPlaceAreStoredAndRestored) {
    frame->show();
    Settle();
    frame->resize(frame->minimumSizeHint() + QSize(40, 30));
    frame->move(20, 10);
    Settle();
    const QRect before = frame->geometry();
    frame->StorePlacement();
    WindowPlacement stored;
    ASSERT_TRUE(ReadWindowPlacement(stored));
    EXPECT_TRUE(stored.sizeStored);
    EXPECT_EQ(QSize(stored.width, stored.height), before.size());
    EXPECT_FALSE(stored.maximized);

    MainFrame next(platform);
    ASSERT_TRUE(next.Create());
    next.ShowAtStoredPlacement();
    Settle();
    EXPECT_EQ(next.size(), before.size());
    EXPECT_FALSE(next.isMaximized());
    next.showMaximized();
    next.StorePlacement();
    ASSERT_TRUE(ReadWindowPlacement(stored));
    EXPECT_TRUE(stored.maximized);
    next.close();
}

// The markup toolbar comes and goes in the menu's row: the window keeps its
// size and the board its place, at every size.
TEST_F(FrameFixture, MarkupToolbarFollowsThePositionEditorWithoutMovingTheBoard) {
    frame->show();
    for (int percent : {100, 150}) {
        SCOPED_TRACE(percent);
        frame->ChooseSize(percent);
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
            "Удалить ход,|,В начало,Назад,Вперёд,В конец,|,Дерево игры,Следующий вариант,К началу "
            "варианта,|,Подсчёт очков,Редактор позиции"));
    tips.clear();
    for (QAction* action : frame->MarkupBar()->actions())
        tips << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    EXPECT_EQ(tips.join(u','),
              QStringLiteral(
                  "Крест,Квадрат,Треугольник,Круг,|,Прописная буква,Число,|,Чёрный камень,Белый "
                  "камень"));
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
    EXPECT_EQ(button->toolTip(), QStringLiteral("Прописная буква"));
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

// The analysis items of the menu run their own commands (not a reopening
// of the file in some character set): with no engine for analysis set up,
// "Анализ" and "Анализ партии" say so.
TEST_F(FrameFixture, AnalysisMenuItemsRunTheAnalysisCommands) {
    auto* bar = frame->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* file = bar->actions()[0]->menu();
    for (const char* name : {"Анализ", "Анализ партии"}) {
        SCOPED_TRACE(name);
        QAction* item = nullptr;
        for (QAction* action : file->actions())
            if (action->text().section(u'\t', 0, 0) == QString::fromUtf8(name)) item = action;
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isChecked());
        platform.messages.clear();
        item->trigger();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].text.find(u"Нет движка для анализа"), std::u16string::npos);
    }
}

// The engine chosen for play on the "Модули" page takes over at the next
// game against the computer; a game going on keeps its engine.
TEST_F(FrameFixture, ThePlayEngineChosenPlaysFromTheNextGame) {
    auto* client = dynamic_cast<EngineClient*>(&frame->Controller().document.GetEngine());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->Options().name, "GNU Go");
    const EngineOptions gnuGo = client->Options();
    EngineProfileSettings engines;
    engines.engines.push_back({u"Fault", u"/usr/bin/python3 fault_engine.py"});
    engines.playEngine = u"Fault";
    ASSERT_TRUE(WriteEngineProfiles(engines));
    GameController& game = frame->Controller();
    game.SetPlayMode(true);
    EXPECT_EQ(client->Options().name, "Fault");
    EXPECT_EQ(client->Options().program, "/usr/bin/python3");
    EXPECT_FALSE(client->Options().sendLevel);
    engines.playEngine = u"GNU Go";
    ASSERT_TRUE(WriteEngineProfiles(engines));
    game.OnEngineMoveRequest();  // the game goes on with its engine
    EXPECT_EQ(client->Options().name, "Fault");
    game.SetPlayMode(false);
    game.SetPlayMode(true);
    EXPECT_EQ(client->Options(), gnuGo);  // GNU Go exactly as it was set up at the start
    game.SetPlayMode(false);
    platform.DeliverPosted();
    WriteEngineProfiles({});
}

// The console with both engines running, analysis (the fault engine) and
// play (GNU Go): each one's lines tagged with it, the analysis engine
// chosen for typing first, and a command typed to the playing engine
// answered there.
TEST(EngineConsoleFrame, ShowsBothEnginesAndTypesToTheOneChosen) {
    test::App();
    EngineProfileSettings engines;
    engines.engines.push_back(
        {u"Fault", u"/usr/bin/python3 " KALVANO_SOURCE_DIR u"/tests/engine/fault_engine.py"});
    engines.analysisEngine = u"Fault";
    ASSERT_TRUE(WriteEngineProfiles(engines));
    platform::ScriptedPlatform platform;
    auto frame = std::make_unique<MainFrame>(platform);
    frame->Create();
    GameController& game = frame->Controller();
    if (!game.document.GetEngine().Available()) {
        WriteEngineProfiles({});
        GTEST_SKIP() << "GNU Go is not installed";
    }
    game.document.GetEngine().SetLevel(1);
    game.ToggleAnalysis();
    ASSERT_TRUE(game.AnalysisOn());
    game.SetPlayMode(true);  // the engine takes Black
    platform.DeliverPosted();
    frame->OnCommand(CmdEngineConsole);
    auto* console = frame->findChild<EngineConsole*>();
    ASSERT_NE(console, nullptr);
    auto logHas = [&](const QString& text) {
        for (int i = 0; i < 1000 && !console->Log()->toPlainText().contains(text); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return console->Log()->toPlainText().contains(text);
    };
    EXPECT_TRUE(logHas(QStringLiteral("Fault (анализ): > list_commands")));
    EXPECT_TRUE(logHas(QStringLiteral("GNU Go (игра): > 3 genmove black")));
    ASSERT_EQ(console->Target()->count(), 2);
    EXPECT_EQ(console->Target()->currentIndex(), 0);
    EXPECT_EQ(console->Target()->itemText(0), QStringLiteral("Fault (анализ)"));
    console->Target()->setCurrentIndex(1);
    console->Input()->setText(QStringLiteral("known_command showboard"));
    emit console->Input()->returnPressed();
    EXPECT_TRUE(logHas(QStringLiteral("GNU Go (игра): > known_command showboard")));
    EXPECT_TRUE(logHas(QStringLiteral("GNU Go (игра): = true")));
    EXPECT_FALSE(
        console->Log()->toPlainText().contains(QStringLiteral("(анализ): > known_command")));
    // The analysis off: only the playing engine is left, and chosen.
    game.ToggleAnalysis();
    console->Refresh();
    ASSERT_EQ(console->Target()->count(), 1);
    EXPECT_EQ(console->Target()->itemText(0), QStringLiteral("GNU Go (игра)"));
    EXPECT_TRUE(platform.messages.empty());
    game.SetPlayMode(false);
    frame.reset();
    WriteEngineProfiles({});
}

}  // namespace
}  // namespace kalvano
