#pragma once

// The game being shown and played: one board, the games of the open file,
// the engine, the players' names and the clock state. Every change the view
// makes to the game goes through here. The board follows the tree: a single
// step forward applies one node to the board as it stands; every other
// navigation and every removing edit rebuilds the position by replaying the
// path from the root to the current node.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Board.h"
#include "model/Engine.h"
#include "model/GameCollection.h"
#include "model/GameRules.h"
#include "model/TimeSystem.h"
#include "resources/StringIds.h"

namespace kalvano {

// The twenty root properties the game information dialog edits, in the
// order they are written back.
inline constexpr std::array<PropertyId, 20> kGameInfoProperties = {
    PropertyId::GN, PropertyId::PW, PropertyId::WR, PropertyId::WT, PropertyId::PB,
    PropertyId::BR, PropertyId::BT, PropertyId::KM, PropertyId::RE, PropertyId::DT,
    PropertyId::TM, PropertyId::OT, PropertyId::PC, PropertyId::RO, PropertyId::EV,
    PropertyId::US, PropertyId::SO, PropertyId::CP, PropertyId::AN, PropertyId::GC,
};

// The texts of those properties, one per entry of kGameInfoProperties.
using GameInfoTexts = std::array<std::u16string, 20>;

// A point of the alternatives list: column first, as the view draws it.
struct VariationPoint {
    int col = 0;
    int row = 0;
    bool operator==(const VariationPoint&) const = default;
};

class GameDocument {
  public:
    // Starts with an engine that is never available; the application hands
    // over the real one with SetEngine.
    GameDocument();
    explicit GameDocument(std::unique_ptr<Engine> engine);
    // Stops the engine.
    ~GameDocument();
    GameDocument(const GameDocument&) = delete;
    GameDocument& operator=(const GameDocument&) = delete;

    // ---- Construction and start ------------------------------------------

    // Replaces the engine (null gives the never-available one); the old one
    // is stopped first.
    void SetEngine(std::unique_ptr<Engine> engine);
    Engine& GetEngine() { return *engine; }
    const Engine& GetEngine() const { return *engine; }

    // Starts the default game: the board's current size, komi and handicap,
    // no clock.
    void Init();

    // Replaces the collection with one new game: root properties GM FF AP ST
    // RU (from rules) SZ KM (HA above 1), DT when startDate is set, the time
    // setup (TM, OT), PW and PB from the names; the handicap stones on their
    // standard points (a handicap above the size's largest is that largest);
    // nothing marked modified.
    void NewGame(int size, float komi, int handicap, int timeSystem, int mainTime, int periodTime,
                 int periodCount);

    // Takes over the collection's current game (after a read, an SGF text
    // edit or a game choice): names, result, SZ/HA/KM of the root, and the
    // position at the current node. resetTimeSystem clears the time system
    // first (a read and the text edit do, choosing a game does not). A size
    // that is missing, 0, or outside what the board accepts plays on 19.
    // False, and nothing changes, when the collection holds no game.
    bool AdoptCurrentGame(bool resetTimeSystem);

    // Puts these games in place of all the collection's (the record's text
    // edited whole) and takes over the first as AdoptCurrentGame does. The
    // games replaced are kept as one step of undo: Undo brings them back,
    // each with its own history and at the node it was on, and Redo puts
    // the edited ones back again. Reading a file or starting a new game
    // forgets these steps.
    void ReplaceGames(std::vector<GameTree> games, std::u16string trailingText);
    void ForgetReplacedGames();

    // The record is written in this character set from now on: the
    // collection's encoding, and CA in the first game's root in every state
    // undo and redo bring back, the games a text edit replaced included (the
    // set belongs to the file, not to an edit).
    void ConvertToCharset(const std::string& encoding);
    // The record was saved: the games a text edit replaced (or put back)
    // are not what the file holds, whichever state undo brings them to.
    void NoteSaved();

    // ---- Moves -------------------------------------------------------------

    // Plays a move the caller has checked with Board::IsLegal (the pass
    // (-1, -1) needs none; ko is the caller's test). Follows an existing
    // child with the same move, otherwise adds one, and steps into it. False,
    // and nothing changes, for an off-board, occupied or suicidal point.
    bool PlayMove(int row, int col, StoneColor colour, bool byEngine);
    // The pass of the side to move, by the user.
    bool Pass() { return PlayMove(-1, -1, board.sideToMove, false); }

    // Applies one node's properties to the board as it stands. Values that
    // name points off the board, and illegal stones, are skipped.
    void ReplayNode(const GameNode& node);
    // Rebuilds the position of the current node from an empty board.
    void ReplayToCurrent();
    // Shows the current node anew without applying it again: display from
    // the stones plus the node's TB/TW, markup from its marks and labels
    // (after the score display, which overwrites display, is switched off).
    void ShowCurrentNode();

    // ---- Navigation (false: nothing could be done, the view beeps) --------

    bool GoToStart();  // always true
    bool Back10();     // always true
    bool Back();
    bool Forward();    // applies the next node only
    bool Forward10();  // always true
    bool GoToEnd();    // false when already at the end
    bool NextVariation();
    bool StartOfVariation();
    bool GoToMove(int moveNumber);  // always true; stops at the end of the line
    bool PromoteToMainLine();       // always true
    // Makes node (anywhere in the current game's tree) current and rebuilds
    // the position; false for a node of no game shown.
    bool GoToNode(const GameNode* node);
    // Goes to the first move on the current path that put this point's
    // colour there. False on an empty point or when no such move exists.
    bool JumpToStone(int row, int col);

    // ---- Undo and redo ---------------------------------------------------------
    // Every change of the tree through the operations here is kept in the
    // current game's history (GameTree::history). Undo and redo move the
    // cursor to where the change was made and rebuild the position.

    // Makes the changes made while it lives one step of the history (the
    // operations open one each; nested groups join the outermost).
    class ChangeGroup {
      public:
        explicit ChangeGroup(GameDocument& document);
        ~ChangeGroup();
        ChangeGroup(const ChangeGroup&) = delete;
        ChangeGroup& operator=(const ChangeGroup&) = delete;

      private:
        GameDocument& document_;
        GameTree* game_;
        std::size_t undoBefore_ = 0;
    };

    bool CanUndo() const;
    bool CanRedo() const;
    // Takes back the last change of the current game (makes the last undone
    // one again) and shows the node it was made at. False when there is
    // none.
    bool Undo();
    bool Redo();

    // ---- Queries -----------------------------------------------------------

    bool IsAtRoot() const;
    bool IsAtEnd() const;  // the current node has no child
    bool HasSiblings() const;
    bool IsOnMainLine() const;
    int MoveNumber() const;
    int GameCount() const;
    int CurrentGameIndex() const;
    bool IsEngineBusy() const;
    // The game ended by two passes on the main line at the current move.
    bool IsAtGameEnd() const;
    // A game end is recorded and no result is written yet.
    bool MayRecordEnd() const;
    void RecordEndHere();
    // The last two moves applied were passes.
    bool GameOverByPasses() const;
    // Deleting from here would cut away the recorded result.
    bool ResultWouldBeLost() const;
    // Fills points with the moves of the current node and its siblings, in
    // sibling order; true when there is at least one.
    bool VariationPoints(std::vector<VariationPoint>& points) const;

    // ---- Position editing -----------------------------------------------------
    // Off-board points are refused (false) by every editing operation.

    // Setup stone of colour at the point (the caller has checked IsLegal).
    // A node holding a move gets a new child for it; an AE of the same node
    // for the point is lifted first.
    bool AddSetupStone(int row, int col, StoneColor colour);
    // Clears the point: undoes an AW/AB of the node, else records AE. A node
    // holding a move gets a new child for it.
    bool RemoveStone(int row, int col);
    // MA, SQ, TR or CR at the point; false for another id or an off-board point.
    bool AddMark(int row, int col, PropertyId id);
    // The next letter after the highest in use; false when none is left.
    bool AddLetterLabel(int row, int col, bool upper);
    bool AddNumberLabel(int row, int col);
    // Removes the mark or label shown at the point; false when there is none.
    bool RemoveMark(int row, int col);
    // PL of the current node: a PL already there is lifted first.
    void SetSideToMove(StoneColor colour);
    // Deletes the current node and everything below it, and the result when
    // ResultWouldBeLost. False at the root.
    bool DeleteFromHere();
    // The string-table id of the question to ask before DeleteFromHere
    // (caption kDeletionCaption, Yes/No), or 0 when none is asked: the node
    // ends its line and no result is at stake.
    int DeletionQuestionId() const;
    // The text of that question, empty when none is asked.
    std::u16string_view DeletionQuestion() const;
    static constexpr int kDeletionCaption = text::kDeletionCaption;
    static constexpr int kDeleteLastAndResultQuestion = text::kDeleteMoveAndResult;
    static constexpr int kDeleteAllAndResultQuestion = text::kDeleteAllAndResult;
    static constexpr int kDeleteAllQuestion = text::kDeleteAll;

    // One after the highest letter label of the node's first LB; the space
    // character when that is past z (Z).
    static char16_t NextLetterLabel(const GameNode& node, bool upper);
    // One after the highest number label of the node's first LB.
    static int NextNumberLabel(const GameNode& node);

    // ---- Result, game information, comment ---------------------------------

    // Writes RE on the root: "W+6.5" / "B+12.0" for a margin above 0 (rounded
    // to the nearest tenth), "Draw" for 0, "W+Resign" for -1, "W+Time" for -2.
    // False, and nothing written, for any other negative margin.
    bool SetResult(double margin, StoneColor winner);
    std::u16string ResultText() const;

    // The twenty game-information texts of the root (empty when absent).
    GameInfoTexts ReadGameInfo() const;
    // The dialog's OK: writes (or, for empty texts, removes) the twenty
    // properties, then takes names, result and komi from the root and
    // rebuilds the position.
    void ApplyGameInfo(const GameInfoTexts& texts);

    // The current node's comment (its first C value), empty when none.
    std::u16string Comment() const;
    // Stores the text as the current node's comment; an empty text becomes
    // an empty comment, not a removed one.
    void SetComment(const std::u16string& text);

    bool ShowVariationMarks() const;
    void SetShowVariationMarks(bool show);

    // ---- Time system ---------------------------------------------------------

    // Sets the clock fields and writes TM (and OT) on the root.
    void SetupTime(int timeSystemValue, int mainTimeValue, int periodTimeValue,
                   int periodCountValue);
    // Writes the time left of the player who has just moved (BL or WL, and OB
    // or OW in Canadian overtime) onto the current node.
    void RecordTimeLeft();

    // ---- Counting (defined with the position analysis) ---------------------

    // Full scoring of the current position; in counting mode also rewrites
    // the current node's TB/TW. Positive: White is ahead.
    float CountScore(bool counting);
    // Score of the display grid as it stands; in counting mode also rewrites
    // TB/TW.
    float RecountScore(bool counting);

    // ---- State ---------------------------------------------------------------
    // The view reads these; the game clock changes the clock fields. Every
    // other change goes through the operations above.

    Board board;
    GameCollection collection;
    std::u16string whiteName;
    std::u16string blackName;
    // The rules NewGame writes and counting follows; a game taken from a
    // file gets them from its RU.
    Rules rules = Rules::Japanese;
    // DT of the next NewGame ("2026-12-26"); empty writes none.
    std::u16string startDate;
    double whiteTime = 0.0;
    double blackTime = 0.0;
    bool whiteInOvertime = false;
    bool blackInOvertime = false;
    int whitePeriodsLeft = 0;
    int blackPeriodsLeft = 0;
    TimeSystem timeSystem = TimeSystem::None;
    int mainTime = 0;     // seconds
    int periodTime = 0;   // seconds
    int periodCount = 1;  // byo-yomi periods, or stones per Canadian period
    bool clockRunning = false;
    bool resultSet = false;
    bool lastWasPass = false;
    int passCount = 0;
    int endMoveNumber = 0;
    int movesPlayed = 0;
    bool lastMoveByEngine = false;

    // The markup code of an LB label text: a letter for a text between "a"
    // and "z" (or "A" and "Z"), otherwise the number read from it. Empty for
    // an empty text and a negative number.
    static std::optional<std::int32_t> LabelCode(std::u16string_view label);
    // KM read as a decimal; 0 when not a number or out of float range.
    static float ReadKomi(std::u16string_view text);
    // The komi a root's KM means. Servers that store it in hundredths write
    // 200 or more: KM/100, doubled when that is 4.5 or less in absolute value
    // (Chinese counting in stones), so 375 and 750 are 7.5, 350 and 700 are 7.
    // KM[50] is 0.5 in records of AP[foxwq] (its handicap games). Otherwise
    // as ReadKomi. The stored text is never changed.
    static float RecordKomi(const GameNode& root);

  private:
    // All the games of the collection as they were around a replacement.
    struct GamesStep {
        std::vector<GameTree> games;
        std::u16string trailingText;
        std::int32_t currentGame = -1;
        // The step to redo was undone with the current game at this index
        // and this many changes of its own to redo; more to redo there means
        // those were undone after it, and come first.
        std::int32_t markGame = -1;
        std::size_t markRedo = 0;
    };
    // Moves the last step of from into the collection and what it held onto
    // to; the position is the one the restored current game is on.
    void SwapGames(std::vector<GamesStep>& from, std::vector<GamesStep>& to);
    bool RedoesGames() const;
    // Takes over the current game and its current node.
    void AdoptRestoredGame();

    // Names and result from the root; the pass and move counters cleared.
    void TakeRootFacts(const GameNode& root);
    void ReplayNodeProperties(const GameNode& node, bool show);
    // Marks, labels (markup) and TB/TW (display) of one property.
    void ShowMarks(const NodeProperty& property);
    void ApplyTimeProperty(const NodeProperty& property);

    std::vector<GamesStep> gamesUndo_;
    std::vector<GamesStep> gamesRedo_;
    void CheckGameEnd();
    bool EnterNewChildIfMove();
    // Notes node's properties in the open change of the current game.
    void NoteChange(const GameNode& node);
    // After an undo or redo: the root's facts and the position again.
    void ShowRestoredNode(GameNode* node);

    // The time settings a rebuild starts from (those of the new game, or in
    // force when a game was adopted), so that TM and OT met on an earlier
    // visit further down the line do not leak into the nodes above them.
    struct TimeSettings {
        TimeSystem timeSystem = TimeSystem::None;
        int mainTime = 0;
        int periodTime = 0;
        int periodCount = 1;
    };
    void RememberTimeSettings();

    std::unique_ptr<Engine> engine;
    TimeSettings startingTime;
    std::vector<const GameNode*> pathScratch;
};

}  // namespace kalvano
