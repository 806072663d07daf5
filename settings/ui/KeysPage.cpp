/*
 * Edits which key each action has, with the action list itself as the only store: every item holds
 * its key code as data, and Bindings() builds the result from there. A code comes either from the
 * name list or from the capture function and goes through Assign, which also takes it away from
 * other actions. When another action is chosen, Synchronise shows its key in the name list, with
 * busy_ set so that this is not taken as a new assignment.
 */
#include "settings/ui/KeysPage.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "platform/QtText.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {
using platform::ToQString;
enum KeyControls {
    ActionList = control_id::KeysActionList,
    Capture = control_id::KeysCapture,
    ReleaseOne = control_id::KeysRelease,
    ReleaseEvery = control_id::KeysReleaseAll,
    KeyNameList = control_id::KeysKeyName
};
// Code 0 under this role means the action has no key.
constexpr int kCodeRole = Qt::UserRole;
}  // namespace

KeysPage::KeysPage(const KeyBindings& keys, KeyCaptureFunction capture, QWidget* parent)
    : TemplatePage(dialog_id::OptionsKeys, parent), capture_(std::move(capture)) {
    QComboBox* names = KeyList();
    for (const KeyName& key : KeyBindings::KeyNames())
        names->addItem(ToQString(LoadString(key.stringId)));
    names->setPlaceholderText(ToQString(LoadString(KeyBindings::kUnknownKeyStringId)));
    // "Неизвестно" is cut off in this system's font: use the room up to the
    // page's edge and part of the gap beside the action list.
    QRect r = names->geometry();
    r.setRight(std::max(r.right(), width() - 3));
    // setLeft leaves the right edge in place, so the box grows to the left.
    r.setLeft(r.left() - Units().X(4));
    names->setGeometry(r);
    QListWidget* actions = Actions();
    for (int a = 0; a < KeyBindings::kActionCount; ++a) {
        // The item has to exist first, as SetEntry finds it by row; row and action number are the
        // same.
        new QListWidgetItem(actions);
        SetEntry(a, keys.Code(a));
    }
    actions->setCurrentRow(0);
    Synchronise();
    connect(actions, &QListWidget::currentRowChanged, this, [this] { Synchronise(); });
    connect(actions, &QListWidget::itemDoubleClicked, this, [this] { Capture(); });
    connect(names, &QComboBox::currentIndexChanged, this, [this](int position) {
        // Positions follow KeyNames(), the order in which the box was filled; -1 means no name is
        // chosen.
        if (busy_ || position < 0) return;
        Assign(KeyBindings::KeyNames()[position].code);
    });
    connect(Get<QPushButton>(KeyControls::Capture), &QPushButton::clicked, this,
            [this] { Capture(); });
    connect(Get<QPushButton>(ReleaseOne), &QPushButton::clicked, this, [this] { Release(); });
    connect(Get<QPushButton>(ReleaseEvery), &QPushButton::clicked, this, [this] { ReleaseAll(); });
}

QListWidget* KeysPage::Actions() const {
    return Get<QListWidget>(ActionList);
}
QComboBox* KeysPage::KeyList() const {
    return Get<QComboBox>(KeyNameList);
}

void KeysPage::SetEntry(int action, int code) {
    std::u16string text(KeyBindings::ActionName(action));
    if (code != 0) text += u" - [" + std::u16string(KeyBindings::KeyNameOf(code)) + u"]";
    QListWidgetItem* item = Actions()->item(action);
    item->setText(ToQString(text));
    item->setData(kCodeRole, code);
}

void KeysPage::ShowKeyInList(int code) {
    busy_ = true;
    // A code without a name leaves no position chosen; the list then shows
    // "Неизвестно" as its placeholder.
    KeyList()->setCurrentIndex(KeyBindings::KeyNamePosition(code));
    busy_ = false;
}

void KeysPage::Synchronise() {
    QListWidgetItem* item = Actions()->currentItem();
    if (!item) return;
    ShowKeyInList(item->data(kCodeRole).toInt());
}

// Keeps a key on one action: if row 2 holds code 65 and row 5 is selected, Assign(65) writes 65 to
// row 5 and sets row 2 to 0.
void KeysPage::Assign(int code) {
    int selected = Actions()->currentRow();
    if (selected < 0) return;
    SetEntry(selected, code);
    if (code == 0) return;
    for (int a = 0; a < KeyBindings::kActionCount; ++a)
        if (a != selected && Actions()->item(a)->data(kCodeRole).toInt() == code) SetEntry(a, 0);
}

void KeysPage::Capture() {
    if (Actions()->currentRow() < 0 || !capture_) return;
    int code = capture_(this);
    // 0 means the capture was cancelled; the old key stays.
    if (code == 0) return;
    ShowKeyInList(code);
    Assign(code);
}

void KeysPage::Release() {
    int selected = Actions()->currentRow();
    if (selected < 0) return;
    SetEntry(selected, 0);
    Synchronise();
}

void KeysPage::ReleaseAll() {
    for (int a = 0; a < KeyBindings::kActionCount; ++a) SetEntry(a, 0);
    // The current row stays the same, so the name list must be updated by hand.
    Synchronise();
}

KeyBindings KeysPage::Bindings() const {
    KeyBindings keys;
    keys.ClearAll();
    for (int a = 0; a < KeyBindings::kActionCount; ++a)
        keys.Assign(a, Actions()->item(a)->data(kCodeRole).toInt());
    return keys;
}

}  // namespace kalvano
