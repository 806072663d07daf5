#include "view/BoardWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/KeyCodes.h"

namespace kalvano {

BoardWidget::BoardWidget(platform::Platform& platform, Size clientSize, int zoom, QWidget* parent)
    : QWidget(parent), clientSize_(clientSize) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    view_ = std::make_unique<BoardView>(platform, *this);
    SetZoom(zoom);
}

BoardWidget::~BoardWidget() {
    view_.reset();
}

void BoardWidget::SetZoom(int zoom) {
    zoom_ = std::clamp(zoom, 1, 3);
    setFixedSize(clientSize_.width * zoom_, clientSize_.height * zoom_);
    update();
}

void BoardWidget::RepaintNow() {
    fullPaintPending_ = true;
    repaint();
}

void BoardWidget::CopyToWindow(const Rect& rect) {
    // The surface already holds the new pixels; only this block goes out.
    repaint(
        QRect(rect.left * zoom_, rect.top * zoom_, rect.Width() * zoom_, rect.Height() * zoom_));
}

void BoardWidget::MinimizeMainWindow() {
    window()->showMinimized();
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    // A full repaint composes the picture anew; an expose or a partial copy
    // shows what the surface holds.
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
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect dirty = event->rect();
    if (zoom_ == 1) {
        painter.drawImage(dirty.topLeft(), surface, dirty);
        return;
    }
    const QRect source(dirty.left() / zoom_, dirty.top() / zoom_,
                       (dirty.width() + zoom_ - 1) / zoom_ + 1,
                       (dirty.height() + zoom_ - 1) / zoom_ + 1);
    const QRect clipped = source.intersected(surface.rect());
    painter.drawImage(QRect(clipped.left() * zoom_, clipped.top() * zoom_, clipped.width() * zoom_,
                            clipped.height() * zoom_),
                      surface, clipped);
}

QPoint BoardWidget::ToView(const QPointF& position) const {
    return QPoint(static_cast<int>(position.x()) / zoom_, static_cast<int>(position.y()) / zoom_);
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
