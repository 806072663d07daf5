/*
 * Checks how a game clock charges thinking time and names the loser under absolute, byo-yomi and
 * Canadian time. A scripted millisecond counter stands in for real time: each step advances it and
 * then ticks the clock, which returns the colour that has lost, or Empty while play goes on.
 */
#include <gtest/gtest.h>

#include "game/GameClock.h"
#include "platform/ScriptedPlatform.h"

namespace kalvano {
namespace {

// Owns the time fields the clock works on. The clock is built before the constructor body fills
// them in, and the tests read its changes back from them, so both must share the same variables.
// They and the counter are declared ahead of the clock because members are initialised in that
// order.
struct ClockFixture {
    TimeSystem timeSystem = TimeSystem::None;
    int mainTime = 0, periodTime = 0, periodCount = 1;
    bool clockRunning = false;
    double whiteTime = 0, blackTime = 0;
    bool whiteInOvertime = false, blackInOvertime = false;
    int whitePeriodsLeft = 0, blackPeriodsLeft = 0;
    platform::TestClock counter;
    GameClock clock{
        ClockState{timeSystem, mainTime, periodTime, periodCount, clockRunning, whiteTime,
                   blackTime, whiteInOvertime, blackInOvertime, whitePeriodsLeft, blackPeriodsLeft},
        counter};

    ClockFixture(int system, int main, int period, int count) {
        timeSystem = TimeSystemFromCode(system);
        mainTime = main;
        periodTime = period;
        periodCount = count;
        whiteTime = blackTime = main;
        whitePeriodsLeft = blackPeriodsLeft = count;
    }
    // Lets ms pass, then charges as the one-second timer does.
    StoneColor Wait(std::uint32_t ms) {
        counter.Advance(ms);
        return clock.Tick(false);
    }
    // Charges the side that is thinking, then hands the turn over. The flip must follow the tick,
    // or the opponent would pay. Tests that keep one side moving set whiteClockRunning back
    // themselves.
    StoneColor Move(std::uint32_t ms) {
        counter.Advance(ms);
        StoneColor loser = clock.Tick(true);
        clock.whiteClockRunning = !clock.whiteClockRunning;
        return loser;
    }
};

TEST(GameClock, AbsoluteZeroMainTimeLosesOnTheFirstTick) {
    ClockFixture f(1, 0, 0, 1);
    f.clock.Start(false);
    EXPECT_EQ(f.Wait(1000), StoneColor::Black);
}

TEST(GameClock, AbsoluteMoveWithUnderHalfASecondLoses) {
    ClockFixture f(1, 10, 0, 1);
    f.clock.Start(true);
    // 10 - 9.6 leaves 0.4 s, which already counts as run out.
    EXPECT_EQ(f.Move(9600), StoneColor::White);
}

TEST(GameClock, ByoYomiThreePeriodsOfThirty) {
    ClockFixture f(2, 60, 30, 3);
    f.clock.Start(false);
    EXPECT_EQ(f.Wait(59600), StoneColor::Empty);  // 0.4 s left: overtime starts
    EXPECT_TRUE(f.blackInOvertime);
    EXPECT_EQ(f.blackPeriodsLeft, 3);
    EXPECT_DOUBLE_EQ(f.blackTime, 30.0);  // the main time's leftover is dropped
    EXPECT_EQ(f.Move(20000), StoneColor::Empty);
    EXPECT_DOUBLE_EQ(f.blackTime, 30.0);  // a move resets the period
    EXPECT_EQ(f.blackPeriodsLeft, 3);
    f.clock.whiteClockRunning = false;  // Black's turn again
    EXPECT_EQ(f.Wait(29600), StoneColor::Empty);
    EXPECT_EQ(f.blackPeriodsLeft, 2);
    EXPECT_DOUBLE_EQ(f.blackTime, 30.0);
    EXPECT_EQ(f.Wait(30000), StoneColor::Empty);
    EXPECT_EQ(f.blackPeriodsLeft, 1);
    EXPECT_EQ(f.Wait(30000), StoneColor::Black);  // the third period runs out
}

TEST(GameClock, CanadianTenStonesInThreeHundredSeconds) {
    ClockFixture f(3, 10, 300, 10);
    f.clock.Start(true);
    EXPECT_EQ(f.Wait(10300), StoneColor::Empty);  // main time ends at -0.3 s
    EXPECT_TRUE(f.whiteInOvertime);
    EXPECT_EQ(f.whitePeriodsLeft, 10);
    EXPECT_DOUBLE_EQ(f.whiteTime, 300.0);
    // Nine stones take 90 s of the 300 and each lowers the count by one. Only the tenth refills
    // both the stones and the time.
    for (int stone = 1; stone <= 9; ++stone) {
        f.clock.whiteClockRunning = true;
        EXPECT_EQ(f.Move(10000), StoneColor::Empty);
        EXPECT_EQ(f.whitePeriodsLeft, 10 - stone);
    }
    f.clock.whiteClockRunning = true;
    EXPECT_EQ(f.Move(10000), StoneColor::Empty);  // the tenth stone: a new period
    EXPECT_EQ(f.whitePeriodsLeft, 10);
    EXPECT_DOUBLE_EQ(f.whiteTime, 300.0);
    f.clock.whiteClockRunning = true;
    EXPECT_EQ(f.Wait(300000), StoneColor::White);  // the period runs out before ten stones
}

TEST(GameClock, CounterWrapAddsNoTime) {
    ClockFixture f(1, 600, 0, 1);
    // The counter reaches zero after 500 ms, so a 1500 ms wait ends at 1000, below where it
    // started. The elapsed time must still come out as 1.5 s: 600 - 1.5 = 598.5.
    f.counter.Set(0xFFFFFFFFu - 499);  // half a second before the wrap
    f.clock.Start(false);
    EXPECT_EQ(f.Wait(1500), StoneColor::Empty);  // across the wrap
    EXPECT_NEAR(f.blackTime, 598.5, 1e-6);
    EXPECT_EQ(f.Wait(1000), StoneColor::Empty);
    EXPECT_NEAR(f.blackTime, 597.5, 1e-6);
}

}  // namespace
}  // namespace kalvano
