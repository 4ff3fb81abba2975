#pragma once
// The program's side of one tool runner: a tavrel-toolrun process holding one tool
// library, which the program asks to run, to set options and to open settings.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runner_messages.h"

namespace tavrel {

/// How a runner ended, when it did.
enum class RunnerEnd {
    Running,      ///< it is alive and answered
    CannotStart,  ///< the runner program could not be started or could not load the tool
    Crashed,      ///< it ended on a signal (a bad address, abort, the out-of-memory killer)
    Exited,       ///< the tool ended the process with exit
    Stopped,      ///< the program ended it: the user stopped the tool
    TimedOut,     ///< the program ended it: the tool took longer than allowed
    BrokenReply,  ///< it sent something that is not an answer; the program ended it
};

/// A runner's end with its detail: the signal number (Crashed) or exit status (Exited).
struct RunnerFailure {
    RunnerEnd end = RunnerEnd::Running;
    int detail = 0;
};

/// A signal that ended a runner, for a person: "signal 11, SIGSEGV".
[[nodiscard]] std::string SignalText(int signal);

/// What the program does while it waits for a runner's answer.
struct RunnerWait {
    /// Called about every 10 ms while waiting; returning false ends the runner (Stopped).
    std::function<bool()> keepWaiting;
    /// Ends the runner (TimedOut) once the answer takes longer; zero: no limit.
    std::chrono::milliseconds timeout{0};
};

/// The texts and exports of the tool in a runner, as the runner read them at once.
/// Texts are UTF-8 without control characters; options as the tool wrote them.
struct RunnerTexts {
    std::uint32_t exports = 0;  ///< runner::Export bits
    std::string label, name, version, author, options;
};

/// One runner process. Started by Start, ended by the destructor (the tool is unloaded in
/// its own process). Once it has ended, every request fails at once with the same end.
/// One request at a time; not thread-safe.
class ToolRunner {
public:
    /// Starts `runnerProgram` for the library at `library`. Nothing when it cannot start.
    [[nodiscard]] static std::unique_ptr<ToolRunner> Start(
        const std::filesystem::path& runnerProgram, const std::filesystem::path& library);
    ToolRunner(const ToolRunner&) = delete;
    ToolRunner& operator=(const ToolRunner&) = delete;
    ~ToolRunner();

    /// Asks for the tool's texts.
    [[nodiscard]] std::optional<RunnerTexts> ReadTexts(const RunnerWait& wait = {});

    /// Runs initialize and process over the two shared-memory buffers (`sourceFd`,
    /// `targetFd`, each `job.byteSize` bytes), passing each progress report of the tool,
    /// as the tool gave it, to `progress`, in order. Returns the runner's end, Running
    /// when the tool finished.
    RunnerFailure Run(const runner::RunRequest& job, int sourceFd, int targetFd,
                      const std::function<void(std::int32_t)>& progress,
                      const RunnerWait& wait = {});

    /// setToolOption(name, value) in the runner: whether the tool took it; nothing when
    /// the runner ended.
    [[nodiscard]] std::optional<bool> SetOption(const std::string& name, const std::string& value);

    /// openSettings with the main window's native handle; returns when the tool's settings
    /// are closed or the runner ended.
    RunnerFailure OpenSettings(std::uint64_t mainWindow, const RunnerWait& wait = {});

    /// Asks the runner to end (its tool is unloaded in its own process) and waits for it,
    /// killing it after a grace of two seconds. Returns how it ended: Exited with status 0
    /// for a runner that ended in order. The destructor does the same.
    RunnerFailure Close();

    /// How the runner ended; Running while it lives.
    [[nodiscard]] RunnerFailure failure() const { return failure_; }
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    ToolRunner(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
    // Starts the clock of a request.
    void begin(const RunnerWait& wait);
    // Waits for the next packet; false when the runner ended meanwhile (failure_ tells).
    bool awaitPacket(const RunnerWait& wait);
    // Ends the runner with `end`, unless it has ended already, and reaps it.
    void end(RunnerEnd end);
    // The runner closed its side or failed to send: learns how it ended.
    void reap();

    pid_t pid_ = -1;
    int socket_ = -1;
    RunnerFailure failure_;
    std::unique_ptr<std::byte[]> packet_ = std::make_unique<std::byte[]>(runner::kMaxTextsPacket);
    long packetSize_ = 0;
    std::chrono::steady_clock::time_point deadline_{};  // of the request in progress
    bool answered_ = false;  // a runner that answered once had loaded its tool
};

}  // namespace tavrel
