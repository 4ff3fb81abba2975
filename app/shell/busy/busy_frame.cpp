#include "shell/busy/busy_frame.h"

#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "shell/busy/busy_geometry.h"

namespace tavrel {
namespace {

Surface SurfaceOfImage(QImage& image) {
    return {image.bits(), image.width(), image.height(), image.bytesPerLine()};
}

ConstSurface ConstSurfaceOfImage(const QImage& image) {
    return {image.constBits(), image.width(), image.height(), image.bytesPerLine()};
}

}  // namespace

QImage RenderBusyBackground() {
    QImage frame(kBusyWindowSize, kBusyWindowSize, QImage::Format_RGB32);
    const Surface surface = SurfaceOfImage(frame);
    FillRect(surface, 0, 0, kBusyWindowSize, kBusyWindowSize, kBusyBackground);
    OutlineRect(surface, 0, 0, kBusyWindowSize, kBusyWindowSize, Rgb{0, 0, 0});
    return frame;
}

QImage RenderBusyFrame(int angle, const QImage& dot) {
    QImage frame = RenderBusyBackground();
    if (dot.isNull()) return frame;
    // A picture without an alpha channel counts as opaque once converted.
    const QImage argb = dot.format() == QImage::Format_ARGB32
                            ? dot
                            : dot.convertToFormat(QImage::Format_ARGB32);
    const Surface surface = SurfaceOfImage(frame);
    const ConstSurface picture = ConstSurfaceOfImage(argb);
    for (const BusyDot& place : BusyDotsAt(angle))
        DrawPictureWithOpacity(surface, picture, place.x, place.y, place.opacity);
    return frame;
}

}  // namespace tavrel
