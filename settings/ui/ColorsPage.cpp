/*
 * Lets the user edit the listed colours in a private copy of the scheme, which the caller reads
 * back through Colors(). colors_ is the master: each edit writes it first, then copies the packed
 * value into the row's item, where the delegate finds it for painting the swatch. Choosing a row
 * loads its colour into the spins and bars; moving one of those sends the new value back to
 * colors_ and the preview. Since filling the controls fires the same signals as the user does,
 * busy_ marks the page's own changes.
 */
#include "settings/ui/ColorsPage.h"

#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>

#include "platform/QtText.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {

using platform::ToQString;

enum ColorControls {
    ColorList = control_id::ColorList,
    PreviewId = control_id::ColorPreview,
    RedEdit = control_id::ColorRed,
    GreenEdit = control_id::ColorGreen,
    BlueEdit = control_id::ColorBlue,
    RedBar = control_id::ColorRedBar,
    GreenBar = control_id::ColorGreenBar,
    BlueBar = control_id::ColorBlueBar,
    DefaultsButton = control_id::ColorDefaults,
};
constexpr int kColorRole = Qt::UserRole + 1;

QColor ToQColor(std::uint32_t c) {
    return QColor(ColorScheme::Red(c), ColorScheme::Green(c), ColorScheme::Blue(c));
}

// A colour row: a swatch as high as the row, then the name.
class ColorItemDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        const QPalette& palette = option.palette;
        bool selected = option.state & QStyle::State_Selected;
        QRect row = option.rect;
        painter->fillRect(row, palette.base());
        // In a row 20 high starting at x 0 the swatch covers 1 to 18 and the name starts at 21.
        QRect swatch(row.left() + 1, row.top() + 1, row.height() - 2, row.height() - 2);
        painter->setPen(palette.color(QPalette::Text));
        painter->setBrush(ToQColor(index.data(kColorRole).toUInt()));
        // The pen's outline adds a pixel at the right and bottom, so the rectangle is shrunk by
        // one to stay inside the swatch.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        QRect textRect(swatch.right() + 3, row.top(), row.right() - swatch.right() - 3,
                       row.height());
        QString name = index.data(Qt::DisplayRole).toString();
        if (selected) {
            // The selection colour goes behind the name only, so the swatch keeps its true colour.
            QRect highlight =
                painter->boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, name);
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

ColorsPage::ColorsPage(const ColorScheme& colors, QWidget* parent)
    : TemplatePage(dialog_id::OptionsColors, parent), colors_(colors) {
    QListWidget* list = List();
    list->setItemDelegate(new ColorItemDelegate(list));
    for (int i = 0; i < kListedColors; ++i) {
        auto* item =
            new QListWidgetItem(ToQString(LoadString(ColorScheme::Info(i).labelStringId)), list);
        item->setData(kColorRole, colors_[i]);
    }
    for (int c = 0; c < 3; ++c) {
        // The ranges come before the first value: by default both controls stop at 99 and would
        // cut a component of 200.
        Spin(c)->setRange(0, 255);
        TrackBar(c)->setRange(0, 255);
        connect(Spin(c), &QSpinBox::valueChanged, this, [this] { TakeFrom(true); });
        connect(TrackBar(c), &QSlider::valueChanged, this, [this] { TakeFrom(false); });
    }
    connect(list, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    connect(Get<QPushButton>(DefaultsButton), &QPushButton::clicked, this,
            [this] { ResetToDefaults(); });
    SelectItem(0);
    // Run directly as well, so the controls are filled even if row 0 was already current and no
    // signal came.
    ShowSelected();
}

QListWidget* ColorsPage::List() const {
    return Get<QListWidget>(ColorList);
}
QSpinBox* ColorsPage::Spin(int component) const {
    return Get<QSpinBox>(component == 0 ? RedEdit : component == 1 ? GreenEdit : BlueEdit);
}
QSlider* ColorsPage::TrackBar(int component) const {
    return Get<QSlider>(component == 0 ? RedBar : component == 1 ? GreenBar : BlueBar);
}
QFrame* ColorsPage::Preview() const {
    return Get<QFrame>(PreviewId);
}

void ColorsPage::SelectItem(int index) {
    List()->setCurrentRow(index);
}

void ColorsPage::ShowSelected() {
    int row = List()->currentRow();
    if (row < 0) return;
    std::uint32_t c = colors_[row];
    // Without the flag the first setValue would reach TakeFrom, which would store the new red with
    // the previous row's green and blue.
    busy_ = true;
    const int parts[3] = {ColorScheme::Red(c), ColorScheme::Green(c), ColorScheme::Blue(c)};
    for (int i = 0; i < 3; ++i) {
        Spin(i)->setValue(parts[i]);
        TrackBar(i)->setValue(parts[i]);
    }
    busy_ = false;
    RefreshPreview();
}

void ColorsPage::TakeFrom(bool fromSpins) {
    if (busy_) return;
    int row = List()->currentRow();
    if (row < 0) return;
    int parts[3];
    busy_ = true;
    // All three components are read from the side that changed and copied to the other. With 10,
    // 20, 30 shown and the green bar moved to 25, the spins become 10, 25, 30 and that colour is
    // stored.
    for (int i = 0; i < 3; ++i) {
        parts[i] = fromSpins ? Spin(i)->value() : TrackBar(i)->value();
        if (fromSpins)
            TrackBar(i)->setValue(parts[i]);
        else
            Spin(i)->setValue(parts[i]);
    }
    busy_ = false;
    colors_[row] = ColorScheme::FromRgb(parts[0], parts[1], parts[2]);
    List()->item(row)->setData(kColorRole, colors_[row]);
    RefreshPreview();
}

void ColorsPage::ResetToDefaults() {
    const ColorScheme defaults = ColorScheme::Defaults();
    // The tree colours lie outside kListedColors and keep their values.
    for (int i = 0; i < kListedColors; ++i) {
        colors_[i] = defaults[i];
        List()->item(i)->setData(kColorRole, colors_[i]);
    }
    // The current row has not changed, so no signal would reload the controls.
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

}  // namespace kalvano
