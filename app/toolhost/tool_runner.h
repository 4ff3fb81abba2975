#pragma once
// The program's side of one tool runner: a tavrel-toolrun process holding one tool
// library, which the program asks to describe it, to run, to set options and to open
// settings.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/unique_fd.h"
#include "toolhost/tool_session.h"

namespace tavrel {

/// A signal that ended a runner, for a person: "signal 11, SIGSEGV".
[[nodiscard]] std::string SignalText(int signal);

/// The runner program beside the program file.
[[nodiscard]] std::filesystem::path RunnerProgram(const std::filesystem::path& programFolder);

/// Sessions in runners started from `runnerProgram`, one process per session.
[[nodiscard]] ToolSessionFactory RunnerSessions(std::filesystem::path runnerProgram);

/// One runner process. Started by Start, ended by Close or the destructor (the tool is
/// unloaded in its own process). The runner leads a process group of its own, which ends
/// with it: no process a tool starts outlives its runner. Its standard streams lead
/// nowhere: what a tool prints never reaches the program's terminal or pipe. The runner
/// closes itself in before it loads the tool: it may write only to a temporary folder of
/// its own, made here and removed with it, signal and reach into no process but its own.
class ToolRunner final : public ToolSession {
public:
    /// Starts `runnerProgram` for the library at `library`. Nothing when it cannot start.
    [[nodiscard]] static std::unique_ptr<ToolRunner> Start(
        const std::filesystem::path& runnerProgram, const std::filesystem::path& library);
    ToolRunner(const ToolRunner&) = delete;
    ToolRunner& operator=(const ToolRunner&) = delete;
    ~ToolRunner() override;

    [[nodiscard]] std::optional<ToolDescription> Describe(const RunnerWait& wait) override;
    /// The buffers travel to the runner as their shared-memory files.
    SessionStatus Run(const ToolJob& job, const std::function<void(std::int32_t)>& progress,
                      const RunnerWait& wait) override;
    [[nodiscard]] std::optional<bool> SetOption(const std::string& name, const std::string& value,
                                                const RunnerWait& wait) override;
    [[nodiscard]] std::optional<int> Margin(const RunnerWait& wait) override;
    SessionStatus OpenSettings(std::uint64_t mainWindow, const RunnerWait& wait) override;
    [[nodiscard]] SessionStatus end() const override { return end_; }

    /// Asks the runner to end (its tool is unloaded in its own process) and waits for it,
    /// killing it after its grace. Returns how it ended: Exited with status 0 for a runner
    /// that ended in order, Hung for one still there after its grace. The destructor does
    /// the same.
    RunnerEnd Close();

    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    ToolRunner(pid_t pid, UniqueFd socket, std::filesystem::path scratch)
        : pid_(pid), socket_(std::move(socket)), scratch_(std::move(scratch)) {}
    // Starts the clock of a request, and numbers it.
    std::uint32_t begin(const RunnerWait& wait);
    // Waits for the next packet; false when the runner ended meanwhile (end_ tells).
    bool awaitPacket(const RunnerWait& wait);
    // Ends the runner with `cause`, unless it has ended already, and reaps it.
    void kill(EndCause cause);
    // A side closed the socket: learns how the runner ended, ending it with `ifLingering`
    // when it is still there after its grace.
    void reap(EndCause ifLingering);
    // Whether the runner process has ended, though its socket may still be open (a process
    // the tool started holds it): then end_ says how.
    bool hasEnded();
    // How the reaped runner ended, from its wait status; ends what is left of its group.
    void recordEnd(int status);
    // Whether the first packet still unread says that the library did not load.
    bool saidItCannotLoad();

    pid_t pid_ = -1;
    UniqueFd socket_;
    std::filesystem::path scratch_;  // the one folder its tool may write to
    SessionStatus end_;
    std::unique_ptr<std::byte[]> packet_;
    long packetSize_ = 0;
    std::chrono::steady_clock::time_point deadline_{};  // of the request in progress
    bool cannotLoad_ = false;                           // the runner said its library did not load
    std::uint32_t request_ = 0;                         // the number of the request in progress
};

}  // namespace tavrel
