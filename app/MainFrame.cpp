/*
 * Builds the program's main window and routes what the user, the engine and other starts of the
 * program send to it. Create must run before anything else that touches the game, because the
 * controller is reached through the board widget. Menu items, toolbar buttons and posted messages
 * meet in OnCommand, which handles a few commands itself and passes the rest to the controller.
 * Button and menu states flow the other way: Context takes a snapshot of the game, the state table
 * works out the differences, and ApplyState writes them to the actions, when the event loop falls
 * idle or at once when forced.
 */
#include "app/MainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AboutBox.h"
#include "app/EngineConsole.h"
#include "app/ToolbarPictures.h"
#include "engine/AnalysisSession.h"
#include "engine/EngineClient.h"
#include "engine/GtpEngine.h"
#include "engine/GtpText.h"
#include "image/SkinImages.h"
#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/ui/CommandIds.h"
#include "resources/ui/MainMenu.h"
#include "settings/EngineProfiles.h"
#include "settings/Settings.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// A button's tooltip, up to 79 characters.
QString TooltipOf(int command) {
    return platform::ToQString(LoadString(text::TooltipOf(command)).substr(0, 79));
}

// The desktop's usual shortcuts of the file and edit commands.
QList<QKeySequence> ShortcutsOf(int command) {
    // BuildMenu hands the list to the menu action, and an empty list leaves it without a shortcut.
    // ShowBoundKeys writes no bound key beside an item that has one here.
    switch (command) {
        case CmdNewGame:
            return {QKeySequence(Qt::CTRL | Qt::Key_N)};
        case CmdOpen:
            return {QKeySequence(Qt::CTRL | Qt::Key_O)};
        case CmdSave:
            return {QKeySequence(Qt::CTRL | Qt::Key_S)};
        case CmdSaveAs:
            return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
        case CmdUndo:
            return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
        case CmdRedo:
            return {QKeySequence(Qt::CTRL | Qt::Key_Y),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
        default:
            return {};
    }
}

// The menu command each key action runs, for showing its key in the menu.
constexpr std::pair<int, int> kKeyActionCommands[] = {
    {0, CmdGoStart},   {1, CmdBack10}, {2, CmdBack},          {3, CmdForward},
    {4, CmdForward10}, {5, CmdGoEnd},  {6, CmdVariation},     {7, CmdVariationStart},
    {8, CmdDelete},    {9, CmdPass},   {10, CmdGoToMove},     {11, CmdNewGame},
    {12, CmdOpen},     {13, CmdSave},  {14, CmdPlayComputer}, {15, CmdPositionEditor},
};

}  // namespace

// The minimum is applied last, so it wins over the screen. With a free area of 1366 × 768 and a
// minimum of 478 × 700, a wish for 956 × 1300 becomes 956 × 768; on a free area 600 high the
// height would still be 700.
QSize ClampToScreen(QSize size, QSize minimum, const QScreen* screen) {
    if (!screen) return size.expandedTo(minimum);
    const QSize room = screen->availableGeometry().size();
    return size.boundedTo(room).expandedTo(minimum);
}

// Sets up only the window itself. The board, bars and engine come with Create, and until then
// board_ is null and Controller() must not be called.
MainFrame::MainFrame(platform::Platform& platform, platform::QtPlatform* qt)
    : platform_(platform), qt_(qt) {
    setWindowTitle(platform::ToQString(LoadString(text::kProgramTitle)));
    // The application icon in the large and small sizes.
    std::vector<QImage> icon = LoadToolbarPictures(kPictureAppIcon, 1, 0);
    if (!icon.empty()) {
        QIcon windowIcon;
        for (int side : {16, 32, 48, 256})
            windowIcon.addPixmap(QPixmap::fromImage(
                icon[0].scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        setWindowIcon(windowIcon);
    }
    // Closing hides the frame without deleting it, so its members are still there when the exit
    // that closeEvent queues is carried out.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// The application object may already be gone, hence the test of qApp. Messages still queued for
// the frame are cancelled, as their delivery would call into a destroyed object.
MainFrame::~MainFrame() {
    if (qApp) qApp->removeEventFilter(this);
    platform_.CancelPosted(this);
}

// Built in two layers: first the GNU Go settings over the defaults, then the profile chosen for
// play over both. Create uses the result for the first engine and FollowPlayEngineChoice compares
// against it later, so both must get it from here.
EngineOptions MainFrame::PlayEngineOptions() {
    EngineOptions options;
    StartupSettings settings;
    if (ReadStartupSettings(settings)) {
        options.extraArguments = SplitEngineArguments(settings.gnuGoArgs);
        options.replyTimeout = std::chrono::seconds(settings.engineTimeout);
    }
    // Another engine chosen for play on the page "Модули" speaks over the
    // same client: its own command line, no GNU Go level, kept in step with
    // one command per move.
    EngineProfileSettings profiles;
    ReadEngineProfiles(profiles);
    // When no profile matches, or its command line can't be parsed, the options above stay as they
    // are. A profile replaces the command line as a whole but keeps the reply timeout read from
    // the startup settings.
    if (const StoredEngineProfile* stored = FindEngineProfile(profiles, profiles.playEngine)) {
        if (auto profile = ProfileFromCommandLine(Utf16ToUtf8(stored->name),
                                                  Utf16ToUtf8(stored->commandLine))) {
            options.name = profile->name;
            options.program = profile->program;
            options.baseArguments = profile->arguments;
            // These were typed for GNU Go and must not reach another program's command line.
            options.extraArguments.clear();
            options.sendLevel = false;
            options.rulesArgument = false;
            options.incrementalSync = true;
        }
    }
    return options;
}

void MainFrame::FollowPlayEngineChoice() {
    // The document knows its engine only through the interface. One that is not an EngineClient
    // has no options to exchange and is left alone.
    auto* client = dynamic_cast<EngineClient*>(&Controller().document.GetEngine());
    if (client == nullptr) return;
    const EngineOptions options = PlayEngineOptions();
    // Equal options leave the running engine untouched, so a new game with unchanged settings does
    // not restart the program.
    if (options == client->Options()) return;
    // Between games: the engine of the last one ends, the chosen one starts
    // at the first move request.
    client->SetOptions(options);
}

// The order matters: pictures before the toolbars that draw them, the board before any use of
// Controller(), the bars before the layout and the first state update, and the idle timer before
// the event filter that arms it.
bool MainFrame::Create() {
    for (int toolbarId : {kToolbarNavigation, kToolbarMarkup}) {
        // Index 0 holds the strips at single scale and index 1 those at double scale; ToolbarIcon
        // relies on this when it reads scale - 1.
        pictures_[0][toolbarId] = LoadToolbarPictures(toolbarId, 1);
        pictures_[1][toolbarId] = LoadToolbarPictures(toolbarId, 2);
    }
    board_ = new BoardWidget(platform_, this);
    board_->setMinimumSize(kBoardClientWidth, kBoardClientHeight);
    GameController& controller = Controller();
    controller.SetMainFrame(this);
    const EngineOptions options = PlayEngineOptions();
    auto engine = std::make_unique<EngineClient>(options);
    // The reader thread only posts; the replies are handled here, on the UI
    // thread, and never waited for.
    engine->SetNotify([this](const EngineEvent& event) { Controller().OnEngineEvent(event); },
                      [this] {
                          // The frame is the context object of the queued call: it runs on the
                          // frame's thread, and Qt drops it if the frame is destroyed first.
                          QMetaObject::invokeMethod(
                              this, [this] { DeliverEngineNotifications(); }, Qt::QueuedConnection);
                      });
    // The callbacks are set before the document takes ownership of the engine, so even the first
    // reply has somewhere to go.
    controller.document.SetEngine(std::move(engine));
    controller.SetBeforeEngineGame([this] { FollowPlayEngineChoice(); });
    dialogs_ = std::make_unique<AppDialogs>(platform_, this);
    controller.SetDialogs(dialogs_.get());
    board_->View().Create();

    BuildMenu();
    markupBar_ = BuildToolbar(kToolbarMarkup);
    navigationBar_ = BuildToolbar(kToolbarNavigation);

    topRow_ = new QWidget(this);
    auto* topRow = new QHBoxLayout(topRow_);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(0);
    topRow->addWidget(menuBar_, 0, Qt::AlignTop);
    topRow->addWidget(markupBar_, 0, Qt::AlignTop);
    topRow->addStretch(1);
    // Needs both the menu bar and the markup toolbar, as it measures the two. From here on the
    // row's height no longer depends on whether the toolbar is shown.
    FitTopRow();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topRow_);
    layout->addWidget(navigationBar_);
    // The only item with a stretch factor, so the board takes the height the bars do not need.
    layout->addWidget(board_, 1);
    // Focus given to the frame goes on to the board, which is where the keys are handled.
    setFocusProxy(board_);
    // The smallest window shows the smallest board area.
    resize(minimumSizeHint());

    markupBar_->setVisible(controller.positionMode);
    // Forced, so that the actions just made take their state from the table whether or not it
    // reports a change.
    UpdateCommandStates(true);
    View().ComputeLayout();

    // No engine program: no "Игра против КПК" item at all.
    if (!controller.document.GetEngine().Available()) {
        if (QAction* play = MenuAction(CmdPlayComputer)) {
            // removeAction takes the item off the menu but does not delete it, so the pointer that
            // stays in actions_ remains valid. Erasing it from menuActions_ makes MenuAction
            // return null and ShowBoundKeys skip it.
            for (QMenu* menu : menuBar_->findChildren<QMenu*>()) menu->removeAction(play);
            menuActions_.erase(CmdPlayComputer);
        }
    }

    // With an interval of 0 the timer fires once the pending events are dealt with, and being
    // single-shot it stays quiet until ScheduleIdle arms it again.
    idleTimer_ = new QTimer(this);
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(0);
    connect(idleTimer_, &QTimer::timeout, this, [this] { UpdateCommandStates(false); });
    // Installed on the application, the filter sees the events of the dialogs and child widgets
    // too, not just the frame's own.
    qApp->installEventFilter(this);
    // The frame's destruction decides the exit code (1), not the last
    // window closing.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (qt_) {
        qt_->SetOwnerWindow(this);
        qt_->SetKeySink([this](int code) { Controller().OnHotKey(code); });
    }
    return true;
}

// While a modal window is up nothing is taken from the engine; the call tries again every 50 ms.
// The frame is the timer's context, so a pending retry ends with it.
void MainFrame::DeliverEngineNotifications() {
    // A reply that comes while a dialog or message box is open waits until
    // it closes: the game must not change under the user's question.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(50, this, [this] { DeliverEngineNotifications(); });
        return;
    }
    Controller().document.GetEngine().DeliverNotifications();
}

// Turns the flat item list into nested menus, with a stack of the submenus still open. Submenu A,
// a command, submenu B, a command and two ends put B inside A and leave the stack empty. Commands,
// separators and ends need an open submenu, since the stack is used without a check.
void MainFrame::BuildMenu() {
    menuBar_ = new QMenuBar(this);
    // The bar must stay inside the window: it is laid out in the top row, and its height is
    // measured there.
    menuBar_->setNativeMenuBar(false);
    std::vector<QMenu*> stack;
    for (const MenuItem& item : MainMenu()) {
        switch (item.kind) {
            case MenuItem::Kind::Submenu: {
                const QString text = platform::ToQString(Translate(item.text));
                QMenu* menu = stack.empty() ? menuBar_->addMenu(text) : stack.back()->addMenu(text);
                stack.push_back(menu);
                break;
            }
            case MenuItem::Kind::EndSubmenu:
                stack.pop_back();
                break;
            case MenuItem::Kind::Separator:
                stack.back()->addSeparator();
                break;
            case MenuItem::Kind::Command: {
                QAction* action =
                    stack.back()->addAction(platform::ToQString(Translate(item.text)));
                const int command = item.command;
                if (item.grayed) action->setEnabled(false);
                action->setCheckable(item.checked);
                action->setChecked(item.checked);
                // The update is forced because the click changed only the action. The table's own
                // state is the same as before, so an unforced pass could leave the flipped mark
                // standing.
                connect(action, &QAction::triggered, this, [this, command] {
                    // A checkable action flips itself; the command table decides.
                    UpdateCommandStates(true);
                    OnCommand(command);
                });
                // This list gathers the menu item and any toolbar buttons of one command, so that
                // ApplyState reaches them together.
                actions_[command].push_back(action);
                menuActions_[command] = action;
                // Kept without a key, so that ShowBoundKeys can build the text afresh after a
                // binding changes instead of adding a second key to it.
                menuTexts_[command] = action->text();
                action->setShortcuts(ShortcutsOf(command));
                // The window's size choices follow the options. Each is
                // always offered: one larger than the screen is clamped.
                if (command == CmdOptions) {
                    QMenu* sizes =
                        stack.back()->addMenu(platform::ToQString(LoadString(text::kSizeMenu)));
                    for (int percent : kSizeChoices) {
                        QAction* choice = sizes->addAction(
                            percent ? QString::number(percent) + u'%'
                                    : platform::ToQString(LoadString(text::kFillScreen)));
                        connect(choice, &QAction::triggered, this,
                                [this, percent] { ChooseSize(percent); });
                    }
                }
                break;
            }
        }
    }
    // The menu shows the states of the moment it opens.
    for (QMenu* menu : menuBar_->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(true); });
}

void MainFrame::FitTopRow() {
    // New icon sizes reach the bars' size hints only when their layouts
    // are worked out again.
    markupBar_->layout()->invalidate();
    // The taller of the two wins: a menu 22 high beside a toolbar 34 high gives a row of 34.
    topRow_->setFixedHeight(
        std::max(menuBar_->sizeHint().height(), markupBar_->sizeHint().height()));
}

// The position counts separators as well as buttons, because kLetterButtonPosition is compared
// with it: a button, a separator and a button stand at 0, 1 and 2.
QToolBar* MainFrame::BuildToolbar(int toolbarId) {
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(kToolbarButtonWidth, kToolbarButtonHeight));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setContentsMargins(0, 0, 0, 0);
    int position = 0;
    for (const ToolbarButton& button : ToolbarLayout(toolbarId)) {
        if (button.command == 0) {
            bar->addSeparator();
            ++position;
            continue;
        }
        QAction* action = bar->addAction(QString());
        action->setIcon(ToolbarIcon(toolbarId, button.picture));
        action->setToolTip(TooltipOf(button.command));
        action->setCheckable(true);
        // The command is read from here at each click rather than captured, because
        // SwapLetterButton changes it on the letter button. ApplyState also tells toolbar actions
        // from menu actions by this data.
        action->setData(button.command);
        connect(action, &QAction::triggered, this, [this, action] {
            UpdateCommandStates(true);
            OnCommand(action->data().toInt());
        });
        actions_[button.command].push_back(action);
        if (toolbarId == kToolbarMarkup && position == kLetterButtonPosition) {
            letterAction_ = action;
            letterCommand_ = button.command;
        }
        ++position;
    }
    return bar;
}

// Leaves out a scale whose strip is missing or has no such picture, so the result may be an empty
// icon but the index never runs past the strip.
QIcon MainFrame::ToolbarIcon(int toolbarId, int picture) const {
    QIcon icon;
    for (int scale = 1; scale <= 2; ++scale) {
        const auto it = pictures_[scale - 1].find(toolbarId);
        if (it == pictures_[scale - 1].end() || picture < 0 ||
            picture >= static_cast<int>(it->second.size()))
            continue;
        QPixmap pixmap = QPixmap::fromImage(it->second[picture]);
        // Tells Qt how dense the picture is: at scale 2, one 48 pixels wide is laid out as 24 and
        // keeps its detail on a dense screen.
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QAction* MainFrame::MenuAction(int command) const {
    auto it = menuActions_.find(command);
    return it == menuActions_.end() ? nullptr : it->second;
}

bool MainFrame::MarkupBarShown() const {
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // whole frame is not yet shown.
    return markupBar_ && !markupBar_->isHidden();
}

// Reads the game afresh and changes nothing, so it must be called after the change it is to show.
CommandContext MainFrame::Context() {
    GameController& game = Controller();
    GameDocument& document = game.document;
    CommandContext c;
    c.engineThinking = document.IsEngineBusy();
    c.atStart = document.IsAtRoot();
    c.atEnd = document.IsAtEnd();
    c.hasVariation = document.HasSiblings();
    c.onMainLine = document.IsOnMainLine();
    c.moveNumber = document.MoveNumber();
    c.problemMode = game.problemMode;
    c.playMode = game.playMode;
    c.positionMode = game.positionMode;
    c.scoreShown = game.scoreShown;
    c.counted = game.counting;
    c.treeShown = game.treeShown;
    c.editTool = game.editTool;
    c.sideToMove = document.board.sideToMove;
    c.engineEnabled = document.GetEngine().Enabled();
    c.boardSize = document.board.size;
    c.canUndo = document.CanUndo();
    c.canRedo = document.CanRedo();
    // Both the controller's path and the collection's file name must be set; with either one empty
    // the game counts as having no file.
    c.hasFile = !game.filePath.empty() && !document.collection.fileName.empty();
    c.encoding = document.collection.encoding;
    return c;
}

void MainFrame::ApplyState(int command, const CommandState& state) {
    auto it = actions_.find(command);
    if (it == actions_.end()) return;
    for (QAction* action : it->second) {
        action->setEnabled(state.enabled);
        // A menu item shows a check mark only while it carries one, as a
        // classic menu does; toolbar buttons stay checkable (shown pressed).
        if (action->data().isNull()) action->setCheckable(state.checked);
        // Follows setCheckable, because a mark shows only on a checkable action. Setting it from
        // code does not emit triggered, so writing a state here runs no command.
        action->setChecked(state.checked);
    }
}

void MainFrame::UpdateCommandStates(bool force) {
    // Context goes through the board, so before Create has made it there is nothing to ask.
    if (!board_) return;
    states_.Update(Context());
    // Forced, every action whose command has an entry in the table is written again, which also
    // undoes a mark a click flipped. Commands without an entry keep the state BuildMenu gave them.
    // Unforced, only the commands the table reports as changed are touched.
    if (force) {
        for (auto& [command, list] : actions_)
            if (states_.HasEntry(command)) ApplyState(command, states_.StateOf(command));
    } else {
        for (int command : states_.Changed()) ApplyState(command, states_.StateOf(command));
    }
    ShowBoundKeys();
    // The button shows one of the two letter commands; it follows that one.
    if (letterAction_) {
        const CommandState state = states_.StateOf(letterCommand_);
        letterAction_->setEnabled(state.enabled);
        letterAction_->setChecked(state.checked);
    }
}

void MainFrame::ShowBoundKeys() {
    // The bound key after a tab, as menus show shortcuts; the view handles
    // the key itself, so it is not made a shortcut of the action.
    for (auto [action, command] : kKeyActionCommands) {
        auto item = menuActions_.find(command);
        // An item taken off the menu is skipped, and a fixed shortcut has precedence over the
        // bound key: the New game item keeps showing Ctrl+N.
        if (item == menuActions_.end() || !item->second->shortcut().isEmpty()) continue;
        const int code = Controller().keyBindings[static_cast<std::size_t>(action)];
        QString text = menuTexts_[command];
        // Code 0 means that no key is bound, and the bare text stands. An item "Pass" bound to F5
        // becomes "Pass", a tab and "F5", and goes back to "Pass" when the key is taken away.
        if (code != 0) text += u'\t' + platform::ToQString(KeyBindings::KeyNameOf(code));
        if (item->second->text() != text) item->second->setText(text);
    }
}

// Does nothing when the button already shows the letter tool in use; otherwise it turns to the
// other of the two commands.
void MainFrame::SwapLetterButton() {
    if (!letterAction_) return;
    const EditTool tool = Controller().editTool;
    if ((letterCommand_ == CmdToolLetter && tool == EditTool::Letter) ||
        (letterCommand_ == CmdToolCapital && tool == EditTool::Capital))
        return;
    auto& oldList = actions_[letterCommand_];
    // The action must move from the old command's list to the new one's, or ApplyState would go on
    // giving it the old command's state. The menu items in both lists stay where they are.
    std::erase(oldList, letterAction_);
    letterCommand_ = letterCommand_ == CmdToolLetter ? CmdToolCapital : CmdToolLetter;
    const int picture = letterCommand_ == CmdToolCapital ? kCapitalPicture : kLetterPicture;
    letterAction_->setIcon(ToolbarIcon(kToolbarMarkup, picture));
    letterAction_->setToolTip(TooltipOf(letterCommand_));
    // The click handler reads the command from this data, so it has to change together with the
    // picture and the tooltip.
    letterAction_->setData(letterCommand_);
    actions_[letterCommand_].push_back(letterAction_);
    // Forced, because the button now needs the state of another command even if nothing in the
    // table has changed.
    UpdateCommandStates(true);
}

// The entries hold plain pointers to the session and the client, so a list is good only while
// those live. The console gets this function rather than a list, and asks again at each refresh.
std::vector<ConsoleEngine> MainFrame::ConsoleEngines() {
    std::vector<ConsoleEngine> engines;
    GameController& game = Controller();
    if (AnalysisSession* analysis = game.Analysis()) {
        engines.push_back({QString::fromStdString(analysis->Engine().Profile().name) +
                               platform::ToQString(LoadString(text::kEngineForAnalysisMark)),
                           &analysis->Console(), [analysis](const std::string& line) {
                               analysis->SendUserCommand(line);
                           }});
    }
    auto* player = dynamic_cast<EngineClient*>(&game.document.GetEngine());
    // A client whose program is not connected is left out, so with neither engine at work the list
    // is empty.
    if (player != nullptr && player->Connected()) {
        engines.push_back({QString::fromStdString(player->Options().name) +
                               platform::ToQString(LoadString(text::kEngineForPlayMark)),
                           &player->Console(),
                           [player](const std::string& line) { player->SendUserCommand(line); }});
    }
    return engines;
}

// Commands from the menu, the toolbars and posted messages all come here. The ones that concern
// the window are handled in place, and the default branch passes the others to the controller.
void MainFrame::OnCommand(int command) {
    GameController& game = Controller();
    switch (command) {
        case CmdPlayComputer:
            game.SetPlayMode(!game.playMode);
            break;
        case CmdPositionEditor:
            // Both lines read the mode as it was before the switch, so the bar has to be set
            // first: after SetPositionMode the same expression would mean the opposite.
            markupBar_->setVisible(!game.positionMode);
            game.SetPositionMode(!game.positionMode);
            break;
        case CmdAbout:
            ShowAboutBox(this, game.document.GetEngine());
            break;
        case CmdEngineConsole:
            // Made once and kept: closing the dialog only hides it, so a later showing brings back
            // the same one. As a child of the frame it is deleted with it.
            if (console_ == nullptr)
                console_ = new EngineConsole([this] { return ConsoleEngines(); }, this);
            console_->show();
            console_->raise();
            break;
        case CmdExit:
            // Posted rather than closed directly, so this handler has returned before closeEvent
            // asks its question.
            platform_.Post(this, {platform::kMsgClose, 0});
            break;
        case CmdZoom100:
        case CmdZoom200:
        case CmdZoom300:
            // The offset from the first id picks the percentage, not the number in the id's name:
            // offsets 0, 1 and 2 give 100, 150 and 200.
            ChooseSize(kSizeChoices[command - CmdZoom100]);
            break;
        default:
            // The range includes both ends, and kEncodingChoices needs one entry for each id in
            // it, in the same order.
            if (command >= CmdEncodingFirst && command <= CmdEncodingLast) {
                game.ReopenInCharset(kEncodingChoices[command - CmdEncodingFirst]);
                break;
            }
            game.OnCommand(command);
            break;
    }
    UpdateCommandStates(false);
}

void MainFrame::ChooseSize(int percent) {
    if (percent <= 0) {
        showMaximized();
        return;
    }
    // A maximised or full-screen window goes back to normal first, so that the size set below
    // belongs to the normal window.
    if (isMaximized() || isFullScreen()) showNormal();
    // The bars keep their height; the board area grows by the percentage.
    const QSize bars(width() - board_->width(), height() - board_->height());
    // With bars that add 0 to the width and 60 to the height, 150 percent gives 717 × 987: 478 ×
    // 150 / 100 is 717, and 618 × 150 / 100 is 927 plus 60.
    const QSize wanted(bars.width() + kBoardClientWidth * percent / 100,
                       bars.height() + kBoardClientHeight * percent / 100);
    resize(ClampToScreen(wanted, minimumSizeHint(), screen()));
}

// Size and place are stored apart, and either may be missing; without a size the one set in Create
// stays. The size comes first because the test of the place uses it.
void MainFrame::ShowAtStoredPlacement() {
    WindowPlacement placement;
    ReadWindowPlacement(placement);
    if (placement.sizeStored)
        resize(ClampToScreen({placement.width, placement.height}, minimumSizeHint(), screen()));
    if (placement.placeStored) {
        // Only a place on a screen that is there now: a window kept from a
        // second monitor must not open out of sight.
        const QRect wanted(QPoint(placement.left, placement.top), size());
        // Any overlap with a screen's free area is enough. On a single screen 1920 wide, a left
        // edge of 1900 is accepted, while one of 2500 is not and the window system chooses the
        // place.
        for (QScreen* candidate : QGuiApplication::screens())
            if (candidate->availableGeometry().intersects(wanted)) {
                move(wanted.topLeft());
                break;
            }
    }
    // The normal size and place are already set, so leaving the maximised state returns to them.
    if (placement.maximized)
        showMaximized();
    else
        show();
}

void MainFrame::StorePlacement() {
    WindowPlacement placement;
    // A maximised or full-screen window stores the geometry it would return to, not the screen's.
    // Full screen itself is not remembered: maximized is then false.
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    placement.width = normal.width();
    placement.height = normal.height();
    placement.left = normal.left();
    placement.top = normal.top();
    placement.maximized = isMaximized();
    WriteWindowPlacement(placement);
}

void MainFrame::OnPostedMessage(const platform::PostedMessage& message) {
    switch (message.message) {
        case platform::kMsgCommand:
            OnCommand(static_cast<int>(message.value));
            break;
        case platform::kMsgSwapLetterButton:
            SwapLetterButton();
            break;
        case platform::kMsgClose:
            // Goes through closeEvent like a click on the close button, so the user can still
            // cancel it.
            close();
            break;
        default:
            break;
    }
}

void MainFrame::ReceiveHandOver(const std::u16string& commandLine) {
    // A file handed over while a dialog or message box is open waits until
    // it closes, so that the game does not change under the user's answer.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        // The text is captured by value, since the caller's string may be gone when the timer
        // fires.
        QTimer::singleShot(100, this, [this, commandLine] { ReceiveHandOver(commandLine); });
        return;
    }
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    // A second start without a file only brings the window to the front.
    if (commandLine.empty()) return;
    GameController& game = Controller();
    if (game.document.collection.IsModified()) {
        const platform::MessageAnswer answer = platform_.ShowMessage(
            std::u16string(LoadString(text::kSaveChangesOnExit)),
            std::u16string(LoadString(text::kHandOverCaption)),
            platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question);
        // Cancel, or a save that did not succeed, drops the file handed over and keeps the present
        // game. After No the file is opened and the unsaved changes are given up.
        if (answer == platform::MessageAnswer::Cancel) return;
        if (answer == platform::MessageAnswer::Yes && !game.Save()) return;
    }
    game.OpenFile(commandLine, false, false);
    UpdateCommandStates(true);
}

void MainFrame::closeEvent(QCloseEvent* event) {
    GameController& game = Controller();
    if (game.document.collection.IsModified()) {
        const platform::MessageAnswer answer = platform_.ShowMessage(
            std::u16string(LoadString(text::kSaveChangesOnExit)),
            std::u16string(LoadString(text::kExitCaption)), platform::MessageButtons::YesNoCancel,
            platform::MessageIcon::Question);
        // A Yes whose save fails counts as a refusal to close, so the changes are not lost with
        // the window.
        if (answer == platform::MessageAnswer::Cancel ||
            (answer == platform::MessageAnswer::Yes && !game.Save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // The flag keeps a second close event from storing the placement or destroying the view again.
    // The exit is queued, so this handler finishes before the event loop ends.
    if (!closing_) {
        closing_ = true;
        StorePlacement();
        View().Destroy();
        // A normal run ends with exit code 1.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    }
}

void MainFrame::ScheduleIdle() {
    // The timer does not exist before Create. One already waiting is not started again, so a burst
    // of events leads to a single update.
    if (idleTimer_ && !idleTimer_->isActive()) idleTimer_->start();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Idle work is armed again by anything but pointer motion, painting and
    // timers (the idle timer's own event among them).
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // Calls queued from other threads arrive as MetaCall, so delivering an engine's replies
        // also leads to a refresh of the command states.
        case QEvent::MetaCall:
        case QEvent::Wheel:
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::Shortcut:
            if (watched != idleTimer_) ScheduleIdle();
            break;
        default:
            break;
    }
    // The filter only watches: the base class's answer is passed on, so the event still reaches
    // its target.
    return QWidget::eventFilter(watched, event);
}

}  // namespace kalvano
