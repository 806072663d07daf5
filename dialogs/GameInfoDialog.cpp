/*
 * Spreads the 20 texts of a record over tabbed pages and collects them again on OK. The pages must
 * exist before the texts are set, because Field finds a control by searching them. Entry i of
 * kGameInfoControls belongs to text i, both when filling and when reading.
 */
#include "dialogs/GameInfoDialog.h"

#include <QTabWidget>

#include "dialogs/EditText.h"
#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {

constexpr int kTabControl = control_id::TabControl;
constexpr std::array<int, 3> kPageTemplates = {dialog_id::GameInfoMain, dialog_id::GameInfoDateTime,
                                               dialog_id::GameInfoOther};
// Matched by position with kPageTemplates, so both must be reordered together.
constexpr std::array<int, 3> kPageCaptions = {text::kInfoPageMain, text::kInfoPageDateTime,
                                              text::kInfoPageOther};

}  // namespace

GameInfoWindow::GameInfoWindow(const GameInfoDialog& values, QWidget* owner)
    : TemplateDialog(dialog_id::Tabbed, owner) {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i] = new TemplatePage(kPageTemplates[i], nullptr);
    AddTabPages(*this, pages_, kPageCaptions);
    for (int i = 0; i < 20; ++i) SetFieldText(Field(i), values.texts[i]);
}

QTabWidget* GameInfoWindow::Tabs() const {
    return Get<QTabWidget>(kTabControl);
}

QWidget* GameInfoWindow::Field(int index) const {
    // The first page that has the id wins, so a field's id must not occur on two pages.
    for (TemplatePage* page : pages_)
        if (QWidget* field = page->Control(kGameInfoControls[index])) return field;
    return nullptr;
}

void GameInfoWindow::Read(GameInfoDialog& values) const {
    for (int i = 0; i < 20; ++i) values.texts[i] = FieldText(Field(i));
}

int GameInfoDialog::Show(QWidget* owner) {
    return ShowAndRead<GameInfoWindow>(*this, owner);
}

}  // namespace kalvano
