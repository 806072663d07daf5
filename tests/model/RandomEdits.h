/*
 * Drives a GameDocument through random but repeatable editing. Each Step draws a cursor move by
 * weight and applies it, draws a point on the board as it then stands, and draws one edit by
 * weight to make there. A single seeded generator feeds each of these draws, so the sequence
 * depends on the seed, the weights and the state the document has reached. Stone edits are checked
 * against the board first, and one that does not fit the drawn point is dropped without a second
 * try.
 */
#pragma once

// Random edits of the kinds the view offers, for the undo tests: each step
// first moves the cursor, as a user's would, then makes one edit at a random
// point. Which moves and edits, and how often each, is the test's own mix.

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/GameDocument.h"

namespace kalvano::testing {

enum class CursorStep {
    Stay,
    StartThenForward10,
    Back,
    NextVariation,
    ToRandomMove,  // one of the first 200
    ToEnd,
};

enum class EditStep {
    Play,  // the side to move, where legal
    SetupBlack,
    SetupWhite,
    RemoveStone,
    Mark,  // a triangle or a cross
    LetterLabel,
    NumberLabel,
    RemoveMark,
    NoteComment,     // "note " and a random letter
    RussianComment,  // one text outside ASCII
    WhiteNameAndResult,
    NoNameNewBlack,  // GN removed, PB replaced
    SideToMove,
    DeleteFromHere,
    Promote,
    Result,
};

// Each step drawn with the chance its weight gives it among its list.
struct EditMix {
    // Weights are relative, not percentages. In both lists they must not be negative and must add
    // up to more than zero, since Draw takes a remainder by their sum.
    std::vector<std::pair<CursorStep, int>> cursor;
    std::vector<std::pair<EditStep, int>> edits;
};

// One generator serves moves, points, edit kinds and edit details alike, so an extra or missing
// Pick anywhere shifts every later draw and gives a known seed a different run.
class RandomEdits {
  public:
    RandomEdits(EditMix mix, unsigned seed) : mix_(std::move(mix)), random_(seed) {}

    // One cursor step, then one edit (which may change nothing).
    void Step(GameDocument& doc) {
        Move(doc, Draw(mix_.cursor));
        // Row and column come from separate initialisers, so the row is always drawn first. They
        // are drawn even for edits that ignore the point, such as a comment or a promotion.
        const int size = doc.board.size;
        const int row = Pick(size), col = Pick(size);
        Edit(doc, Draw(mix_.edits), row, col);
    }

  private:
    // Gives 0 to n - 1. n must be positive: zero would be a division by zero.
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    // Walks the list, taking each weight off the drawn number until it falls inside one. With
    // weights 3 and 1 the total is 4: 0, 1 and 2 pick the first entry, while 3 fails the first
    // test, becomes 0 and picks the second. An entry of weight zero is never picked.
    template <typename Kind>
    Kind Draw(const std::vector<std::pair<Kind, int>>& weighted) {
        int total = 0;
        for (const auto& entry : weighted) total += entry.second;
        int drawn = Pick(total);
        for (const auto& [kind, weight] : weighted) {
            if (drawn < weight) return kind;
            drawn -= weight;
        }
        // Not reached while the weights keep to their rules, since the drawn number is below their
        // sum; it gives every path a return value.
        return weighted.back().first;
    }

    void Move(GameDocument& doc, CursorStep step) {
        switch (step) {
            case CursorStep::Stay:
                break;
            case CursorStep::StartThenForward10:
                doc.GoToStart();
                doc.Forward10();
                break;
            case CursorStep::Back:
                doc.Back();
                break;
            case CursorStep::NextVariation:
                doc.NextVariation();
                break;
            case CursorStep::ToRandomMove:
                doc.GoToMove(Pick(200));
                break;
            case CursorStep::ToEnd:
                doc.GoToEnd();
                break;
        }
    }

    void Edit(GameDocument& doc, EditStep step, int row, int col) {
        switch (step) {
            case EditStep::Play:
                // The last argument turns the ko test on, as for a player's own move; an illegal
                // point makes this step a cursor move only.
                if (doc.board.IsLegal(row, col, doc.board.sideToMove, true))
                    doc.PlayMove(row, col, doc.board.sideToMove, false);
                break;
            case EditStep::SetupBlack:
            case EditStep::SetupWhite: {
                const StoneColor colour =
                    step == EditStep::SetupBlack ? StoneColor::Black : StoneColor::White;
                // Setup stones are tested for either colour whoever is to move, and without the ko
                // test.
                if (doc.board.IsLegal(row, col, colour, false)) doc.AddSetupStone(row, col, colour);
                break;
            }
            case EditStep::RemoveStone:
                if (doc.board.ColorAt(row, col) != StoneColor::Empty) doc.RemoveStone(row, col);
                break;
            case EditStep::Mark:
                doc.AddMark(row, col, Pick(2) ? PropertyId::TR : PropertyId::MA);
                break;
            case EditStep::LetterLabel:
                doc.AddLetterLabel(row, col, Pick(2) == 0);
                break;
            case EditStep::NumberLabel:
                doc.AddNumberLabel(row, col);
                break;
            case EditStep::RemoveMark:
                doc.RemoveMark(row, col);
                break;
            case EditStep::NoteComment:
                doc.SetComment(u"note " +
                               std::u16string(1, static_cast<char16_t>(u'a' + Pick(26))));
                break;
            case EditStep::RussianComment:
                doc.SetComment(u"Примечание");
                break;
            case EditStep::WhiteNameAndResult: {
                // The texts are read first and only two of them replaced, so ApplyGameInfo gets
                // the others back as they were.
                GameInfoTexts info = doc.ReadGameInfo();
                info[1] = u"White " + std::u16string(1, static_cast<char16_t>(u'A' + Pick(26)));
                info[8] = Pick(2) ? u"" : u"W+R";
                doc.ApplyGameInfo(info);
                break;
            }
            case EditStep::NoNameNewBlack: {
                GameInfoTexts info = doc.ReadGameInfo();
                info[0] = u"";
                info[4] = u"Новый";
                doc.ApplyGameInfo(info);
                break;
            }
            case EditStep::SideToMove:
                doc.SetSideToMove(Pick(2) ? StoneColor::White : StoneColor::Black);
                break;
            case EditStep::DeleteFromHere:
                doc.DeleteFromHere();
                break;
            case EditStep::Promote:
                doc.PromoteToMainLine();
                break;
            case EditStep::Result:
                // The margin runs from 0.5 to 19.5 in whole steps, so it is never zero.
                doc.SetResult(Pick(20) + 0.5, Pick(2) ? StoneColor::White : StoneColor::Black);
                break;
        }
    }

    EditMix mix_;
    std::mt19937 random_;
};

}  // namespace kalvano::testing
