#pragma once
// A tool somewhere, as the program talks to it: read its description, run it over the
// picture's shared buffers, set an option, open its settings. The program's tools live in
// runners (ToolRunner); tests that must look inside a tool have one of their own.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/shared_pixels.h"
#include "toolhost/described_tool.h"

namespace tavrel {

/// Why a tool's session ended before it finished what it was asked.
enum class EndCause {
    CannotStart,  ///< the runner program could not be started or could not load the tool
    Crashed,      ///< it ended on a signal (a bad address, abort, the out-of-memory killer)
    Exited,       ///< the tool ended the process with exit
    Stopped,      ///< the program ended it: the user stopped the tool
    TimedOut,     ///< the program ended it: the tool took longer than allowed
    BrokenReply,  ///< it sent something that is not an answer; the program ended it
    Hung,         ///< asked to end, it was still there after its grace; the program ended it
};

/// How a session ended: the cause, with the signal number (Crashed) or the exit status
/// (Exited) as detail.
struct RunnerEnd {
    EndCause cause = EndCause::CannotStart;
    int detail = 0;
    bool operator==(const RunnerEnd&) const = default;
};

/// What a request gave: nothing when it was done and the session lives on, else how the
/// session ended meanwhile.
using SessionStatus = std::optional<RunnerEnd>;

/// What the program does while it waits for a tool.
struct RunnerWait {
    /// Called about every 10 ms while waiting; returning false ends the tool (Stopped).
    std::function<bool()> keepWaiting;
    /// Ends the tool (TimedOut) once the answer takes longer; zero: no limit.
    std::chrono::milliseconds timeout{0};
};

/// One run over the document's two buffers, shared with wherever the tool runs: the
/// contract's job values, with the buffers in place of its pointers.
struct ToolJob {
    std::int32_t maxX = 0, maxY = 0, pitch = 0, byteSize = 0;
    std::uint64_t originalImage = 0, workingImage = 0;
    const SharedPixels* source = nullptr;  ///< read by the tool
    SharedPixels* target = nullptr;        ///< written by the tool
};

/// A tool and whatever holds it. Once it has ended, every request fails at once with the
/// same end. One request at a time; main thread only.
class ToolSession {
public:
    virtual ~ToolSession() = default;

    /// The tool's texts and exports; nothing when the session ended (end() tells how).
    [[nodiscard]] virtual std::optional<ToolDescription> Describe(const RunnerWait& wait) = 0;

    /// Runs initialize and process over `job`, passing each progress report of the tool,
    /// as the tool gave it, to `progress`, in order.
    virtual SessionStatus Run(const ToolJob& job, const std::function<void(std::int32_t)>& progress,
                              const RunnerWait& wait) = 0;

    /// setToolOption(name, value): whether the tool took it; nothing when the session ended,
    /// also when `wait` ended it (a stop, a timeout): end() tells.
    [[nodiscard]] virtual std::optional<bool> SetOption(const std::string& name,
                                                        const std::string& value,
                                                        const RunnerWait& wait) = 0;

    /// getToolMargin: the tool's reach in pixels with its options as set, -1 when it does
    /// not say; nothing when the session ended (end() tells how).
    [[nodiscard]] virtual std::optional<int> Margin(const RunnerWait& wait) = 0;

    /// openSettings with the main window's native handle; returns when the tool's settings
    /// are closed or the session ended.
    virtual SessionStatus OpenSettings(std::uint64_t mainWindow, const RunnerWait& wait) = 0;

    /// How the session ended; nothing while it lives.
    [[nodiscard]] virtual SessionStatus end() const = 0;
};

/// Starts a session for the tool library at `library`; null when none can be started.
using ToolSessionFactory =
    std::function<std::unique_ptr<ToolSession>(const std::filesystem::path& library)>;

}  // namespace tavrel
