#pragma once

// The game controller: the game document with the modes around it (play
// against the engine, the position editor, problems, counting), file open
// and save with their questions, the engine game and the clocks. It speaks
// to the user only through the platform's message boxes and file dialogs
// and the game dialogs, and to the board view through ControllerHost; the
// view lays out, paints and turns pointer and keys into calls here.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/GtpEngine.h"
#include "game/BoardScene.h"
#include "game/EditTool.h"
#include "game/GameClock.h"
#include "game/GameDialogs.h"
#include "io/File.h"
#include "model/Engine.h"
#include "model/GameDocument.h"
#include "platform/Platform.h"
#include "settings/ColorScheme.h"
#include "settings/KeyBindings.h"
#include "sgf/SgfFile.h"

namespace kalvano {

inline constexpr int kTimerClock = 1002;     // every 1000 ms: clocks and time of day
inline constexpr int kTimerAnalysis = 1003;  // every 100 ms while the engine analyses
inline constexpr int kAnalysisKey = 115;     // F4: analysis on and off

class AnalysisSession;

// What the controller needs of the board view.
class ControllerHost {
  public:
    virtual ~ControllerHost() = default;
    // Draws the whole picture again from the controller's scene.
    virtual void Repaint() = 0;
    // The board size changed: the board is laid out again (no paint yet).
    virtual void BoardSizeChanged() = 0;
    // The thinking animation starts or stops; the lower area shows it.
    virtual void ThinkingChanged(bool on) = 0;
    // The one-second refresh of the status strip: with the clocks while a
    // clock runs, else with the time of day.
    virtual void RefreshStatus(bool clocks) = 0;
    // The colour scheme changed (the options).
    virtual void ColorsChanged() = 0;
};

class GameController final : public platform::MessageTarget, public platform::TimerTarget {
  public:
    GameController(platform::Platform& platform, ControllerHost& host);
    ~GameController() override;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // Document, settings and the start-up game, bound buttons, the
    // one-second timer.
    void Create();
    // Bound buttons released, timer stopped.
    void Destroy();

    // The window that receives the controller's posted commands.
    void SetMainFrame(platform::MessageTarget* frame) { mainFrame_ = frame; }
    // Posts a command to the main frame, to run after the current event.
    void PostCommand(int commandId) { PostToFrame(platform::kMsgCommand, commandId); }
    // The dialogs the commands open; without them those commands do nothing.
    void SetDialogs(GameDialogs* dialogs) { dialogs_ = dialogs; }

    // What the next paint draws (the time of day left at 0 for the view),
    // with no more of the comment than commentLength code units.
    BoardScene Scene(std::size_t commentLength = static_cast<std::size_t>(-1)) const;
    ViewState State() const;
    const ColorScheme& Colors() const { return colors_; }

    // A command the main frame does not handle itself; false when the
    // controller does not handle it either.
    bool OnCommand(int commandId);
    // Writes the game to the file it came from, or asks for a name when it
    // has none (a new game): false when cancelled or failed (a message was
    // shown).
    bool Save();
    // Always asks for the name first.
    bool SaveAs();
    // The path the record was read from or last written to; empty for a
    // new game.
    const std::u16string& DocumentPath() const { return documentPath_; }
    void SetDocumentPath(const std::u16string& path) { documentPath_ = path; }

    // Takes back the last change of the game (makes the last undone one
    // again); refused with a beep while a game against the engine goes on.
    void Undo();
    void Redo();
    // Goes to a node of the game's tree (a tap in the tree strip), as the
    // navigation commands go; a beep while the engine thinks.
    void GoToNode(const GameNode* node);
    // Opens an SGF file by path; with ask the open dialog is shown first.
    void OpenFile(const std::u16string& path, bool ask, bool problem);
    // Reads the open file again in the named character set (the unsaved-
    // changes question first); nothing happens without a file or for a name
    // that is no set.
    void ReopenInCharset(std::string_view name);

    // A tap on a board point (row, col) and a double tap on one; in a game
    // of engine against engine either only stops the game.
    void TapPoint(int row, int col);
    void DoubleTapPoint(int row, int col);
    // True when a pointer press stopped a game of engine against engine
    // (the press then does nothing else).
    bool StopEngineAgainstEngine();
    // The comment of the current node in its dialog.
    void EditComment();
    // The status strip switches between the game and the names.
    void ToggleStatusText();
    // The other colour moves next.
    void SwitchSideToMove();
    void OnKeyDown(int keyCode);
    // A bound hardware button: the key comes back as a posted key press.
    void OnHotKey(int keyCode);
    void RunKeyAction(KeyAction action);

    // Plays a move or the pass (-1, -1) for the side to move; false when it
    // was refused (a beep).
    bool PlayMove(int row, int col, bool checkKo, bool byEngine);
    // The end-of-game check and the score refresh after every move and
    // navigation.
    void AfterPositionChange();
    // Writes the result when counting ends at the game's end.
    void LeaveCounting();
    // The count's result as RE, silently, when the count is of the game's
    // end and RE says otherwise (saving from the count).
    void WriteCountResult();
    void ToggleScore();
    // Shows a fresh count of the position on the board, or the position
    // again; counting that was going on ends first.
    void SetScoreShown(bool on);
    void SetPlayMode(bool on);
    // The position editor on or off (the main frame shows its toolbar).
    void SetPositionMode(bool on);
    void SetTreeShown(bool on);
    void SetShowCoordinates(bool on);
    void SetThinking(bool on);
    // Engine against engine: play mode with neither side human.
    bool EngineAgainstEngine() const { return playMode && !blackHuman && !whiteHuman; }

    void OnEngineMoveRequest();
    // An event of the engine, delivered on the UI thread.
    void OnEngineEvent(const EngineEvent& event);

    // Live analysis of the position on the board ("Анализ", F4).
    void ToggleAnalysis();
    bool AnalysisOn() const { return analysis_ != nullptr; }
    // The pointer is over this point (none: it left the board): a
    // candidate's line is shown while it stays there.
    void HoverPoint(std::optional<Point> point);
    // Is a candidate of the analysis shown at this point?
    bool CandidateAt(Point point) const;
    AnalysisSession* Analysis() { return analysis_.get(); }

    // A review of the whole main line by the analysis engine ("Анализ
    // партии"), in the background, after the dialog of visits and processes;
    // the command again cancels and keeps what was done.
    void ToggleReview();
    // The review's Cancel (its button in the window): the positions in hand
    // are finished, the rest are left, what was done is written.
    void CancelReview();
    bool ReviewRunning() const { return review_ != nullptr; }
    // The engine chosen for analysis in the settings may have changed: a
    // running analysis goes on with the chosen one (restarted on the same
    // position). A running review keeps its engines.
    void AnalysisEngineChanged();
    // Called before each game against the engine starts (a new game with
    // an engine player, play against the computer turned on), so that the
    // engine chosen for play takes over there; a game going on keeps its
    // engine.
    void SetBeforeEngineGame(std::function<void()> hook) { beforeEngineGame_ = std::move(hook); }
    // A tap on the win-rate graph: to that move of the main line.
    void GoToGraphMove(int move);

    void OnTimer(int timerId) override;
    void OnPostedMessage(const platform::PostedMessage& message) override;
    // The one-second timer's work (also called by tests).
    void OnClockTimer();
    void OnAnalysisTimer();
    void SendAnalysisPosition();
    void StopAnalysis(const std::u16string& message);
    std::unique_ptr<AnalysisSession> analysis_;
    SceneAnalysis analysisScene_;
    std::optional<Point> hover_;
    struct ReviewJob;
    std::unique_ptr<ReviewJob> review_;
    void PollReview();
    void FinishReview();
    std::optional<EngineProfile> AnalysisProfile();
    // Black's win rates of the reviewed main line, for the graph.
    std::vector<float> graph_;
    const void* graphRoot_ = nullptr;
    bool graphDirty_ = true;
    void RefreshGraph();

    GameClock& Clock() { return clock_; }

    GameDocument document;
    std::u16string filePath;
    // The file last read from or written to filePath, as it was then
    // (unknown for a new game or a copy restored after a crash).
    FileIdentity fileIdentity;
    bool showCoordinates = true;
    bool showVariants = true;
    bool showClock = true;
    bool playMode = false;
    bool problemMode = false;
    bool positionMode = false;
    bool scoreShown = false;
    bool counting = false;
    bool treeShown = false;
    bool statusShowsGame = false;
    bool engineThinking = false;
    bool blackHuman = true;
    bool whiteHuman = true;
    EditTool editTool = EditTool::BlackStone;
    float score = 0.0f;
    std::array<int, KeyBindings::kActionCount> keyBindings{};

  private:
    void PostToFrame(int message, std::int64_t value);
    void PostEngineRequest();
    void StopEngineGame();
    void TimeOut(StoneColor loser);
    bool Navigate(int commandId);
    void Delete();
    void GoToMoveNumber();
    void ShowGameInfo();
    void EditSgfText();
    void ChooseGame();
    void ShowOptions();
    void NewGame();
    // Today's date as DT writes it.
    std::u16string TodayText() const;
    // Has the engine said its version ("GNU Go 3.8", not "GNU Go ")?
    static bool VersionKnown(const Engine& engine);
    // Puts the version into the name of a player the engine plays, once
    // the engine has said it (the name was made before it had run).
    void CompleteEngineName();
    void TapInCounting(int row, int col);
    void TapInEditor(int row, int col);
    void LeavePositionEditor();
    // The unsaved-changes question before a new game or an open; false when
    // the user's save failed or was cancelled (the game is kept).
    bool AskToSave(int captionId);
    // After a read: why it failed, or that the record was cut and where.
    void ReportRead(const ReadReport& report, bool read);
    // Before a save to path: when it no longer leads to the file `read`
    // describes (or to that file unchanged), or is a link of another user,
    // asks whether to save anyway (No by default). False when the user
    // said No.
    bool MaySaveOver(const std::u16string& path, const FileIdentity& read);
    void Repaint() { host_.Repaint(); }
    void ShowBusy(bool on);
    // Another game is on the board: its size, its marks, no count yet.
    void AfterGameChange();
    void UndoOrRedo(bool redo);
    bool SaveTo(bool askForName);

    platform::Platform& platform_;
    ControllerHost& host_;
    platform::MessageTarget* mainFrame_ = nullptr;
    GameDialogs* dialogs_ = nullptr;
    ColorScheme colors_;
    // The end move number whose game-end message has been shown.
    int announcedEnd_ = 0;
    // The engine player's name made before its version was known, and
    // the level it names; empty once completed.
    std::u16string provisionalEngineName_;
    int engineNameLevel_ = 0;
    bool busyCursorShown_ = false;
    std::function<void()> beforeEngineGame_;
    GameClock clock_;
    bool created_ = false;
    std::u16string documentPath_;
};

}  // namespace kalvano
