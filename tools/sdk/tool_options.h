#pragma once
// tool_options.h — the numeric options of a tool with settings, described by its
// getToolOptions export (from which the program draws the settings dialog) and set by its
// setToolOption export.
//
// A tool with options links tavrel_tool_options (whole, like the frame) and supplies
//
//   std::span<tavrel::ToolOption> tavrel::ToolOptions() noexcept {
//     static std::array<tavrel::ToolOption, 1> options{{{.name = "radius", ...}}};
//     return options;
//   }
//
// The library then exports getToolOptions and setToolOption on top of that table.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrel {

/// One option: its description and its value, which lives in the tool's memory for as
/// long as the library is loaded and starts at the default.
struct ToolOption {
    std::string_view name;     ///< as setToolOption and tavrel-batch --set spell it
    std::string_view caption;  ///< the dialog's text for it, UTF-8, French
    double defaultValue = 0;
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;          ///< digits the dialog shows after the decimal point
    bool logarithmic = false;  ///< the dialog's slider gives small values as much room
    double value = defaultValue;
};

/// Supplied by the tool: its options. Main thread only, never while process runs.
std::span<ToolOption> ToolOptions() noexcept;

/// The value of the option called `name`, for a tool's process export to read its options
/// by name. 0 for a name the table lacks, which leaves every filter of Tavrel's doing
/// nothing (no blur radius, no sharpening amount).
[[nodiscard]] inline double OptionValue(std::span<const ToolOption> options,
                                        std::string_view name) noexcept {
    for (const ToolOption& option : options) {
        if (option.name == name) {
            return option.value;
        }
    }
    return 0;
}

/// The value a text stands for: a finite decimal number with '.' as the point, read
/// whatever the locale, nothing before or after it. Nothing otherwise.
[[nodiscard]] std::optional<double> ParseOptionValue(std::string_view text) noexcept;

/// Sets the option `name` to `value` when it is in the option's range. Returns whether it
/// was set; the option is left as it was otherwise.
bool SetToolOption(std::span<ToolOption> options, std::string_view name, double value) noexcept;

/// The getToolOptions text: "name\tdefault\tminimum\tmaximum\tcaption\tstep\tscale\n" per
/// option, the numbers in the shortest form that reads back to the same double, the step
/// the last digit shown, the scale "log" or "linear".
[[nodiscard]] std::string ToolOptionsText(std::span<const ToolOption> options);

}  // namespace tavrel
