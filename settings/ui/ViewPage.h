#pragma once

// The options page "Вид" (template 267): the display switches and the
// interface's language.

#include "dialogs/DialogBuilder.h"
#include "settings/ui/OptionsRecord.h"

class QCheckBox;
class QComboBox;

namespace kalvano {

// "Вид".
class ViewPage final : public TemplatePage {
  public:
    ViewPage(const OptionsDialog& values, QWidget* parent);
    void Read(OptionsDialog& values) const;
    QCheckBox* Box(int id) const;
    QComboBox* Languages() const;
};

}  // namespace kalvano
