#include <gtest/gtest.h>

#include <limits>

#include "tests/view/ViewTestSupport.h"
#include "view/BoardRenderer.h"

// Texts of the status strip and the information line for values a file can
// make as large or as odd as it likes.

namespace kalvano {
namespace {

TEST(ClockTextFor, TimesBeyondAnyClockStayTwoDigitSeconds) {
    struct Case {
        double seconds;
        const char16_t* minutes;
        const char16_t* secondsText;
    };
    const Case cases[] = {
        {1e22, u"###", u"00"},  // WL[1e22] printed a 19-digit negative remainder
        {1e300, u"###", u"00"},
        {60000.0 * 60 + 59.6, u"###", u"60"},  // exact minutes: the usual seconds
        {std::numeric_limits<double>::infinity(), u"###", u"00"},
        {std::numeric_limits<double>::quiet_NaN(), u"00", u"00"},
    };
    for (const Case& c : cases) {
        const ClockText text = ClockTextFor(c.seconds);
        EXPECT_EQ(text.minutes, c.minutes) << c.seconds;
        EXPECT_EQ(text.seconds, c.secondsText) << c.seconds;
    }
}

TEST(InformationLine, HugeKomiKeepsItsSign) {
    test::EnsureGuiApp();
    BoardScene scene = BoardScene::Empty(19);
    scene.atFirstNode = true;
    scene.komi = 1e30f;  // KM[1e30] showed Коми=-9223372036854775808
    EXPECT_EQ(InformationLine(scene, ViewState{}), u"Коми=9007199254740992");
    scene.komi = -1e30f;
    EXPECT_EQ(InformationLine(scene, ViewState{}), u"Коми=-9007199254740992");
}

TEST(LayOutNames, ShorteningNeverSplitsACharacterOutsideTheBasicPlane) {
    // Six pixels a code unit; White's box is 76 wide (12 units).
    auto sixPerUnit = [](const std::u16string& text) { return 6 * static_cast<int>(text.size()); };
    // Nine units fit before "...": the ninth would be the first half of U+1D11E.
    const std::u16string name = u"Abcdefgh\U0001D11Exyzxyzxyz";
    const NameBoxes boxes =
        LayOutNames({0, 0, 240, 16}, true, name, u"Bob Bobson Bobson", sixPerUnit);
    EXPECT_EQ(boxes.whiteText, u"Abcdefgh...");
}

TEST(BreakIntoLines, AWordWiderThanTheBoxIsBrokenAfterOtherWordsToo) {
    auto sixPerUnit = [](const std::u16string& text) { return 6 * static_cast<int>(text.size()); };
    // Five characters a line: a long word after another one is broken too,
    // rather than running past the box and being clipped.
    const std::vector<std::u16string> expected = {u"see", u"abcde", u"fghij", u"k is", u"it"};
    EXPECT_EQ(BreakIntoLines(u"see abcdefghijk is it", 30, sixPerUnit), expected);
}

}  // namespace
}  // namespace kalvano
