#include "view/BoardWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "platform/KeyCodes.h"

namespace kalvano {

BoardWidget::BoardWidget(platform::Platform& platform, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The pointer over a candidate of the analysis shows its line.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view_ = std::make_unique<BoardView>(platform, *this);
}

BoardWidget::~BoardWidget() {
    view_.reset();
}

double BoardWidget::PixelRatio() const {
    const double ratio = devicePixelRatioF();
    return ratio > 0 ? ratio : 1.0;
}

Size BoardWidget::ClientSize() const {
    const double ratio = PixelRatio();
    return {static_cast<int>(std::lround(width() * ratio)),
            static_cast<int>(std::lround(height() * ratio))};
}

int BoardWidget::PixelUnit() const {
    return std::max(1, static_cast<int>(std::lround(PixelRatio())));
}

void BoardWidget::RepaintNow() {
    fullPaintPending_ = true;
    if (!holdRepaint_) repaint();
}

void BoardWidget::CopyToWindow(const Rect& rect) {
    // The surface already holds the new pixels; only this block goes out,
    // widened to whole widget pixels.
    const double ratio = PixelRatio();
    const int left = static_cast<int>(std::floor(rect.left / ratio));
    const int top = static_cast<int>(std::floor(rect.top / ratio));
    const int right = static_cast<int>(std::ceil(rect.right / ratio));
    const int bottom = static_cast<int>(std::ceil(rect.bottom / ratio));
    repaint(QRect(left, top, right - left, bottom - top));
}

void BoardWidget::MinimizeMainWindow() {
    window()->showMinimized();
}

bool BoardWidget::FollowClientSize() {
    const Size client = ClientSize();
    const BoardLayout& laidOut = view_->Layout();
    if (laidOut.client.Width() == client.width && laidOut.client.Height() == client.height &&
        laidOut.unit == PixelUnit())
        return false;
    // The view's repaint request is held: the caller paints (or asks for a
    // paint) once the layout is made.
    holdRepaint_ = true;
    view_->ComputeLayout();
    holdRepaint_ = false;
    fullPaintPending_ = true;
    return true;
}

void BoardWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (FollowClientSize()) update();
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    // Another screen's pixel ratio lays the view out again; then a full
    // repaint composes the picture anew, and an expose or a partial copy
    // shows what the surface holds.
    FollowClientSize();
    if (fullPaintPending_ || view_->Renderer().Surface().pixels16 == nullptr) {
        fullPaintPending_ = false;
        view_->Paint();
    }
    QImage surface = view_->Renderer().SurfaceImage();
    QPainter painter(this);
    if (surface.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    const double ratio = PixelRatio();
    surface.setDevicePixelRatio(ratio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect dirty = event->rect();
    const QRect source(static_cast<int>(std::floor(dirty.left() * ratio)),
                       static_cast<int>(std::floor(dirty.top() * ratio)),
                       static_cast<int>(std::ceil(dirty.width() * ratio)) + 1,
                       static_cast<int>(std::ceil(dirty.height() * ratio)) + 1);
    const QRect clipped = source.intersected(surface.rect());
    painter.drawImage(QPointF(clipped.left() / ratio, clipped.top() / ratio), surface, clipped);
}

QPoint BoardWidget::ToView(const QPointF& position) const {
    const double ratio = PixelRatio();
    return QPoint(static_cast<int>(std::floor(position.x() * ratio)),
                  static_cast<int>(std::floor(position.y() * ratio)));
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = ToView(event->position());
    view_->OnPointerDown(p.x(), p.y());
}

void BoardWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    view_->OnPointerUp();
}

void BoardWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = ToView(event->position());
    view_->OnPointerMove(p.x(), p.y());
}

void BoardWidget::leaveEvent(QEvent* event) {
    view_->OnPointerLeave();
    QWidget::leaveEvent(event);
}

void BoardWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = ToView(event->position());
    view_->OnDoubleTap(p.x(), p.y());
}

void BoardWidget::wheelEvent(QWheelEvent* event) {
    // One notch (120) is one step; turning towards the user goes forward.
    wheelRemainder_ -= event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ -= steps * 120;
    const QPoint p = ToView(event->position());
    if (steps != 0) view_->OnWheel(p.x(), p.y(), steps);
    event->accept();
}

void BoardWidget::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Z and the like belong to the menus' shortcuts, not to the key
    // bound to Z.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int code = platform::VirtualKeyFromQt(event->key());
    if (code == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    view_->OnKeyDown(code);
}

}  // namespace kalvano
