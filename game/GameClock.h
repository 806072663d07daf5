#pragma once

// The two players' thinking time for absolute, byo-yomi and Canadian time.
// The clock values live in the game document; the clock charges them from
// the system's millisecond counter once a second and at every move. What
// the user sees of a time-out (message, result, play mode) is the game
// controller's business: Tick only reports it.

#include "model/StoneColor.h"
#include "model/TimeSystem.h"
#include "platform/Platform.h"

namespace kalvano {

class GameDocument;

// The document's clock fields, bound by reference.
struct ClockState {
    TimeSystem& timeSystem;
    int& mainTime;
    int& periodTime;
    int& periodCount;
    bool& clockRunning;
    double& whiteTime;
    double& blackTime;
    bool& whiteInOvertime;
    bool& blackInOvertime;
    int& whitePeriodsLeft;
    int& blackPeriodsLeft;

    static ClockState Of(GameDocument& document);
};

class GameClock {
  public:
    GameClock(ClockState state, const platform::MillisecondClock& clock)
        : state_(state), clock_(clock) {}

    // The running clock is White's (true) or Black's.
    bool whiteClockRunning = false;
    // Time of the last charge, in seconds of the millisecond counter.
    double lastTick = 0.0;

    // Seconds of the millisecond counter now.
    double Now() const { return clock_.Milliseconds() * 0.001; }

    // Runs the clock of the side to move from now.
    void Start(bool whiteToMove);
    void Stop() { state_.clockRunning = false; }
    bool Running() const { return state_.clockRunning; }

    // Charges the running clock with the time since the last charge. A
    // charge across the counter's wrap counts the true elapsed time; it
    // never adds time. Returns the colour whose time ran out, or Empty.
    StoneColor Tick(bool moveMade);

    // The overtime rules for one player; false when the player's time is up.
    bool OvertimeStep(StoneColor colour, bool moveMade);

    ClockState& State() { return state_; }

  private:
    double& TimeOf(StoneColor colour) {
        return colour == StoneColor::White ? state_.whiteTime : state_.blackTime;
    }
    bool& OvertimeOf(StoneColor colour) {
        return colour == StoneColor::White ? state_.whiteInOvertime : state_.blackInOvertime;
    }
    int& CounterOf(StoneColor colour) {
        return colour == StoneColor::White ? state_.whitePeriodsLeft : state_.blackPeriodsLeft;
    }

    ClockState state_;
    const platform::MillisecondClock& clock_;
};

}  // namespace kalvano
