#pragma once

// The options page "Вид" (template 267): the display switches.

#include "dialogs/DialogBuilder.h"
#include "settings/ui/OptionsRecord.h"

class QCheckBox;

namespace kalvano {

// "Вид".
class ViewPage final : public TemplatePage {
  public:
    ViewPage(const OptionsDialog& values, QWidget* parent);
    void Read(OptionsDialog& values) const;
    QCheckBox* Box(int id) const;
};

}  // namespace kalvano
