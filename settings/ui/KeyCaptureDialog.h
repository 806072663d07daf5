#pragma once

// The capture dialog "Захват кнопок" (template 259): waits for one key
// press and gives back its key code. Every key with a code is taken,
// Enter and Escape included; only a click on "Отмена" cancels.

#include "dialogs/DialogBuilder.h"

namespace kalvano {

class KeyCaptureWindow final : public TemplateDialog {
  public:
    explicit KeyCaptureWindow(QWidget* owner);
    // The captured code, 0 before a key was pressed.
    int Captured() const { return captured_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    bool TakeKey(QKeyEvent* event);
    int captured_ = 0;
};

struct KeyCaptureDialog {
    // Runs the dialog over owner: the captured key code, or 0 when the
    // user pressed "Отмена".
    static int Show(QWidget* owner);
};

}  // namespace kalvano
