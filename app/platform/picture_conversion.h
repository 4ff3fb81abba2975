#pragma once
// Between the toolkit's pictures and colours and the program's own pixels and colours.

#include <QColor>
#include <QImage>

#include "base/picture.h"
#include "base/rgb.h"
#include "base/surface.h"

namespace tavrel {

/// A drawing view of a 32-bit QImage (Format_RGB32 or Format_ARGB32: bytes B, G, R and a
/// fourth byte). The image must outlive the view and must not be copied meanwhile.
[[nodiscard]] Surface SurfaceOf(QImage& image);
[[nodiscard]] ConstSurface ConstSurfaceOf(const QImage& image);

/// A Picture with the same pixels as a 32-bit QImage (converted to Format_ARGB32 first);
/// an empty Picture for a null image.
[[nodiscard]] Picture PictureFromImage(const QImage& image);

/// A Format_ARGB32 QImage with the same pixels as `picture`; a null image for an empty
/// picture or when the memory cannot be had.
[[nodiscard]] QImage ImageFromPicture(const Picture& picture);

/// The toolkit's opaque colour for `colour`.
[[nodiscard]] inline QColor QColorOf(Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

}  // namespace tavrel
