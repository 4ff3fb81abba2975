#pragma once
// Giving a tool the option values of one --tool of tavrel-batch.

#include <functional>
#include <string>
#include <vector>

#include "batch_options.h"
#include "toolhost/tool_library.h"

namespace tavrel {

/// Sets every option of `tool` to the default it describes, then applies `settings` in
/// order, so a --tool step always starts from the same values whatever ran before it.
/// Returns the first setting the tool refuses as "NAME=VALUE" (all of them when the tool
/// has no options), or the empty text when all were taken.
[[nodiscard]] std::string ApplyToolSettings(const ToolLibrary& tool,
                                            const std::vector<OptionSetting>& settings);

/// As above, for a tool whose options are described by `optionsText` and set by `set`
/// (a tool in its runner).
[[nodiscard]] std::string ApplyToolSettings(
    const std::string& optionsText,
    const std::function<bool(const std::string& name, const std::string& value)>& set,
    const std::vector<OptionSetting>& settings);

}  // namespace tavrel
