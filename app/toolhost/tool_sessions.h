#pragma once
// The sessions of the registry's tools: one per tool, started on its first use and kept
// for the program's life, so a tool's memory (the values set in its settings) lives as
// long as it would inside the program.

#include <cstddef>
#include <map>
#include <memory>
#include <utility>

#include "toolhost/described_tool.h"
#include "toolhost/tool_session.h"

namespace tavrel {

/// A session that ended is forgotten, so the next use of its tool starts a new one. Ends
/// every session when it goes. Main thread only.
class ToolSessions {
public:
    explicit ToolSessions(ToolSessionFactory start) : start_(std::move(start)) {}

    /// Starts a session for the library at `library` that nobody keeps (discovery's).
    [[nodiscard]] std::unique_ptr<ToolSession> StartOne(
        const std::filesystem::path& library) const {
        return start_(library);
    }
    /// The session of `tool`, started now if it has none; null when it cannot be started.
    [[nodiscard]] ToolSession* For(const DescribedTool& tool);
    /// Forgets (and ends) the session of `tool`.
    void Forget(const DescribedTool& tool) { sessions_.erase(&tool); }
    /// Ends every session.
    void EndAll() { sessions_.clear(); }
    [[nodiscard]] std::size_t runningCount() const { return sessions_.size(); }

private:
    ToolSessionFactory start_;
    std::map<const DescribedTool*, std::unique_ptr<ToolSession>> sessions_;
};

}  // namespace tavrel
