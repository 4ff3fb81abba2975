/*
 * Builds the splash image in layers: black, then the screen's pixels, then the picture. The order
 * matters, because the last step blends with whatever already lies in the composite.
 */
#include "shell/splash/splash_composite.h"

#include "platform/picture_conversion.h"
#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"

namespace tavrel {
QImage ComposeSplash(const QImage& snapshot, const QImage& picture) {
    if (picture.isNull()) return {};
    QImage composite(picture.size(), QImage::Format_RGB32);
    const Surface target = SurfaceOf(composite);
    // A new QImage starts with undefined pixels, and the snapshot may not cover them all.
    FillRect(target, 0, 0, composite.width(), composite.height(), Rgb{0, 0, 0});
    if (!snapshot.isNull()) {
        // The screen's pixels count as opaque whatever their fourth byte says.
        const QImage screen = snapshot.convertToFormat(QImage::Format_RGB32);
        CopyPictureColours(target, ConstSurfaceOf(screen), 0, 0);
    }
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // An opaque picture pixel contributes 220 ÷ 255 of its colour, about 86 %, and the layer below
    // the rest.
    DrawPictureWithOpacity(target, ConstSurfaceOf(argb), 0, 0, kSplashPictureOpacity);
    return composite;
}

}  // namespace tavrel
