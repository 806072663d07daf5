#include "dialogs/GameInfoDialog.h"

#include <QTabWidget>

#include "dialogs/EditText.h"
#include "platform/QtText.h"
#include "resources/Strings.h"

namespace kalvano {
namespace {

constexpr int kTabControl = 1052;
constexpr std::array<int, 3> kPageTemplates = {dialog_id::GameInfoMain, dialog_id::GameInfoDateTime,
                                               dialog_id::GameInfoOther};
constexpr std::array<int, 3> kPageCaptions = {301, 302, 303};  // "Главная", "Дата/Время", "Остальное"

}  // namespace

void AddTabPages(TemplateDialog& dialog, std::span<TemplatePage* const> pages, std::span<const int> captionIds) {
    auto* tabs = dialog.Get<QTabWidget>(kTabControl);
    for (std::size_t i = 0; i < pages.size(); ++i)
        tabs->addTab(pages[i], platform::ToQString(LoadString(captionIds[i])));
    tabs->setCurrentIndex(0);
    // The tab bar of this system may be taller than the template allowed
    // for: grow the tab control rather than cut the pages' last row off,
    // and move what lies below it (and the dialog's edge) only as needed.
    QSize need = tabs->sizeHint();
    QRect r = tabs->geometry();
    int extraHeight = std::max(0, need.height() - r.height());
    int extraWidth = std::max(0, need.width() - r.width());
    if (extraHeight == 0 && extraWidth == 0) return;
    tabs->setGeometry(r.x(), r.y(), r.width() + extraWidth, r.height() + extraHeight);
    int newBottom = tabs->geometry().bottom();
    int push = 0;
    for (QObject* child : dialog.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != tabs && !widget->isWindow() && widget->y() > r.bottom())
            push = std::max(push, newBottom + 4 - widget->y());
    }
    if (push > 0) {
        for (QObject* child : dialog.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget != tabs && !widget->isWindow() && widget->y() > r.bottom())
                widget->move(widget->x(), widget->y() + push);
        }
    }
    int bottom = 0;
    for (QObject* child : dialog.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
    dialog.setFixedSize(std::max(dialog.width(), tabs->geometry().right() + 1), std::max(dialog.height(), bottom));
}

GameInfoWindow::GameInfoWindow(const GameInfoDialog& values, QWidget* owner)
    : TemplateDialog(dialog_id::Tabbed, owner) {
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i] = new TemplatePage(kPageTemplates[i], nullptr);
    AddTabPages(*this, pages_, kPageCaptions);
    for (int i = 0; i < 20; ++i) SetFieldText(Field(i), values.texts[i]);
}

QTabWidget* GameInfoWindow::Tabs() const { return Get<QTabWidget>(kTabControl); }

QWidget* GameInfoWindow::Field(int index) const {
    for (TemplatePage* page : pages_)
        if (QWidget* field = page->Control(kGameInfoControls[index])) return field;
    return nullptr;
}

void GameInfoWindow::Read(GameInfoDialog& values) const {
    for (int i = 0; i < 20; ++i) values.texts[i] = FieldText(Field(i));
}

int GameInfoDialog::Show(QWidget* owner) { return ShowAndRead<GameInfoWindow>(*this, owner); }

}  // namespace kalvano
