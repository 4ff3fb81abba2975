#include "tool_runner.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "runner_socket.h"
#include "shown_text.h"

extern char** environ;

namespace tavrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The runner's status when it could not load the library it was given.
constexpr int kRunnerCannotLoad = 3;
constexpr auto kPollStep = 10ms;
// A runner asked to end on its own gets this long before it is killed.
constexpr auto kGraceOnClose = 2000ms;

template <typename Message>
bool readAs(const std::byte* packet, long size, runner::Kind kind, Message& message) {
    if (size != static_cast<long>(sizeof message)) return false;
    std::memcpy(&message, packet, sizeof message);
    return message.kind == kind;
}

std::optional<RunnerTexts> parseTexts(const std::byte* packet, long size) {
    runner::TextsHeader header;
    if (size < static_cast<long>(sizeof header)) return std::nullopt;
    std::memcpy(&header, packet, sizeof header);
    if (header.kind != runner::Kind::Texts) return std::nullopt;
    std::size_t total = sizeof header;
    for (std::uint32_t length : header.lengths) {
        if (length > runner::kMaxTextBytes) return std::nullopt;
        total += length;
    }
    if (total != static_cast<std::size_t>(size)) return std::nullopt;
    std::array<std::string, 5> texts;
    const char* at = reinterpret_cast<const char*>(packet) + sizeof header;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i].assign(at, header.lengths[i]);
        at += header.lengths[i];
    }
    // What a runner says is only as good as the tool inside it: clean the texts again.
    return RunnerTexts{header.exports,
                       WithoutControlCharacters(texts[0]),
                       WithoutControlCharacters(texts[1]),
                       WithoutControlCharacters(texts[2]),
                       WithoutControlCharacters(texts[3]),
                       std::move(texts[4])};
}

}  // namespace

std::string SignalText(int signal) {
    const char* name = sigabbrev_np(signal);
    return "signal " + std::to_string(signal) +
           (name != nullptr ? std::string(", SIG") + name : std::string());
}

std::unique_ptr<ToolRunner> ToolRunner::Start(const std::filesystem::path& runnerProgram,
                                              const std::filesystem::path& library) {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], runner::kSocketFd);
    std::string program = runnerProgram.string();
    std::string libraryPath = library.string();
    char* arguments[] = {program.data(), libraryPath.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(sockets[1]);
    if (spawned != 0) {
        close(sockets[0]);
        return nullptr;
    }
    return std::unique_ptr<ToolRunner>(new ToolRunner(pid, sockets[0]));
}

ToolRunner::~ToolRunner() {
    (void)Close();
}

RunnerFailure ToolRunner::Close() {
    if (socket_ >= 0) {
        // Closing the socket asks the runner to end; its tool is unloaded as usual.
        close(socket_);
        socket_ = -1;
    }
    reap();
    return failure_;
}

void ToolRunner::end(RunnerEnd why) {
    if (failure_.end != RunnerEnd::Running) return;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    failure_ = {why, 0};
}

void ToolRunner::reap() {
    if (failure_.end != RunnerEnd::Running) return;
    // One side closed the socket: the runner is ending or has ended. A runner that stays
    // alive past the grace is killed, not waited for.
    int status = 0;
    pid_t reaped = 0;
    const auto deadline = Clock::now() + kGraceOnClose;
    while ((reaped = waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    if (reaped == 0) {
        end(RunnerEnd::BrokenReply);
        return;
    }
    if (reaped < 0) {
        failure_ = {RunnerEnd::Crashed, 0};
    } else if (WIFSIGNALED(status)) {
        failure_ = {RunnerEnd::Crashed, WTERMSIG(status)};
    } else {
        const int code = WEXITSTATUS(status);
        failure_ = {
            answered_ || code != kRunnerCannotLoad ? RunnerEnd::Exited : RunnerEnd::CannotStart,
            code};
    }
}

void ToolRunner::begin(const RunnerWait& wait) {
    deadline_ = Clock::now() + wait.timeout;
}

bool ToolRunner::awaitPacket(const RunnerWait& wait) {
    if (failure_.end != RunnerEnd::Running) return false;
    for (;;) {
        if (wait.keepWaiting && !wait.keepWaiting()) {
            end(RunnerEnd::Stopped);
            return false;
        }
        if (wait.timeout.count() > 0 && Clock::now() >= deadline_) {
            end(RunnerEnd::TimedOut);
            return false;
        }
        pollfd ready{socket_, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(kPollStep.count()));
        if (polled < 0 && errno != EINTR) {
            end(RunnerEnd::BrokenReply);
            return false;
        }
        if (polled <= 0) continue;
        runner::Received received =
            runner::ReceivePacket(socket_, {packet_.get(), runner::kMaxTextsPacket});
        // The program hands descriptors to the runner, never the other way round.
        for (int fd : received.fds) close(fd);
        if (received.size == 0) {
            reap();
            return false;
        }
        if (received.size < 0 || !received.fds.empty()) {
            end(RunnerEnd::BrokenReply);
            return false;
        }
        packetSize_ = received.size;
        answered_ = true;
        return true;
    }
}

std::optional<RunnerTexts> ToolRunner::ReadTexts(const RunnerWait& wait) {
    if (failure_.end != RunnerEnd::Running) return std::nullopt;
    begin(wait);
    if (!runner::SendMessage(socket_, runner::Header{runner::Kind::AskTexts})) {
        reap();
        return std::nullopt;
    }
    if (!awaitPacket(wait)) return std::nullopt;
    std::optional<RunnerTexts> texts = parseTexts(packet_.get(), packetSize_);
    if (!texts) end(RunnerEnd::BrokenReply);
    return texts;
}

RunnerFailure ToolRunner::Run(const runner::RunRequest& job, int sourceFd, int targetFd,
                              const std::function<void(std::int32_t)>& progress,
                              const RunnerWait& wait) {
    if (failure_.end != RunnerEnd::Running) return failure_;
    begin(wait);
    const std::array<int, 2> fds{sourceFd, targetFd};
    if (!runner::SendMessage(socket_, job, fds)) {
        reap();
        return failure_;
    }
    while (awaitPacket(wait)) {
        runner::ProgressReport report;
        if (readAs(packet_.get(), packetSize_, runner::Kind::Progress, report)) {
            if (progress) progress(report.percent);
            continue;
        }
        runner::Header done;
        if (readAs(packet_.get(), packetSize_, runner::Kind::Done, done)) return failure_;
        end(RunnerEnd::BrokenReply);
    }
    return failure_;
}

std::optional<bool> ToolRunner::SetOption(const std::string& name, const std::string& value) {
    if (failure_.end != RunnerEnd::Running) return std::nullopt;
    runner::OptionRequest request{};
    // A longer name or value is no option of any tool: refused without asking.
    if (name.size() > runner::kMaxOptionBytes || value.size() > runner::kMaxOptionBytes) {
        return false;
    }
    std::memcpy(request.name, name.data(), name.size());
    std::memcpy(request.value, value.data(), value.size());
    begin({});
    if (!runner::SendMessage(socket_, request)) {
        reap();
        return std::nullopt;
    }
    if (!awaitPacket({})) return std::nullopt;
    runner::OptionTaken taken;
    if (!readAs(packet_.get(), packetSize_, runner::Kind::OptionTaken, taken)) {
        end(RunnerEnd::BrokenReply);
        return std::nullopt;
    }
    return taken.taken == 1;
}

RunnerFailure ToolRunner::OpenSettings(std::uint64_t mainWindow, const RunnerWait& wait) {
    if (failure_.end != RunnerEnd::Running) return failure_;
    begin(wait);
    if (!runner::SendMessage(socket_, runner::SettingsRequest{.mainWindow = mainWindow})) {
        reap();
        return failure_;
    }
    if (!awaitPacket(wait)) return failure_;
    runner::Header closed;
    if (!readAs(packet_.get(), packetSize_, runner::Kind::SettingsClosed, closed)) {
        end(RunnerEnd::BrokenReply);
    }
    return failure_;
}

}  // namespace tavrel
