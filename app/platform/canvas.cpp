/*
 * Keeps an off-screen image sized to the widget minus its border, paints it with the border and
 * focus frame, and turns pointer and wheel input into queued events. Painting, resizing and both
 * surface accessors go through FitSurface, so the image matches the current size and pixel density
 * before use. Positions are shifted by the border width before they are posted. The pointer's
 * shape depends on the grip column, the grabbable flag and whether a drag is under way.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tavrel {

Canvas::Canvas(int controlNumber, int borderWidth, EventQueue& queue, QWidget* parent)
    : QWidget(parent), controlNumber_(controlNumber), borderWidth_(borderWidth), queue_(queue) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Neither a click nor the Tab key gives the canvas focus; it takes a call to setFocus.
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::Post(int type, int wheelRotation, QPoint at) {
    queue_.Post(ProgramEvent{.number = kEventControl,
                             .control = controlNumber_,
                             .type = type,
                             .wheelRotation = wheelRotation,
                             .x = at.x(),
                             .y = at.y()});
}

QPoint Canvas::onSurface(QPointF position) const {
    return position.toPoint() - QPoint(borderWidth_, borderWidth_);
}

void Canvas::SetGrabbable(bool grabbable) {
    grabbable_ = grabbable;
    // Applied at once from the pointer's global position, since no mouse event need follow the
    // change.
    ShowPointerFor(onSurface(mapFromGlobal(QCursor::pos())), false);
}

void Canvas::SetGripColumn(int column) {
    gripColumn_ = column;
    // The pointer's shape follows it near the grip even with no button held.
    setMouseTracking(column >= 0);
    ShowPointerFor(onSurface(mapFromGlobal(QCursor::pos())), false);
}

void Canvas::ShowPointerFor(QPoint onSurface, bool dragging) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The grip wins over the hand: with column 100 and a reach of 4, x from 96 to 104 shows the
    // sideways arrow.
    if (gripColumn_ >= 0 && std::abs(onSurface.x() - gripColumn_) <= kGripReach) {
        shape = Qt::SplitHCursor;
    } else if (grabbable_) {
        shape = dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    }
    if (cursor().shape() != shape) setCursor(shape);
}

void Canvas::ShowSurface() {
    update();
}

QImage& Canvas::surface() {
    FitSurface();
    return surface_;
}

const QImage& Canvas::surface() const {
    FitSurface();
    return surface_;
}

void Canvas::resizeEvent(QResizeEvent* /*event*/) {
    FitSurface();
}

QSize Canvas::viewSize() const {
    // A widget narrower than its two borders gives 0: width 3 with border 2 would otherwise be -1.
    return {std::max(0, width() - 2 * borderWidth_), std::max(0, height() - 2 * borderWidth_)};
}

void Canvas::FitSurface() const {
    const QSize view = viewSize();
    const double scale = deviceScale();
    // Rounded to whole device pixels: a view 301 wide at scale 1.5 is 451.5, which becomes 452.
    const int w = static_cast<int>(std::lround(view.width() * scale));
    const int h = static_cast<int>(std::lround(view.height() * scale));
    if (surface_.width() == w && surface_.height() == h && surface_.devicePixelRatio() == scale) {
        return;
    }
    QImage resized(w, h, QImage::Format_RGB32);
    resized.setDevicePixelRatio(scale);
    resized.fill(Qt::black);
    if (!surface_.isNull()) {
        // The owner redraws after a resize; until then the old picture stays in place.
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), surface_);
    }
    surface_ = std::move(resized);
}

void Canvas::PaintSunkenBorder(QPainter& painter) const {
    if (borderWidth_ < 2) {
        return;
    }
    const int r = width() - 1;
    const int b = height() - 1;
    // Dark top and left edges against light bottom and right ones look sunken; the second pair is
    // drawn last and so covers the two corners both pairs share.
    auto frame = [&](int inset, QColor topLeft, QColor bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(inset, inset, r - inset, inset);
        painter.drawLine(inset, inset, inset, b - inset);
        painter.setPen(bottomRight);
        painter.drawLine(inset, b - inset, r - inset, b - inset);
        painter.drawLine(r - inset, inset, r - inset, b - inset);
    };
    frame(0, QColor(72, 76, 130), QColor(196, 200, 232));
    frame(1, QColor(40, 42, 78), QColor(156, 161, 214));
}

void Canvas::paintEvent(QPaintEvent* /*event*/) {
    FitSurface();
    QPainter painter(this);
    // The surface's own density makes it land pixel for pixel on a dense screen.
    painter.drawImage(QPointF(borderWidth_, borderWidth_), surface_);
    PaintSunkenBorder(painter);
    const QSize view = viewSize();
    if (hasFocus() && view.width() > 1 && view.height() > 1) {
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, hence the
        // minus 1.
        const QRect focus(borderWidth_, borderWidth_, view.width() - 1, view.height() - 1);
        // Solid white goes first, so the gaps between the black dots stay white and the frame
        // shows on light and dark pictures.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(focus);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(focus);
    }
}

void Canvas::enterEvent(QEnterEvent* event) {
    Post(kCanvasPointerEnter);
    QWidget::enterEvent(event);
}

void Canvas::leaveEvent(QEvent* event) {
    Post(kCanvasPointerLeave);
    QWidget::leaveEvent(event);
}

void Canvas::wheelEvent(QWheelEvent* event) {
    // Wheel input belongs to the focused control; a canvas without focus passes it on.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    const QPoint angle = event->angleDelta();
    const int rotation = angle.y() != 0 ? angle.y() : angle.x();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl is tested first, so Ctrl and Shift together zoom. A plain turn carries no position and
    // posts x and y as 0.
    if (modifiers & Qt::ControlModifier) {
        Post(kCanvasZoomWheel, rotation, onSurface(event->position()));
    } else if (modifiers & Qt::ShiftModifier) {
        Post(kCanvasSideWheel, rotation, onSurface(event->position()));
    } else {
        Post(kCanvasWheel, rotation);
    }
    event->accept();
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = onSurface(event->position());
        ShowPointerFor(at, true);
        Post(kCanvasDragStart, 0, at);
    }
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    // Moves with no button held arrive while mouse tracking is on; they update the pointer's shape
    // and queue nothing.
    if (event->buttons() == Qt::NoButton) {
        ShowPointerFor(onSurface(event->position()), false);
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Keep the pointer inside while a button pressed over the canvas is held.
    const QPoint p = event->position().toPoint();
    // The border counts as inside: in a canvas 200 wide with border 2, x 250 is kept at 199 and
    // posted as 197, and x 0 is posted as -2, so a drag can report positions just off the surface.
    const QPoint kept(std::clamp(p.x(), 0, width() - 1), std::clamp(p.y(), 0, height() - 1));
    if (kept != p) {
        QCursor::setPos(mapToGlobal(kept));
    }
    if (event->buttons() & Qt::LeftButton)
        Post(kCanvasDrag, 0, kept - QPoint(borderWidth_, borderWidth_));
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Unlike a drag, the end is posted from the event's own position, without clamping.
        const QPoint at = onSurface(event->position());
        ShowPointerFor(at, false);
        Post(kCanvasDragEnd, 0, at);
    }
    event->accept();
}

void Canvas::focusInEvent(QFocusEvent* event) {
    // paintEvent draws the focus frame from hasFocus, so a change of focus needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void Canvas::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace tavrel
