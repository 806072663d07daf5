/*
 * Stands between the window and the game controller: pointer and timer events come in, and the
 * controller or the renderer is called in response. Each drawing method builds a fresh scene and
 * view state from the controller plus the view's own scroll and animation values, and hands them
 * to the renderer, which draws into an off-screen surface. The host puts that surface on the
 * screen, either whole through Repaint or one rectangle at a time through the Copy methods, so a
 * partial draw shows only after its copy. A press is spread over several events: down records what
 * was hit, move may turn it into a drag or drop it, and up carries out what is left.
 */
#include "view/BoardView.h"

#include <QTime>
#include <cstdlib>

#include "resources/ui/CommandIds.h"
#include "view/Colors.h"

namespace kalvano {
namespace {

ColorValues ValuesOf(const ColorScheme& scheme) {
    ColorValues values{};
    for (int i = 0; i < ColorScheme::kCount; ++i) values[i] = scheme[i];
    return values;
}

}  // namespace

BoardView::BoardView(platform::Platform& platform, BoardViewHost& host)
    : platform_(platform),
      host_(host),
      // The fonts have their 96-dpi pixel sizes in layout pixels; the
      // layout's unit makes them larger on a dense screen.
      renderer_(96),
      controller_(platform, *this) {}

// The platform's timers take this object as their target, so both are stopped before it goes.
BoardView::~BoardView() {
    platform_.StopTimer(this, kTimerAnimation);
    platform_.StopTimer(this, kTimerHold);
}

void BoardView::Create() {
    controller_.Create();
    // Has to follow the controller's Create, since the pictures are coloured with the controller's
    // colours.
    renderer_.LoadPictures(ValuesOf(controller_.Colors()));
}

void BoardView::Destroy() {
    controller_.Destroy();
    platform_.StopTimer(this, kTimerAnimation);
}

void BoardView::ComputeLayout() {
    BoardSizeChanged();
    Repaint();
}

// Only lays out; ComputeLayout adds the repaint.
void BoardView::BoardSizeChanged() {
    const Size client = host_.ClientSize();
    renderer_.ComputeLayout({0, 0, client.width, client.height}, controller_.document.board.size,
                            host_.PixelUnit());
}

void BoardView::ColorsChanged() {
    renderer_.SetColors(ValuesOf(controller_.Colors()));
}

BoardScene BoardView::MakeScene() const {
    // Only the part of the comment the lower area can show, from the
    // scrolled-to line down, and a line more to tell whether text is left.
    const Rect box = renderer_.LowerTextBox(controller_.State());
    // Lines scrolled past count too, because the text is cut from its beginning. With a box 60
    // high and a scroll of 3 this asks for 3 + 5 + 2 = 10 lines: the division drops the partial
    // line, and the 2 makes up for it and adds the line beyond. A negative height counts as zero.
    BoardScene scene = controller_.Scene(CommentShownLength(
        box.Width(), commentScroll_ + std::max(box.Height(), 0) / kCommentLineHeight + 2));
    scene.commentScroll = commentScroll_;
    const GameDocument& document = controller_.document;
    if (controller_.treeShown && document.collection.Root())
        scene.tree = LayOutTree(*document.collection.Root(), document.collection.Current(),
                                CurrentTreeWindow());
    // The clock is read once, so hour, minute and second belong to the same instant.
    const QTime now = QTime::currentTime();
    scene.hour = now.hour();
    scene.minute = now.minute();
    scene.second = now.second();
    return scene;
}

ViewState BoardView::MakeViewState() const {
    ViewState state = controller_.State();
    state.animationFrame = animationFrame;
    return state;
}

void BoardView::Paint() {
    // Comes before MakeScene, which reads the scroll positions.
    FollowTreeAndComment();
    renderer_.Paint(MakeScene(), MakeViewState());
}
void BoardView::DrawStatusStrip() {
    renderer_.DrawStatusStrip(MakeScene(), MakeViewState());
}
void BoardView::DrawTimeOfDay() {
    renderer_.DrawTimeOfDay(MakeScene(), MakeViewState());
}
void BoardView::DrawClocks() {
    renderer_.DrawClocks(MakeScene(), MakeViewState());
}
void BoardView::DrawLowerArea() {
    renderer_.DrawLowerArea(MakeScene(), MakeViewState());
}
void BoardView::DrawTreeStrip() {
    renderer_.DrawTreeStrip(MakeScene(), MakeViewState());
}

void BoardView::CopyStatusStrip() {
    const Rect& status = Layout().statusRect;
    host_.CopyToWindow({0, 0, status.Width(), status.Height()});
}

void BoardView::CopyLowerArea() {
    host_.CopyToWindow(Layout().lowerArea);
}

void BoardView::ThinkingChanged(bool on) {
    if (on)
        animationFrame = 0;
    else
        platform_.StopTimer(this, kTimerAnimation);
    DrawLowerArea();
    CopyLowerArea();
    if (on) platform_.StartTimer(this, kTimerAnimation, 50);
}

// The strip is drawn first and the clocks or the time of day over it; the single copy at the end
// shows both steps at once.
void BoardView::RefreshStatus(bool clocks) {
    DrawStatusStrip();
    if (clocks)
        DrawClocks();
    else
        DrawTimeOfDay();
    CopyStatusStrip();
}

void BoardView::OnTimer(int timerId) {
    if (timerId == kTimerHold) {
        // The timer would fire again, and one hold shows its line once.
        platform_.StopTimer(this, kTimerHold);
        if (holdPoint_ && !holdShown_) {
            holdShown_ = true;
            controller_.HoverPoint(holdPoint_);
        }
        return;
    }
    if (timerId != kTimerAnimation) return;
    // Frames 1 to 11 follow each other at 50 ms, then frame 0 rests for a second. From frame 11
    // the increment gives 12, which wraps to 0 and sets the long interval; the next tick restores
    // the short one.
    if (animationFrame == 0) {
        platform_.StartTimer(this, kTimerAnimation, 50);
        animationFrame = 1;
    } else if (++animationFrame > 11) {
        platform_.StartTimer(this, kTimerAnimation, 1000);
        animationFrame = 0;
    }
    DrawLowerArea();
    CopyLowerArea();
}

void BoardView::OnPointerDown(int x, int y) {
    if (controller_.StopEngineAgainstEngine()) return;
    {
        // The review's Cancel; a tap on the win-rate graph goes to that move.
        const BoardScene scene = controller_.Scene();
        const Rect cancel = renderer_.ReviewCancelBox(scene, controller_.State());
        if (cancel.Width() > 0 && x >= cancel.left && x < cancel.right && y >= cancel.top &&
            y < cancel.bottom) {
            controller_.CancelReview();
            return;
        }
        const Rect graph = renderer_.GraphBox(scene, controller_.State());
        if (graph.Width() > 0 && x >= graph.left && x < graph.right && y >= graph.top &&
            y < graph.bottom) {
            controller_.GoToGraphMove(BoardRenderer::GraphMoveAt(
                graph, static_cast<int>(scene.analysis.blackWinrates.size()), x));
            return;
        }
    }
    if (TreeStripHit(x, y)) {
        // A tap or the start of a drag: which, the release tells.
        treePressed_ = true;
        treeDragging_ = false;
        treePressX_ = x;
        treePressY_ = y;
        // The drag is measured from this column and the press position, not from the previous
        // move, so rounding does not add up.
        treePressColumn_ = treeFirstColumn_;
        return;
    }
    // Clears a hold whose release never arrived before a new one can begin.
    EndHold();
    if (const std::optional<Point> point = PointAt(x, y)) {
        if (controller_.CandidateAt(*point)) {
            holdPoint_ = point;
            platform_.StartTimer(this, kTimerHold, kHoldMs);
        } else {
            controller_.TapPoint(point->row, point->col);
        }
    }
    const BoardLayout& layout = Layout();
    if (InCommentArea(layout, x, y, controller_.treeShown)) controller_.EditComment();
    // The press only arms the button; the command waits for the release.
    if (InCloseButton(layout, x, y)) {
        renderer_.DrawCloseButton(true);
        CopyStatusStrip();
        closePressed = true;
    }
    if (InMinimizeButton(layout, x, y)) {
        renderer_.DrawMinimizeButton(true);
        CopyStatusStrip();
        minimizePressed = true;
    }
    if (InStatusText(layout, x, y, controller_.statusShowsGame)) controller_.ToggleStatusText();
    if (InMoveNumberCorner(layout, x, y, controller_.statusShowsGame) ||
        InSideToMoveSquare(layout, x, y))
        controller_.SwitchSideToMove();
}

void BoardView::EndHold() {
    platform_.StopTimer(this, kTimerHold);
    if (holdShown_) controller_.HoverPoint(std::nullopt);
    holdPoint_.reset();
    holdShown_ = false;
}

void BoardView::OnPointerUp() {
    if (holdPoint_) {
        // Copied first, because EndHold clears both.
        const Point point = *holdPoint_;
        const bool shown = holdShown_;
        EndHold();
        if (!shown) controller_.TapPoint(point.row, point.col);
    }
    if (treePressed_) {
        treePressed_ = false;
        if (!treeDragging_) TapInTree(treePressX_, treePressY_);
        treeDragging_ = false;
    }
    if (closePressed) {
        closePressed = false;
        Repaint();
        controller_.PostCommand(CmdExit);
    }
    if (minimizePressed) {
        minimizePressed = false;
        Repaint();
        host_.MinimizeMainWindow();
    }
}

void BoardView::OnPointerMove(int x, int y) {
    // A press that slides off its candidate is no tap and no hold.
    if (holdPoint_ && PointAt(x, y) != holdPoint_) EndHold();
    if (controller_.AnalysisOn() && !holdShown_) controller_.HoverPoint(PointAt(x, y));
    if (treePressed_) {
        // Less than 4 pixels sideways still counts as a tap. Once dragging has begun, coming back
        // to the start does not undo it.
        if (!treeDragging_ && std::abs(x - treePressX_) < 4) return;
        treeDragging_ = true;
        // Dragging right brings earlier columns into view: pressed at column 20 and moved three
        // column widths right, the strip starts at 17; moved left, at 23.
        const int columns = (x - treePressX_) / TreeGeometry::ColumnWidth(Layout().unit);
        const int first = std::max(0, treePressColumn_ - columns);
        // The first drag step also ends the following of the current node, even when the column
        // stays the same.
        if (first != treeFirstColumn_ || treeFollows_) {
            treeFirstColumn_ = first;
            treeFollows_ = false;
            Repaint();
        }
        return;
    }
    // Sliding off disarms the button for good: returning to it does not press it again, and the
    // release does nothing.
    if (closePressed && !InCloseButton(Layout(), x, y)) {
        closePressed = false;
        Repaint();
    }
    if (minimizePressed && !InMinimizeButton(Layout(), x, y)) {
        minimizePressed = false;
        Repaint();
    }
}

void BoardView::OnPointerLeave() {
    EndHold();
    // EndHold clears the hover only when a held line was showing; this clears an ordinary one.
    if (controller_.AnalysisOn()) controller_.HoverPoint(std::nullopt);
}

void BoardView::OnDoubleTap(int x, int y) {
    if (controller_.StopEngineAgainstEngine()) return;
    if (const std::optional<Point> point = PointAt(x, y))
        controller_.DoubleTapPoint(point->row, point->col);
}

}  // namespace kalvano
