/*
 * Shows the display switches and the interface language from the record and writes them back when
 * Read is called; in between, the widgets alone hold the edits. The language list is filled so
 * that a position in it is the stored value itself, and neither direction needs a translation
 * table.
 */
#include "settings/ui/ViewPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>

#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {
enum ViewControls {
    Coordinates = control_id::ViewCoordinates,
    Variants = control_id::ViewVariants,
    Clock = control_id::ViewClock,
    Score = control_id::ViewScore,
    Tree = control_id::ViewTree,
    LanguageId = control_id::ViewLanguage,
};
// "Как в системе", "Русский", "English": the list in the order of the
// stored choice.
constexpr int kLanguageNames[] = {text::kFirstLanguageName + 2, text::kFirstLanguageName,
                                  text::kFirstLanguageName + 1};
}  // namespace

ViewPage::ViewPage(const OptionsDialog& values, QWidget* parent)
    : TemplatePage(dialog_id::OptionsView, parent) {
    Box(Coordinates)->setChecked(values.showCoordinates);
    Box(Variants)->setChecked(values.showVariants);
    Box(Clock)->setChecked(values.showClock);
    Box(Score)->setChecked(values.scoreShown);
    Box(Tree)->setChecked(values.treeShown);
    // Shown but not open to change, so Read gives back the value that came in.
    Box(Tree)->setEnabled(false);
    QComboBox* languages = Languages();
    for (int id : kLanguageNames) languages->addItem(platform::ToQString(LoadString(id)));
    // A stored 1 picks the second entry; a value outside 0 to 2, such as 7, picks the first.
    languages->setCurrentIndex(values.language >= 0 && values.language <= 2 ? values.language : 0);
}

QComboBox* ViewPage::Languages() const {
    return Get<QComboBox>(LanguageId);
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
    // With nothing chosen currentIndex is -1, which is stored as 0.
    values.language = std::max(0, Languages()->currentIndex());
}

}  // namespace kalvano
