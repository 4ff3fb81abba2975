/*
 * Lets a test compare two pictures byte for byte and, on failure, names the first differing pixel
 * in row order with both its values instead of dumping whole buffers.
 */
#include "picture_assertions.h"

#include <algorithm>

namespace tavrel::test {

// GoogleTest finds this function through the argument's namespace.
void PrintTo(const TestPicture& picture, std::ostream* out) {
    *out << picture.width << "x" << picture.height << " picture";
}

::testing::AssertionResult SamePicture(const TestPicture& actual, const TestPicture& expected) {
    // Must come first: the loops below run over the actual size and index both pictures with it.
    if (actual.width != expected.width || actual.height != expected.height) {
        return ::testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << ", expected " << expected.width
               << "x" << expected.height;
    }
    for (std::int32_t y = 0; y < actual.height; ++y) {
        for (std::int32_t x = 0; x < actual.width; ++x) {
            const std::uint8_t* got = actual.At(x, y);
            const std::uint8_t* want = expected.At(x, y);
            // All four bytes count, so colour under alpha 0 must match too.
            if (!std::equal(got, got + 4, want)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is BGRA " << int{got[0]} << ","
                       << int{got[1]} << "," << int{got[2]} << "," << int{got[3]} << ", expected "
                       << int{want[0]} << "," << int{want[1]} << "," << int{want[2]} << ","
                       << int{want[3]};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tavrel::test
