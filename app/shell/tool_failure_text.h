#pragma once
// The French reason the message gives when a tool's runner ended before the tool finished.
// GUI-free.

#include <string>

#include "shell/text_table.h"
#include "toolhost/tool_session.h"

namespace tavrel {

/// What happened to the tool, from the text table: a bad memory access, an abort, the
/// system's kill (out of memory), another signal by number, an exit with its status, a
/// runner that could not start or answered nonsense, or the user's Stop.
[[nodiscard]] std::string ToolFailureReason(TextTable& texts, const RunnerEnd& end);

}  // namespace tavrel
