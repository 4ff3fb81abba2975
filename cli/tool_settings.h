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
/// before it. Returns the first setting the tool refuses as "NAME=VALUE" (all of them when
/// the tool has no options, has no session (null) or its session has ended: session->end()
/// then tells how), or the empty text when all were taken. Each call into the tool may take
/// `timeout` (zero: no limit); one that takes longer ends the session.
[[nodiscard]] std::string ApplyToolSettings(const DescribedTool& tool, ToolSession* session,
                                            const std::vector<OptionSetting>& settings,
                                            std::chrono::seconds timeout);

}  // namespace tavrel
