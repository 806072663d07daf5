#pragma once

// The Qt widget the board view lives in: it forwards paint, pointer,
// double-tap and key events to the view, and copies the view's surface to
// the screen in one block. The view works in the screen's device pixels:
// its client size is the widget's size times the device pixel ratio, so
// that on a high-density screen the board is drawn with every pixel the
// screen has, never enlarged. Pointer positions are mapped back to view
// pixels.

#include <QWidget>
#include <memory>

#include "view/BoardView.h"

namespace kalvano {

class BoardWidget final : public QWidget, public BoardViewHost {
  public:
    explicit BoardWidget(platform::Platform& platform, QWidget* parent = nullptr);
    ~BoardWidget() override;

    BoardView& View() { return *view_; }

    // Device pixels per widget pixel.
    double PixelRatio() const;
    // The view pixel under a widget position.
    QPoint ToView(const QPointF& position) const;

    Size ClientSize() const override;
    // The pixel ratio rounded to a whole number, at least 1.
    int PixelUnit() const override;
    void RepaintNow() override;
    void CopyToWindow(const Rect& rect) override;
    void MinimizeMainWindow() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // Lays the view out again when the widget's size or the screen's pixel
    // ratio has changed since the last layout; true when it did.
    bool FollowClientSize();

    bool fullPaintPending_ = false;
    bool holdRepaint_ = false;
    std::unique_ptr<BoardView> view_;
    int wheelRemainder_ = 0;  // a touchpad's part of a notch, kept for the next event
};

}  // namespace kalvano
