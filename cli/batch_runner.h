#pragma once
// Processing the inputs of tavrel-batch, one file after the other.

#include <cstdio>
#include <string>
#include <vector>

#include "batch_options.h"
#include "batch_plan.h"
#include "toolhost/tool_registry.h"

namespace tavrel {

/// Opens each input of `plan` as the window's document would, runs `tools` on it in
/// order with the window's RunTool, each after giving it its `toolSettings` (the entry of
/// the same index; none when the list is shorter, see ApplyToolSettings), and saves the
/// working picture with the window's writer, so each result equals the file the window
/// would save. A file that fails is reported on `errors` as "tavrel-batch: <file>:
/// <reason>" and the next one is tried; the progress bar appears on `errors` when it is a
/// terminal. Every tool label must be registered. Returns the number of inputs that failed.
int RunBatch(const BatchPlan& plan, const std::vector<std::string>& tools,
             const ToolRegistry& registry, std::FILE* errors,
             const std::vector<std::vector<OptionSetting>>& toolSettings = {});

}  // namespace tavrel
