#include "literal_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "literal_edge.h"

namespace tavrel::test {
namespace {

// Rounds half to even through the processor's own rounding, unlike the code under test.
std::uint8_t RoundToByte(double value) {
    return static_cast<std::uint8_t>(std::nearbyint(std::min(std::max(value, 0.0), 255.0)));
}

using Channels = std::array<double, 4>;

// The pixel (x, y), coordinates clamped into the picture, premultiplied by its alpha.
Channels Premultiplied(const TestPicture& picture, std::int32_t x, std::int32_t y) {
    const std::uint8_t* pixel =
        picture.At(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
    const int alpha = pixel[3];
    return {static_cast<double>(pixel[0] * alpha), static_cast<double>(pixel[1] * alpha),
            static_cast<double>(pixel[2] * alpha), static_cast<double>(alpha)};
}

std::vector<double> Taps(double sigma) {
    const int radius = static_cast<int>(std::floor(3 * sigma));
    std::vector<double> weights;
    for (int i = 0; i <= radius; ++i) {
        weights.push_back(std::exp(-static_cast<double>(i * i) / ((2 * sigma) * sigma)));
    }
    double sides = 0;
    for (int i = 1; i <= radius; ++i) sides += weights[i];
    const double sum = weights[0] + 2 * sides;
    for (double& weight : weights) weight = weight / sum;
    return weights;
}

}  // namespace

TestPicture LiteralGrey(const TestPicture& input) {
    TestPicture output = input;
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            std::uint8_t* pixel = output.At(x, y);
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
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(255 - pixel[c]);
        }
    }
    return output;
}

TestPicture LiteralBlur(const TestPicture& input, double sigma) {
    const std::vector<double> taps = Taps(sigma);
    const int radius = static_cast<int>(taps.size()) - 1;
    const auto index = [&](std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y) * input.width + x;
    };
    // The row pass, kept in double precision.
    std::vector<Channels> rows(static_cast<std::size_t>(input.width) * input.height);
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            Channels& sum = rows[index(x, y)];
            const Channels centre = Premultiplied(input, x, y);
            for (int c = 0; c < 4; ++c) sum[c] = taps[0] * centre[c];
            for (int i = 1; i <= radius; ++i) {
                const Channels left = Premultiplied(input, x - i, y);
                const Channels right = Premultiplied(input, x + i, y);
                for (int c = 0; c < 4; ++c) sum[c] += taps[i] * (left[c] + right[c]);
            }
        }
    }
    // The column pass over it, and back to bytes.
    TestPicture output(input.width, input.height);
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            Channels sum{};
            const Channels& centre = rows[index(x, y)];
            for (int c = 0; c < 4; ++c) sum[c] = taps[0] * centre[c];
            for (int i = 1; i <= radius; ++i) {
                const Channels& up = rows[index(x, std::max(y - i, 0))];
                const Channels& down = rows[index(x, std::min(y + i, input.height - 1))];
                for (int c = 0; c < 4; ++c) sum[c] += taps[i] * (up[c] + down[c]);
            }
            std::uint8_t* pixel = output.At(x, y);
            const std::uint8_t* original = input.At(x, y);
            for (int c = 0; c < 3; ++c) {
                pixel[c] = sum[3] == 0 ? original[c] : RoundToByte(sum[c] / sum[3]);
            }
            pixel[3] = RoundToByte(sum[3]);
        }
    }
    return output;
}

TestPicture LiteralSharpen(const TestPicture& input, double amount, double radius,
                           double threshold) {
    const TestPicture blurred = LiteralBlur(input, radius);
    TestPicture output = input;
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            const std::uint8_t* o = input.At(x, y);
            const std::uint8_t* b = blurred.At(x, y);
            const int difference = LiteralLuma(o[0], o[1], o[2]) - LiteralLuma(b[0], b[1], b[2]);
            if (std::abs(difference) < threshold) continue;
            std::uint8_t* pixel = output.At(x, y);
            for (int c = 0; c < 3; ++c) {
                pixel[c] = RoundToByte(o[c] + (amount / 100) * (o[c] - b[c]));
            }
        }
    }
    return output;
}

}  // namespace tavrel::test
