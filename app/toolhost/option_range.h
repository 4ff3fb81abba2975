#pragma once
// An option of a tool as the program's settings dialog shows it: a range, a step, and a
// slider that runs over the range evenly or, for a logarithmic option, so that the small
// values get as much of its length as the large ones.

#include <optional>
#include <string>
#include <string_view>

#include "toolhost/tool_options_text.h"

namespace tavrel {

struct OptionRange {
    double minimum = 0;
    double maximum = 0;
    double defaultValue = 0;
    double step = 1;           ///< every value shown is a multiple of it, within the range
    int decimals = 0;          ///< the digits after the point that the step needs
    bool logarithmic = false;  ///< only where the range is above zero
};

/// The positions of a slider: 0 at the minimum, kSliderPositions at the maximum.
inline constexpr int kSliderPositions = 1000;

/// A number as tools read them: decimal with '.' as the point, an optional sign, no
/// exponent and nothing around it, whatever the locale; nothing for anything else.
[[nodiscard]] std::optional<double> ReadOptionNumber(std::string_view text);

/// The range of `option`; nothing when its numbers make no range (not numbers, minimum
/// above maximum). A default outside the range is taken to the nearest end. Without a step
/// of the tool's, the step is the last digit the tool's own numbers show ("0.5": 0.1).
[[nodiscard]] std::optional<OptionRange> RangeOf(const ToolOptionInfo& option);

/// `value` taken to the nearest step, within the range.
[[nodiscard]] double Snapped(const OptionRange& range, double value);

[[nodiscard]] int SliderPosition(const OptionRange& range, double value);
/// The value at a slider position, snapped.
[[nodiscard]] double SliderValue(const OptionRange& range, int position);

/// `value` as the tool reads it: the fewest digits that read back as the same number.
[[nodiscard]] std::string OptionValueText(double value);

}  // namespace tavrel
