#pragma once
// Giving a tool the option values of one --tool of tavrel-batch.

#include <chrono>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "toolhost/described_tool.h"
#include "toolhost/tool_session.h"

namespace tavrel {

/// Sets every option `tool` describes to its default in `session`, then applies
/// `settings` in order, so a --tool step always starts from the same values whatever ran
/// before it. Settings the tool's description of its options does not allow are refused
/// before the tool is asked. Returns the reason for the first setting refused, as one line
/// "NAME=VALUE: reason" (see SettingRefusal), or the empty text when all were taken. When
/// the tool has no session (null) or its session has ended (session->end() then tells
/// how), a setting the description allows counts as refused by the tool. Each call into the
/// tool may take `timeout` (zero: no limit); one that takes longer ends the session.
[[nodiscard]] std::string ApplyToolSettings(const DescribedTool& tool, ToolSession* session,
                                            const std::vector<OptionSetting>& settings,
                                            std::chrono::seconds timeout);

}  // namespace tavrel
