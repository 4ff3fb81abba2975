#pragma once
// Alpha bytes the readers set after decoding: formats without alpha get opaque pixels, and
// a fourth byte of 0 in every pixel is taken as written without alpha in mind (many BMP and
// TGA writers store it so), not as "invisible".

#include "base/picture.h"

namespace tavrel {

/// Sets the alpha byte of every pixel to 255.
void MakeOpaque(Picture& picture);

/// Makes `picture` opaque when none of its alpha bytes is set; otherwise leaves it as it is.
void OpaqueWhenAlphaAllZero(Picture& picture);

}  // namespace tavrel
