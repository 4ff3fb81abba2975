#pragma once
// The option values the user chose for each tool with OK, kept between sessions in the
// user's configuration folder (the freedesktop one: $XDG_CONFIG_HOME/tavrel/tools.ini).

#include "toolhost/described_tool.h"
#include "toolhost/option_values.h"

namespace tavrel {

/// The values kept for `tool` (known by its label and its library's file name) that it
/// still describes and that lie in their ranges; the others are left out without a word.
[[nodiscard]] OptionValues RememberedOptions(const DescribedTool& tool);

/// Keeps `values` for `tool`, in place of those kept before.
void RememberOptions(const DescribedTool& tool, const OptionValues& values);

}  // namespace tavrel
