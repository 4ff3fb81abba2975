#pragma once
// A drawing colour.

#include <cstdint>

namespace tavrel {

/// An opaque colour given as red, green and blue bytes.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace tavrel
