/*
 * Builds a form with two spin boxes filled from the last choice. OK and Cancel just close the
 * dialog with their result; the numbers are read back through Choice().
 */
#include "app/ReviewDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

namespace kalvano {
namespace {
QString Text(int id) {
    return platform::ToQString(LoadString(id));
}
}  // namespace

ReviewDialog::ReviewDialog(const ReviewChoice& choice, QWidget* owner)
    : QDialog(owner), visits_(new QSpinBox(this)), jobs_(new QSpinBox(this)) {
    setWindowTitle(Text(text::kReviewTitle));
    // The range comes before the value, as a new spin box holds 0 to 99 and would cut 400 visits
    // to 99.
    visits_->setRange(1, kMaxReviewVisits);
    visits_->setSingleStep(50);
    visits_->setValue(std::clamp(choice.visits, 1, kMaxReviewVisits));
    jobs_->setRange(1, ReviewJobsLimit());
    // std::clamp needs a limit of at least 1; with a limit of 4, a choice of 8 opens as 4.
    jobs_->setValue(std::clamp(choice.jobs, 1, ReviewJobsLimit()));
    auto* form = new QFormLayout;
    form->addRow(Text(text::kReviewVisitsLabel), visits_);
    form->addRow(Text(text::kReviewJobsLabel), jobs_);
    auto* ok = new QPushButton(Text(text::kDialogOkText), this);
    auto* cancel = new QPushButton(Text(text::kDialogCancelText), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    visits_->setFocus();
    visits_->selectAll();
}

ReviewChoice ReviewDialog::Choice() const {
    // Typed text may still be pending, so both boxes must parse it before value() is read.
    visits_->interpretText();
    jobs_->interpretText();
    return {visits_->value(), jobs_->value()};
}

}  // namespace kalvano
