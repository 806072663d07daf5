#pragma once

// The board view: the layout, the pictures and the painting of the window
// that shows the game, and the mapping of pointer and keys to the game
// controller, which it owns. A plain class; a thin Qt widget (the host)
// forwards paint, pointer, key and timer events to it and copies its
// surface to the screen.

#include <optional>

#include "game/GameController.h"
#include "platform/Platform.h"
#include "view/BoardLayout.h"
#include "view/BoardRenderer.h"

namespace kalvano {

inline constexpr int kTimerAnimation = 1003;  // the thinking animation
inline constexpr int kTimerHold = 1004;       // a press held on an analysis candidate
// How long a press on a candidate is held before its line shows.
inline constexpr int kHoldMs = 500;

// What the view needs of the window it lives in.
class BoardViewHost {
  public:
    virtual ~BoardViewHost() = default;
    virtual Size ClientSize() const = 0;
    // Device pixels per layout pixel (the screen's pixel ratio, whole).
    virtual int PixelUnit() const { return 1; }
    // Repaints the whole window at once (the host then calls Paint).
    virtual void RepaintNow() = 0;
    // Copies one rectangle of the surface to the same place of the window.
    virtual void CopyToWindow(const Rect& rect) = 0;
    virtual void MinimizeMainWindow() = 0;
};

class BoardView final : public ControllerHost, public platform::TimerTarget {
  public:
    BoardView(platform::Platform& platform, BoardViewHost& host);
    ~BoardView() override;
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // Window creation: the controller's document and settings, the
    // pictures in the stored colours. The layout follows when the main
    // frame calls ComputeLayout.
    void Create();
    // Window destruction: the controller's bindings and timers released.
    void Destroy();

    GameController& Controller() { return controller_; }
    const GameController& Controller() const { return controller_; }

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

    // A press on a candidate of the analysis waits: released within kHoldMs
    // it is the tap (the move is played); held longer, the candidate's line
    // shows until the press ends or leaves the point, and nothing is played.
    void OnPointerDown(int x, int y);
    void OnPointerUp();
    void OnPointerMove(int x, int y);
    void OnPointerLeave();
    void OnDoubleTap(int x, int y);
    void OnKeyDown(int keyCode) { controller_.OnKeyDown(keyCode); }
    // The mouse wheel: over the board back and forward, over the tree strip
    // along the tree, over the comment through its lines. steps > 0 is
    // towards the user (forward).
    void OnWheel(int x, int y, int steps);
    // The first column the tree strip shows.
    int TreeFirstColumn() const { return treeFirstColumn_; }

    void OnTimer(int timerId) override;

    const BoardLayout& Layout() const { return renderer_.Layout(); }
    BoardRenderer& Renderer() { return renderer_; }
    // What the next paint draws: the controller's scene with the time of
    // day, and its state with the animation frame.
    BoardScene MakeScene() const;
    ViewState MakeViewState() const;

    int animationFrame = 0;
    bool closePressed = false;
    bool minimizePressed = false;

  private:
    // ControllerHost
    void Repaint() override { host_.RepaintNow(); }
    void BoardSizeChanged() override;
    void ThinkingChanged(bool on) override;
    void RefreshStatus(bool clocks) override;
    void ColorsChanged() override;

    // The strip's window on the tree, following the current node unless it
    // was scrolled by hand since the last move through the tree.
    TreeWindow CurrentTreeWindow() const;
    void FollowTreeAndComment();
    bool TreeStripHit(int x, int y) const;
    void TapInTree(int x, int y);

    platform::Platform& platform_;
    BoardViewHost& host_;
    BoardRenderer renderer_;
    GameController controller_;
    int treeFirstColumn_ = 0;
    bool treeFollows_ = true;
    bool treePressed_ = false;
    bool treeDragging_ = false;
    int treePressX_ = 0;
    int treePressY_ = 0;
    int treePressColumn_ = 0;
    int commentScroll_ = 0;
    // The candidate pressed and not yet released, and whether its line
    // shows (the hold time passed).
    std::optional<Point> holdPoint_;
    bool holdShown_ = false;
    void EndHold();
    const GameNode* shownNode_ = nullptr;  // the node the last paint showed
};

}  // namespace kalvano
