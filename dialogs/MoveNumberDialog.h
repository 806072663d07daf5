#pragma once

// The move-number dialog (template 260): a number 1..999 to go to.

#include <cstdint>

#include "dialogs/DialogBuilder.h"

class QSpinBox;

namespace kalvano {

struct MoveNumberDialog {
    // In: the current move number (0 at the start shows as 1). Out, after
    // OK: always 1..999.
    std::int16_t moveNumber = 0;

    int Show(QWidget* owner);
};

class MoveNumberWindow final : public TemplateDialog {
  public:
    MoveNumberWindow(const MoveNumberDialog& values, QWidget* owner);
    void Read(MoveNumberDialog& values) const;
    QSpinBox* Spin() const;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace kalvano
