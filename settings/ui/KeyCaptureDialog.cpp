#include "settings/ui/KeyCaptureDialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "platform/KeyCodes.h"

namespace kalvano {

KeyCaptureWindow::KeyCaptureWindow(QWidget* owner) : TemplateDialog(dialog_id::KeyCapture, owner) {
    // The button would take Space, Enter and Escape for itself: every key
    // pressed while it has the focus comes to the dialog instead.
    if (auto* cancel = Get<QPushButton>(kDialogCancel)) {
        cancel->setDefault(false);
        cancel->setAutoDefault(false);
        cancel->installEventFilter(this);
    }
}

bool KeyCaptureWindow::TakeKey(QKeyEvent* event) {
    // Shift, Ctrl and the like have no code of their own: keep waiting.
    int code = platform::VirtualKeyFromQt(event->key());
    if (code == 0) return false;
    captured_ = code;
    done(kDialogOk);
    return true;
}

bool KeyCaptureWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        watched != this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Claim the key so that no shortcut of the main window eats it.
            if (platform::VirtualKeyFromQt(key->key()) != 0) event->accept();
            return false;
        }
        if (TakeKey(key)) return true;
    }
    return TemplateDialog::eventFilter(watched, event);
}

bool KeyCaptureWindow::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (platform::VirtualKeyFromQt(key->key()) != 0) {
            event->accept();
            return true;
        }
    }
    return TemplateDialog::event(event);
}

void KeyCaptureWindow::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter are keys like any other here.
    if (!TakeKey(event)) event->ignore();
}

int KeyCaptureDialog::Show(QWidget* owner) {
    KeyCaptureWindow window(owner);
    return window.Run() == kDialogOk ? window.Captured() : 0;
}

}  // namespace kalvano
