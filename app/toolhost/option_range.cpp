/*
 * Turns the texts a tool gives for an option into numbers and maps those numbers to slider
 * positions and back. RangeOf comes first: Snapped, SliderPosition and SliderValue work on the
 * range it builds. SliderValue passes its result through Snapped, so a position yields a stepped
 * value within the range.
 */
#include "toolhost/option_range.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tavrel {
namespace {

constexpr int kMostDecimals = 6;

// The digits after the point in a number as written: "0.25" has 2, "100" none.
int decimalsIn(std::string_view text) {
    // For "0.25" the point is at 1 and the end at 4, so 4 - 1 - 1 = 2; an exponent would end the
    // count early.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return 0;
    const std::size_t exponent = text.find_first_of("eE", point);
    const std::size_t end = exponent == std::string_view::npos ? text.size() : exponent;
    return std::min(static_cast<int>(end - point - 1), kMostDecimals);
}

double roundedTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace

std::optional<double> ReadOptionNumber(std::string_view text) {
    // from_chars accepts a minus sign but no plus, so a leading plus is taken off first.
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so "5px" and "1e3" fail on stop !=
    // end; it does read "inf" and "nan", which isfinite turns away.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<OptionRange> RangeOf(const ToolOptionInfo& option) {
    const std::optional<double> minimum = ReadOptionNumber(option.minimum);
    const std::optional<double> maximum = ReadOptionNumber(option.maximum);
    const std::optional<double> given = ReadOptionNumber(option.defaultValue);
    if (!minimum || !maximum || !given || *minimum > *maximum) return std::nullopt;
    OptionRange range{.minimum = *minimum, .maximum = *maximum};
    if (!option.step.empty()) {
        range.step = *ReadOptionNumber(option.step);
        range.decimals = decimalsIn(option.step);
    } else {
        // The most precise of the three numbers decides: "0", "1" and "0.5" give one decimal and a
        // step of 0.1.
        range.decimals = std::max({decimalsIn(option.minimum), decimalsIn(option.maximum),
                                   decimalsIn(option.defaultValue)});
        range.step = std::pow(10.0, -range.decimals);
    }
    // The logarithmic formulas divide by the minimum, so a range that starts at or below zero
    // falls back to an even slider.
    range.logarithmic = option.logarithmic && *minimum > 0;
    range.defaultValue = std::clamp(*given, *minimum, *maximum);
    return range;
}

double Snapped(const OptionRange& range, double value) {
    // Steps count from zero, not from the minimum. The clamp comes last so that both ends stay
    // reachable: with step 2 and maximum 5, the value 5 rounds to 6 and is brought back to 5.
    const double stepped = std::round(value / range.step) * range.step;
    return std::clamp(roundedTo(stepped, range.decimals), range.minimum, range.maximum);
}

int SliderPosition(const OptionRange& range, double value) {
    // A range of a single value would make both formulas below divide by zero.
    if (range.maximum <= range.minimum) return 0;
    value = std::clamp(value, range.minimum, range.maximum);
    // In a range of 1 to 100, the value 10 lands at position 500 on a logarithmic slider but at 91
    // on an even one.
    const double share =
        range.logarithmic
            ? std::log(value / range.minimum) / std::log(range.maximum / range.minimum)
            : (value - range.minimum) / (range.maximum - range.minimum);
    return static_cast<int>(std::lround(share * kSliderPositions));
}

double SliderValue(const OptionRange& range, int position) {
    const double share = std::clamp(position, 0, kSliderPositions) / double{kSliderPositions};
    // The inverse of SliderPosition: position 500 in a logarithmic range of 1 to 100 gives 1 *
    // 100^0.5 = 10.
    const double value = range.logarithmic
                             ? range.minimum * std::pow(range.maximum / range.minimum, share)
                             : range.minimum + share * (range.maximum - range.minimum);
    return Snapped(range, value);
}

std::string OptionValueText(double value) {
    // Never an exponent, which the contract's numbers do not have.
    std::array<char, 400> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed);
    return error == std::errc() ? std::string(digits.data(), end) : std::string();
}

}  // namespace tavrel
