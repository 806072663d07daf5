/*
 * Moves a game's clock between the document's time fields and its SGF time properties. SetupTime
 * fills the fields from a chosen setting and writes TM and OT to the root, RecordTimeLeft writes
 * the clock of the player who has just moved to the current node, and ApplyTimeProperty reads such
 * properties back, one a call. BL and WL are read by the system, period count and period length in
 * force, so TM and OT have to be applied before them. Outside overtime a byo-yomi record includes
 * the time of the periods, which the writer adds and the reader takes off again.
 */
#include <cmath>
#include <limits>

#include "model/GameDocument.h"
#include "text/Text.h"

namespace kalvano {

namespace {

// Clamps instead of wrapping round: 3000000000 comes out as 2147483647.
int SaturateToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// "%i.%03i" of a time left: the whole seconds plus extra, and the
// thousandths of the fraction (truncated).
std::u16string SecondsText(double seconds, std::int64_t extra) {
    // The conversion is defined only while the value fits 64 bits; RecordTimeLeft caps it at 1e15
    // before calling.
    const auto whole = static_cast<std::int64_t>(seconds);
    // For 12.3456 the whole part is 12 and this gives 345. Truncation keeps it below 1000, so it
    // fits the three padded digits.
    const auto thousandths = static_cast<int>((seconds - static_cast<double>(whole)) * 1000.0);
    std::u16string text = FormatIntU16(SaturateToInt(whole + extra));
    text += u'.';
    AppendIntPadded(text, thousandths, 3);
    return text;
}

// The tokens of an OT text, split at "/", "x" and spaces (runs count as one).
std::vector<std::u16string_view> OvertimeTokens(std::u16string_view text) {
    std::vector<std::u16string_view> tokens;
    std::size_t start = 0;
    // Runs one step past the last character so that the final token is closed too. "5x30 byo-yomi"
    // gives "5", "30" and "byo-yomi"; the views point into text, which has to outlive them.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'/' || text[i] == u'x' || text[i] == u' ') {
            if (i > start) {
                tokens.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return tokens;
}

}  // namespace

void GameDocument::SetupTime(int timeSystemValue, int mainTimeValue, int periodTimeValue,
                             int periodCountValue) {
    timeSystem = TimeSystemFromCode(timeSystemValue);
    mainTime = mainTimeValue;
    periodTime = periodTimeValue;
    periodCount = periodCountValue;
    whiteTime = mainTime;
    blackTime = mainTime;
    whitePeriodsLeft = periodCount;
    blackPeriodsLeft = periodCount;
    // Stands before the early return, so the starting settings are kept even with no time system
    // or no root.
    RememberTimeSettings();
    GameNode* root = collection.Root();
    if (timeSystem == TimeSystem::None || root == nullptr) {
        return;
    }
    root->SetNumber(PropertyId::TM, mainTime);
    if (timeSystem == TimeSystem::ByoYomi) {
        // Written as "5x30 byo-yomi" for five periods of 30 seconds. ApplyTimeProperty looks for
        // the word to find the system, and takes the count before the length.
        std::u16string text = FormatIntU16(periodCount);
        text += u'x';
        AppendInt(text, periodTime);
        text += u" byo-yomi";
        root->SetValue(PropertyId::OT, std::move(text));
    } else if (timeSystem == TimeSystem::Canadian) {
        std::u16string text = FormatIntU16(periodCount);
        text += u'/';
        AppendInt(text, periodTime);
        text += u" Canadian";
        root->SetValue(PropertyId::OT, std::move(text));
    }
}

// Keeps the settings, not the running clocks, so a later change to whiteTime or blackTime leaves
// startingTime alone.
void GameDocument::RememberTimeSettings() {
    startingTime = {timeSystem, mainTime, periodTime, periodCount};
}

void GameDocument::RecordTimeLeft() {
    if (collection.Current() == nullptr) {
        return;
    }
    // The move has to be on the board already: with White to move next, it is Black's clock that
    // gets recorded.
    const bool blackMoved = board.sideToMove == StoneColor::White;
    double left = blackMoved ? blackTime : whiteTime;
    const bool inOvertime = blackMoved ? blackInOvertime : whiteInOvertime;
    const int periodsLeft = blackMoved ? blackPeriodsLeft : whitePeriodsLeft;
    // A clock that ran out stands below zero; the record says 0.
    if (!(left > 0.0)) {
        // The negated test also catches a NaN, which compares false with everything.
        left = 0.0;
    }
    // Keeps the conversions to a 64-bit integer in range, for an infinite time as well.
    left = std::fmin(left, 1e15);

    std::u16string text;
    if (timeSystem == TimeSystem::ByoYomi && inOvertime) {
        // Whole seconds times the periods left: 25.8 seconds with 3 periods is written as 75.
        text = FormatIntU16(SaturateToInt(static_cast<std::int64_t>(left) * periodsLeft));
    } else if (timeSystem == TimeSystem::ByoYomi) {
        // Main time is recorded with the whole overtime on top: 600.5 seconds left and 5 periods
        // of 30 give "750.500".
        text = SecondsText(left, static_cast<std::int64_t>(periodCount) * periodTime);
    } else {
        text = SecondsText(left, 0);
    }
    collection.SetCurrentValue(blackMoved ? PropertyId::BL : PropertyId::WL, std::move(text));
    if (timeSystem == TimeSystem::Canadian && inOvertime) {
        collection.SetCurrentNumber(blackMoved ? PropertyId::OB : PropertyId::OW, periodsLeft);
    }
}

// The property must have at least one value, as front() is undefined on an empty list. Properties
// that have nothing to do with time are ignored.
void GameDocument::ApplyTimeProperty(const NodeProperty& property) {
    const std::u16string value(property.values.front());
    switch (property.id) {
        case PropertyId::TM: {
            const int seconds = ReadInt(value);
            if (seconds < 0) {
                return;  // a negative main time is no clock setting
            }
            mainTime = seconds;
            whiteTime = seconds;
            blackTime = seconds;
            return;
        }
        case PropertyId::OT: {
            // A text with neither word leaves the time system as it is, though its numbers are
            // still taken.
            if (value.find(u"byo-yomi") != std::u16string::npos) {
                timeSystem = TimeSystem::ByoYomi;
            }
            if (value.find(u"Canadian") != std::u16string::npos) {
                timeSystem = TimeSystem::Canadian;
            }
            const auto tokens = OvertimeTokens(value);
            // A missing or negative count or length leaves the one in force.
            if (tokens.size() >= 1 && ReadInt(tokens[0]) >= 0) {
                periodCount = ReadInt(tokens[0]);
            }
            if (tokens.size() >= 2 && ReadInt(tokens[1]) >= 0) {
                periodTime = ReadInt(tokens[1]);
            }
            // Both players start with the full count, as TM gives both the
            // main time: a rebuild then shows what a later step forward would.
            whitePeriodsLeft = periodCount;
            blackPeriodsLeft = periodCount;
            return;
        }
        case PropertyId::BL:
        case PropertyId::WL: {
            const bool black = property.id == PropertyId::BL;
            const double v = ReadDecimal(value);
            if (!std::isfinite(v) || v < 0.0) {
                return;
            }
            double& time = black ? blackTime : whiteTime;
            bool& overtime = black ? blackInOvertime : whiteInOvertime;
            int& periodsLeft = black ? blackPeriodsLeft : whitePeriodsLeft;
            // Multiplied as doubles, so a large count and length from a file cannot overflow an
            // int.
            const double overtimeTotal = static_cast<double>(periodCount) * periodTime;
            if (timeSystem != TimeSystem::ByoYomi) {
                time = v;
            } else if (v <= overtimeTotal) {
                // A value up to the overtime total means main time is gone. With 5 periods of 30,
                // a value of 75 leaves 75 / 30 = 2 periods and the clock at a full 30.
                overtime = true;
                time = periodTime;
                // A period length of 0 (a file may say so) leaves no period.
                periodsLeft =
                    periodTime > 0 ? SaturateToInt(static_cast<std::int64_t>(v) / periodTime) : 0;
            } else {
                overtime = false;
                // Undoes the sum made by RecordTimeLeft: 750.5 less 150 is 600.5 seconds of main
                // time.
                time = v - overtimeTotal;
            }
            return;
        }
        case PropertyId::OB:
        case PropertyId::OW: {
            const int stones = ReadInt(value);
            if (stones < 0) {
                return;
            }
            const bool black = property.id == PropertyId::OB;
            (black ? blackPeriodsLeft : whitePeriodsLeft) = stones;
            (black ? blackInOvertime : whiteInOvertime) = true;
            // A stone count is taken as proof of Canadian overtime, whatever OT said before.
            timeSystem = TimeSystem::Canadian;
            return;
        }
        default:
            return;
    }
}

}  // namespace kalvano
