/*
 * Charges elapsed time to one player and takes that player through the overtime rules. Start notes
 * the time and whose clock runs; Tick subtracts the time since the last charge and calls
 * OvertimeStep when little is left or a move is made in overtime. The values are references into
 * the game document, so a change here shows there at once.
 */
#include "game/GameClock.h"

#include "model/GameDocument.h"

namespace kalvano {
namespace {

// One full turn of the 32-bit millisecond counter, in seconds.
constexpr double kCounterPeriod = 4294967.296;

}  // namespace

ClockState ClockState::Of(GameDocument& d) {
    // The references bind by position and several share a type, so a swapped pair would still
    // compile.
    return {d.timeSystem,      d.mainTime,         d.periodTime,      d.periodCount,
            d.clockRunning,    d.whiteTime,        d.blackTime,       d.whiteInOvertime,
            d.blackInOvertime, d.whitePeriodsLeft, d.blackPeriodsLeft};
}

void GameClock::Start(bool whiteToMove) {
    state_.clockRunning = true;
    whiteClockRunning = whiteToMove;
    lastTick = Now();
}

StoneColor GameClock::Tick(bool moveMade) {
    const double t = Now();
    double elapsed = t - lastTick;
    // The counter wrapped since the last charge: the real time passed is the
    // distance forward round the counter, not a negative one.
    if (elapsed < 0.0) elapsed += kCounterPeriod;
    lastTick = t;
    const StoneColor colour = whiteClockRunning ? StoneColor::White : StoneColor::Black;
    double& time = TimeOf(colour);
    time -= elapsed;
    bool timedOut = false;
    if (time < 0.5) {
        timedOut = !OvertimeStep(colour, moveMade);
    } else if (moveMade && OvertimeOf(colour)) {
        OvertimeStep(colour, true);
    }
    return timedOut ? colour : StoneColor::Empty;
}

bool GameClock::OvertimeStep(StoneColor colour, bool moveMade) {
    if (state_.timeSystem == TimeSystem::None || state_.timeSystem == TimeSystem::Absolute)
        return false;
    int& counter = CounterOf(colour);
    double& time = TimeOf(colour);
    if (!OvertimeOf(colour)) {
        counter = state_.periodCount;
        OvertimeOf(colour) = true;
        time = state_.periodTime;
        return true;
    }
    if (moveMade) {
        if (state_.timeSystem == TimeSystem::ByoYomi) {
            time = state_.periodTime;
        } else if (state_.timeSystem == TimeSystem::Canadian) {
            // With a periodCount of 10, the tenth move in overtime refills both the counter and
            // the time.
            if (--counter <= 0) {
                counter = state_.periodCount;
                time = state_.periodTime;
            }
        }
        return true;
    }
    if (state_.timeSystem == TimeSystem::ByoYomi) {
        // With 3 periods the counter goes 3, 2, 1 with a fresh period each time; the third expiry
        // makes it 0 and the time is up.
        if (--counter > 0) {
            time = state_.periodTime;
            return true;
        }
    }
    return false;
}

}  // namespace kalvano
