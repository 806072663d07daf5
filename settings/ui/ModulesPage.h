#pragma once

// The options page "Модули" (template 270).

#include "dialogs/DialogBuilder.h"
#include "settings/ui/OptionsRecord.h"

class QListWidget;

namespace kalvano {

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

}  // namespace kalvano
