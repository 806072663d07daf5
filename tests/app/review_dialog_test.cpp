// The review's dialog on real widgets: it starts from the last choice within
// its limits, and OK straight after typing takes the typed number.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>

#include "app/ReviewDialog.h"
#include "tests/app/AppTestSupport.h"

namespace kalvano {
namespace {

TEST(ReviewDialog, StartsFromTheChoiceWithinItsLimitsAndTakesTypedText) {
    test::App();
    {
        ReviewDialog dialog({kMaxReviewVisits + 5, kMaxReviewJobs + 5}, nullptr);
        EXPECT_EQ(dialog.Visits()->value(), kMaxReviewVisits);
        EXPECT_EQ(dialog.Jobs()->value(), ReviewJobsLimit());
    }
    ReviewDialog dialog({200, 1}, nullptr);
    EXPECT_EQ(dialog.Choice(), (ReviewChoice{200, 1}));
    auto* visitsText = dialog.Visits()->findChild<QLineEdit*>();
    ASSERT_NE(visitsText, nullptr);
    visitsText->setText(QStringLiteral("350"));
    EXPECT_EQ(dialog.Choice().visits, 350);
    visitsText->setText(QStringLiteral("0"));  // below the range: the nearest end
    EXPECT_GE(dialog.Choice().visits, 1);
}

}  // namespace
}  // namespace kalvano
