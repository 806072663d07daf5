#pragma once

// The program's one top-level window: menu 128 with the markup toolbar
// beside it, the navigation toolbar below, and the board view under them
// at exactly 478 × 618 view pixels (times the zoom), not resizable. The
// frame keeps the command-state table fresh when the event loop goes idle,
// handles its own few commands, asks before closing over unsaved changes,
// and takes the command line a second start hands over.

#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "app/AppDialogs.h"
#include "app/CommandStates.h"
#include "platform/QtPlatform.h"
#include "view/BoardWidget.h"

class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;

class QScreen;

namespace kalvano {

inline constexpr int kBoardClientWidth = 478;
inline constexpr int kBoardClientHeight = 618;

// Whether the window at this zoom (the board area and about 60 pixels of
// menu and tool bars, all scaled) fits the screen's free height; true
// without a screen.
bool ZoomFitsScreen(int zoom, const QScreen* screen);
// The zoom itself when it fits, else the largest smaller one that does.
int FittingZoom(int zoom, const QScreen* screen);

class MainFrame final : public QWidget, public platform::MessageTarget {
  public:
    // qt, when given, is the same platform as Qt's: it learns the owner
    // window of dialogs and where grabbed keys go.
    MainFrame(platform::Platform& platform, int zoom, platform::QtPlatform* qt = nullptr);
    ~MainFrame() override;

    // Creates the board view, the bars and the layout; false when the
    // window could not be made.
    bool Create();

    BoardView& View() { return board_->View(); }
    GameController& Controller() { return board_->View().Controller(); }
    BoardWidget& Board() { return *board_; }

    void OnCommand(int command);
    // The text a second start handed over: raise the window, and open the
    // file after the unsaved-changes question.
    void ReceiveHandOver(const std::u16string& commandLine);
    void UpdateCommandStates(bool force);
    CommandContext Context();
    // The command the markup toolbar's letter button shows now.
    int LetterButtonCommand() const { return letterCommand_; }
    bool MarkupBarShown() const;
    // Scales the window (1 to 3). The menu offers only what fits the screen.
    void SetZoom(int zoom);

    void OnPostedMessage(const platform::PostedMessage& message) override;

    // The action behind a command's menu item (null when the menu has none).
    QAction* MenuAction(int command) const;
    QToolBar* NavigationBar() const { return navigationBar_; }
    QToolBar* MarkupBar() const { return markupBar_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DeliverEngineNotifications();
    void BuildMenu();
    QToolBar* BuildToolbar(int toolbarId);
    void SwapLetterButton();
    void ApplyState(int command, const CommandState& state);
    void ScheduleIdle();

    platform::Platform& platform_;
    platform::QtPlatform* qt_;
    int zoom_;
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
    std::vector<QAction*> zoomActions_;
    std::vector<QImage> markupPictures_;
    CommandStates states_;
    QTimer* idleTimer_ = nullptr;
    bool closing_ = false;
};

}  // namespace kalvano
