#pragma once

// Qt dialogs built from the templates of resources/dialogs: every control
// made at its place and size in dialog units, reachable by its control id.
// The unit comes from the dialog font's metrics, a quarter of the average
// character width across and an eighth of the line height down, so that the
// templates keep their proportions with whatever font the desktop gives.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <map>
#include <span>

#include "resources/dialogs/DialogTemplates.h"

namespace kalvano {

struct DialogUnits {
    int baseX = 6;   // average character width in pixels
    int baseY = 13;  // line height in pixels

    int X(int units) const { return (units * baseX + 2) / 4; }
    int Y(int units) const { return (units * baseY + 4) / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(x + width) - X(x), Y(y + height) - Y(y));
    }
};

// The font the dialogs use: the desktop's own sans-serif face (the template
// names a face this system does not have) at the template's point size.
QFont DialogFont(const DialogTemplate& dialogTemplate);
DialogUnits UnitsOf(const QFont& font);

// Creates the template's controls as children of parent and records them
// by id (labels with id -1 are made but not recorded). An edit with spin
// arrows attached becomes one spin box covering both, recorded under the
// ids of the edit and of the arrows.
void BuildControls(QWidget* parent, const DialogTemplate& dialogTemplate, const DialogUnits& units,
                   std::map<int, QWidget*>& controls);

// A page of a tabbed dialog, built from a page template.
class TemplatePage : public QWidget {
  public:
    TemplatePage(int templateId, QWidget* parent);
    QWidget* Control(int id) const;
    template <class T>
    T* Get(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    const DialogUnits& Units() const { return units_; }
    // The page's fixed size, so that a tab control makes room for it.
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }

  private:
    DialogUnits units_;
    std::map<int, QWidget*> controls_;
};

// A modal dialog built from a template. OK (id 1) and Cancel (id 2) end it
// with those codes; Escape and the window's close button count as Cancel.
class TemplateDialog : public QDialog {
  public:
    // owner: the window it is centred over (null: the active window).
    TemplateDialog(int templateId, QWidget* owner);

    QWidget* Control(int id) const;
    template <class T>
    T* Get(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    const DialogUnits& Units() const { return units_; }
    const DialogTemplate& Template() const { return *template_; }

    // Centres over the owner and runs modally: kDialogOk or kDialogCancel.
    int Run();
    void CentreOverOwner();

    void accept() override;
    void reject() override;

  protected:
    // OK was pressed; false keeps the dialog open.
    virtual bool OnOk() { return true; }

  private:
    const DialogTemplate* template_;
    DialogUnits units_;
    std::map<int, QWidget*> controls_;
};

// Puts template pages into the tab control (control_id::TabControl) of a tabbed dialog, one
// tab per page with the string-table caption, the first one selected.
// The dialog grows when a page needs more room than the template gives.
void AddTabPages(TemplateDialog& dialog, std::span<TemplatePage* const> pages,
                 std::span<const int> captionIds);

// The Show of a value record: makes the dialog from the record, runs it,
// and on OK reads the controls back into the record.
template <class Window, class Record>
int ShowAndRead(Record& record, QWidget* owner) {
    Window window(record, owner);
    int result = window.Run();
    if (result == kDialogOk) window.Read(record);
    return result;
}

// Moves a control by a number of pixels, as the dialogs nudge a few
// controls after creation.
void NudgeControl(QWidget* control, int dx, int dy, int dwidth, int dheight);

// Widens a drop-down list whose longest entry this system's font cuts
// off, up to the right edge given (in the parent's pixels).
void WidenToContents(QWidget* comboBox, int maxRight);

// The owner a dialog is shown over when the caller names none.
QWidget* DefaultOwner();

}  // namespace kalvano
