#pragma once
// Between the toolkit's pictures and the program's own pixel views.

#include <QImage>

#include "base/surface.h"
#include "base/picture.h"

namespace tavrel {

/// A drawing view of a 32-bit QImage (Format_RGB32 or Format_ARGB32: bytes B, G, R and a
/// fourth byte). The image must outlive the view and must not be copied meanwhile.
[[nodiscard]] Surface SurfaceOf(QImage& image);
[[nodiscard]] ConstSurface ConstSurfaceOf(const QImage& image);

/// A Picture with the same pixels as a 32-bit QImage (converted to Format_ARGB32 first);
/// an empty Picture for a null image.
[[nodiscard]] Picture PictureFromImage(const QImage& image);

}  // namespace tavrel
