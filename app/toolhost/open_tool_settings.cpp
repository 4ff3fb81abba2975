/*
 * Looks the tool up, opens its settings in its session, and turns the way the session ended, if it
 * did, into the report.
 */
#include "toolhost/open_tool_settings.h"

namespace tavrel {

RunReport OpenToolSettings(const ToolRegistry& registry, ToolSessions& sessions,
                           std::string_view label, std::uint64_t mainWindow,
                           const RunnerWait& wait) {
    const DescribedTool* tool = registry.Find(label);
    if (tool == nullptr || !tool->hasSettings()) return {RunOutcome::ToolNotFound, {}};
    // Stays as the reported end when sessions.For gives no session.
    SessionStatus end = RunnerEnd{EndCause::CannotStart, 0};
    if (ToolSession* session = sessions.For(*tool)) end = session->OpenSettings(mainWindow, wait);
    if (end) sessions.Forget(*tool);
    if (end) return {RunOutcome::ToolFailed, end};
    return {RunOutcome::Ran, {}};
}

}  // namespace tavrel
