/*
 * Both functions step through the alpha bytes, every fourth byte from index 3; the test stops at
 * the first non-zero one.
 */
#include "alpha_fix_up.h"

namespace tavrel {

void MakeOpaque(Picture& picture) {
    auto bytes = picture.bytes();
    for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
}

void OpaqueWhenAlphaAllZero(Picture& picture) {
    auto bytes = picture.bytes();
    for (std::size_t i = 3; i < bytes.size(); i += 4) {
        if (bytes[i] != 0) return;
    }
    MakeOpaque(picture);
}

}  // namespace tavrel
