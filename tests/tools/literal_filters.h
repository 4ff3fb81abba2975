#pragma once
// literal_filters.h — the Grey, Invert, Blur and Sharpen tools written as their formulas
// read, one output value at a time, as oracles for the fast code.

#include "test_picture.h"

namespace tavrel::test {

/// Blue, green and red become the pixel's brightness; alpha stays.
[[nodiscard]] TestPicture LiteralGrey(const TestPicture& input);

/// Blue, green and red become 255 minus themselves; alpha stays.
[[nodiscard]] TestPicture LiteralInvert(const TestPicture& input);

/// The premultiplied, separable Gaussian of sigma, cut at three sigma, every value of
/// the row pass computed afresh wherever the column pass needs it.
[[nodiscard]] TestPicture LiteralBlur(const TestPicture& input, double sigma);

/// The unsharp mask over LiteralBlur(input, radius).
[[nodiscard]] TestPicture LiteralSharpen(const TestPicture& input, double amount, double radius,
                                         double threshold);

}  // namespace tavrel::test
