#pragma once
// A drawing surface that the program paints and that reports pointer and wheel events.

#include <QImage>
#include <QWidget>

#include "platform/event_queue.h"

namespace tavrel {

/// A canvas control: shows a QImage::Format_RGB32 surface that the program draws with its
/// own exact routines, inside an optional sunken border. Queues kEventControl with
/// kCanvasPointerEnter, kCanvasPointerLeave, the wheel (only while the canvas has the
/// keyboard focus, with the wheel rotation: kCanvasWheel, or with Ctrl or Shift held
/// kCanvasZoomWheel or kCanvasSideWheel and the pointer's position) and the left button's
/// kCanvasDragStart, kCanvasDrag and kCanvasDragEnd with the pointer's position on the
/// surface. While a mouse button pressed over it is held, the pointer is kept inside it.
/// Shows a dotted focus rectangle while focused.
class Canvas : public QWidget {
public:
    /// How near a grip column the pointer shows that it can take it, in pixels.
    static constexpr int kGripReach = 4;

    /// `borderWidth` pixels of sunken border on each side (0 or 2).
    Canvas(int controlNumber, int borderWidth, EventQueue& queue, QWidget* parent);

    [[nodiscard]] int controlNumber() const { return controlNumber_; }
    /// The drawing surface: (width − 2 × border) × (height − 2 × border), at least 0, in
    /// device pixels: on a screen of more than one device pixel per pixel it is that much
    /// larger, and shown pixel for pixel. Draw on it, then call ShowSurface.
    [[nodiscard]] QImage& surface();
    [[nodiscard]] const QImage& surface() const;
    /// The drawing surface's size in the window's pixels, as pointer positions count.
    [[nodiscard]] QSize viewSize() const;
    /// Device pixels per pixel of the window's: 1 but on a high-density screen.
    [[nodiscard]] double deviceScale() const { return devicePixelRatioF(); }
    /// Puts the surface's current contents on screen.
    void ShowSurface();

    /// Whether the picture on the surface can be dragged: the pointer then shows an open
    /// hand, and a closed one while the left button is held.
    void SetGrabbable(bool grabbable);
    /// A column of the surface that can be dragged sideways (-1: none): near it the pointer
    /// shows a sideways arrow.
    void SetGripColumn(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Post(int type, int wheelRotation = 0, QPoint at = {});
    // The pointer's position on the drawing surface.
    [[nodiscard]] QPoint onSurface(QPointF position) const;
    void ShowPointerFor(QPoint onSurface, bool dragging);
    void PaintSunkenBorder(QPainter& painter) const;
    // Follows the widget's size at once: a hidden widget gets its resize event only when
    // it is shown, but the program draws on its canvases before that.
    void FitSurface() const;

    int controlNumber_;
    int borderWidth_;
    bool grabbable_ = false;
    int gripColumn_ = -1;
    EventQueue& queue_;
    mutable QImage surface_;
};

}  // namespace tavrel
