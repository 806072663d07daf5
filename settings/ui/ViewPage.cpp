#include "settings/ui/ViewPage.h"

#include <QCheckBox>

namespace kalvano {
namespace {
enum ViewControls { Coordinates = 1072, Variants = 1073, Clock = 1074, Score = 1075, Tree = 1076 };
}  // namespace

ViewPage::ViewPage(const OptionsDialog& values, QWidget* parent)
    : TemplatePage(dialog_id::OptionsView, parent) {
    Box(Coordinates)->setChecked(values.showCoordinates);
    Box(Variants)->setChecked(values.showVariants);
    Box(Clock)->setChecked(values.showClock);
    Box(Score)->setChecked(values.scoreShown);
    Box(Tree)->setChecked(values.treeShown);
    Box(Tree)->setEnabled(false);
}

QCheckBox* ViewPage::Box(int id) const {
    return Get<QCheckBox>(id);
}

void ViewPage::Read(OptionsDialog& values) const {
    values.showCoordinates = Box(Coordinates)->isChecked();
    values.showVariants = Box(Variants)->isChecked();
    values.showClock = Box(Clock)->isChecked();
    values.scoreShown = Box(Score)->isChecked();
    values.treeShown = Box(Tree)->isChecked();
}

}  // namespace kalvano
