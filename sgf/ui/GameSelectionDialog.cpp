/*
 * Lets the user pick one game of the open collection and makes it the current one. The window's
 * constructor lists the games and stores each one's index in its row, OnOk turns the selected row
 * back into that index, and ChooseGame passes it to the collection and then to the document.
 */
#include "sgf/ui/GameSelectionDialog.h"

#include <QListWidget>

#include "model/GameDocument.h"
#include "platform/QtText.h"
#include "resources/dialogs/ControlIds.h"
#include "text/Text.h"

namespace kalvano {
namespace {
constexpr int kGameList = control_id::GameList;
constexpr int kIndexRole = Qt::UserRole;
}  // namespace

// An index out of range and a game without a root both give the text of a game without names, so
// callers need no check of their own.
std::u16string GameName(const GameCollection& collection, int index) {
    if (index < 0 || index >= collection.GameCount()) return u" - ";
    const GameNode* root = collection.games[index].root.get();
    std::u16string white = root ? root->GetValue(PropertyId::PW) : std::u16string();
    std::u16string black = root ? root->GetValue(PropertyId::PB) : std::u16string();
    return white + u" - " + black;
}

GameSelectionWindow::GameSelectionWindow(const GameCollection& collection, QWidget* owner)
    : TemplateDialog(dialog_id::GameSelection, owner) {
    QListWidget* list = List();
    for (int i = 0; i < collection.GameCount(); ++i) {
        std::u16string line = FormatIntU16(i + 1) + u". " + GameName(collection, i);
        auto* item = new QListWidgetItem(platform::ToQString(line), list);
        // The label counts from 1 but the row carries the index from 0: the line starting "3. "
        // holds 2.
        item->setData(kIndexRole, i);
    }
    if (collection.CurrentGameIndex() >= 0 && collection.CurrentGameIndex() < list->count())
        list->setCurrentRow(collection.CurrentGameIndex());
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    list->setFocus();
}

QListWidget* GameSelectionWindow::List() const {
    return Get<QListWidget>(kGameList);
}

bool GameSelectionWindow::OnOk() {
    QList<QListWidgetItem*> selected = List()->selectedItems();
    // Cleared first, so that OK with nothing selected leaves no choice and ChooseGame returns
    // false.
    chosen_.reset();
    if (!selected.isEmpty()) chosen_ = selected.front()->data(kIndexRole).toInt();
    return true;
}

bool ChooseGame(GameDocument& document, QWidget* owner) {
    GameSelectionWindow window(document.collection, owner);
    if (window.Run() != kDialogOk || !window.Chosen()) return false;
    if (!document.collection.SelectGame(*window.Chosen())) return false;
    return document.AdoptCurrentGame(false);
}

}  // namespace kalvano
