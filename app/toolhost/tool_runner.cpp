#include "toolhost/tool_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "protocol/runner_messages.h"
#include "protocol/runner_socket.h"
#include "protocol/shown_text.h"

extern char** environ;

namespace tavrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPollStep = 10ms;

template <typename Message>
bool readAs(const std::byte* packet, long size, runner::Kind kind, Message& message) {
    if (size != static_cast<long>(sizeof message)) return false;
    std::memcpy(&message, packet, sizeof message);
    return message.kind == kind;
}

std::optional<ToolDescription> parseTexts(const std::byte* packet, long size) {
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
    return ToolDescription{.label = WithoutControlCharacters(texts[0]),
                           .name = WithoutControlCharacters(texts[1]),
                           .version = WithoutControlCharacters(texts[2]),
                           .author = WithoutControlCharacters(texts[3]),
                           .options = std::move(texts[4]),
                           .isTool = (header.exports & runner::kHasLabel) != 0,
                           .hasSettings = (header.exports & runner::kHasSettings) != 0,
                           .hasOptions = (header.exports & runner::kHasOptions) != 0,
                           .hasMargin = (header.exports & runner::kHasMargin) != 0};
}

runner::RunRequest requestFor(const ToolJob& job, runner::RequestId id) {
    runner::RunRequest request;
    request.request = id;
    request.maxX = job.maxX;
    request.maxY = job.maxY;
    request.pitch = job.pitch;
    request.byteSize = job.byteSize;
    request.originalImage = job.originalImage;
    request.workingImage = job.workingImage;
    return request;
}

}  // namespace

std::string SignalText(int signal) {
    const char* name = sigabbrev_np(signal);
    return "signal " + std::to_string(signal) +
           (name != nullptr ? std::string(", SIG") + name : std::string());
}

std::filesystem::path RunnerProgram(const std::filesystem::path& programFolder) {
    return programFolder / "tavrel-toolrun";
}

ToolSessionFactory RunnerSessions(std::filesystem::path runnerProgram) {
    return [runnerProgram = std::move(runnerProgram)](const std::filesystem::path& library) {
        return std::unique_ptr<ToolSession>(ToolRunner::Start(runnerProgram, library));
    };
}

namespace {

// A folder of the runner's own, the only one its tool may write to; empty when none can be
// made (then the tool writes nowhere).
std::filesystem::path makeScratchFolder() {
    std::error_code error;
    std::string folder =
        (std::filesystem::temp_directory_path(error) / "tavrel-tool-XXXXXX").string();
    if (error || mkdtemp(folder.data()) == nullptr) return {};
    return folder;
}

}  // namespace

std::unique_ptr<ToolRunner> ToolRunner::Start(const std::filesystem::path& runnerProgram,
                                              const std::filesystem::path& library) {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) return nullptr;
    UniqueFd ours(sockets[0]);
    // The runner's half is ours only until the runner holds its copy.
    const UniqueFd theirs(sockets[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), runner::kSocketFd);
    // The program's terminal is none of the tool's business, either way.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    for (const int printed : {STDOUT_FILENO, STDERR_FILENO}) {
        posix_spawn_file_actions_addopen(&actions, printed, "/dev/null", O_WRONLY, 0);
    }
    // A session, and so a process group, of its own, with no terminal: ending the runner
    // ends whatever its tool started, which its sandbox keeps in the group.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::filesystem::path scratch = makeScratchFolder();
    std::string program = runnerProgram.string();
    std::string libraryPath = library.string();
    std::string scratchPath = scratch.string();
    char* arguments[] = {program.data(), libraryPath.data(),
                         scratch.empty() ? nullptr : scratchPath.data(), nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
        return nullptr;
    }
    return std::unique_ptr<ToolRunner>(new ToolRunner(pid, std::move(ours), std::move(scratch)));
}

ToolRunner::~ToolRunner() {
    (void)Close();
    // What the tool left in its folder goes with it; links in it are removed, not followed.
    std::error_code ignored;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ignored);
}

RunnerEnd ToolRunner::Close() {
    // Closing the socket asks the runner to end; its tool is unloaded as usual.
    socket_.reset();
    reap(EndCause::Hung);
    return *end_;
}

void ToolRunner::kill(EndCause cause) {
    if (end_) return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    end_ = RunnerEnd{cause, 0};
}

void ToolRunner::reap(EndCause ifLingering) {
    if (end_) return;
    // One side closed the socket: the runner is ending or has ended. A runner that stays
    // alive past the grace is killed, not waited for.
    int status = 0;
    pid_t reaped = 0;
    const auto deadline = Clock::now() + runner::kGraceOnClose;
    while ((reaped = waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    if (reaped == 0) {
        kill(ifLingering);
        return;
    }
    if (reaped < 0) {
        ::kill(-pid_, SIGKILL);
        end_ = RunnerEnd{EndCause::Crashed, 0};
        return;
    }
    recordEnd(status);
}

bool ToolRunner::hasEnded() {
    if (end_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    recordEnd(status);
    return true;
}

void ToolRunner::recordEnd(int status) {
    // The runner is gone; whatever its tool started goes with it.
    ::kill(-pid_, SIGKILL);
    if (WIFSIGNALED(status)) {
        end_ = RunnerEnd{EndCause::Crashed, WTERMSIG(status)};
        return;
    }
    const int code = WEXITSTATUS(status);
    // The runner may have said so and ended before its words were read.
    if (!cannotLoad_) cannotLoad_ = saidItCannotLoad();
    end_ = RunnerEnd{cannotLoad_ ? EndCause::CannotStart : EndCause::Exited, code};
}

bool ToolRunner::saidItCannotLoad() {
    if (!socket_) return false;
    pollfd ready{socket_.get(), POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) return false;
    runner::Header said;
    const runner::Received received =
        runner::ReceivePacket(socket_.get(), {reinterpret_cast<std::byte*>(&said), sizeof said});
    return received.size == static_cast<long>(sizeof said) && received.fds.empty() &&
           said.kind == runner::Kind::CannotLoad;
}

runner::RequestId ToolRunner::begin(const RunnerWait& wait) {
    deadline_ = Clock::now() + wait.timeout;
    // Numbered from a random start, so that a tool that writes to the socket itself does
    // not hit upon the number of the request in progress; 0 is no request's.
    if (request_ == 0) request_ = std::random_device{}();
    if (++request_ == 0) ++request_;
    return request_;
}

bool ToolRunner::awaitPacket(const RunnerWait& wait) {
    if (end_) return false;
    if (!packet_) packet_ = std::make_unique<std::byte[]>(runner::kMaxTextsPacket);
    for (;;) {
        if (wait.keepWaiting && !wait.keepWaiting()) {
            kill(EndCause::Stopped);
            return false;
        }
        if (wait.timeout.count() > 0 && Clock::now() >= deadline_) {
            kill(EndCause::TimedOut);
            return false;
        }
        pollfd ready{socket_.get(), POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(kPollStep.count()));
        if (polled < 0 && errno != EINTR) {
            kill(EndCause::BrokenReply);
            return false;
        }
        // Its socket says nothing while a process the tool started holds it open: the
        // runner's own end is watched too.
        if (polled <= 0) {
            if (hasEnded()) return false;
            continue;
        }
        // The program hands descriptors to the runner, never the other way round: any
        // that came are closed with `received`.
        runner::Received received =
            runner::ReceivePacket(socket_.get(), {packet_.get(), runner::kMaxTextsPacket});
        if (received.size == 0) {
            reap(EndCause::BrokenReply);
            return false;
        }
        if (received.size < 0 || !received.fds.empty()) {
            kill(EndCause::BrokenReply);
            return false;
        }
        packetSize_ = received.size;
        runner::Header said;
        if (readAs(packet_.get(), packetSize_, runner::Kind::CannotLoad, said)) {
            // The runner ends now; the status it ends with is its own, not a tool's.
            cannotLoad_ = true;
            reap(EndCause::CannotStart);
            return false;
        }
        // Whatever does not answer the request in progress is no answer.
        if (packetSize_ < static_cast<long>(sizeof said)) {
            kill(EndCause::BrokenReply);
            return false;
        }
        std::memcpy(&said, packet_.get(), sizeof said);
        if (said.request != request_) {
            kill(EndCause::BrokenReply);
            return false;
        }
        return true;
    }
}

std::optional<ToolDescription> ToolRunner::Describe(const RunnerWait& wait) {
    if (end_) return std::nullopt;
    const runner::RequestId id = begin(wait);
    if (!runner::SendMessage(socket_.get(), runner::Header{runner::Kind::AskTexts, id})) {
        reap(EndCause::BrokenReply);
        return std::nullopt;
    }
    if (!awaitPacket(wait)) return std::nullopt;
    std::optional<ToolDescription> texts = parseTexts(packet_.get(), packetSize_);
    if (!texts) kill(EndCause::BrokenReply);
    return texts;
}

SessionStatus ToolRunner::Run(const ToolJob& job, const std::function<void(std::int32_t)>& progress,
                              const RunnerWait& wait) {
    if (end_) return end_;
    const runner::RequestId id = begin(wait);
    // The source goes as a descriptor for reading only: no tool can make it writable.
    const std::array<int, 2> fds{job.source->readOnlyFd(), job.target->fd()};
    if (!runner::SendMessage(socket_.get(), requestFor(job, id), fds)) {
        reap(EndCause::BrokenReply);
        return end_;
    }
    while (awaitPacket(wait)) {
        runner::ProgressReport report;
        if (readAs(packet_.get(), packetSize_, runner::Kind::Progress, report)) {
            if (progress) progress(report.percent);
            continue;
        }
        runner::Header done;
        if (readAs(packet_.get(), packetSize_, runner::Kind::Done, done)) return end_;
        kill(EndCause::BrokenReply);
    }
    return end_;
}

std::optional<bool> ToolRunner::SetOption(const std::string& name, const std::string& value,
                                          const RunnerWait& wait) {
    if (end_) return std::nullopt;
    runner::OptionRequest request;
    // A longer name or value is no option of any tool: refused without asking.
    if (name.size() > runner::kMaxOptionBytes || value.size() > runner::kMaxOptionBytes) {
        return false;
    }
    std::memcpy(request.name, name.data(), name.size());
    std::memcpy(request.value, value.data(), value.size());
    request.request = begin(wait);
    if (!runner::SendMessage(socket_.get(), request)) {
        reap(EndCause::BrokenReply);
        return std::nullopt;
    }
    if (!awaitPacket(wait)) return std::nullopt;
    runner::OptionTaken taken;
    if (!readAs(packet_.get(), packetSize_, runner::Kind::OptionTaken, taken)) {
        kill(EndCause::BrokenReply);
        return std::nullopt;
    }
    return taken.taken == 1;
}

std::optional<int> ToolRunner::Margin(const RunnerWait& wait) {
    if (end_) return std::nullopt;
    const runner::RequestId id = begin(wait);
    if (!runner::SendMessage(socket_.get(), runner::Header{runner::Kind::AskMargin, id})) {
        reap(EndCause::BrokenReply);
        return std::nullopt;
    }
    if (!awaitPacket(wait)) return std::nullopt;
    runner::MarginReply reply;
    if (!readAs(packet_.get(), packetSize_, runner::Kind::Margin, reply)) {
        kill(EndCause::BrokenReply);
        return std::nullopt;
    }
    return reply.margin < 0 ? -1 : reply.margin;
}

SessionStatus ToolRunner::OpenSettings(std::uint64_t mainWindow, const RunnerWait& wait) {
    if (end_) return end_;
    runner::SettingsRequest request;
    request.request = begin(wait);
    request.mainWindow = mainWindow;
    if (!runner::SendMessage(socket_.get(), request)) {
        reap(EndCause::BrokenReply);
        return end_;
    }
    if (!awaitPacket(wait)) return end_;
    runner::Header closed;
    if (!readAs(packet_.get(), packetSize_, runner::Kind::SettingsClosed, closed)) {
        kill(EndCause::BrokenReply);
    }
    return end_;
}

}  // namespace tavrel
