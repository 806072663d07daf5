/*
 * Builds the state of the game being shown, either from settings or from a record already in the
 * collection, and answers questions about the cursor and the end of the game. NewGame writes the
 * root properties and handicap stones itself; AdoptCurrentGame reads the root and replays the
 * nodes. Both reset the board and the pass and move counters first, then mark the engine's
 * settings for resending. The engine pointer is never null, because a NullEngine takes the place
 * of a missing one, so the methods here use it unchecked.
 */
#include "model/GameDocument.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/NullEngine.h"
#include "model/SgfPoint.h"
#include "text/Text.h"

namespace kalvano {

namespace {

constexpr std::int32_t kDefaultSize = 19;

// KM as a new game writes it: the integer part and ".5" for any fraction.
// A komi between -1 and 0 keeps its sign ("-0.5"), which the integer part
// alone would lose.
std::u16string KomiText(float komi) {
    std::u16string text;
    if (!std::isfinite(komi)) {
        return u"0";
    }
    // The bounds keep the cast to a 32-bit integer defined for huge values. For 6.5 the whole part
    // is 6 and the text "6.5"; for 7 no fraction is added.
    const double clamped = std::clamp(static_cast<double>(komi), -2147483647.0, 2147483647.0);
    const auto whole = static_cast<std::int32_t>(clamped);  // towards zero
    if (whole == 0 && clamped < 0.0) {
        text.push_back(u'-');
    }
    AppendInt(text, whole);
    if (clamped != static_cast<double>(whole)) {
        text.append({u'.', u'5'});
    }
    return text;
}

}  // namespace

GameDocument::GameDocument() : GameDocument(nullptr) {}

GameDocument::GameDocument(std::unique_ptr<Engine> engineToOwn)
    : engine(engineToOwn ? std::move(engineToOwn) : std::make_unique<NullEngine>()) {
    // Done in the body, when all members exist, because the engine receives the whole document.
    engine->Attach(*this);
}

GameDocument::~GameDocument() {
    // Stopped while the board and collection the engine was attached to are still alive.
    engine->Stop();
}

void GameDocument::SetEngine(std::unique_ptr<Engine> engineToOwn) {
    // The old engine is stopped before it is destroyed by the assignment. A handler set on it with
    // SetNotify is not carried over to the new one.
    engine->Stop();
    engine = engineToOwn ? std::move(engineToOwn) : std::make_unique<NullEngine>();
    engine->Attach(*this);
}

void GameDocument::Init() {
    engine->Attach(*this);
    NewGame(board.size, board.komi, board.handicap, 0, 0, 0, periodCount);
}

// Reads rules, startDate, whiteName and blackName as they stand, so the caller sets them
// beforehand. The arguments are corrected first, because the board, the root properties and the
// stones must all agree on the same size, komi and handicap.
void GameDocument::NewGame(int size, float komi, int handicap, int timeSystemValue,
                           int mainTimeValue, int periodTimeValue, int periodCountValue) {
    if (!Board::IsValidSize(size)) {
        size = kDefaultSize;
    }
    if (handicap < 0) {
        handicap = 0;
    }
    if (!std::isfinite(komi)) {
        komi = 0.0f;
    }
    // No more stones than the size has standard points for; none where it
    // has none (HA[1], which places nothing, stays as asked).
    if (handicap > 1) handicap = std::min(handicap, MaxHandicap(size));
    board.Reset(size, komi, handicap);
    board.countByArea = rules == Rules::Chinese;
    resultSet = false;
    lastWasPass = false;
    passCount = 0;
    endMoveNumber = 0;
    movesPlayed = 0;
    lastMoveByEngine = false;

    ForgetReplacedGames();
    collection.NewGame();
    GameNode& root = *collection.Root();
    root.SetValue(PropertyId::GM, u"1");
    root.SetValue(PropertyId::FF, u"4");
    // Agrees with the encoding that collection.NewGame has just set.
    root.SetValue(PropertyId::CA, u"UTF-8");
    root.SetValue(PropertyId::AP, u"Kalvano:0.4b");
    root.SetValue(PropertyId::ST, u"1");
    root.SetValue(PropertyId::RU, std::u16string(RulesSgfText(rules)));
    root.SetNumber(PropertyId::SZ, size);
    root.SetValue(PropertyId::KM, KomiText(komi));
    // A handicap of 1 is kept by the board but leaves no HA in the record.
    if (handicap > 1) {
        root.SetNumber(PropertyId::HA, handicap);
    }
    if (!startDate.empty()) root.SetValue(PropertyId::DT, startDate);
    SetupTime(timeSystemValue, mainTimeValue, periodTimeValue, periodCountValue);
    whiteInOvertime = false;
    blackInOvertime = false;
    root.SetValue(PropertyId::PW, whiteName);
    root.SetValue(PropertyId::PB, blackName);

    // The cursor is on the root, which holds no move, so the stones become setup properties of the
    // root and not of a new child.
    for (const HandicapStone& stone : HandicapStones(size, handicap))
        AddSetupStone(stone.row, stone.col, StoneColor::Black);

    // Has to follow the root properties and stones above, since writing them raises the modified
    // flags.
    collection.SetModified(false);
    // The handicap and the time setup are where the game starts, not edits.
    collection.CurrentGame()->history.Clear();
    // Only marks the settings; they go out before the next request. Boards smaller than 5 do not
    // mark them.
    if (engine->Enabled() && size >= 5) {
        engine->MarkReconfigure();
    }
}

bool GameDocument::AdoptCurrentGame(bool resetTimeSystem) {
    const GameNode* root = collection.Root();
    if (root == nullptr) {
        return false;
    }
    TakeRootFacts(*root);

    std::int32_t size = ReadInt(root->GetValue(PropertyId::SZ));
    if (!Board::IsValidSize(size)) {
        size = kDefaultSize;  // missing, 0, or a size the board cannot hold
    }
    std::int32_t handicap = ReadInt(root->GetValue(PropertyId::HA));
    if (handicap < 0) {
        handicap = 0;
    }
    const float komi = RecordKomi(*root);

    // Cleared before RememberTimeSettings, so that the replay starts without a clock. When false,
    // the time system in force becomes the starting point.
    if (resetTimeSystem) {
        timeSystem = TimeSystem::None;
    }
    RememberTimeSettings();
    board.Reset(size, komi, handicap);
    rules = RulesFromSgf(root->GetValue(PropertyId::RU));
    board.countByArea = rules == Rules::Chinese;
    // The cursor goes to the root first, so the position rebuilt is the root's, wherever the game
    // was left.
    collection.GoToRoot();
    ReplayToCurrent();
    if (engine->Enabled() && size >= 5) {
        engine->MarkReconfigure();
    }
    return true;
}

// Clears the counters along with reading the names, so that moves and passes of the game shown
// before do not count in this one. An endMoveNumber of 0 means no end is recorded.
void GameDocument::TakeRootFacts(const GameNode& root) {
    whiteName = root.GetValue(PropertyId::PW);
    blackName = root.GetValue(PropertyId::PB);
    resultSet = !root.GetValue(PropertyId::RE).empty();
    lastWasPass = false;
    passCount = 0;
    endMoveNumber = 0;
    movesPlayed = 0;
    lastMoveByEngine = false;
}

float GameDocument::ReadKomi(std::u16string_view text) {
    // Read as a double so that a number such as 1e39 can be recognised before it is narrowed.
    const double value = ReadDecimal(text);
    // Out of float range, it would become infinity and poison every score.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return 0.0f;
    }
    return static_cast<float>(value);
}

float GameDocument::RecordKomi(const GameNode& root) {
    const float komi = ReadKomi(root.GetValueView(PropertyId::KM));
    if (std::fabs(komi) >= 200.0f) {
        const double hundredths = static_cast<double>(komi) / 100.0;
        // 650 gives 6.5 and stays; 325 gives 3.25 and is doubled to 6.5. The absolute value serves
        // only the test, so a negative komi keeps its sign.
        return static_cast<float>(std::fabs(hundredths) <= 4.5 ? hundredths * 2.0 : hundredths);
    }
    if (komi == 50.0f) {
        const std::u16string_view application = root.GetValueView(PropertyId::AP);
        // Without a colon, find gives npos and substr takes the whole text, so the name matches
        // with or without a version after it.
        const std::u16string_view name = application.substr(0, application.find(u':'));
        if (name == u"foxwq") return 0.5f;
    }
    return komi;
}

bool GameDocument::IsAtRoot() const {
    // Also true without a game, when both are null.
    return collection.Current() == collection.Root();
}

bool GameDocument::IsAtEnd() const {
    const GameNode* node = collection.Current();
    return node == nullptr || !node->HasChildren();
}

bool GameDocument::HasSiblings() const {
    const GameNode* node = collection.Current();
    return node != nullptr && node->HasSiblings();
}

bool GameDocument::IsOnMainLine() const {
    return collection.IsOnMainLine();
}

int GameDocument::MoveNumber() const {
    return collection.MoveNumber();
}

int GameDocument::GameCount() const {
    return collection.GameCount();
}

int GameDocument::CurrentGameIndex() const {
    return collection.CurrentGameIndex();
}

bool GameDocument::IsEngineBusy() const {
    return engine->Busy();
}

bool GameDocument::IsAtGameEnd() const {
    return endMoveNumber != 0 && endMoveNumber == MoveNumber();
}

bool GameDocument::MayRecordEnd() const {
    return endMoveNumber != 0 && !resultSet;
}

void GameDocument::RecordEndHere() {
    endMoveNumber = MoveNumber();
}

bool GameDocument::GameOverByPasses() const {
    return passCount == 2;
}

bool GameDocument::ResultWouldBeLost() const {
    // With the end at move 120, cutting at 80 or 120 loses the result, cutting at 130 does not.
    // When no end is recorded, any main line node counts as putting it at stake.
    return resultSet && IsOnMainLine() && (endMoveNumber == 0 || endMoveNumber >= MoveNumber());
}

bool GameDocument::VariationPoints(std::vector<VariationPoint>& points) const {
    points.clear();
    const GameNode* node = collection.Current();
    if (node == nullptr) {
        return false;
    }
    // A root has no parent to give the first child, so the walk starts at the root itself.
    const GameNode* sibling = node->Parent() != nullptr ? node->Parent()->FirstChild() : node;
    for (; sibling != nullptr; sibling = sibling->NextSibling()) {
        for (const NodeProperty& property : sibling->Properties()) {
            if ((property.id != PropertyId::B && property.id != PropertyId::W) ||
                property.values.empty() || property.values.front().empty()) {
                continue;
            }
            // Only points on the board: the view marks them in its grids.
            const auto point = ParseSgfMove(property.values.front(), board.size);
            // Passes have no point to mark, so siblings that are all passes leave the list empty
            // and the result false.
            if (point && !point->IsPass()) {
                points.push_back({point->col, point->row});
            }
        }
    }
    return !points.empty();
}

}  // namespace kalvano
