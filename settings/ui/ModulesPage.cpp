#include "settings/ui/ModulesPage.h"

#include <QListWidget>

#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {
constexpr int kModuleList = control_id::ModuleList;
}  // namespace

ModulesPage::ModulesPage(const OptionsDialog& values, QWidget* parent)
    : TemplatePage(dialog_id::OptionsModules, parent),
      enabled_(values.engineFound && values.engineEnabled) {
    QListWidget* list = List();
    if (values.engineFound) {
        auto* row = new QListWidgetItem(QStringLiteral("GNU Go"), list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(values.engineEnabled ? Qt::Checked : Qt::Unchecked);
        list->setCurrentItem(row);
        list->setFocus();
        list->scrollToItem(row);
    }
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_) enabled_ = item->checkState() == Qt::Checked;
    });
    filling_ = false;
}

QListWidget* ModulesPage::List() const {
    return Get<QListWidget>(kModuleList);
}

}  // namespace kalvano
