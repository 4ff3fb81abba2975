#pragma once
// picture_assertions.h — comparing pictures in tests with messages a person can read.

#include <gtest/gtest.h>

#include <ostream>

#include "test_picture.h"

namespace tavrel::test {

/// Shows a picture in a failure message by its size, not its bytes.
void PrintTo(const TestPicture& picture, std::ostream* out);

/// Success when both pictures are equal; otherwise names the first differing pixel.
[[nodiscard]] ::testing::AssertionResult SamePicture(const TestPicture& actual,
                                                     const TestPicture& expected);

}  // namespace tavrel::test
