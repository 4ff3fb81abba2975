#include "toolhost/open_tool_settings.h"

namespace tavrel {
namespace {

void call(const std::function<void(bool)>& hook, bool value) {
    if (hook) hook(value);
}

}  // namespace

RunReport OpenToolSettings(const ToolRegistry& registry, ToolSessions& sessions,
                           std::string_view label, std::uint64_t mainWindow,
                           const SettingsHooks& hooks, const RunnerWait& wait) {
    const DescribedTool* tool = registry.Find(label);
    if (tool == nullptr || !tool->hasSettings()) return {RunOutcome::ToolNotFound, {}};
    call(hooks.setBusy, true);
    call(hooks.enableMainWindow, false);
    SessionStatus end = RunnerEnd{EndCause::CannotStart, 0};
    if (ToolSession* session = sessions.For(*tool)) end = session->OpenSettings(mainWindow, wait);
    if (end) sessions.Forget(*tool);
    call(hooks.enableMainWindow, true);
    call(hooks.setBusy, false);
    if (end) return {RunOutcome::ToolFailed, end};
    return {RunOutcome::Ran, {}};
}

}  // namespace tavrel
