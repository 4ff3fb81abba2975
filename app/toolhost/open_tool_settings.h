#pragma once
// Opening a tool's own settings.

#include <cstdint>
#include <string_view>

#include "toolhost/run_tool.h"

namespace tavrel {

/// Calls openSettings of the tool registered under exactly `label`, in its session, with
/// `mainWindow`, the main window's native handle; the program waits (and
/// `wait.keepWaiting` is called, so that the user can stop the tool as during a run) until
/// the tool's settings are closed. ToolNotFound, with nothing done, when no
/// tool is registered under the label or it has no openSettings; ToolFailed with how the
/// session ended when it did meanwhile. Main thread only.
RunReport OpenToolSettings(const ToolRegistry& registry, ToolSessions& sessions,
                           std::string_view label, std::uint64_t mainWindow,
                           const RunnerWait& wait = {});

}  // namespace tavrel
