#include "settings/ui/OptionsDialog.h"

#include <QTabWidget>

#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"
#include "settings/Settings.h"
#include "settings/ui/KeyCaptureDialog.h"

namespace kalvano {
namespace {
constexpr int kTabControl = control_id::TabControl;
// "Вид", "Цвета", "Кнопки", "Модули".
constexpr std::array<int, 4> kPageCaptions = {384, 388, 386, 387};
constexpr int kOptionsCaption = text::kOptionsCaption;
}  // namespace

OptionsWindow::OptionsWindow(const OptionsDialog& values, QWidget* owner,
                             KeyCaptureFunction capture)
    : TemplateDialog(dialog_id::Tabbed, owner) {
    // The tabbed frame is the game information's too; this one is the options.
    setWindowTitle(platform::ToQString(LoadString(kOptionsCaption)));
    if (!capture) capture = [](QWidget* page) { return KeyCaptureDialog::Show(page); };
    view_ = new ViewPage(values, nullptr);
    colors_ = new ColorsPage(values.colors, nullptr);
    keys_ = new KeysPage(values.keys ? *values.keys : KeyBindings::Defaults(), std::move(capture),
                         nullptr);
    modules_ = new ModulesPage(values, nullptr);
    std::array<TemplatePage*, 4> pages = {view_, colors_, keys_, modules_};
    AddTabPages(*this, pages, kPageCaptions);
}

QTabWidget* OptionsWindow::Tabs() const {
    return Get<QTabWidget>(kTabControl);
}

void OptionsWindow::Read(OptionsDialog& values) const {
    view_->Read(values);
    values.colors = colors_->Colors();
    // A missing engine counts as not allowed.
    values.engineEnabled = values.engineFound && modules_->EngineEnabled();
    if (values.keys) {
        *values.keys = keys_->Bindings();
        // A store that cannot be written leaves the bindings for this run.
        WriteKeyBindings(*values.keys);
    }
}

int OptionsDialog::Show(QWidget* owner) {
    return ShowAndRead<OptionsWindow>(*this, owner);
}

}  // namespace kalvano
