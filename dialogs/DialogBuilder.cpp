/*
 * Turns dialog templates into Qt widgets. A dialog or page first sets its font, measures its units
 * from that font and fixes its size, and only then lets BuildControls create the children, because
 * every template position is converted to pixels with those units. BuildControls fills an id map
 * that Control and Get look up afterwards, so OK and Cancel can be connected only once it has run.
 * Tab pages are added to a finished dialog and may enlarge it beyond its template size.
 */
#include "dialogs/DialogBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <limits>

#include "platform/QtText.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {

using platform::ToQString;
namespace cs = control_style;

// Right is tested first, so it wins when both bits are set; a style with neither bit gives left.
Qt::Alignment HorizontalAlignment(std::uint32_t style) {
    if (style & cs::AlignRight) return Qt::AlignRight;
    if (style & cs::AlignCenter) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// A button text that is allowed to wrap gets its line break at the space
// nearest the middle when it does not fit on one line.
QString WrappedButtonText(const QString& text, const QFont& font, int width) {
    if (text.contains(u'\n')) return text;
    QFontMetrics metrics(font);
    // The text must leave 8 pixels of the width free: at width 60 a text of 52 pixels stays on one
    // line and one of 53 is broken.
    if (metrics.horizontalAdvance(text) + 8 <= width) return text;
    int best = -1;
    // "Go to next move" has 15 characters, so the middle is 7; the spaces at 2, 5 and 10 are 5, 2
    // and 3 away, and the break goes to 5. On a tie the earlier space stays.
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == u' ' &&
            (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    // A text without spaces cannot be broken and stays on one line even if it is too wide.
    if (best < 0) return text;
    QString wrapped = text;
    wrapped[best] = u'\n';
    return wrapped;
}

// The closed height of a drop-down list: the template gives the open size.
constexpr int kClosedListHeight = 12;

constexpr int kTabbedTabControl = control_id::TabControl;

// Creates the widget for one template entry but leaves placing it to the caller. rect goes both
// ways: a button reads its width to decide on wrapping, and a drop-down list cuts its height, so
// the caller must apply rect after this call. A kind without a case gives a plain QWidget, so the
// result is not null.
QWidget* MakeControl(QWidget* parent, const ControlTemplate& c, const DialogUnits& units,
                     QRect& rect) {
    const QString text = ToQString(Translate(c.text));
    switch (c.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(text, parent);
            // Without this QLabel would guess the format and could take a text with tags in it for
            // markup.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(HorizontalAlignment(c.style) | Qt::AlignTop);
            return label;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, parent);
            // The frame's top line runs through the middle of the title, as
            // the layouts expect: the controls inside start right below it.
            group->setStyleSheet(
                QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; "
                               "margin-top: 0.5em; }"
                               "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: "
                               "top left; left: 6px; padding: 0 2px; }"));
            return group;
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(parent);
            // The wrap is measured with the parent's font, so the parent must have its dialog font
            // before its controls are built.
            button->setText((c.style & cs::TwoLines)
                                ? WrappedButtonText(text, parent->font(), rect.width())
                                : text);
            // Push buttons inside a QDialog are auto-default unless told otherwise, and one that
            // has the focus would then take Enter away from the template's default button.
            button->setAutoDefault(false);
            if (c.kind == ControlKind::DefaultButton) button->setDefault(true);
            return button;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(text, parent);
        case ControlKind::Edit: {
            if (c.style & cs::MultiLine) {
                auto* edit = new QPlainTextEdit(parent);
                edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                // Enter starts a new line, but Tab goes on to the next control
                // as in every other field: otherwise a keyboard user is caught
                // here and a tab character slips into the text.
                edit->setTabChangesFocus(true);
                return edit;
            }
            auto* edit = new QLineEdit(parent);
            // Qt limits a line edit to 32767 characters by default; long names
            // and comments stay whole.
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->setAlignment(HorizontalAlignment(c.style) | Qt::AlignVCenter);
            // The validator refuses letters and a minus sign as they are typed, but the field can
            // still be empty, since that counts as unfinished and not as invalid. It is a child of
            // the edit and is deleted with it.
            if (c.style & cs::Digits)
                edit->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), edit));
            return edit;
        }
        case ControlKind::DropDownList:
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            if (c.kind == ControlKind::ComboBox) {
                combo->setEditable(true);
                // Text typed by the user stays in the edit part; Enter does not add it to the
                // list.
                combo->setInsertPolicy(QComboBox::NoInsert);
            }
            // The open height less the closed one is divided into rows of 8 units, with at least 3
            // rows: a template height of 92 gives (92 - 12) / 8 = 10, and a height of 12 gives 3.
            combo->setMaxVisibleItems(std::max(3, (c.height - kClosedListHeight) / 8));
            rect.setHeight(units.Y(kClosedListHeight));
            return combo;
        }
        case ControlKind::ListBox:
        case ControlKind::ListView: {
            auto* list = new QListWidget(parent);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            return list;
        }
        case ControlKind::TabControl:
            return new QTabWidget(parent);
        // Only arrows without a buddy in the template get here; BuildControls skips the others.
        case ControlKind::UpDown: {
            auto* spin = new QSpinBox(parent);
            return spin;
        }
        case ControlKind::TimePicker: {
            auto* picker = new QTimeEdit(parent);
            picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            return picker;
        }
        case ControlKind::TrackBar: {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            slider->setTickPosition(QSlider::NoTicks);
            return slider;
        }
        case ControlKind::Frame: {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::Box);
            frame->setAutoFillBackground(true);
            return frame;
        }
    }
    return new QWidget(parent);
}

}  // namespace

QFont DialogFont(const DialogTemplate& dialogTemplate) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(dialogTemplate.fontPoints);
    return font;
}

DialogUnits UnitsOf(const QFont& font) {
    QFontMetrics metrics(font);
    DialogUnits units;
    // Averages the 52 letters, rounding to the nearest pixel: 320 pixels give 320 / 26 = 12 and
    // (12 + 1) / 2 = 6. The lower limit of 1 keeps either unit from becoming zero.
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    units.baseX = std::max(1, (width / 26 + 1) / 2);
    units.baseY = std::max(1, metrics.height());
    return units;
}

void BuildControls(QWidget* parent, const DialogTemplate& dialogTemplate, const DialogUnits& units,
                   std::map<int, QWidget*>& controls) {
    // Spin arrows and their edit become one spin box; find the pairs first
    // (the arrows may come before their edit in the template).
    std::map<int, const ControlTemplate*> arrowsOf;
    for (const ControlTemplate& c : dialogTemplate.controls)
        if (c.kind == ControlKind::UpDown && c.buddy != 0) arrowsOf[c.buddy] = &c;

    for (const ControlTemplate& c : dialogTemplate.controls) {
        // Arrows whose buddy is in the template get no widget of their own; when that buddy is an
        // edit, the branch below makes one spin box for both.
        if (c.kind == ControlKind::UpDown && c.buddy != 0 && dialogTemplate.Find(c.buddy)) continue;
        QRect rect = units.Rect(c.x, c.y, c.width, c.height);
        QWidget* widget = nullptr;
        auto arrows = arrowsOf.find(c.id);
        if (c.kind == ControlKind::Edit && arrows != arrowsOf.end()) {
            const ControlTemplate& a = *arrows->second;
            // The union supplies the left and right edges: an edit at x 10, width 30, with arrows
            // at x 40, width 10, gives a box from 10 to 50 units. Top and height are then put back
            // to the edit's own.
            rect = rect.united(units.Rect(a.x, a.y, a.width, a.height));
            rect.setTop(units.Y(c.y));
            // setTop leaves the bottom edge in place and so changes the height, which is why the
            // height is set after it.
            rect.setHeight(units.Y(c.y + c.height) - units.Y(c.y));
            auto* spin = new QSpinBox(parent);
            spin->setAlignment(HorizontalAlignment(c.style) | Qt::AlignVCenter);
            widget = spin;
            controls[a.id] = spin;
        } else {
            widget = MakeControl(parent, c, units, rect);
        }
        // Must follow MakeControl, which may have reduced rect to the closed height of a list.
        widget->setGeometry(rect);
        if (c.style & cs::Disabled) widget->setEnabled(false);
        if (c.id != -1) {
            widget->setObjectName(QStringLiteral("control%1").arg(c.id));
            controls[c.id] = widget;
        }
    }
}

TemplatePage::TemplatePage(int templateId, QWidget* parent) : QWidget(parent) {
    const DialogTemplate* t = FindDialogTemplate(templateId);
    Q_ASSERT(t);
    setFont(DialogFont(*t));
    units_ = UnitsOf(font());
    setFixedSize(units_.X(t->width), units_.Y(t->height));
    BuildControls(this, *t, units_, controls_);
}

// Null for an id that was not recorded. Get also gives null when the control is of another class,
// for example when a QLineEdit is asked for and the edit became a spin box.
QWidget* TemplatePage::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// An open modal dialog comes before the active window, so that a dialog started from it lies over
// it. The result is null when the application has no active window.
QWidget* DefaultOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

TemplateDialog::TemplateDialog(int templateId, QWidget* owner)
    : QDialog(owner ? owner : DefaultOwner()), template_(FindDialogTemplate(templateId)) {
    Q_ASSERT(template_);
    setModal(true);
    setWindowTitle(ToQString(Translate(template_->caption)));
    setFont(DialogFont(*template_));
    units_ = UnitsOf(font());
    setFixedSize(units_.X(template_->width), units_.Y(template_->height));
    BuildControls(this, *template_, units_, controls_);
    // A template may lack either button; then there is simply nothing to connect.
    if (auto* ok = Get<QPushButton>(kDialogOk))
        connect(ok, &QPushButton::clicked, this, &TemplateDialog::accept);
    if (auto* cancel = Get<QPushButton>(kDialogCancel))
        connect(cancel, &QPushButton::clicked, this, &TemplateDialog::reject);
}

QWidget* TemplateDialog::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// OnOk is asked before done, so a refusal leaves the dialog open with its contents as they were.
void TemplateDialog::accept() {
    if (OnOk()) done(kDialogOk);
}

void TemplateDialog::reject() {
    // Passes the template's own Cancel code, not QDialog::Rejected, which is 0.
    done(kDialogCancel);
}

void TemplateDialog::CentreOverOwner() {
    QRect area;
    if (QWidget* owner = parentWidget()) area = owner->window()->frameGeometry();
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Used when there is no owner or its frame is empty.
    if (area.isEmpty() && screen) area = screen->availableGeometry();
    QRect frame = frameGeometry();
    QPoint topLeft = area.center() - QPoint(width() / 2, height() / 2);
    // Stay on the screen: a dialog centred over a window near the edge
    // would otherwise hang off it.
    if (screen) {
        QRect available = screen->availableGeometry();
        int frameExtraX = frame.width() - width();
        int frameExtraY = frame.height() - height();
        // The upper limit leaves room for the window frame: with available pixels 0 to 1023, a
        // width of 400 and 10 of frame, x is at most 613. The inner max keeps the limits in order
        // when the dialog is wider than the screen, since std::clamp needs low <= high; the left
        // edge then stays visible. The vertical step works the same way.
        topLeft.setX(
            std::clamp(topLeft.x(), available.left(),
                       std::max(available.left(), available.right() - width() - frameExtraX)));
        topLeft.setY(
            std::clamp(topLeft.y(), available.top(),
                       std::max(available.top(), available.bottom() - height() - frameExtraY)));
    }
    move(topLeft);
}

int TemplateDialog::Run() {
    CentreOverOwner();
    // Any result other than the OK code becomes Cancel, so callers deal with two values only.
    return exec() == kDialogOk ? kDialogOk : kDialogCancel;
}

void WidenToContents(QWidget* comboBox, int maxRight) {
    auto* combo = qobject_cast<QComboBox*>(comboBox);
    if (!combo) return;
    // The size hint depends on this policy and on the entries present, so the policy is set first
    // and the list must already be filled when this is called.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    int wanted = combo->sizeHint().width();
    QRect r = combo->geometry();
    if (wanted <= r.width()) return;
    // Never narrows the box. At x 100, width 80 and a wanted 150, maxRight 220 allows 120, which
    // is used; maxRight 150 would allow only 50, so the width stays 80.
    r.setWidth(std::max(r.width(), std::min(wanted, maxRight - r.x())));
    combo->setGeometry(r);
}

void AddTabPages(TemplateDialog& dialog, std::span<TemplatePage* const> pages,
                 std::span<const int> captionIds) {
    auto* tabs = dialog.Get<QTabWidget>(kTabbedTabControl);
    // Captions are matched to pages by position, so captionIds needs at least as many entries as
    // pages. addTab makes the tab widget the owner of the page.
    for (std::size_t i = 0; i < pages.size(); ++i)
        tabs->addTab(pages[i], platform::ToQString(LoadString(captionIds[i])));
    tabs->setCurrentIndex(0);
    // The tab bar of this system may be taller than the template allowed
    // for: grow the tab control rather than cut the pages' last row off,
    // and move what lies below it (and the dialog's edge) only as needed.
    QSize need = tabs->sizeHint();
    // r keeps the old geometry, which still decides what counts as below the tabs after they have
    // grown.
    QRect r = tabs->geometry();
    int extraHeight = std::max(0, need.height() - r.height());
    int extraWidth = std::max(0, need.width() - r.width());
    if (extraHeight == 0 && extraWidth == 0) return;
    tabs->setGeometry(r.x(), r.y(), r.width() + extraWidth, r.height() + extraHeight);
    int newBottom = tabs->geometry().bottom();
    int push = 0;
    for (QObject* child : dialog.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child windows are left out because their positions are not relative to the dialog. The
        // largest need decides: with the new bottom at 319, a control at y 305 needs 319 + 4 - 305
        // = 18 and one at 310 needs 13.
        if (widget && widget != tabs && !widget->isWindow() && widget->y() > r.bottom())
            push = std::max(push, newBottom + 4 - widget->y());
    }
    if (push > 0) {
        // Everything below moves by the same amount, so those controls keep their distances from
        // each other.
        for (QObject* child : dialog.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget != tabs && !widget->isWindow() && widget->y() > r.bottom())
                widget->move(widget->x(), widget->y() + push);
        }
    }
    // Measured after the move, so that the dialog is fitted to the final positions. QRect::bottom
    // is the last row inside the rectangle, hence the + 1.
    int bottom = 0;
    for (QObject* child : dialog.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
    dialog.setFixedSize(std::max(dialog.width(), tabs->geometry().right() + 1),
                        std::max(dialog.height(), bottom));
}

// The four values are added to the present geometry, so negative ones move left or up or shrink
// the control. A null control is ignored, so a failed lookup can be passed in directly.
void NudgeControl(QWidget* control, int dx, int dy, int dwidth, int dheight) {
    if (!control) return;
    QRect r = control->geometry();
    control->setGeometry(r.x() + dx, r.y() + dy, r.width() + dwidth, r.height() + dheight);
}

}  // namespace kalvano
