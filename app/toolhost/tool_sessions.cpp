/*
 * Looks up a tool's session by the tool's address and starts one on a miss; a failed start stores
 * nothing, so the next call tries again.
 */
#include "toolhost/tool_sessions.h"

namespace tavrel {

ToolSession* ToolSessions::For(const DescribedTool& tool) {
    auto found = sessions_.find(&tool);
    if (found != sessions_.end()) return found->second.get();
    std::unique_ptr<ToolSession> started = start_(tool.path());
    if (!started) return nullptr;
    return sessions_.emplace(&tool, std::move(started)).first->second.get();
}

}  // namespace tavrel
