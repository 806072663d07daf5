#pragma once

// The program's one top-level window: menu 128 with the markup toolbar
// beside it, the navigation toolbar below, and the board view under them,
// at least 478 × 618 pixels and as large as the user makes the window. The
// frame keeps the command-state table fresh when the event loop goes idle,
// handles its own few commands, asks before closing over unsaved changes,
// and takes the command line a second start hands over.

#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "app/AppDialogs.h"
#include "app/CommandStates.h"
#include "engine/EngineClient.h"
#include "platform/QtPlatform.h"
#include "view/BoardWidget.h"

class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;

class QScreen;

namespace kalvano {

// The smallest board area: the size the board view's fixed pixel rules were
// made for.
inline constexpr int kBoardClientWidth = 478;
inline constexpr int kBoardClientHeight = 618;

// The window's size choices of the "Масштаб" submenu: the board area at
// this percentage of the smallest one; 0 fills the screen.
inline constexpr int kSizeChoices[] = {100, 150, 200, 0};

// A window size made to fit inside the screen's free area (as it is
// without a screen), keeping the smallest board area's room.
QSize ClampToScreen(QSize size, QSize minimum, const QScreen* screen);

class MainFrame final : public QWidget, public platform::MessageTarget {
  public:
    // qt, when given, is the same platform as Qt's: it learns the owner
    // window of dialogs and where grabbed keys go.
    explicit MainFrame(platform::Platform& platform, platform::QtPlatform* qt = nullptr);
    ~MainFrame() override;

    // Creates the board view, the bars and the layout; false when the
    // window could not be made.
    bool Create();

    BoardView& View() { return board_->View(); }
    GameController& Controller() { return board_->View().Controller(); }
    BoardWidget& Board() { return *board_; }

    void OnCommand(int command);
    // Before a game against the engine: the engine chosen for play takes
    // over when it is not the one the client runs.
    void FollowPlayEngineChoice();
    // The text a second start handed over: raise the window, and open the
    // file after the unsaved-changes question.
    void ReceiveHandOver(const std::u16string& commandLine);
    void UpdateCommandStates(bool force);
    CommandContext Context();
    // The command the markup toolbar's letter button shows now.
    int LetterButtonCommand() const { return letterCommand_; }
    bool MarkupBarShown() const;
    // Sizes the window for a board area of percent of the smallest one, as
    // far as the screen has room; 0 maximises the window.
    void ChooseSize(int percent);
    // Shows the window at the size and place it had when it last closed
    // (the smallest size the first time), inside the screen.
    void ShowAtStoredPlacement();
    // Stores the window's normal size and place and whether it is maximised.
    void StorePlacement();

    void OnPostedMessage(const platform::PostedMessage& message) override;

    // The action behind a command's menu item (null when the menu has none).
    QAction* MenuAction(int command) const;
    QToolBar* NavigationBar() const { return navigationBar_; }
    QToolBar* MarkupBar() const { return markupBar_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class EngineConsole* console_ = nullptr;  // made at its first showing
    // The engines running now for the console: the analysing one first.
    std::vector<struct ConsoleEngine> ConsoleEngines();
    void DeliverEngineNotifications();
    // The engine for play as the settings choose it (GNU Go with its
    // arguments, or a profile of the "Модули" page).
    static EngineOptions PlayEngineOptions();

    void BuildMenu();
    QToolBar* BuildToolbar(int toolbarId);
    // A toolbar picture as an icon sharp at the screen's pixel ratio.
    QIcon ToolbarIcon(int toolbarId, int picture) const;
    void SwapLetterButton();
    // Writes each command's bound key beside it in the menu.
    void ShowBoundKeys();
    void ApplyState(int command, const CommandState& state);
    void ScheduleIdle();

    platform::Platform& platform_;
    platform::QtPlatform* qt_;
    std::unique_ptr<AppDialogs> dialogs_;
    BoardWidget* board_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* navigationBar_ = nullptr;
    QToolBar* markupBar_ = nullptr;
    // The menu's row, as tall as the markup toolbar, so that showing the
    // toolbar moves nothing below it.
    QWidget* topRow_ = nullptr;
    void FitTopRow();
    QAction* letterAction_ = nullptr;
    int letterCommand_ = 0;
    std::map<int, std::vector<QAction*>> actions_;  // menu and toolbar actions per command
    std::map<int, QAction*> menuActions_;
    std::map<int, QString> menuTexts_;  // the items' texts without a key
    // The strips' pictures at 1× and 2× (for high-density screens).
    std::map<int, std::vector<QImage>> pictures_[2];
    CommandStates states_;
    QTimer* idleTimer_ = nullptr;
    bool closing_ = false;
};

}  // namespace kalvano
