#pragma once
// literal_filters.h — the Grey, Invert, Blur and Sharpen tools written as their formulas
// read, one output value at a time, as oracles for the fast code.

#include "test_picture.h"

namespace tavrel::test {

/// Blue, green and red become the pixel's brightness; alpha stays.
[[nodiscard]] TestPicture LiteralGrey(const TestPicture& input);

/// Blue, green and red become 255 minus themselves; alpha stays.
[[nodiscard]] TestPicture LiteralInvert(const TestPicture& input);

/// The premultiplied, separable Gaussian of sigma, cut at three sigma, with weights in
/// fixed point (one = 4096): both passes summed exactly in 64-bit integers, the result
/// divided back once, halves to even.
[[nodiscard]] TestPicture LiteralBlur(const TestPicture& input, double sigma);

/// The unsharp mask over LiteralBlur(input, radius): each colour 100 * o + amount * (o - b)
/// in integers, amount rounded to whole percent, divided by 100 halves to even.
[[nodiscard]] TestPicture LiteralSharpen(const TestPicture& input, double amount, double radius,
                                         double threshold);

}  // namespace tavrel::test
