#pragma once

// The board view: the game document, the pictures and all display state of
// the window that shows the game. A plain class; a thin Qt widget (the
// host) forwards paint, pointer, key and timer events to it and copies its
// surface to the screen.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/GameDocument.h"
#include "platform/Platform.h"
#include "view/BoardLayout.h"
#include "view/BoardRenderer.h"
#include "view/GameClock.h"
#include "view/ViewDialogs.h"

namespace kalvano {

inline constexpr int kTimerClock = 1002;      // every 1000 ms: clocks and time of day
inline constexpr int kTimerAnimation = 1003;  // the thinking animation

// What the view needs of the window it lives in.
class BoardViewHost {
  public:
    virtual ~BoardViewHost() = default;
    virtual Size ClientSize() const = 0;
    // Repaints the whole window at once (the host then calls Paint).
    virtual void RepaintNow() = 0;
    // Copies one rectangle of the surface to the same place of the window.
    virtual void CopyToWindow(const Rect& rect) = 0;
    virtual void MinimizeMainWindow() = 0;
};

class BoardView final : public platform::MessageTarget, public platform::TimerTarget {
  public:
    BoardView(platform::Platform& platform, BoardViewHost& host);
    ~BoardView() override;
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // Window creation: font, document, settings and the start-up game,
    // bindings, pictures, the one-second timer. The layout follows when the
    // main frame calls ComputeLayout.
    void Create();
    // Window destruction: bindings released, timers stopped.
    void Destroy();

    // The window that receives the view's posted commands and messages.
    void SetMainFrame(platform::MessageTarget* frame) { mainFrame_ = frame; }
    // The dialogs the commands open; without them those commands only beep.
    void SetDialogs(ViewDialogs* dialogs) { dialogs_ = dialogs; }

    // Lays the client area out for the document's board size, rebuilds the
    // surface and the pictures, and repaints.
    void ComputeLayout();
    std::optional<Point> PointAt(int x, int y) const {
        return kalvano::PointAt(renderer_.Layout(), x, y);
    }

    // Composes the whole picture in the surface (the host then copies it).
    void Paint();
    void DrawStatusStrip();
    void DrawTimeOfDay();
    void DrawClocks();
    void DrawLowerArea();
    void DrawTreeStrip();
    // The status strip as the block at (0, 0) of its size; lowerArea.
    void CopyStatusStrip();
    void CopyLowerArea();

    void SetThinking(bool on);

    // A command the main frame does not handle itself; false when the view
    // does not handle it either.
    bool OnCommand(int commandId);
    // Writes the game to the file it came from, or asks for a name when it
    // has none (a new game): 0 written, -1 cancelled or failed (a message
    // was shown).
    int Save();
    // Always asks for the name first.
    int SaveAs();
    // The path the record was read from or last written to; empty for a
    // new game.
    const std::u16string& DocumentPath() const { return documentPath_; }
    void SetDocumentPath(const std::u16string& path) { documentPath_ = path; }

    // Takes back the last change of the game (makes the last undone one
    // again); refused with a beep while a game against the engine goes on.
    void Undo();
    void Redo();

    // The mouse wheel: over the board back and forward, over the tree strip
    // along the tree, over the comment through its lines. steps > 0 is
    // towards the user (forward).
    void OnWheel(int x, int y, int steps);
    // Opens an SGF file by path; with ask the open dialog is shown first.
    void OpenFile(const std::u16string& path, bool ask, bool problem);

    void OnPointerDown(int x, int y);
    // The first column of the tree strip and whether it follows the
    // current node (a drag or the wheel lets it stand where it was put).
    int TreeFirstColumn() const { return treeFirstColumn_; }
    void OnPointerUp();
    void OnPointerMove(int x, int y);
    void OnDoubleTap(int x, int y);
    void OnKeyDown(int keyCode);
    // A bound hardware button: the key goes to the view as a posted key press.
    void OnHotKey(int keyCode, std::int64_t extra);
    // Runs key action i (0..19) of the binding table.
    void RunKeyAction(int action);

    // Plays a move or the pass (-1, -1) for the side to move; false when it
    // was refused (a beep).
    bool PlayMove(int row, int col, bool checkKo, bool byEngine);
    // The end-of-game check and the score refresh after every move and
    // navigation.
    void AfterPositionChange();
    // Writes the result when counting ends at the game's end.
    void LeaveCounting();
    void ToggleScore();
    // Shows a fresh count of the position on the board, or the position
    // again; counting that was going on ends first.
    void SetScoreShown(bool on);
    void SetPlayMode(bool on);
    void SetTreeShown(bool on);
    void SetShowCoordinates(bool on);
    // Engine against engine: play mode with neither side human.
    bool EngineAgainstEngine() const { return playMode && !blackHuman && !whiteHuman; }

    void OnEngineMoveRequest();
    // A notification of the engine, delivered on the UI thread.
    void OnEngineNotify(int code, const std::u16string& text);
    // The engine's reply "=3 Q16" as (row, col); the pass as (-1, -1).
    static std::pair<int, int> EngineVertex(std::u16string_view reply, int boardSize);

    void OnTimer(int timerId) override;
    void OnPostedMessage(const platform::PostedMessage& message) override;

    // The one-second timer's work (also called by tests).
    void OnClockTimer();

    const BoardLayout& Layout() const { return renderer_.Layout(); }
    BoardRenderer& Renderer() { return renderer_; }
    GameClock& Clock() { return clock_; }
    // What the next paint draws, from the document and the view state.
    BoardScene MakeScene() const;
    ViewState MakeViewState() const;

    // Fields of the view.
    GameDocument document;
    std::u16string filePath;
    bool waitCursorShown = false;
    bool engineThinking = false;
    int animationFrame = 0;
    bool showCoordinates = true;
    bool showVariants = true;
    bool playMode = false;
    bool problemMode = false;
    bool scoreShown = false;
    bool treeShown = false;
    bool statusShowsGame = false;
    bool showClock = true;
    bool positionMode = false;
    int editTool = 2;
    float score = 0.0f;
    bool counting = false;
    bool blackHuman = true;
    bool whiteHuman = true;
    std::array<int, 20> keyBindings{};
    // The zoom stored in the settings (1..3), 0 when none was stored.
    int storedZoom = 0;
    bool closePressed = false;
    bool minimizePressed = false;

  private:
    void PostToFrame(int message, std::int64_t value);
    void PostEngineRequest();
    void StopEngineGame();
    void TimeOut(StoneColor loser);
    void RepaintLowerArea();
    bool Navigate(int commandId);
    void Delete();
    void GoToMoveNumber();
    void ShowGameInfo();
    void EditSgfText();
    void ChooseGame();
    void ShowOptions();
    void NewGame();
    void EditComment();
    void TapInCounting(int row, int col);
    void TapInEditor(int row, int col);
    void LeavePositionEditor();
    // The unsaved-changes question before a new game or an open; false when
    // the user's save failed or was cancelled (the game is kept).
    bool AskToSave(int captionId);
    void Repaint() { host_.RepaintNow(); }
    // The strip's window on the tree, following the current node unless it
    // was scrolled by hand since the last move through the tree.
    TreeWindow CurrentTreeWindow() const;
    void FollowTreeAndComment();
    bool TreeStripHit(int x, int y) const;
    void TapInTree(int x, int y);
    void UndoOrRedo(bool redo);
    int SaveTo(bool askForName);
    void ShowBusy(bool on);

    platform::Platform& platform_;
    BoardViewHost& host_;
    platform::MessageTarget* mainFrame_ = nullptr;
    ViewDialogs* dialogs_ = nullptr;
    // The end move number whose game-end message has been shown.
    int announcedEnd_ = 0;
    BoardRenderer renderer_;
    GameClock clock_;
    bool created_ = false;
    std::u16string documentPath_;
    int treeFirstColumn_ = 0;
    bool treeFollows_ = true;
    bool treeDragging_ = false;
    bool treePressed_ = false;
    int treePressX_ = 0;
    int treePressY_ = 0;
    int treePressColumn_ = 0;
    int commentScroll_ = 0;
    const GameNode* commentNode_ = nullptr;
};

}  // namespace kalvano
