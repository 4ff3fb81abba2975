// The options of a tool with settings and the two exports that reach them without a window.
#include "tool_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "tavrel_tool.h"

namespace tavrel {
namespace {

std::string NumberText(double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// getToolOptions hands out a copy per thread that stays valid until the next call, as every
// text export of the contract does. Trivially destructible, as the frame's copies are.
thread_local std::array<char, 1024> optionsCopy{};

}  // namespace

std::optional<double> ParseOptionValue(std::string_view text) noexcept {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool SetToolOption(std::span<ToolOption> options, std::string_view name, double value) noexcept {
    for (ToolOption& option : options) {
        if (option.name == name) {
            if (!(value >= option.minimum && value <= option.maximum)) {
                return false;
            }
            option.value = value;
            return true;
        }
    }
    return false;
}

std::string ToolOptionsText(std::span<const ToolOption> options) {
    std::string text;
    for (const ToolOption& option : options) {
        text += std::string(option.name) + '\t' + NumberText(option.defaultValue) + '\t' +
                NumberText(option.minimum) + '\t' + NumberText(option.maximum) + '\t' +
                std::string(option.caption) + '\t' + NumberText(std::pow(10.0, -option.decimals)) +
                '\t' + (option.logarithmic ? "log" : "linear") + '\n';
    }
    return text;
}

}  // namespace tavrel

extern "C" {

TAVREL_EXPORT const char* TAVREL_CALL getToolOptions(void) {
    std::array<char, 1024>& copy = tavrel::optionsCopy;
    copy[0] = '\0';
    try {
        const std::string text = tavrel::ToolOptionsText(tavrel::ToolOptions());
        // A text that does not fit is not cut mid-line: no option is better than a wrong one.
        if (text.size() < copy.size()) {
            std::memcpy(copy.data(), text.c_str(), text.size() + 1);
        }
    } catch (...) {
        // Out of memory: no option to offer.
    }
    return copy.data();
}

TAVREL_EXPORT int32_t TAVREL_CALL setToolOption(const char* name, const char* value) {
    if (name == nullptr || value == nullptr) {
        return 1;
    }
    const std::optional<double> number = tavrel::ParseOptionValue(value);
    if (!number) {
        return 1;
    }
    return tavrel::SetToolOption(tavrel::ToolOptions(), name, *number) ? 0 : 1;
}

}  // extern "C"
