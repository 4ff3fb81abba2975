/*
 * Passes pixels between QImage and the program's own types: a surface points into the image's
 * memory, while a picture is a separate copy made row by row.
 */
#include "platform/picture_conversion.h"

#include <cstring>

namespace tavrel {

Surface SurfaceOf(QImage& image) {
    // Calling bits() first detaches an image that shares its pixels, so writes through the view
    // don't show up in other QImage copies.
    return {image.bits(), image.width(), image.height(), image.bytesPerLine()};
}

ConstSurface ConstSurfaceOf(const QImage& image) {
    return {image.constBits(), image.width(), image.height(), image.bytesPerLine()};
}

Picture PictureFromImage(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::optional<Picture> picture = Picture::Create(argb.width(), argb.height());
    if (!picture) {
        return {};
    }
    // The Picture's pitch sets the copy length, so it must not exceed the QImage row of 4 bytes
    // per pixel.
    const auto rowBytes = static_cast<std::size_t>(picture->pitch());
    for (int y = 0; y < argb.height(); ++y) {
        std::memcpy(picture->row(y), argb.constScanLine(y), rowBytes);
    }
    return std::move(*picture);
}

QImage ImageFromPicture(const Picture& picture) {
    if (picture.empty()) return {};
    QImage image(picture.width(), picture.height(), QImage::Format_ARGB32);
    if (image.isNull()) return {};
    const auto rowBytes = static_cast<std::size_t>(picture.pitch());
    for (int y = 0; y < picture.height(); ++y) {
        std::memcpy(image.scanLine(y), picture.row(y), rowBytes);
    }
    return image;
}

}  // namespace tavrel
