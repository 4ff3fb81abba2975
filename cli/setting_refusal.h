#pragma once
// Why tavrel-batch refuses a --set, told from the tool's own description of its options.

#include <optional>
#include <string>
#include <string_view>

#include "cli/batch_options.h"

namespace tavrel {

/// Why a tool whose getToolOptions text is `optionsText` (empty: the tool has no options)
/// cannot take `setting`, as one line "NAME=VALUE: reason": an unknown name (with the
/// tool's options and a near miss), a value that is not a number (a decimal comma told
/// apart) or one outside the option's range. Nothing when the description allows it; the
/// tool may still refuse it for reasons of its own (ToolRefusal).
[[nodiscard]] std::optional<std::string> SettingRefusal(std::string_view optionsText,
                                                        const OptionSetting& setting);

/// The line for a setting its tool refused although its description allows it.
[[nodiscard]] std::string ToolRefusal(const OptionSetting& setting);

}  // namespace tavrel
