/*
 * Builds the texts that describe the position and works out where the prisoners and names go in
 * the status strip. Wording comes from the string table, with numbers filled in by FormatText, and
 * the strip plan and the line under the board share PrisonersText. No state is kept and nothing is
 * drawn: the plan measures text through the caller's function and returns coordinates.
 */
#include "view/StatusText.h"

#include <algorithm>

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "text/Text.h"
#include "view/BoardRenderer.h"

namespace kalvano {

namespace {

constexpr char16_t kSeparator[] = u"  ·  ";

// An empty part adds nothing, not even a separator, so callers can pass optional texts unchecked.
void Join(std::u16string& line, const std::u16string& part) {
    if (part.empty()) return;
    if (!line.empty()) line += kSeparator;
    line += part;
}

}  // namespace

std::u16string MoveNumberText(int moveNumber) {
    return FormatText(LoadString(text::kMoveNumberText), {moveNumber});
}

std::u16string TurnText(StoneColor sideToMove) {
    return std::u16string(LoadString(sideToMove == StoneColor::White ? text::kWhiteToMoveText
                                                                     : text::kBlackToMoveText));
}

std::u16string PrisonersText(int capturedWhite, int capturedBlack, bool shortForm) {
    // Numbers are matched to the pattern by position, so the white stones captured go first, where
    // the text speaks of Black.
    return FormatText(LoadString(shortForm ? text::kPrisonersShortText : text::kPrisonersText),
                      {capturedWhite, capturedBlack});
}

std::u16string VariationCountText(int count) {
    if (count < 2) return {};
    // The plural form is an offset from kVariationsOne, so the ids of the plural texts must stay
    // consecutive, in the order of RussianPluralForm's results.
    return FormatText(LoadString(text::kVariationsOne + RussianPluralForm(count)), {count});
}

GameStatusPlan PlanGameStatus(const Rect& status, const BoardScene& scene,
                              const std::function<int(const std::u16string&)>& measure, int unit) {
    const int u = std::max(unit, 1);
    GameStatusPlan plan;
    const int L = status.left, R = status.right;
    // The move number, then the clocks (up to a third minute digit and the
    // overtime counters of both).
    const int leftEnd = scene.timeSystem != TimeSystem::None ? L + 150 * u : L + 33 * u;
    const int rightEnd = R - 32 * u;
    plan.prisoners = PrisonersText(scene.capturedWhite, scene.capturedBlack, false);
    int width = measure(plan.prisoners);
    if (rightEnd - width < leftEnd) {
        plan.prisoners = PrisonersText(scene.capturedWhite, scene.capturedBlack, true);
        width = measure(plan.prisoners);
    }
    // If even the short form is too wide, it starts at leftEnd and runs past rightEnd, sparing the
    // move number and clocks.
    plan.prisonersX = std::max(leftEnd, rightEnd - width);
    // The names with their markers, side by side in the gap, or not at all.
    const int namesWidth = 8 * u + measure(scene.whiteName) + 16 * u + measure(scene.blackName);
    // With unit 1, a strip from 0 to 400, no clocks and prisoners 150 wide, prisonersX is 218 and
    // the gap runs from 41 to 206. Those 165 pixels leave 141 for both names after the 24 for
    // markers and spacing.
    const int gapLeft = leftEnd + 8 * u, gapRight = plan.prisonersX - 12 * u;
    plan.namesFit = namesWidth <= gapRight - gapLeft;
    if (plan.namesFit) plan.namesBox = {gapLeft, status.top, gapLeft + namesWidth, status.bottom};
    return plan;
}

std::u16string PositionLine(const BoardScene& scene, const ViewState& state, bool namesInStrip) {
    std::u16string line;
    if (!state.statusShowsGame) {
        if (scene.moveNumber > 0) Join(line, MoveNumberText(scene.moveNumber));
        Join(line, TurnText(scene.sideToMove));
        if (scene.moveNumber > 0 || scene.capturedWhite > 0 || scene.capturedBlack > 0)
            Join(line, PrisonersText(scene.capturedWhite, scene.capturedBlack, false));
    } else {
        // One known name is enough to show both labels.
        if (!namesInStrip && (!scene.whiteName.empty() || !scene.blackName.empty())) {
            Join(line, std::u16string(LoadString(text::kWhitePlayers)) + u": " + scene.whiteName);
            Join(line, std::u16string(LoadString(text::kBlackPlayers)) + u": " + scene.blackName);
        }
        Join(line, TurnText(scene.sideToMove));
    }
    Join(line, VariationCountText(scene.variationCount));
    Join(line, InformationLine(scene, state));
    return line;
}

}  // namespace kalvano
