/*
 * Builds each picture of the busy animation in memory: a bordered background, then the dots
 * blended over it through surfaces that write straight into the image.
 */
#include "shell/busy/busy_frame.h"

#include "base/interface_colours.h"
#include "platform/picture_conversion.h"
#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "shell/busy/busy_geometry.h"

namespace tavrel {
QImage RenderBusyBackground() {
    QImage frame(kBusyWindowSize, kBusyWindowSize, QImage::Format_RGB32);
    const Surface surface = SurfaceOf(frame);
    FillRect(surface, 0, 0, kBusyWindowSize, kBusyWindowSize, kInterfaceColour0);
    // Drawn after the fill, which covers the border's pixels too.
    OutlineRect(surface, 0, 0, kBusyWindowSize, kBusyWindowSize, Rgb{0, 0, 0});
    return frame;
}

QImage RenderBusyFrame(int angle, const QImage& dot) {
    QImage frame = RenderBusyBackground();
    if (dot.isNull()) return frame;
    // A picture without an alpha channel counts as opaque once converted.
    const QImage argb =
        dot.format() == QImage::Format_ARGB32 ? dot : dot.convertToFormat(QImage::Format_ARGB32);
    const Surface surface = SurfaceOf(frame);
    const ConstSurface picture = ConstSurfaceOf(argb);
    // BusyDotsAt lists the faintest dots first, so where dots overlap the stronger lies on top:
    // opacity rises from 63 to 255 along each trail.
    for (const BusyDot& place : BusyDotsAt(angle))
        DrawPictureWithOpacity(surface, picture, place.x, place.y, place.opacity);
    return frame;
}

}  // namespace tavrel
