#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "tests/view/ViewTestSupport.h"
#include "text/Text.h"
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

// Widths that differ from character to character, as a real font's do:
// narrow "i" and spaces, wide "W" and "Ж", and every other letter between.
int VariableWidth(const std::u16string& text) {
    int width = 0;
    for (char16_t c : text) width += c == u'i' || c == u' ' ? 2 : c == u'W' || c == u'Ж' ? 9 : 5;
    return width;
}

// The name shortening done the slow, obvious way: the longest prefix that
// fits with "..." behind it, tried from the longest down.
std::u16string ShortenedByHand(const std::u16string& name, int room) {
    if (VariableWidth(name) <= room) return name;
    for (std::size_t k = name.size(); k-- > 0;) {
        if (k > 0 && name[k - 1] >= 0xD800 && name[k - 1] <= 0xDBFF) continue;
        if (VariableWidth(name.substr(0, k) + u"...") <= room) return name.substr(0, k) + u"...";
    }
    return u"...";
}

TEST(LayOutNames, NamesOfAnyLengthAreShortenedRightAndMeasuredOnlyInPart) {
    const std::u16string pattern = u"Wi Жiiii WWWW \U0001D11E i";
    for (std::size_t length : {std::size_t{3}, std::size_t{40}, std::size_t{41}, std::size_t{90},
                               std::size_t{1000}, std::size_t{1} << 20}) {
        std::u16string name;
        while (name.size() < length) name += pattern;
        name.resize(length);
        std::size_t measured = 0, longest = 0;
        auto counting = [&](const std::u16string& text) {
            ++measured;
            longest = std::max(longest, text.size());
            return VariableWidth(text);
        };
        const NameBoxes boxes = LayOutNames({0, 0, 240, 16}, true, name, u"Bob", counting);
        // The first 2000 units decide the shortened name of any longer one.
        const std::u16string expected =
            ShortenedByHand(name.size() > 2000 ? name.substr(0, 2000) : name, boxes.white.Width());
        EXPECT_EQ(boxes.whiteText, expected) << length;
        EXPECT_LE(measured, 40u) << length;
        EXPECT_LE(longest, 2u * 240 + 8 + 3) << length;
    }
}

// Breaking stops when the box is full: the lines made are the first lines of
// the whole break, and a comment of a hundred megabytes is looked at only as
// far as its shown part.
TEST(BreakIntoLines, OnlyTheLinesThatFitAreMadeAndTheyAreTheFirstLines) {
    std::u16string paragraphs =
        u"Short.\n\nA longer paragraph of several words, broken over "
        u"lines.\r\nWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"
        u"WWWW end \U0001D11E\U0001D11E\U0001D11E\U0001D11E.\n";
    std::u16string text;
    while (text.size() < 5000) text += paragraphs;
    const std::vector<std::u16string> all = BreakIntoLines(text, 60, VariableWidth);
    ASSERT_GT(all.size(), 40u);
    for (std::size_t lines : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{40}}) {
        // Blank lines at the bottom of the box are not kept.
        std::vector<std::u16string> first(all.begin(), all.begin() + lines);
        while (first.back().empty()) first.pop_back();
        EXPECT_EQ(BreakIntoLines(text, 60, VariableWidth, lines), first) << lines;
        const std::u16string_view part = CommentShownPart(text, 60, static_cast<int>(lines));
        EXPECT_LT(part.size(), text.size());
        EXPECT_EQ(BreakIntoLines(part, 60, VariableWidth, lines), first) << lines;
    }
    for (const std::u16string& line : all) {
        EXPECT_LE(VariableWidth(line), 60) << Utf16ToUtf8(line);
        if (!line.empty()) {
            EXPECT_FALSE(line.back() >= 0xD800 && line.back() <= 0xDBFF);
        }
    }

    std::u16string huge(100u << 20, u'ж');
    for (std::size_t i = 7; i < huge.size(); i += 8) huge[i] = u' ';
    std::size_t longest = 0;
    auto counting = [&](const std::u16string& t) {
        longest = std::max(longest, t.size());
        return VariableWidth(t);
    };
    const std::vector<std::u16string> lines =
        BreakIntoLines(CommentShownPart(huge, 200, 8), 200, counting, 8);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], huge.substr(0, lines[0].size()));
    EXPECT_LE(longest, 2u * 200 + 2);
}

// A comment of a hundred megabytes, and names of a megabyte each, paint
// exactly what their beginnings paint (the benchmarks show that they cost
// the same too).
TEST(DrawLowerArea, HugeCommentsAndNamesPaintWhatTheirBeginningsPaint) {
    std::u16string comment;
    while (comment.size() < 4000) comment += u"Чёрные могли сыграть здесь. ";
    std::u16string name;
    while (name.size() < 4000) name += u"Александр Ж. Ivanov ";
    auto pixels = [](const std::u16string& c, const std::u16string& n) {
        BoardRenderer r = test::MakeRenderer(240, 268, 19);
        BoardScene scene = BoardScene::Empty(19);
        scene.atFirstNode = false;
        scene.comment = c;
        scene.whiteName = n;
        scene.blackName = n;
        r.Paint(scene, ViewState{});
        r.Paint(scene, ViewState{});  // the second paint reuses the broken lines
        std::vector<std::uint16_t> all;
        for (int y = 0; y < 268; ++y)
            for (int x = 0; x < 240; ++x) all.push_back(r.PixelAt(x, y));
        return all;
    };
    std::u16string hugeComment = comment;
    hugeComment.resize(100u << 20, u'ж');
    std::u16string hugeName = name;
    hugeName.resize(1u << 20, u'W');
    EXPECT_TRUE(pixels(hugeComment, hugeName) == pixels(comment, name));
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
