#pragma once
// The table tavrel-batch --list-tools prints.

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

}  // namespace tavrel
