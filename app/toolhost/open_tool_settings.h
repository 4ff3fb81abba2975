#pragma once
// Opening a tool's own settings.

#include <functional>
#include <string_view>

#include "tool_registry.h"

namespace tavrel {

/// The window's steps around a tool's settings; each may be left empty.
struct SettingsHooks {
    std::function<void(bool on)> setBusy;                ///< busy indicator on, then off
    std::function<void(bool enabled)> enableMainWindow;  ///< false before, true after
};

/// Calls openSettings of the tool registered under exactly `label` with `mainWindow`,
/// the main window's native handle, between busy on + main window disabled and main
/// window enabled + busy off. Does nothing, and returns false, when no tool is registered
/// under the label or it has no openSettings. Main thread only.
bool OpenToolSettings(const ToolRegistry& registry, std::string_view label, void* mainWindow,
                      const SettingsHooks& hooks = {});

}  // namespace tavrel
