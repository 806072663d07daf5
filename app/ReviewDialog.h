#pragma once

// "Анализ партии": before the review of the whole game, the visits per move
// and the number of engine processes, starting from the last choice.

#include <QDialog>

#include "settings/EngineProfiles.h"

class QSpinBox;

namespace kalvano {

class ReviewDialog final : public QDialog {
  public:
    ReviewDialog(const ReviewChoice& choice, QWidget* owner);
    // The values as the spin boxes hold them (typed text taken).
    ReviewChoice Choice() const;
    QSpinBox* Visits() const { return visits_; }
    QSpinBox* Jobs() const { return jobs_; }

  private:
    QSpinBox* visits_;
    QSpinBox* jobs_;
};

}  // namespace kalvano
