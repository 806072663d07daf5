#pragma once

// The options dialog (template 262 with the pages 267, 271, 269, 270):
// display switches, colours, key bindings and the engine module. It edits
// copies; only OK gives the values back (and the keys page writes the key
// bindings, to the record's KeyBindings and to the settings store).

#include <array>
#include <cstdint>
#include <functional>

#include "dialogs/DialogBuilder.h"
#include "settings/ColorScheme.h"
#include "settings/KeyBindings.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace kalvano {

struct OptionsDialog {
    bool showCoordinates = true;
    bool showVariants = true;
    bool showClock = true;
    bool scoreShown = false;
    bool treeShown = false;
    int level = 0;  // passed through unchanged
    int maxLevel = 10;
    bool engineFound = false;    // the engine program exists
    bool engineEnabled = false;  // the user allows it; false after OK when not found
    // The board view's bindings: set from the keys page on OK (and stored).
    KeyBindings* keys = nullptr;
    ColorScheme colors;

    int Show(QWidget* owner);
};

// Runs the capture dialog over the page; returns the key code or 0.
using KeyCaptureFunction = std::function<int(QWidget* owner)>;

// "Вид".
class ViewPage final : public TemplatePage {
public:
    ViewPage(const OptionsDialog& values, QWidget* parent);
    void Read(OptionsDialog& values) const;
    QCheckBox* Box(int id) const;
};

// "Цвета": items 0..17 of the colour scheme in a list drawn by the page,
// with R, G and B as spins and track bars kept in step, and a preview.
class ColorsPage final : public TemplatePage {
public:
    static constexpr int kListedColors = 18;  // the tree colours are not edited here

    ColorsPage(const ColorScheme& colors, QWidget* parent);
    const ColorScheme& Colors() const { return colors_; }

    QListWidget* List() const;
    QSpinBox* Spin(int component) const;      // 0 red, 1 green, 2 blue
    QSlider* TrackBar(int component) const;
    QFrame* Preview() const;

    void SelectItem(int index);
    void ResetToDefaults();

private:
    void TakeFrom(bool fromSpins);
    void ShowSelected();
    void RefreshPreview();

    ColorScheme colors_;
    bool busy_ = false;
};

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

// "Модули": one row "GNU Go" with a check box when the engine was found.
class ModulesPage final : public TemplatePage {
public:
    ModulesPage(const OptionsDialog& values, QWidget* parent);
    bool EngineEnabled() const { return enabled_; }
    QListWidget* List() const;

private:
    bool enabled_ = false;
    bool filling_ = true;
};

class OptionsWindow final : public TemplateDialog {
public:
    OptionsWindow(const OptionsDialog& values, QWidget* owner, KeyCaptureFunction capture = {});
    // The OK step: every page's values into the record; the keys into
    // *values.keys and the settings store when the record has keys.
    void Read(OptionsDialog& values) const;

    QTabWidget* Tabs() const;
    ViewPage& View() const { return *view_; }
    ColorsPage& Colors() const { return *colors_; }
    KeysPage& Keys() const { return *keys_; }
    ModulesPage& Modules() const { return *modules_; }

private:
    ViewPage* view_;
    ColorsPage* colors_;
    KeysPage* keys_;
    ModulesPage* modules_;
};

}  // namespace kalvano
