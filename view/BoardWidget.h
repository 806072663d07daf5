#pragma once

// The Qt widget the board view lives in: it forwards paint, pointer,
// double-tap and key events to the view, and copies the view's surface to
// the screen in one block, scaled by a whole-number zoom so that every
// pixel stays crisp. Pointer positions are mapped back to view pixels.

#include <QWidget>
#include <memory>

#include "view/BoardView.h"

namespace kalvano {

class BoardWidget final : public QWidget, public BoardViewHost {
  public:
    // The view's own client size (478 × 618 in the main frame) and zoom.
    BoardWidget(platform::Platform& platform, Size clientSize, int zoom, QWidget* parent = nullptr);
    ~BoardWidget() override;

    BoardView& View() { return *view_; }
    int Zoom() const { return zoom_; }
    // Changes the zoom (1 to 3); the widget's size follows.
    void SetZoom(int zoom);

    Size ClientSize() const override { return clientSize_; }
    void RepaintNow() override;
    void CopyToWindow(const Rect& rect) override;
    void MinimizeMainWindow() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    QPoint ToView(const QPointF& position) const;

    Size clientSize_;
    int zoom_ = 1;
    bool fullPaintPending_ = false;
    std::unique_ptr<BoardView> view_;
    int wheelRemainder_ = 0;  // a touchpad's part of a notch, kept for the next event
};

}  // namespace kalvano
