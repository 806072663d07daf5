#pragma once

// The program's Platform on Qt Widgets: posted messages as queued calls on
// the UI thread, QTimers keyed by id, QMessageBox, QFileDialog, the
// application-wide override cursor, window-level key grabbing.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/Platform.h"

class QTimer;

namespace kalvano::platform {

// Loads Qt's own Russian texts (the message boxes' buttons, the file
// dialogs) into the application, so that they match ours. False when Qt's
// translations are not installed (Debian: qt6-translations-l10n); Qt then
// speaks English.
bool InstallQtTranslations();

class QtClock final : public MillisecondClock {
  public:
    QtClock() { timer_.start(); }
    std::uint32_t Milliseconds() const override {
        return static_cast<std::uint32_t>(timer_.elapsed());
    }

  private:
    QElapsedTimer timer_;
};

class QtPlatform final : public QObject, public Platform {
  public:
    QtPlatform();
    ~QtPlatform() override;

    // The window that owns message boxes and file dialogs (the main frame).
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }
    // Receives grabbed key codes pressed while one of our windows is active.
    void SetKeySink(std::function<void(int keyCode)> sink) { keySink_ = std::move(sink); }

    void Post(MessageTarget* target, const PostedMessage& message) override;
    void CancelPosted(MessageTarget* target) override;
    void StartTimer(TimerTarget* target, int timerId, int intervalMs) override;
    void StopTimer(TimerTarget* target, int timerId) override;
    MessageAnswer ShowMessage(const std::u16string& text, const std::u16string& caption,
                              MessageButtons buttons, MessageIcon icon) override;
    void Beep() override;
    std::optional<std::u16string> AskOpenFile(const FileDialogRequest& request) override;
    std::optional<std::u16string> AskSaveFile(const FileDialogRequest& request) override;
    void SetBusyCursor(bool busy) override;
    void GrabKeys(const std::vector<int>& keyCodes) override;
    bool OpenLink(const std::u16string& url) override;
    const MillisecondClock& Clock() const override { return clock_; }
    int LogicalDpiY() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* DialogOwner() const;

    QtClock clock_;
    QPointer<QWidget> owner_;
    std::map<MessageTarget*, std::uint64_t> epochs_;
    std::map<std::pair<TimerTarget*, int>, QTimer*> timers_;
    std::set<int> grabbed_;
    std::function<void(int)> keySink_;
    bool filterInstalled_ = false;
    bool busy_ = false;
};

}  // namespace kalvano::platform
