#include "dialogs/MoveNumberDialog.h"

#include <QLineEdit>
#include <QSpinBox>

#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {
constexpr int kNumberEdit = control_id::MoveNumberEdit;
constexpr int kMinMove = 1;
constexpr int kMaxMove = 999;
}  // namespace

MoveNumberWindow::MoveNumberWindow(const MoveNumberDialog& values, QWidget* owner)
    : TemplateDialog(dialog_id::MoveNumber, owner) {
    QSpinBox* spin = Spin();
    spin->setRange(kMinMove, kMaxMove);
    spin->setValue(std::clamp<int>(values.moveNumber, kMinMove, kMaxMove));
    spin->setFocus();
    spin->selectAll();
}

void MoveNumberWindow::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    // Typing replaces the number.
    Spin()->setFocus();
    Spin()->selectAll();
}

QSpinBox* MoveNumberWindow::Spin() const {
    return Get<QSpinBox>(kNumberEdit);
}

void MoveNumberWindow::Read(MoveNumberDialog& values) const {
    QSpinBox* spin = Spin();
    // Text typed but not yet taken (OK pressed straight after typing); a
    // typed number outside the range goes to its nearer end, as the arrows do.
    bool typed = false;
    int number = spin->cleanText().toInt(&typed);
    if (!typed) {
        spin->interpretText();
        number = spin->value();
    }
    values.moveNumber = static_cast<std::int16_t>(std::clamp(number, kMinMove, kMaxMove));
}

int MoveNumberDialog::Show(QWidget* owner) {
    return ShowAndRead<MoveNumberWindow>(*this, owner);
}

}  // namespace kalvano
