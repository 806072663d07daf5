#pragma once

// The options dialog (template 262 with the pages 267, 271, 269, 270):
// display switches, colours, key bindings and the engine module. It edits
// copies; only OK gives the values back (and the keys page writes the key
// bindings, to the record's KeyBindings and to the settings store).

#include "dialogs/DialogBuilder.h"
#include "settings/ui/ColorsPage.h"
#include "settings/ui/KeysPage.h"
#include "settings/ui/ModulesPage.h"
#include "settings/ui/OptionsRecord.h"
#include "settings/ui/ViewPage.h"

class QTabWidget;

namespace kalvano {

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
