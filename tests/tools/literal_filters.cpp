/*
 * Computes the expected results of the grey, invert, blur and sharpen filters by direct arithmetic
 * on whole pictures. The blur builds integer weights, sums alpha-weighted colours along rows and
 * then columns, and rounds only once at the end. Sharpening starts from that blur and moves each
 * pixel away from it. Each filter returns a new picture and leaves its input unchanged.
 */
#include "literal_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "literal_edge.h"

namespace tavrel::test {
namespace {

// numerator / denominator (denominator > 0) to the nearest integer, halves to even, in
// integers alone.
std::int64_t DivideRoundingHalfEven(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // C++ division cuts towards zero, so a negative remainder is moved up to give the floor: -7 /
    // 2 goes from -3 remainder -1 to -4 remainder 1.
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    // An exact half goes up only from an odd quotient: 5 / 2 stays 2, while 7 / 2 becomes 4.
    // Comparing with != 0 also catches negative odd values, whose remainder is -1.
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) {
        quotient += 1;
    }
    return quotient;
}

using Channels = std::array<std::int64_t, 4>;

// The pixel (x, y), coordinates clamped into the picture, premultiplied by its alpha.
Channels Premultiplied(const TestPicture& picture, std::int32_t x, std::int32_t y) {
    // Weighting by alpha keeps the colour of transparent pixels from bleeding into visible ones.
    const std::uint8_t* pixel =
        picture.At(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
    const std::int64_t alpha = pixel[3];
    return {pixel[0] * alpha, pixel[1] * alpha, pixel[2] * alpha, alpha};
}

// The fixed-point weights (one = 4096), each the difference of the rounded running sums of
// the normalised Gaussian on either side of it; the centre takes what is left of 4096.
std::vector<std::int64_t> Weights(double sigma) {
    // The reach is three sigmas rounded down: 0.5 gives 1 pixel, 2 gives 6, and 2.25 also 6.
    const int radius = static_cast<int>(std::floor(3 * sigma));
    std::vector<double> shares;
    for (int i = 0; i <= radius; ++i) {
        shares.push_back(std::exp(-static_cast<double>(i * i) / ((2 * sigma) * sigma)));
    }
    double sides = 0;
    for (int i = 1; i <= radius; ++i) sides += shares[i];
    const double sum = shares[0] + 2 * sides;
    for (double& share : shares) share = share / sum;
    // The leading zero gives the first side weight something to be subtracted from.
    std::vector<std::int64_t> runningRounded{0};
    double running = 0;
    for (int j = 1; j <= radius; ++j) {
        running += shares[j];
        runningRounded.push_back(static_cast<std::int64_t>(std::nearbyint(4096 * running)));
    }
    // The side weights add up to the last rounded sum, so this centre makes the whole kernel
    // exactly 4096 and flat areas keep their value. With radius 0 the only weight is 4096, which
    // leaves the colours as they are.
    std::vector<std::int64_t> weights{4096 - 2 * runningRounded.back()};
    for (int j = 1; j <= radius; ++j) weights.push_back(runningRounded[j] - runningRounded[j - 1]);
    return weights;
}

// (o + amount / 100 * (o - b)) to a byte: the hundredfold value in integers, divided back.
std::uint8_t SharpenedByte(int o, int b, std::int64_t amount) {
    // With amount 100, o = 120 and b = 100 give (12000 + 2000) / 100 = 140. Strong contrast can
    // leave the byte range on either side, hence the clamp.
    const std::int64_t value = DivideRoundingHalfEven(100 * o + amount * (o - b), 100);
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
}

}  // namespace

TestPicture LiteralGrey(const TestPicture& input) {
    TestPicture output = input;
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            std::uint8_t* pixel = output.At(x, y);
            // The level is computed from all three channels before any is overwritten; alpha stays
            // as copied.
            const auto level = static_cast<std::uint8_t>(LiteralLuma(pixel[0], pixel[1], pixel[2]));
            pixel[0] = pixel[1] = pixel[2] = level;
        }
    }
    return output;
}

TestPicture LiteralInvert(const TestPicture& input) {
    TestPicture output = input;
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            std::uint8_t* pixel = output.At(x, y);
            // Only the three colour bytes are inverted, not alpha.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(255 - pixel[c]);
        }
    }
    return output;
}

TestPicture LiteralBlur(const TestPicture& input, double sigma) {
    const std::vector<std::int64_t> weights = Weights(sigma);
    const int radius = static_cast<int>(weights.size()) - 1;
    const auto index = [&](std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y) * input.width + x;
    };
    // The row pass, exact.
    std::vector<Channels> rows(static_cast<std::size_t>(input.width) * input.height);
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            // The vector starts every sum at zero, so the loop can add straight into it.
            Channels& sum = rows[index(x, y)];
            for (int i = -radius; i <= radius; ++i) {
                const Channels pixel = Premultiplied(input, x + i, y);
                for (int c = 0; c < 4; ++c) sum[c] += weights[std::abs(i)] * pixel[c];
            }
        }
    }
    // The column pass over it, exact, and back to bytes.
    TestPicture output(input.width, input.height);
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            // After both passes a sum can reach 65025 * 4096 * 4096, about 1.09 * 10^12, which
            // needs 64 bits.
            Channels sum{};
            for (int j = -radius; j <= radius; ++j) {
                // Clamping the row here repeats the top and bottom rows, as the row pass does with
                // the side columns.
                const Channels& row = rows[index(x, std::clamp(y + j, 0, input.height - 1))];
                for (int c = 0; c < 4; ++c) sum[c] += weights[std::abs(j)] * row[c];
            }
            std::uint8_t* pixel = output.At(x, y);
            const std::uint8_t* original = input.At(x, y);
            const std::int64_t alpha = sum[3];
            for (int c = 0; c < 3; ++c) {
                // Dividing by the summed alpha removes the premultiplication and the weight scale
                // together, and the result cannot exceed 255. If everything in reach is
                // transparent there is no colour to recover, so the original bytes stay and a
                // division by zero is avoided.
                pixel[c] = alpha == 0
                               ? original[c]
                               : static_cast<std::uint8_t>(DivideRoundingHalfEven(sum[c], alpha));
            }
            // Both passes scale by 4096, so a uniform alpha of 128 comes back as 128.
            pixel[3] = static_cast<std::uint8_t>(DivideRoundingHalfEven(alpha, 4096 * 4096));
        }
    }
    return output;
}

TestPicture LiteralSharpen(const TestPicture& input, double amount, double radius,
                           double threshold) {
    // The radius option is the blur's sigma, not a pixel count.
    const TestPicture blurred = LiteralBlur(input, radius);
    const auto wholeAmount = static_cast<std::int64_t>(std::nearbyint(amount));
    TestPicture output = input;
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            const std::uint8_t* o = input.At(x, y);
            const std::uint8_t* b = blurred.At(x, y);
            const int difference = LiteralLuma(o[0], o[1], o[2]) - LiteralLuma(b[0], b[1], b[2]);
            // A difference equal to the threshold is still sharpened: at 6, a difference of 5
            // keeps the input pixel and 6 does not. At 0 no pixel is skipped.
            if (std::abs(difference) < threshold) continue;
            std::uint8_t* pixel = output.At(x, y);
            for (int c = 0; c < 3; ++c) pixel[c] = SharpenedByte(o[c], b[c], wholeAmount);
        }
    }
    return output;
}

}  // namespace tavrel::test
