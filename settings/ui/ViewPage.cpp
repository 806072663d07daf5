#include "settings/ui/ViewPage.h"

#include <QCheckBox>

#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {
enum ViewControls {
    Coordinates = control_id::ViewCoordinates,
    Variants = control_id::ViewVariants,
    Clock = control_id::ViewClock,
    Score = control_id::ViewScore,
    Tree = control_id::ViewTree,
};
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
