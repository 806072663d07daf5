/*
 * Checks the texts around the board and where they are drawn: names, clocks, information and
 * position lines, comment and win-rate graph. Functions that fit text to a width get SixPerChar as
 * their measure, so expected boxes can be worked out by hand without a font. The drawing tests
 * fill a BoardScene and a ViewState, paint them with a fresh BoardRenderer and read pixels back.
 * CommentLinesHidden, GraphBox and CommentBox are asked without a Paint, from the layout, scene
 * and state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/view/ViewTestSupport.h"
#include "view/BoardRenderer.h"
#include "view/StatusText.h"

namespace kalvano {
namespace {

// Counts UTF-16 code units: "Ann" is 18 pixels wide and the one-character ellipsis 6.
int SixPerChar(const std::u16string& text) {
    return 6 * static_cast<int>(text.size());
}

TEST(LayOutNames, TwoShortNamesSitSideBySide) {
    // 240 wide with the clock: limit 176, mid 88; boxes (12, 0, 88, 16) and (100, 0, 176, 16).
    NameBoxes boxes = LayOutNames({0, 0, 240, 16}, true, u"Ann", u"Bob", SixPerChar);
    // 18 pixels of text end White's box at 12 + 18 = 30. Black's box then starts at 46 instead of
    // 100, but keeps its right end at the limit.
    EXPECT_EQ(boxes.white, (Rect{12, 0, 30, 16}));   // right = left + width of "Ann"
    EXPECT_EQ(boxes.black, (Rect{46, 0, 176, 16}));  // 16 pixels after White's name
    EXPECT_EQ(boxes.whiteText, u"Ann");
}

TEST(LayOutNames, LongNamesAreShortenedEachInItsBox) {
    // Boxes of 76 pixels: 12 characters, so 9 and "...".
    NameBoxes boxes =
        LayOutNames({0, 0, 240, 16}, true, u"Aleksandrovich Ivanov", u"Bob Bobson", SixPerChar);
    EXPECT_EQ(boxes.white, (Rect{12, 0, 88, 16}));
    EXPECT_EQ(boxes.whiteText, u"Aleksandr...");
    EXPECT_EQ(boxes.blackText, u"Bob Bobson");  // fits its own box: left alone
    // Without the clock the names reach R - 28: boxes of 94.
    NameBoxes wide = LayOutNames({0, 0, 240, 16}, false, u"Aleksandrovich Ivanov",
                                 u"Boris Borisovich", SixPerChar);
    EXPECT_EQ(wide.white, (Rect{12, 0, 106, 16}));
    EXPECT_EQ(wide.black, (Rect{118, 0, 212, 16}));
    EXPECT_EQ(wide.whiteText, u"Aleksandrovi...");
    // 16 characters come to 96 pixels, two more than the box. Once a name is cut the dots need
    // room too, so 12 characters stay, 90 pixels in all.
    EXPECT_EQ(wide.blackText, u"Boris Boriso...");
}

TEST(ClockTextFor, MinutesSecondsAndWidening) {
    struct Case {
        double seconds;
        const char16_t* minutes;
        const char16_t* secondsText;
        int widen;
    };
    // Minutes are cut and the rest is rounded without a carry: 59.6 gives 0 minutes and "60",
    // 125.2 gives 2 and "05". 6060 seconds are 101 minutes, and the third digit widens the field
    // by 6. 61000 seconds are 1016 minutes and 40 seconds; four digits turn into "###", with the
    // same widening. A slightly negative time reads as zero.
    const Case cases[] = {
        {59.6, u"00", u"60", 0},  {6060, u"101", u"00", 6}, {61000, u"###", u"40", 6},
        {125.2, u"02", u"05", 0}, {0.0, u"00", u"00", 0},   {-0.3, u"00", u"00", 0},
    };
    for (const Case& c : cases) {
        ClockText text = ClockTextFor(c.seconds);
        EXPECT_EQ(text.minutes, c.minutes) << c.seconds;
        EXPECT_EQ(text.seconds, c.secondsText) << c.seconds;
        EXPECT_EQ(text.widen, c.widen) << c.seconds;
    }
}

TEST(InformationLine, KomiScoreEngineMoveAndPass) {
    test::EnsureGuiApp();
    struct Case {
        const char* name;
        float komi;
        bool atFirstNode, counting, byEngine, pass;
        // Negative when Black leads: -3.5 prints as Ч+3.5, and a level 0 also goes to Black, as
        // Ч+0.
        float score;
        Point lastMove;
        std::u16string result;
        std::u16string expected;
    };
    const Case cases[] = {
        {"Komi65", 6.5f, true, false, false, false, 0, kPass, u"", u"Коми=6.5"},
        {"Komi0", 0.0f, true, false, false, false, 0, kPass, u"", u"Коми=0"},
        {"KomiMinusHalf", -0.5f, true, false, false, false, 0, kPass, u"", u"Коми=0.5"},
        {"ResultFirst", 6.5f, true, false, false, false, 0, kPass, u"W+2.5", u"W+2.5  Коми=6.5"},
        {"Counting", 6.5f, false, true, false, false, -3.5f, kPass, u"",
         u"Счёт Ч+3.5 по территории  Коми=6.5  Пометьте мертвые группы"},
        {"CountingLevel", 6.5f, false, true, false, false, 0.0f, kPass, u"",
         u"Счёт Ч+0 по территории  Коми=6.5  Пометьте мертвые группы"},
        {"EngineMoveJ16", 6.5f, false, false, true, false, 0, {3, 8}, u"", u"Ход компьютера: J16"},
        {"EnginePass", 6.5f, false, false, true, true, 0, kPass, u"", u"Ход компьютера: Пас"},
        {"Pass", 6.5f, false, false, false, true, 0, kPass, u"", u"Пас"},
        {"Nothing", 6.5f, false, false, false, false, 0, {3, 3}, u"", u""},
    };
    for (const Case& c : cases) {
        BoardScene scene = BoardScene::Empty(19);
        scene.komi = c.komi;
        scene.atFirstNode = c.atFirstNode;
        scene.lastMoveByEngine = c.byEngine;
        scene.currentIsPass = c.pass;
        scene.lastMove = c.lastMove;
        scene.resultText = c.result;
        ViewState state;
        state.counting = c.counting;
        state.score = c.score;
        EXPECT_EQ(InformationLine(scene, state), c.expected) << c.name;
    }
}

TEST(DrawClocks, BlackClockMovesRightAfterWhiteOvertime) {
    const std::uint16_t black =
        Image::ToRgb565(kDefaultColors[static_cast<int>(ColorScheme::Black)]);
    for (bool overtime : {false, true}) {
        BoardRenderer r = test::MakeRenderer(240, 268, 19);
        BoardScene scene = BoardScene::Empty(19);
        scene.timeSystem = TimeSystem::ByoYomi;
        scene.whiteTime = scene.blackTime = 30;
        scene.whiteInOvertime = overtime;
        scene.whitePeriodsLeft = 3;
        ViewState state;
        state.statusShowsGame = true;
        r.Paint(scene, state);
        // White's counter pushes Black's clock 22 pixels to the right, so its colon moves from 86
        // to 108; the colon's two dots are sampled on rows 5 and 9.
        const int colon = 86 + (overtime ? 22 : 0);
        EXPECT_EQ(r.PixelAt(colon, 5), black) << overtime;
        EXPECT_EQ(r.PixelAt(colon, 9), black) << overtime;
    }
}

// In overtime the periods (byo-yomi "(3)") or stones (Canadian "/3") left
// are drawn after White's time: the strip shows the number, and the two
// systems write different texts; before overtime the number is not drawn.
TEST(DrawClocks, OvertimeCounterFollowsTheTime) {
    // A new renderer for each call keeps one picture from leaving pixels in the next. The result
    // is the top 13 rows, 240 x 13 = 3120 pixels, so two calls that differ in one argument show
    // whether that argument changes the drawing.
    const auto strip = [](int timeSystem, bool overtime, int left) {
        BoardRenderer r = test::MakeRenderer(240, 268, 19);
        BoardScene scene = BoardScene::Empty(19);
        scene.timeSystem = TimeSystemFromCode(timeSystem);
        scene.whiteTime = scene.blackTime = 30;
        scene.whiteInOvertime = overtime;
        scene.whitePeriodsLeft = left;
        ViewState state;
        state.statusShowsGame = true;
        r.Paint(scene, state);
        std::vector<std::uint16_t> pixels;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 240; ++x) pixels.push_back(r.PixelAt(x, y));
        return pixels;
    };
    for (int system : {2, 3}) {
        SCOPED_TRACE(system);
        EXPECT_EQ(strip(system, false, 3), strip(system, false, 5));
        EXPECT_NE(strip(system, true, 3), strip(system, true, 5));
    }
    EXPECT_NE(strip(2, true, 3), strip(3, true, 3));
}

TEST(DrawTimeOfDay, ColonBlinksWithTheSeconds) {
    const std::uint16_t clock =
        Image::ToRgb565(kDefaultColors[static_cast<int>(ColorScheme::Clock)]);
    for (int second : {10, 11}) {
        BoardRenderer r = test::MakeRenderer(240, 268, 19);
        BoardScene scene = BoardScene::Empty(19);
        scene.hour = 9;
        scene.minute = 5;
        scene.second = second;
        r.Paint(scene, ViewState{});
        // Both sides are booleans, so one line demands the clock's colour at second 10 and its
        // absence at 11. The colon stands at x = 194.
        EXPECT_EQ(r.PixelAt(240 - 46, 5) == clock, second % 2 == 0) << second;
        EXPECT_EQ(r.PixelAt(240 - 46, 9) == clock, second % 2 == 0) << second;
    }
    // Not while the strip shows the game, nor with the clock switched off.
    for (bool game : {true, false}) {
        BoardRenderer r = test::MakeRenderer(240, 268, 19);
        BoardScene scene = BoardScene::Empty(19);
        ViewState state;
        state.statusShowsGame = game;
        state.showClock = false;
        r.Paint(scene, state);
        EXPECT_NE(r.PixelAt(240 - 46, 5), clock);
    }
}

TEST(BreakIntoLines, WordsWrapAtTheWidth) {
    auto lines =
        BreakIntoLines(u"one two three four\nfive", 60, SixPerChar);  // 10 characters a line
    // Adding "three" to "one two" would make 13 characters, over the limit of 10, and the space at
    // the break is dropped. "three four" is exactly 10: a line may fill the width.
    const std::vector<std::u16string> expected = {u"one two", u"three four", u"five"};
    EXPECT_EQ(lines, expected);
    auto broken = BreakIntoLines(u"abcdefghijklmno", 30, SixPerChar);
    const std::vector<std::u16string> pieces = {u"abcde", u"fghij", u"klmno"};
    EXPECT_EQ(broken, pieces);
}

TEST(DrawLowerArea, CommentBoxHoldsWholeElevenPixelLines) {
    // A 54-pixel box holds 4 lines (44 pixels): nothing is drawn below.
    BoardRenderer r = test::MakeRenderer(240, 268, 19);  // lowerArea (10, 214, 240, 268)
    BoardScene scene = BoardScene::Empty(19);
    scene.atFirstNode = false;
    std::u16string comment;
    for (int i = 0; i < 20; ++i) comment += u"Wwwww Mmmmm ";
    scene.comment = comment;
    r.Paint(scene, ViewState{});
    const std::uint16_t background =
        Image::ToRgb565(kDefaultColors[static_cast<int>(ColorScheme::Background)]);
    int inked = 0;
    // 54 / 11 is 4 with 10 pixels over: rows 258 to 267 are too few for a fifth line and must stay
    // background.
    for (int y = 214 + 44; y < 268; ++y)
        for (int x = 10; x < 240; ++x) inked += r.PixelAt(x, y) != background;
    EXPECT_EQ(inked, 0);
    // Without this count the test would also pass if the comment were not drawn at all.
    int above = 0;
    for (int y = 214; y < 214 + 44; ++y)
        for (int x = 10; x < 240; ++x) above += r.PixelAt(x, y) != background;
    EXPECT_GT(above, 0);
}

TEST(StatusTexts, PrisonersTurnAndAlternatives) {
    // Black holds the white stones captured: the count goes with the side
    // that took them.
    EXPECT_EQ(PrisonersText(3, 14, false), u"Пленные: у Черных 3, у Белых 14");
    EXPECT_EQ(PrisonersText(3, 14, true), u"у Ч 3, у Б 14");
    EXPECT_EQ(TurnText(StoneColor::Black), u"очередь Черных");
    EXPECT_EQ(TurnText(StoneColor::White), u"очередь Белых");
    EXPECT_EQ(MoveNumberText(150), u"Ход 150");
    // 0 and 1 give an empty text, as there is no choice to announce. From 2 on the Russian noun
    // follows the last digit, with 11 as an exception: 21 takes the singular, 24 the same form as
    // 2 and 3, and 11 the same form as 5.
    const std::pair<int, const char16_t*> kCounts[] = {{0, u""},
                                                       {1, u""},
                                                       {2, u"2 варианта"},
                                                       {3, u"3 варианта"},
                                                       {5, u"5 вариантов"},
                                                       {11, u"11 вариантов"},
                                                       {21, u"21 вариант"},
                                                       {24, u"24 варианта"}};
    for (auto [n, text] : kCounts) EXPECT_EQ(VariationCountText(n), text) << n;
}

TEST(StatusTexts, PositionLineAtEveryMove) {
    struct Case {
        const char* name;
        bool statusShowsGame;
        bool namesInStrip;
        int moveNumber;
        int variations;
        StoneColor side;
        const char16_t* expected;
    };
    // PositionLine joins its parts with a middle dot. The names view gets the move number, turn
    // and prisoners, or turn and komi at the root. The game view leaves out number and prisoners,
    // and puts the names first if the strip does not hold them. The alternatives come last, from
    // two up.
    const Case kCases[] = {
        {"RootNamesView", false, true, 0, 0, StoneColor::Black, u"очередь Черных  ·  Коми=6.5"},
        {"Move150NamesView", false, true, 150, 3, StoneColor::White,
         u"Ход 150  ·  очередь Белых  ·  Пленные: у Черных 4, у Белых 7  ·  3 варианта"},
        {"GameViewNamesInStrip", true, true, 150, 0, StoneColor::White, u"очередь Белых"},
        {"GameViewNamesBelow", true, false, 150, 2, StoneColor::Black,
         u"Белые: Sato  ·  Черные: Kato  ·  очередь Черных  ·  2 варианта"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BoardScene scene = BoardScene::Empty(19);
        scene.komi = 6.5f;
        scene.whiteName = u"Sato";
        scene.blackName = u"Kato";
        scene.moveNumber = c.moveNumber;
        scene.atFirstNode = c.moveNumber == 0;
        // White stones that were captured are Black's prisoners, so this 4 must come out as "у
        // Черных 4".
        scene.capturedWhite = c.moveNumber > 0 ? 4 : 0;
        scene.capturedBlack = c.moveNumber > 0 ? 7 : 0;
        scene.variationCount = c.variations;
        scene.sideToMove = c.side;
        ViewState state;
        state.statusShowsGame = c.statusShowsGame;
        EXPECT_EQ(PositionLine(scene, state, c.namesInStrip), c.expected);
    }
}

TEST(StatusTexts, GameViewMakesRoomForNamesOrShortensThePrisoners) {
    BoardScene scene = BoardScene::Empty(19);
    scene.whiteName = u"Sato";
    scene.blackName = u"Kato";
    // 478 wide, no clock: the long prisoners text and both names fit.
    GameStatusPlan wide = PlanGameStatus({0, 0, 478, 16}, scene, SixPerChar);
    EXPECT_EQ(wide.prisoners, u"Пленные: у Черных 0, у Белых 0");
    // The text is set against the right: it ends 32 pixels before the edge, at 446, and its 30
    // characters of 6 pixels make it start at 266.
    EXPECT_EQ(wide.prisonersX, 478 - 32 - 6 * 30);
    EXPECT_TRUE(wide.namesFit);
    // 240 wide with clocks: the short form, and the names go below the board.
    scene.timeSystem = TimeSystem::Absolute;
    GameStatusPlan narrow = PlanGameStatus({0, 0, 240, 16}, scene, SixPerChar);
    EXPECT_EQ(narrow.prisoners, u"у Ч 0, у Б 0");
    EXPECT_FALSE(narrow.namesFit);
}

TEST(VisibleCommentLines, EllipsisWhereTextIsLeftAndScrolling) {
    const std::vector<std::u16string> lines = {u"one", u"two", u"three", u"four", u"five"};
    using Lines = std::vector<std::u16string>;
    // Three lines fit, so "four" and "five" stay hidden and the last shown line gets the ellipsis:
    // 6 characters, 36 of the 60 pixels.
    EXPECT_EQ(VisibleCommentLines(lines, 0, 3, 60, SixPerChar), (Lines{u"one", u"two", u"three…"}));
    EXPECT_EQ(VisibleCommentLines(lines, 1, 3, 60, SixPerChar),
              (Lines{u"two", u"three", u"four…"}));
    // At the end (and past it, clamped) nothing is left below: no ellipsis.
    EXPECT_EQ(VisibleCommentLines(lines, 2, 3, 60, SixPerChar),
              (Lines{u"three", u"four", u"five"}));
    // The last useful scroll is 5 - 3 = 2; 9 is brought back to it, so the box stays full.
    EXPECT_EQ(VisibleCommentLines(lines, 9, 3, 60, SixPerChar),
              (Lines{u"three", u"four", u"five"}));
    // The line is cut to make room for the ellipsis.
    EXPECT_EQ(VisibleCommentLines(lines, 0, 3, 30, SixPerChar), (Lines{u"one", u"two", u"thre…"}));
    EXPECT_EQ(VisibleCommentLines(lines, 0, 9, 60, SixPerChar), lines);
}

TEST(DrawLowerArea, CommentScrollFollowsTheHiddenLines) {
    BoardRenderer r = test::MakeRenderer(240, 268, 19);
    BoardScene scene = BoardScene::Empty(19);
    scene.atFirstNode = false;
    std::u16string comment;
    for (int i = 0; i < 40; ++i) comment += u"Wwwww Mmmmm ";
    scene.comment = comment;
    const ViewState state;
    // As far as the next step of scrolling needs to know: one line more.
    EXPECT_EQ(r.CommentLinesHidden(scene, state), 2);
    // The count runs two lines past the scroll, 5 + 2 = 7; for a long comment it is not the full
    // number of hidden lines.
    scene.commentScroll = 5;
    EXPECT_EQ(r.CommentLinesHidden(scene, state), 7);
    // The scroll is still 5, more than the new comment has lines; the count must be 0, not
    // negative.
    scene.comment = u"short";
    EXPECT_EQ(r.CommentLinesHidden(scene, state), 0);
}

// The win-rate graph takes its room from the comment: the comment's lines
// start under it and the scrolling reaches the last line. At twice the
// pixel unit the graph is twice as large, in the same place of the layout.
TEST(DrawLowerArea, GraphScalesAndTakesItsLinesFromTheComment) {
    for (const int unit : {1, 2}) {
        SCOPED_TRACE(unit);
        test::EnsureGuiApp();
        BoardRenderer r(96);
        r.ComputeLayout({0, 0, 240 * unit, 400 * unit}, 19, unit);
        BoardScene scene = BoardScene::Empty(19);
        scene.atFirstNode = false;
        std::u16string comment;
        constexpr int kLines = 40;
        // Each newline ends a line, so this makes 40 lines; the last newline adds no empty 41st,
        // which the count kLines - visible below relies on.
        for (int i = 0; i < kLines; ++i) comment += u"line\n";
        scene.comment = comment;
        const ViewState state;
        const int lineHeight = kCommentLineHeight * unit;
        // Scrolled as far as it goes: the count is of every line below.
        scene.commentScroll = kLines;
        const int withoutGraph = r.CommentLinesHidden(scene, state);
        EXPECT_EQ(r.GraphBox(scene, state).Width(), 0);

        // Win rates alone switch the graph on; nothing else in the scene or state changes between
        // the two measurements.
        scene.analysis.blackWinrates = {0.5f, 0.6f, 0.4f, 0.7f};
        const Rect graph = r.GraphBox(scene, state);
        EXPECT_EQ(graph.Height(), 44 * unit);
        EXPECT_EQ(graph.top, r.Layout().infoLineRect.bottom + unit);
        const Rect box = r.CommentBox(scene, state);
        EXPECT_GT(box.top, graph.bottom);
        EXPECT_EQ(box.Height() % lineHeight, 0);
        const int visible = box.Height() / lineHeight;
        ASSERT_GT(visible, 0);
        // The farthest scroll equals the number of lines that do not fit, so the last of the 40 is
        // reached at 40 - visible. The graph takes its height from the comment box, which makes
        // this number larger than before.
        EXPECT_EQ(r.CommentLinesHidden(scene, state), kLines - visible);
        EXPECT_GT(r.CommentLinesHidden(scene, state), withoutGraph);
    }
}

}  // namespace
}  // namespace kalvano
