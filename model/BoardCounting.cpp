#include "analysis/PositionAnalyzer.h"
#include "analysis/TerritoryMap.h"
#include "model/Board.h"

namespace kalvano {

float Board::ScoreValue() const {
    std::int32_t sum = 0;
    if (countByArea) {
        // A dead stone's point belongs to the other side's area; the stone
        // itself, once off the board, is not counted again.
        for (std::int32_t code : display) {
            switch (code) {
                case DisplayCode::White:
                case DisplayCode::WhiteTerritory:
                case DisplayCode::DeadBlack:
                    sum += 1;
                    break;
                case DisplayCode::Black:
                case DisplayCode::BlackTerritory:
                case DisplayCode::DeadWhite:
                    sum -= 1;
                    break;
                default:
                    break;
            }
        }
        return komi + static_cast<float>(sum);
    }
    for (std::int32_t code : display) {
        switch (code) {
            case DisplayCode::WhiteTerritory:
                sum += 1;
                break;
            case DisplayCode::BlackTerritory:
                sum -= 1;
                break;
            case DisplayCode::DeadBlack:
                sum += 2;
                break;
            case DisplayCode::DeadWhite:
                sum -= 2;
                break;
            default:
                break;
        }
    }
    return static_cast<float>(capturedBlack) + komi + static_cast<float>(sum) -
           static_cast<float>(capturedWhite);
}

float Board::Score(bool counting, bool estimateFirst) {
    if (!HasGrids()) return ScoreValue();
    if (counting) {
        PositionAnalyzer& judge = Analyzer();
        if (estimateFirst) judge.Estimate(size, stones.data(), display.data(), markup.data());
        judge.LoadMarks(size, stones.data(), display.data(), markup.data());
        judge.SetTag(PositionStamp());
    } else {
        // The shading replaces the verdict in display: a later tap must not
        // repaint an old one over it.
        if (PositionAnalyzer* judge = ExistingAnalyzer()) judge->Forget();
        Territory().Run(size, stones.data(), display.data(), markup.data());
    }
    return ScoreValue();
}

bool Board::ToggleAt(std::int32_t row, std::int32_t col) {
    PositionAnalyzer* judge = ExistingAnalyzer();
    if (judge == nullptr || !IsOnBoard(row, col)) return false;
    // A verdict reached for another position (same size, same grids) is stale.
    if (judge->Tag() != PositionStamp()) {
        judge->Forget();
        return false;
    }
    return judge->ToggleAt(row, col, size, stones.data(), display.data(), markup.data());
}

}  // namespace kalvano
