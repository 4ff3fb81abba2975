/*
 * Paints the stored picture unscaled on each repaint, which SetPicture requests.
 */
#include "platform/picture_display.h"

#include <QPainter>

namespace tavrel {

PictureDisplay::PictureDisplay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then skips erasing the background before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void PictureDisplay::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureDisplay::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Source mode replaces the pixels below, so transparent parts don't let them show through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture_);
}

}  // namespace tavrel
