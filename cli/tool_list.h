#pragma once
// What tavrel-batch --list-tools prints: the table of tools and the files skipped.

#include <string>
#include <vector>

#include "toolhost/tool_registry.h"

namespace tavrel {

/// One line per listed label, in discovery order, with the label, name, version and
/// author of the tool registered under it (so two libraries sharing a label show the
/// registered one twice, as in the window), in aligned columns under a heading line.
/// Under a tool with options, one indented line per option: its --set with the default,
/// and the range.
/// Empty when no tool was found.
[[nodiscard]] std::string ToolListText(const ToolRegistry& registry,
                                       const std::vector<std::string>& labels);

/// One line per file of the tools folder that discovery skipped, with the reason:
/// "tavrel-batch: skipped NAME: REASON". Empty when none was skipped.
[[nodiscard]] std::string SkippedToolsText(const ToolRegistry& registry);

}  // namespace tavrel
