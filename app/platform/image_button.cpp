/*
 * Draws a picture button by hand and turns its clicks into queued control events. SetPicture
 * prepares the greyed copy once, so painting only picks one of two ready images. The hover
 * handlers just set a flag and ask for a repaint; paintEvent reads that flag together with the
 * base class's enabled, pressed and focus state.
 */
#include "platform/image_button.h"

#include <QPainter>

#include "platform/double_click.h"

namespace tavrel {

QImage GreyedPicture(const QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            // Lifted towards the panel so a disabled button reads as quiet, not black.
            const int g = (qGray(p) + 2 * 200) / 3;
            // Black becomes (0 + 400) / 3 = 133 and white 218, a narrow band of light greys; an
            // alpha of 255 becomes 127.
            line[x] = qRgba(g, g, g, qAlpha(p) / 2);
        }
    }
    return grey;
}

ImageButton::ImageButton(int controlNumber, EventQueue& queue, QWidget* parent)
    : QAbstractButton(parent), controlNumber_(controlNumber) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    CountDoubleClickAsOne(*this);
    // The queue is captured by reference, so it must outlive the button.
    connect(this, &QAbstractButton::clicked, this, [this, &queue] {
        queue.Post(ProgramEvent{
            .number = kEventControl, .control = controlNumber_, .type = kControlActivated});
    });
}

void ImageButton::SetPicture(const QImage& picture) {
    picture_ = picture;
    greyed_ = GreyedPicture(picture);
    update();
}

void ImageButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ImageButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(width(), height()) / 6.0;
    if (isEnabled() && (isDown() || hovered_)) {
        painter.setPen(Qt::NoPen);
        // Pressed wins over hovered: a pressed face is darkened, a merely hovered one lightened.
        painter.setBrush(isDown() ? QColor(0, 0, 0, 46) : QColor(255, 255, 255, 56));
        painter.drawRoundedRect(face, radius, radius);
    }
    const QImage& shown = isEnabled() ? picture_ : greyed_;
    if (!shown.isNull()) {
        const int shift = isDown() ? 1 : 0;
        // A picture larger than the button gets a negative offset and is cut about equally on both
        // sides.
        painter.drawImage((width() - shown.width()) / 2 + shift,
                          (height() - shown.height()) / 2 + shift, shown);
    }
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 22, 60), 1, Qt::DotLine));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so taking
        // 2 off there leaves an even one-pixel margin all round.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

}  // namespace tavrel
