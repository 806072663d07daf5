#pragma once

// The options page "Кнопки" (template 269).

#include <functional>

#include "dialogs/DialogBuilder.h"
#include "settings/KeyBindings.h"

class QComboBox;
class QListWidget;

namespace kalvano {

// Runs the capture dialog over the page; returns the key code or 0.
using KeyCaptureFunction = std::function<int(QWidget* owner)>;

// "Кнопки": the twenty actions with their keys.
class KeysPage final : public TemplatePage {
  public:
    KeysPage(const KeyBindings& keys, KeyCaptureFunction capture, QWidget* parent);
    // The bindings as the list holds them.
    KeyBindings Bindings() const;

    QListWidget* Actions() const;
    QComboBox* KeyList() const;

    void Capture();     // "Захват" or a double click
    void Release();     // "Освободить"
    void ReleaseAll();  // "Освободить\nвсе"

  private:
    void Synchronise();
    void SetEntry(int action, int code);
    void Assign(int code);
    void ShowKeyInList(int code);

    KeyCaptureFunction capture_;
    bool busy_ = false;
};

}  // namespace kalvano
