/*
 * Edits the record at the current node: setup stones, marks, labels, the side to move and the
 * deletion of a branch. An edit opens a ChangeGroup, notes the node while its properties are still
 * the old ones, writes the property and brings the board in step, by changing one cell or by
 * replaying the path from the root. Setup stones go into a new child when the node holds a move.
 * The label searches and the deletion questions only read the record.
 */
#include <limits>
#include <optional>

#include "model/GameDocument.h"
#include "model/SgfPoint.h"
#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {

namespace {

// The label text of an LB value: everything from the fourth character on
// ("dc:A" gives "A").
std::u16string_view LabelText(std::u16string_view value) {
    return value.size() > 3 ? value.substr(3) : std::u16string_view{};
}

std::optional<NodeProperty> FirstProperty(const GameNode& node, PropertyId id) {
    const std::int32_t index = node.FindProperty(id);
    if (index < 0) {
        return std::nullopt;
    }
    return node.Properties()[static_cast<std::size_t>(index)];
}

// Removes the point's value from the node's first property with this id.
bool RemovePoint(GameNode& node, PropertyId id, const std::u16string& point) {
    const std::int32_t index = node.FindProperty(id);
    return index >= 0 && node.RemoveValue(index, point);
}

}  // namespace

// Returns true when a child was made; the caller then writes into a new node and can skip the
// search for an older value at the point.
bool GameDocument::EnterNewChildIfMove() {
    GameNode* node = collection.Current();
    if (node == nullptr || !node->HasMove()) {
        return false;
    }
    // Moves and setup never share a node the editor makes.
    GameNode* child = node->AddChild();
    collection.CurrentGame()->history.NoteChildAdded(*child);
    collection.Forward();
    // The marks of the node left behind are cleared from the board here, and passCount goes back
    // to 0 because the new node holds no pass.
    ReplayNode(*collection.Current());
    return true;
}

bool GameDocument::AddSetupStone(int row, int col, StoneColor colour) {
    if (!board.IsOnBoard(row, col) || collection.Current() == nullptr) {
        return false;
    }
    // The group is opened before a child may be added, so that the child and its stone belong to
    // the same change.
    ChangeGroup change(*this);
    const std::u16string point = SgfPointText(row, col);
    if (!EnterNewChildIfMove()) {
        NoteChange(*collection.Current());
        // Lifting an AE of this node for the point may already bring the
        // stone back.
        if (RemovePoint(*collection.Current(), PropertyId::AE, point)) {
            ReplayToCurrent();
            if (board.ColorAt(row, col) == colour) {
                return true;
            }
        }
    }
    // The current node may by now be the new child, whose properties have not been noted yet.
    NoteChange(*collection.Current());
    collection.Current()->AddValue(colour == StoneColor::White ? PropertyId::AW : PropertyId::AB,
                                   point);
    // Lifting an AE may have brought back a stone of the other colour; the
    // new value replaces it, as the replay of the node will.
    if (board.IsLegal(row, col, colour, false) || board.ColorAt(row, col) == Opposite(colour)) {
        board.PlaceSetup(row, col, colour);
    }
    return true;
}

// Tries to lift the node's own AW or AB value first, and needs no AE if the replay then shows the
// point empty. If an earlier node put White on the point and this one has AB for it, lifting the
// AB brings the white stone back, so an AE is added as well.
bool GameDocument::RemoveStone(int row, int col) {
    if (!board.IsOnBoard(row, col) || collection.Current() == nullptr) {
        return false;
    }
    ChangeGroup change(*this);
    const std::u16string point = SgfPointText(row, col);
    if (!EnterNewChildIfMove()) {
        NoteChange(*collection.Current());
        for (const PropertyId id : {PropertyId::AW, PropertyId::AB}) {
            if (RemovePoint(*collection.Current(), id, point)) {
                ReplayToCurrent();
                if (board.ColorAt(row, col) == StoneColor::Empty) {
                    return true;
                }
            }
        }
    }
    NoteChange(*collection.Current());
    collection.Current()->AddValue(PropertyId::AE, point);
    board.ClearPoint(row, col);
    return true;
}

bool GameDocument::AddMark(int row, int col, PropertyId id) {
    std::int32_t code = MarkupCode::None;
    switch (id) {
        case PropertyId::MA:
            code = MarkupCode::Cross;
            break;
        case PropertyId::SQ:
            code = MarkupCode::Square;
            break;
        case PropertyId::TR:
            code = MarkupCode::Triangle;
            break;
        case PropertyId::CR:
            code = MarkupCode::Circle;
            break;
        default:
            return false;
    }
    if (!board.IsOnBoard(row, col) || collection.Current() == nullptr) {
        return false;
    }
    ChangeGroup change(*this);
    NoteChange(*collection.Current());
    collection.Current()->AddValue(id, SgfPointText(row, col));
    board.markup[static_cast<std::size_t>(board.Index(row, col))] = code;
    return true;
}

bool GameDocument::AddLetterLabel(int row, int col, bool upper) {
    if (!board.IsOnBoard(row, col) || collection.Current() == nullptr) {
        return false;
    }
    const char16_t letter = NextLetterLabel(*collection.Current(), upper);
    // A space stands for no letter left, as once Z is used; the node is then left unchanged.
    if (letter == u' ') {
        return false;
    }
    ChangeGroup change(*this);
    NoteChange(*collection.Current());
    collection.Current()->AddValue(PropertyId::LB, SgfPointText(row, col) + u":" + letter);
    // Lower-case codes are moved down by 60, giving 37 for a and 62 for z, so that they stay below
    // A, which keeps its own 65. LabelCode uses the same shift.
    board.markup[static_cast<std::size_t>(board.Index(row, col))] = upper ? letter : letter - 60;
    return true;
}

bool GameDocument::AddNumberLabel(int row, int col) {
    if (!board.IsOnBoard(row, col) || collection.Current() == nullptr) {
        return false;
    }
    const int number = NextNumberLabel(*collection.Current());
    ChangeGroup change(*this);
    NoteChange(*collection.Current());
    collection.Current()->AddValue(PropertyId::LB,
                                   SgfPointText(row, col) + u":" + FormatIntU16(number));
    board.markup[static_cast<std::size_t>(board.Index(row, col))] =
        MarkupCode::ForNumber(number).value_or(MarkupCode::None);
    return true;
}

bool GameDocument::RemoveMark(int row, int col) {
    GameNode* node = collection.Current();
    if (!board.IsOnBoard(row, col) || node == nullptr) {
        return false;
    }
    std::int32_t& cell = board.markup[static_cast<std::size_t>(board.Index(row, col))];
    PropertyId id = PropertyId::Unknown;
    if ((cell >= MarkupCode::LowerLetterFirst && cell <= MarkupCode::LowerLetterLast) ||
        (cell >= MarkupCode::UpperLetterFirst && cell <= MarkupCode::UpperLetterLast) ||
        (cell >= MarkupCode::NumberBase && cell <= MarkupCode::NumberLast)) {
        id = PropertyId::LB;
    } else if (cell == MarkupCode::Cross) {
        id = PropertyId::MA;
    } else if (cell == MarkupCode::Square) {
        id = PropertyId::SQ;
    } else if (cell == MarkupCode::Triangle) {
        id = PropertyId::TR;
    } else if (cell == MarkupCode::Circle) {
        id = PropertyId::CR;
    } else {
        return false;
    }
    ChangeGroup change(*this);
    NoteChange(*node);
    const std::int32_t index = node->FindProperty(id);
    // The search goes by point because an LB value also carries its text, such as dc:A. If no
    // value is found, the cell keeps its code.
    if (index < 0 || !node->RemovePointValue(index, row, col)) {
        return false;
    }
    cell = MarkupCode::None;
    return true;
}

// An existing PL is removed first, and the replay shows whose turn it would be without it. If that
// is already the wanted colour, no PL is written back.
void GameDocument::SetSideToMove(StoneColor colour) {
    GameNode* node = collection.Current();
    if (node == nullptr) {
        return;
    }
    ChangeGroup change(*this);
    NoteChange(*node);
    if (!node->GetValue(PropertyId::PL).empty()) {
        node->RemoveProperty(PropertyId::PL);
        ReplayToCurrent();
        if (board.sideToMove == colour) {
            return;
        }
    }
    board.sideToMove = colour;
    collection.SetCurrentValue(PropertyId::PL, colour == StoneColor::White ? u"W" : u"B");
}

bool GameDocument::DeleteFromHere() {
    // At the root nothing is deleted, so the result must not go either.
    if (collection.Current() == nullptr || IsAtRoot()) {
        return false;
    }
    ChangeGroup change(*this);
    // Asked before the deletion, while the branch is still in the tree.
    if (ResultWouldBeLost()) {
        NoteChange(*collection.Root());
        collection.Root()->RemoveProperty(PropertyId::RE);
        resultSet = false;
        // Back to 0, so that CheckGameEnd can record a new end of the game.
        endMoveNumber = 0;
    }
    if (!collection.DeleteCurrent()) {
        return false;
    }
    ReplayToCurrent();
    return true;
}

// An id of 0 means that nothing needs to be asked: the node is the last one and its deletion costs
// no result.
int GameDocument::DeletionQuestionId() const {
    const bool hasChildren = !IsAtEnd();
    if (ResultWouldBeLost()) {
        return hasChildren ? kDeleteAllAndResultQuestion : kDeleteLastAndResultQuestion;
    }
    return hasChildren ? kDeleteAllQuestion : 0;
}

std::u16string_view GameDocument::DeletionQuestion() const {
    const int id = DeletionQuestionId();
    return id == 0 ? std::u16string_view{} : LoadString(id);
}

// Takes the letter after the highest one in use and does not fill gaps: A and C give D.
char16_t GameDocument::NextLetterLabel(const GameNode& node, bool upper) {
    const char16_t first = upper ? u'A' : u'a';
    const char16_t last = upper ? u'Z' : u'z';
    const std::u16string_view low(&first, 1);
    const std::u16string_view high(&last, 1);
    char16_t candidate = first;
    if (const std::optional<NodeProperty> labels = FirstProperty(node, PropertyId::LB)) {
        for (std::u16string_view value : labels->values) {
            const std::u16string_view label = LabelText(value);
            // Whole texts are compared, so AB counts as an A while Zx lies beyond Z. An empty
            // label sorts before low, so front() is never called on it.
            if (label >= low && label <= high && label.front() >= candidate) {
                candidate = static_cast<char16_t>(label.front() + 1);
            }
        }
    }
    return candidate > last ? u' ' : candidate;
}

int GameDocument::NextNumberLabel(const GameNode& node) {
    int candidate = 1;
    if (const std::optional<NodeProperty> labels = FirstProperty(node, PropertyId::LB)) {
        for (std::u16string_view value : labels->values) {
            const int number = ReadInt(LabelText(value));
            if (number >= candidate) {
                // At the largest int there is no next number; the value is kept, since adding 1
                // would overflow.
                candidate = number == std::numeric_limits<int>::max() ? number : number + 1;
            }
        }
    }
    return candidate;
}

}  // namespace kalvano
