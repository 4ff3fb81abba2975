#include "open_tool_settings.h"

namespace tavrel {
namespace {

void call(const std::function<void(bool)>& hook, bool value) {
    if (hook) hook(value);
}

}  // namespace

bool OpenToolSettings(const ToolRegistry& registry, std::string_view label, void* mainWindow,
                      const SettingsHooks& hooks) {
    const ToolLibrary* tool = registry.Find(label);
    if (tool == nullptr || !tool->hasSettings()) return false;
    call(hooks.setBusy, true);
    call(hooks.enableMainWindow, false);
    tool->OpenSettings(mainWindow);
    call(hooks.enableMainWindow, true);
    call(hooks.setBusy, false);
    return true;
}

}  // namespace tavrel
