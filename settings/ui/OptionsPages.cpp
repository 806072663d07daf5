/*
 * Fills the pages of the options dialog from the values given and lets each page hold its edits
 * until they are asked for. The colours page edits its own copy of the scheme and keeps list rows,
 * spin boxes and sliders in step with it. The keys page has no table beside its list: the code
 * stored on a row is the binding, and Bindings collects them at the end. Qt's change signals also
 * come for changes made by code, so both pages raise busy_ around such changes and their handlers
 * then do nothing.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>

#include "platform/QtText.h"
#include "resources/Strings.h"
#include "settings/ui/OptionsDialog.h"

namespace kalvano {
namespace {

using platform::ToQString;

enum ViewControls { Coordinates = 1072, Variants = 1073, Clock = 1074, Score = 1075, Tree = 1076 };
enum ColorControls {
    ColorList = 1081, PreviewId = 1090, RedEdit = 1053, GreenEdit = 1084, BlueEdit = 1085,
    RedBar = 1091, GreenBar = 1092, BlueBar = 1093, DefaultsButton = 1083,
};
enum KeyControls { ActionList = 1020, Capture = 1021, ReleaseOne = 1022, ReleaseEvery = 1023, KeyNameList = 1024 };
constexpr int kModuleList = 1079;
constexpr int kCodeRole = Qt::UserRole;
// The packed colour the delegate paints the swatch from. It repeats colors_, so whoever changes
// one must change the other.
constexpr int kColorRole = Qt::UserRole + 1;

QColor ToQColor(std::uint32_t c) { return QColor(ColorScheme::Red(c), ColorScheme::Green(c), ColorScheme::Blue(c)); }

// A colour row: a swatch as high as the row, then the name.
class ColorItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the text's own extent is highlighted, never the swatch, so a selected colour can still
    // be judged.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const QPalette& palette = option.palette;
        bool selected = option.state & QStyle::State_Selected;
        QRect row = option.rect;
        painter->fillRect(row, palette.base());
        // For a row at 0,0 that is 16 high, the swatch is 14 by 14 at 1,1. Its right() is 14, as
        // QRect counts the last pixel inside, so the text starts at 17.
        QRect swatch(row.left() + 1, row.top() + 1, row.height() - 2, row.height() - 2);
        painter->setPen(palette.color(QPalette::Text));
        painter->setBrush(ToQColor(index.data(kColorRole).toUInt()));
        // With a one-pixel pen drawRect covers one pixel more than the width and height given,
        // hence the shrinking.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        QRect textRect(swatch.right() + 3, row.top(), row.right() - swatch.right() - 3, row.height());
        QString name = index.data(Qt::DisplayRole).toString();
        if (selected) {
            QRect highlight = painter->boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, name);
            painter->fillRect(highlight, palette.highlight());
            painter->setPen(palette.color(QPalette::HighlightedText));
        } else {
            painter->setPen(palette.color(QPalette::Text));
        }
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->restore();
    }
};

}  // namespace

// ---- "Вид" -------------------------------------------------------------------

ViewPage::ViewPage(const OptionsDialog& values, QWidget* parent) : TemplatePage(dialog_id::OptionsView, parent) {
    Box(Coordinates)->setChecked(values.showCoordinates);
    Box(Variants)->setChecked(values.showVariants);
    Box(Clock)->setChecked(values.showClock);
    Box(Score)->setChecked(values.scoreShown);
    Box(Tree)->setChecked(values.treeShown);
    Box(Tree)->setEnabled(false);
}

QCheckBox* ViewPage::Box(int id) const { return Get<QCheckBox>(id); }

void ViewPage::Read(OptionsDialog& values) const {
    values.showCoordinates = Box(Coordinates)->isChecked();
    values.showVariants = Box(Variants)->isChecked();
    values.showClock = Box(Clock)->isChecked();
    values.scoreShown = Box(Score)->isChecked();
    values.treeShown = Box(Tree)->isChecked();
}

// ---- "Цвета" -----------------------------------------------------------------

ColorsPage::ColorsPage(const ColorScheme& colors, QWidget* parent)
    : TemplatePage(dialog_id::OptionsColors, parent), colors_(colors) {
    QListWidget* list = List();
    list->setItemDelegate(new ColorItemDelegate(list));
    for (int i = 0; i < kListedColors; ++i) {
        // Rows are added in scheme order, so a row number is also the index into colors_; the
        // handlers below rely on that. The list owns the item.
        auto* item = new QListWidgetItem(ToQString(LoadString(ColorScheme::Info(i).labelStringId)), list);
        item->setData(kColorRole, colors_[i]);
    }
    for (int c = 0; c < 3; ++c) {
        // Qt's default range ends at 99 and would clamp a component such as 200.
        Spin(c)->setRange(0, 255);
        TrackBar(c)->setRange(0, 255);
        connect(Spin(c), &QSpinBox::valueChanged, this, [this] { TakeFrom(true); });
        connect(TrackBar(c), &QSlider::valueChanged, this, [this] { TakeFrom(false); });
    }
    connect(list, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    connect(Get<QPushButton>(DefaultsButton), &QPushButton::clicked, this, [this] { ResetToDefaults(); });
    SelectItem(0);
    // Called outright because no signal comes if row 0 was current already.
    ShowSelected();
}

QListWidget* ColorsPage::List() const { return Get<QListWidget>(ColorList); }
QSpinBox* ColorsPage::Spin(int component) const {
    return Get<QSpinBox>(component == 0 ? RedEdit : component == 1 ? GreenEdit : BlueEdit);
}
QSlider* ColorsPage::TrackBar(int component) const {
    return Get<QSlider>(component == 0 ? RedBar : component == 1 ? GreenBar : BlueBar);
}
QFrame* ColorsPage::Preview() const { return Get<QFrame>(PreviewId); }

void ColorsPage::SelectItem(int index) { List()->setCurrentRow(index); }

void ColorsPage::ShowSelected() {
    int row = List()->currentRow();
    if (row < 0) return;
    std::uint32_t c = colors_[row];
    // Without the flag the first setValue would run TakeFrom half way: going from 10,20,30 to
    // 200,100,50 it would write 200,20,30 to the newly selected row.
    busy_ = true;
    const int parts[3] = {ColorScheme::Red(c), ColorScheme::Green(c), ColorScheme::Blue(c)};
    for (int i = 0; i < 3; ++i) {
        Spin(i)->setValue(parts[i]);
        TrackBar(i)->setValue(parts[i]);
    }
    busy_ = false;
    RefreshPreview();
}

// Takes all three components from the side the user moved, copies them to the other side and
// stores the result for the current row. The copying raises the other side's signals, which busy_
// turns away.
void ColorsPage::TakeFrom(bool fromSpins) {
    if (busy_) return;
    int row = List()->currentRow();
    if (row < 0) return;
    int parts[3];
    busy_ = true;
    for (int i = 0; i < 3; ++i) {
        parts[i] = fromSpins ? Spin(i)->value() : TrackBar(i)->value();
        if (fromSpins)
            TrackBar(i)->setValue(parts[i]);
        else
            Spin(i)->setValue(parts[i]);
    }
    busy_ = false;
    colors_[row] = ColorScheme::FromRgb(parts[0], parts[1], parts[2]);
    // The delegate sees only the item's data, so the swatch changes only once this is set.
    List()->item(row)->setData(kColorRole, colors_[row]);
    RefreshPreview();
}

// Resets the listed colours only; the fields are refreshed once at the end, for the current row.
void ColorsPage::ResetToDefaults() {
    const ColorScheme defaults = ColorScheme::Defaults();
    for (int i = 0; i < kListedColors; ++i) {
        colors_[i] = defaults[i];
        List()->item(i)->setData(kColorRole, colors_[i]);
    }
    ShowSelected();
}

void ColorsPage::RefreshPreview() {
    int row = List()->currentRow();
    if (row < 0) return;
    QPalette palette = Preview()->palette();
    palette.setColor(QPalette::Window, ToQColor(colors_[row]));
    Preview()->setPalette(palette);
    Preview()->update();
}

// ---- "Кнопки" ----------------------------------------------------------------

KeysPage::KeysPage(const KeyBindings& keys, KeyCaptureFunction capture, QWidget* parent)
    : TemplatePage(dialog_id::OptionsKeys, parent), capture_(std::move(capture)) {
    // Names go in by the order of KeyNames, so a position in the box is an index into that table.
    QComboBox* names = KeyList();
    for (const KeyName& key : KeyBindings::KeyNames()) names->addItem(ToQString(LoadString(key.stringId)));
    names->setPlaceholderText(ToQString(LoadString(KeyBindings::kUnknownKeyStringId)));
    // "Неизвестно" is cut off in this system's font: use the room up to the
    // page's edge and part of the gap beside the action list.
    QRect r = names->geometry();
    // Moving one edge of a QRect leaves the other in place, so both steps widen the box. On a page
    // 300 wide a right edge of 280 moves to 297, while one already at 298 stays.
    r.setRight(std::max(r.right(), width() - 3));
    r.setLeft(r.left() - Units().X(4));
    names->setGeometry(r);
    QListWidget* actions = Actions();
    for (int a = 0; a < KeyBindings::kActionCount; ++a) {
        // The item must exist before SetEntry, which finds it by its row.
        new QListWidgetItem(actions);
        SetEntry(a, keys.Code(a));
    }
    actions->setCurrentRow(0);
    Synchronise();
    // Connected after the filling, so that setting up the page does not count as an edit.
    connect(actions, &QListWidget::currentRowChanged, this, [this] { Synchronise(); });
    connect(actions, &QListWidget::itemDoubleClicked, this, [this] { Capture(); });
    connect(names, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (busy_ || position < 0) return;
        Assign(KeyBindings::KeyNames()[position].code);
    });
    // Qualified because inside the class plain Capture means the method.
    connect(Get<QPushButton>(KeyControls::Capture), &QPushButton::clicked, this, [this] { Capture(); });
    connect(Get<QPushButton>(ReleaseOne), &QPushButton::clicked, this, [this] { Release(); });
    connect(Get<QPushButton>(ReleaseEvery), &QPushButton::clicked, this, [this] { ReleaseAll(); });
}

QListWidget* KeysPage::Actions() const { return Get<QListWidget>(ActionList); }
QComboBox* KeysPage::KeyList() const { return Get<QComboBox>(KeyNameList); }

// Writes a row's text and code together, so they cannot disagree. Code 0 means no key and shows
// the action's name alone. Other rows with the same code are left to Assign.
void KeysPage::SetEntry(int action, int code) {
    std::u16string text(KeyBindings::ActionName(action));
    if (code != 0) text += u" - [" + std::u16string(KeyBindings::KeyNameOf(code)) + u"]";
    QListWidgetItem* item = Actions()->item(action);
    item->setText(ToQString(text));
    item->setData(kCodeRole, code);
}

void KeysPage::ShowKeyInList(int code) {
    // Showing a key must not assign it: without the flag, merely selecting another action would
    // run the handler that calls Assign.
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

// Keeps a key on one action at most: if row 2 holds code 65 and row 5 is given 65, row 2 falls
// back to 0. Code 0 may stand on several rows, so it needs no search. Duplicates in the bindings
// passed to the constructor stay until their key is assigned again.
void KeysPage::Assign(int code) {
    int selected = Actions()->currentRow();
    if (selected < 0) return;
    SetEntry(selected, code);
    if (code == 0) return;
    for (int a = 0; a < KeyBindings::kActionCount; ++a)
        if (a != selected && Actions()->item(a)->data(kCodeRole).toInt() == code) SetEntry(a, 0);
}

void KeysPage::Capture() {
    // Calling an empty std::function would throw, so without a capture function the button does
    // nothing.
    if (Actions()->currentRow() < 0 || !capture_) return;
    int code = capture_(this);
    // Zero means that no key was taken; the old binding stays.
    if (code == 0) return;
    ShowKeyInList(code);
    // Assigned directly and not through the box, so a key without a name can be bound too.
    Assign(code);
}

void KeysPage::Release() {
    int selected = Actions()->currentRow();
    if (selected < 0) return;
    SetEntry(selected, 0);
    // SetEntry does not touch the key box, which would otherwise still show the released key.
    Synchronise();
}

void KeysPage::ReleaseAll() {
    for (int a = 0; a < KeyBindings::kActionCount; ++a) SetEntry(a, 0);
    Synchronise();
}

KeyBindings KeysPage::Bindings() const {
    KeyBindings keys;
    // Cleared first, so that nothing a new KeyBindings starts with survives beside the rows.
    keys.ClearAll();
    for (int a = 0; a < KeyBindings::kActionCount; ++a) keys.Assign(a, Actions()->item(a)->data(kCodeRole).toInt());
    return keys;
}

// ---- "Модули" ----------------------------------------------------------------

ModulesPage::ModulesPage(const OptionsDialog& values, QWidget* parent)
    : TemplatePage(dialog_id::OptionsModules, parent), enabled_(values.engineFound && values.engineEnabled) {
    QListWidget* list = List();
    if (values.engineFound) {
        auto* row = new QListWidgetItem(QStringLiteral("GNU Go"), list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(values.engineEnabled ? Qt::Checked : Qt::Unchecked);
        list->setCurrentItem(row);
        list->setFocus();
        list->scrollToItem(row);
    }
    // The signal comes for other changes to the item as well, so the check state is read afresh
    // and not toggled.
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_) enabled_ = item->checkState() == Qt::Checked;
    });
    // From here on a change of the check mark is taken as the user's.
    filling_ = false;
}

QListWidget* ModulesPage::List() const { return Get<QListWidget>(kModuleList); }

}  // namespace kalvano
