#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/StoneColor.h"

namespace kalvano {

class PositionAnalyzer;
class TerritoryMap;

// Codes of the display grid: stones, counted territory, dead stones and the
// territory map's shading.
struct DisplayCode {
    static constexpr std::int32_t Empty = 0;
    static constexpr std::int32_t White = 1;
    static constexpr std::int32_t Black = 2;
    static constexpr std::int32_t WhiteTerritory = 3;        // empty point counted for White
    static constexpr std::int32_t BlackTerritory = 4;        // empty point counted for Black
    static constexpr std::int32_t DeadBlack = 5;             // black stone counted for White
    static constexpr std::int32_t DeadWhite = 6;             // white stone counted for Black
    static constexpr std::int32_t WhiteInfluenceFirst = 9;   // weakest white shading
    static constexpr std::int32_t WhiteInfluenceLast = 12;   // strongest white shading
    static constexpr std::int32_t BlackInfluenceFirst = 13;  // weakest black shading
    static constexpr std::int32_t BlackInfluenceLast = 16;   // strongest black shading
};

// Codes of the markup grid: SGF marks and labels of the node shown.
struct MarkupCode {
    static constexpr std::int32_t None = 0;
    static constexpr std::int32_t LowerLetterFirst = 37;  // 'a' - 60
    static constexpr std::int32_t LowerLetterLast = 62;   // 'z' - 60
    static constexpr std::int32_t UpperLetterFirst = 65;  // 'A'
    static constexpr std::int32_t UpperLetterLast = 90;   // 'Z'
    static constexpr std::int32_t Cross = 91;             // MA
    static constexpr std::int32_t Square = 92;            // SQ
    static constexpr std::int32_t Triangle = 93;          // TR
    static constexpr std::int32_t Circle = 94;            // CR
    static constexpr std::int32_t NumberBase = 100;       // number n shows as 100 + n
    static constexpr std::int32_t NumberLast = 200;

    // The code of number label n: 100 + n up to 100, 100 + (n mod 100) above.
    // Empty for a negative n, whose code would land on other marks.
    static constexpr std::optional<std::int32_t> ForNumber(std::int32_t n) {
        if (n < 0) {
            return std::nullopt;
        }
        return NumberBase + (n <= 100 ? n : n % 100);
    }
};

// One Go position and the rules of play: legality (occupied point, ko,
// suicide), capture removal, the ko point, prisoners, the last move and the
// side to move. Besides the stones it carries the display and markup grids
// that the document, the analysis and the view fill and draw.
//
// Grids are flat arrays of size * size cells, indexed col + row * size. The
// fields are public because the document writes single points of the grids,
// the side to move, the last move and the komi directly, and the analysis
// works on the grids; `size` and the grid lengths change only through Reset.
class Board {
  public:
    static constexpr std::int32_t kMinSize = 1;
    static constexpr std::int32_t kMaxSize = 52;  // SGF's own limit
    static constexpr std::int32_t kInitialSize = 19;

    std::int32_t size = kInitialSize;
    std::vector<std::int32_t> stones;         // the position: StoneColor codes
    std::vector<std::int32_t> display;        // what is drawn (DisplayCode)
    std::vector<std::int32_t> markup;         // marks and labels (MarkupCode)
    std::vector<std::int32_t> groupMarks;     // legality scratch: group number or 0
    std::int32_t groupCount = 0;              // groups numbered by the last legality test
    std::vector<std::uint8_t> groupCaptured;  // entry g - 1: 1 when group g has no liberty
    Point koPoint = kPass;                    // recapture forbidden here; (-1, -1) when none
    Point lastMove = kPass;  // last stone played by Play; (-1, -1) after a pass or reset
    StoneColor sideToMove = StoneColor::Black;
    float komi = 0.5f;
    std::int32_t handicap = 0;
    // Counted by area (Chinese rules) rather than territory; Reset keeps it.
    bool countByArea = false;
    std::int32_t capturedWhite = 0;  // white stones removed (Black's prisoners)
    std::int32_t capturedBlack = 0;  // black stones removed (White's prisoners)

    // Size 19, Black to move, komi 0.5, no handicap, no grids: call Reset
    // before any use.
    Board();
    ~Board();
    Board(Board&&) noexcept;
    Board& operator=(Board&&) noexcept;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Is this a number of lines the board accepts (1 to 52)?
    static constexpr bool IsValidSize(std::int32_t lines) {
        return lines >= kMinSize && lines <= kMaxSize;
    }

    // Starts an empty position of this size, komi and handicap: all grids
    // cleared, no ko, no last move, no prisoners, White to move when the
    // handicap is not 0 (the document places the stones). False, and nothing
    // changes or is allocated, for a size outside 1..52.
    bool Reset(std::int32_t newSize, float newKomi, std::int32_t newHandicap);

    // Have the grids been allocated by a Reset?
    bool HasGrids() const { return !stones.empty(); }

    // Is (row, col) a point of this board (the pass is not)?
    bool IsOnBoard(std::int32_t row, std::int32_t col) const {
        return row >= 0 && col >= 0 && row < size && col < size && HasGrids();
    }

    // Grid index of an on-board point.
    std::int32_t Index(std::int32_t row, std::int32_t col) const { return col + row * size; }

    // The stone on an on-board point; Empty off the board and for the pass.
    StoneColor ColorAt(std::int32_t row, std::int32_t col) const;

    // May a stone of this colour go on (row, col) now? The pass is always
    // legal; an off-board point never is. With checkKo the ko point is
    // refused to both colours. Leaves the neighbour-group analysis (groupMarks,
    // groupCount, groupCaptured) that the next Play or PlaceSetup consumes.
    bool IsLegal(std::int32_t row, std::int32_t col, StoneColor colour, bool checkKo);

    // Plays a stone: puts it, removes the opposing groups it captures
    // (counted as prisoners), sets the ko point, lastMove and the side to
    // move. Meant to follow a true IsLegal for the same point and colour; it
    // analyses the point itself when it does not. False, and nothing changes,
    // for the pass, an off-board point, an occupied point or a suicide (ko is
    // the caller's test).
    bool Play(std::int32_t row, std::int32_t col, StoneColor colour);

    // Puts a setup stone (AB/AW, handicap) like Play but leaves lastMove and
    // sideToMove alone. On a stone of the other colour it replaces that stone:
    // opposing stones the new one cuts off without a liberty are removed and
    // counted, and the ko point becomes (-1, -1). False, and nothing changes,
    // for the pass, an off-board point, a point already holding this colour,
    // or a suicide on an empty point.
    bool PlaceSetup(std::int32_t row, std::int32_t col, StoneColor colour);

    // Clears one point in stones and display (SGF AE): no capture, no
    // prisoner, the ko point stays. False off the board.
    bool ClearPoint(std::int32_t row, std::int32_t col);

    // Empties the position for a replay from the root: stones cleared, no
    // ko, no last move, no prisoners, the side to move from the handicap as
    // in Reset. Display and markup are left to the next node shown.
    void ClearPosition();

    // Copies stones into display (what every shown node starts from).
    void CopyStonesToDisplay();

    // Clears the markup grid.
    void ClearMarkup();

    // A number that changes whenever the position may have changed through
    // this board's operations (Reset, Play, PlaceSetup, ClearPoint,
    // ClearPosition, NotePositionChanged). Analysis results remembered under
    // one stamp are stale under another.
    std::uint64_t PositionStamp() const { return positionStamp; }

    // To be called after writing stones directly, so that PositionStamp moves.
    void NotePositionChanged();

    // The score of the display grid: capturedBlack + komi + (one for each
    // code 3, minus one for each 4, two for each 5, minus two for each 6)
    // - capturedWhite. Counted by area instead (countByArea): komi + (one for
    // each white stone and each code 3 and 5, minus one for each black stone
    // and each code 4 and 6); prisoners count for nothing. Positive means
    // White is ahead.
    float ScoreValue() const;

    // In counting mode: the analyzer's verdict (a full estimate first when
    // estimateFirst) read back from display; otherwise the territory map's
    // shading. Returns ScoreValue.
    float Score(bool counting, bool estimateFirst);

    // Counting-mode edit at (row, col), forwarded to the analyzer: false when
    // nothing changed (off the board, no analysis of this position).
    bool ToggleAt(std::int32_t row, std::int32_t col);

    // The board's analyzer and territory map, created when first asked for.
    PositionAnalyzer& Analyzer();
    TerritoryMap& Territory();

    // The analyzer if one has been created, otherwise null.
    PositionAnalyzer* ExistingAnalyzer() const { return analyzer.get(); }

  private:
    // The analysis IsLegal leaves for the placement: valid while the stamp is
    // unchanged and the same point and colour are placed.
    struct PendingPlacement {
        std::int32_t index = -1;
        StoneColor colour = StoneColor::Empty;
        std::uint64_t stamp = 0;
        bool legal = false;
        bool anyCaptured = false;
    };

    bool AnalyseStanding(std::int32_t row, std::int32_t col, StoneColor colour);
    bool HasLiberty(std::int32_t row, std::int32_t col, std::int32_t colourCode,
                    std::int32_t group);
    bool AnalyseNeighbourGroup(std::int32_t row, std::int32_t col, std::int32_t opposingCode);
    void ClearGroupMarks();
    bool EnsureAnalysis(std::int32_t row, std::int32_t col, StoneColor colour);
    void RemoveCaptures(StoneColor colour, bool mayMakeKo);
    bool IsKoShape(std::int32_t removed, std::int32_t capturedCode) const;

    std::unique_ptr<PositionAnalyzer> analyzer;
    std::unique_ptr<TerritoryMap> territory;
    std::uint64_t positionStamp = 1;
    PendingPlacement pending;
    std::vector<std::int32_t> markedPoints;  // points of groupMarks set since the last clear
    struct SearchFrame {
        std::int32_t row;
        std::int32_t col;
        std::int32_t direction;  // next neighbour to try: up, down, left, right
    };
    std::vector<SearchFrame> searchStack;
};

}  // namespace kalvano
