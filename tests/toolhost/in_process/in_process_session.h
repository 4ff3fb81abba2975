#pragma once
// A tool loaded into the test program itself, behind the same session the program's
// runners offer, so a test can look inside the tool: watch the calls it gets, read what
// it was handed, check the contract from within.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "loader/tool_library.h"
#include "toolhost/tool_session.h"

namespace tavrel::test {

/// One tool library loaded here, unloaded when the session goes. Like a runner that cannot
/// load its library, a session whose library does not load has ended (CannotStart) from
/// the start; otherwise it never ends: a tool that crashes takes the test with it. Main
/// thread only.
class InProcessSession final : public ToolSession {
public:
    /// Loads the library at `path`.
    [[nodiscard]] static std::unique_ptr<InProcessSession> Load(const std::filesystem::path& path);

    [[nodiscard]] std::optional<ToolDescription> Describe(const RunnerWait& wait) override;
    /// Hands the tool the buffers' own addresses and HostProgressCallback.
    SessionStatus Run(const ToolJob& job, const std::function<void(std::int32_t)>& progress,
                      const RunnerWait& wait) override;
    [[nodiscard]] std::optional<bool> SetOption(const std::string& name, const std::string& value,
                                                const RunnerWait& wait) override;
    /// Hands the tool the handle as a pointer, as a runner does.
    [[nodiscard]] std::optional<int> Margin(const RunnerWait& wait) override;
    SessionStatus OpenSettings(std::uint64_t mainWindow, const RunnerWait& wait) override;
    [[nodiscard]] SessionStatus end() const override;

private:
    explicit InProcessSession(std::optional<ToolLibrary> library) : library_(std::move(library)) {}
    std::optional<ToolLibrary> library_;  // empty: it did not load
};

/// Sessions that load each tool into the test program.
[[nodiscard]] ToolSessionFactory InProcessSessions();

}  // namespace tavrel::test
