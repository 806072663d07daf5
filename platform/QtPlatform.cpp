/*
 * Carries out the program's platform requests through Qt's event loop. Posted messages and timer
 * ticks come back to their targets as callbacks from that loop, while the message and file dialogs
 * run a nested loop and return once the user has answered. Targets are held as plain pointers, so
 * each must cancel its posts and stop its timers before it is destroyed. The grabbed key set
 * decides whether the application-wide event filter is installed, and that filter hands matching
 * presses to the key sink.
 */
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include "platform/KeyCodes.h"
#include "platform/QtText.h"

namespace kalvano::platform {
namespace {

// Builds Qt's filter string, with ";;" between entries. A filter named "Text" with pattern
// "*.txt;*.log" becomes "Text (*.txt *.log)". A name that already has a parenthesis is used as it
// stands, and its pattern field is then ignored.
QString FilterText(const std::vector<FileFilter>& filters) {
    QStringList parts;
    for (const FileFilter& filter : filters) {
        QString name = ToQString(filter.name);
        QString pattern = ToQString(filter.pattern);
        // Qt reads the patterns from the parentheses; add them when the
        // name does not already show them.
        if (!name.contains(u'(')) name += QStringLiteral(" (") + pattern.replace(u';', u' ') + u')';
        parts << name;
    }
    return parts.join(QStringLiteral(";;"));
}

}  // namespace

// Call this once the application object exists, since that object is both the translator's parent
// and the place it is installed.
bool InstallQtTranslations() {
    // The application owns the translator, so it lives as long as the texts.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() {
    // The timers have no QObject parent, so this map is their only owner. Those already stopped
    // have left the map and are not deleted twice.
    for (auto& [key, timer] : timers_) delete timer;
    if (busy_) QApplication::restoreOverrideCursor();
}

void QtPlatform::Post(MessageTarget* target, const PostedMessage& message) {
    // The first post for a target creates its entry at epoch 0. The call carries the epoch of the
    // moment it was posted.
    std::uint64_t epoch = epochs_[target];
    QMetaObject::invokeMethod(
        this,
        [this, target, epoch, message] {
            // The target pointer serves only as a lookup key until the epoch matches, so a message
            // cancelled before its target was destroyed never touches the dead object.
            auto it = epochs_.find(target);
            if (it == epochs_.end() || it->second != epoch) return;
            target->OnPostedMessage(message);
        },
        Qt::QueuedConnection);
}

void QtPlatform::CancelPosted(MessageTarget* target) {
    // Messages already queued stay in Qt's queue but no longer match: one posted at epoch 0 is
    // dropped once this makes it 1, while a later post carries 1 and arrives. The entry must not
    // be erased, or counting would restart at 0 and old messages could match again.
    ++epochs_[target];
}

void QtPlatform::StartTimer(TimerTarget* target, int timerId, int intervalMs) {
    // A reference into the map: a new key yields a null slot that is filled below. For a timer
    // that already exists, only start() runs, which restarts it with the new interval.
    QTimer*& timer = timers_[{target, timerId}];
    if (!timer) {
        timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [target, timerId] { target->OnTimer(timerId); });
    }
    timer->start(intervalMs);
}

void QtPlatform::StopTimer(TimerTarget* target, int timerId) {
    auto it = timers_.find({target, timerId});
    if (it == timers_.end()) return;
    // Stopping first prevents another timeout before the deferred deletion. Erasing the entry at
    // once lets OnTimer start the same id again and get a fresh timer.
    it->second->stop();
    // Deleted later: this may run inside the timer's own timeout.
    it->second->deleteLater();
    timers_.erase(it);
}

QWidget* QtPlatform::DialogOwner() const {
    // A modal dialog comes first, so that a box raised from within it belongs to it and not to the
    // blocked window behind. The result may be null, as owner_ clears itself when its window is
    // destroyed; the dialog then has no parent.
    if (QWidget* active = QApplication::activeModalWidget()) return active;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return owner_.data();
}

namespace {

// A message box centred on the window it belongs to once it has its final
// size (a box shown while that window is still being mapped would land
// where the window manager puts new windows), or on the screen without one.
class CentredMessageBox final : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QRect over;
        if (QWidget* owner = parentWidget(); owner && owner->isVisible())
            over = owner->window()->frameGeometry();
        else if (QScreen* where = screen())
            over = where->availableGeometry();
        // With an owner frame of 800 by 600 at (0, 0), QRect's centre is (399, 299), and a box of
        // 300 by 100 moves to (249, 249). Without a visible owner or a screen the rectangle stays
        // invalid and the box is not moved.
        if (over.isValid()) move(over.center() - QPoint(width() / 2, height() / 2));
    }
};

}  // namespace

MessageAnswer QtPlatform::ShowMessage(const std::u16string& text, const std::u16string& caption,
                                      MessageButtons buttons, MessageIcon icon) {
    CentredMessageBox box(DialogOwner());
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    // Keeps Qt from detecting markup, so a text containing "<b>" is shown literally.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
    }
    switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Escape and the window's close button count as No.
            box.setEscapeButton(QMessageBox::No);
            break;
        case MessageButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Enter also answers No here, unless the user moves the focus first.
            box.setDefaultButton(QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    int answer = box.exec();
    switch (answer) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        default:
            // The Cancel button of the three-button box ends up here.
            return buttons == MessageButtons::YesNoCancel ? MessageAnswer::Cancel
                                                          : MessageAnswer::No;
    }
}

void QtPlatform::Beep() {
    QApplication::beep();
}

std::optional<std::u16string> QtPlatform::AskOpenFile(const FileDialogRequest& request) {
    QFileDialog dialog(DialogOwner());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Without mustExist the user may type the name of a file that is not there yet.
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(FilterText(request.filters));
    dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    if (!request.preset.empty()) dialog.selectFile(ToQString(request.preset));
    // A cancelled dialog and an empty selection give the same result: no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQString(dialog.selectedFiles().front());
}

std::optional<std::u16string> QtPlatform::AskSaveFile(const FileDialogRequest& request) {
    QFileDialog dialog(DialogOwner());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(FilterText(request.filters));
    // Added when the typed name has no extension: "letter" with "txt" gives "letter.txt".
    dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.preset.empty()) dialog.selectFile(ToQString(request.preset));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQString(dialog.selectedFiles().front());
}

void QtPlatform::SetBusyCursor(bool busy) {
    // Qt stacks override cursors, so each set needs one restore. Ignoring repeats keeps at most
    // one on the stack; calls are not counted, and the first false ends the busy state.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtPlatform::GrabKeys(const std::vector<int>& keyCodes) {
    // Each call replaces the whole set. Code 0 is left out because eventFilter takes it to mean a
    // key without a code.
    grabbed_.clear();
    for (int code : keyCodes)
        if (code != 0) grabbed_.insert(code);
    // If there is no application object yet, the flag stays false and a later call can still
    // install the filter.
    if (!grabbed_.empty() && !filterInstalled_ && qApp) {
        qApp->installEventFilter(this);
        filterInstalled_ = true;
    } else if (grabbed_.empty() && filterInstalled_ && qApp) {
        qApp->removeEventFilter(this);
        filterInstalled_ = false;
    }
}

bool QtPlatform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !keySink_) return QObject::eventFilter(watched, event);
    // Modal dialogs keep their keys; the bindings act in the main window only.
    if (QApplication::activeModalWidget()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Modifiers are not looked at, so a grabbed key is also taken when pressed with Ctrl or Shift.
    int code = VirtualKeyFromQt(key->key());
    if (code == 0 || !grabbed_.count(code)) return false;
    // The window system's window sees the key before the focus widget;
    // take it once, at the first widget, before any widget acts on it.
    if (!qobject_cast<QWidget*>(watched)) return false;
    keySink_(code);
    return true;
}

bool QtPlatform::OpenLink(const std::u16string& url) {
    return QDesktopServices::openUrl(QUrl(ToQString(url)));
}

int QtPlatform::LogicalDpiY() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Adding 0.5 before the cast rounds to the nearest integer: 143.6 becomes 144.
    return screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
}

}  // namespace kalvano::platform
