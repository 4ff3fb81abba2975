#pragma once
// Opening a tool's own settings.

#include <cstdint>
#include <functional>
#include <string_view>

#include "toolhost/run_tool.h"

namespace tavrel {

/// The window's steps around a tool's settings; each may be left empty.
struct SettingsHooks {
    std::function<void(bool on)> setBusy;                ///< busy indicator on, then off
    std::function<void(bool enabled)> enableMainWindow;  ///< false before, true after
};

/// Calls openSettings of the tool registered under exactly `label`, in its session, with
/// `mainWindow`, the main window's native handle, between busy on + main window disabled
/// and main window enabled + busy off; the program waits (and `wait.keepWaiting` is
/// called) until the tool's settings are closed. ToolNotFound, with nothing done, when no
/// tool is registered under the label or it has no openSettings; ToolFailed with how the
/// session ended when it did meanwhile. Main thread only.
RunReport OpenToolSettings(const ToolRegistry& registry, ToolSessions& sessions,
                           std::string_view label, std::uint64_t mainWindow,
                           const SettingsHooks& hooks = {}, const RunnerWait& wait = {});

}  // namespace tavrel
