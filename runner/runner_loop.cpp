#include "runner_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mapped_buffer.h"
#include "protocol/runner_messages.h"
#include "protocol/runner_socket.h"

namespace tavrel::runner {
namespace {

// The tool's progress goes to the program over the socket. The contract's callback
// carries no pointer of ours, so the socket and the thread that called process live here.
int progressSocket = -1;
RequestId progressRequest = 0;
std::thread::id processThread;
// The last value sent in this run: a report that would show the same is not sent again, so
// that a tool reporting millions of times costs a message per value the bar can show.
std::optional<std::int32_t> lastShown;

std::int32_t TAVREL_CALL runnerProgress(std::int32_t percent) {
    // Reports from any other thread reach no one, as in the program itself.
    if (std::this_thread::get_id() != processThread || progressSocket < 0) return 0;
    // The bar shows the value clamped to 0..100.
    const std::int32_t shown = std::clamp(percent, 0, 100);
    if (shown == lastShown) return 0;
    lastShown = shown;
    // The program is gone: nothing is left to work for.
    if (!SendMessage(progressSocket,
                     ProgressReport{.request = progressRequest, .percent = percent})) {
        _exit(0);
    }
    return 0;
}

bool sendTexts(int socket, RequestId request, const ToolLibrary& library) {
    const std::array<std::string, 5> texts{library.label(), library.name(), library.version(),
                                           library.author(), library.optionsText()};
    TextsHeader header;
    header.request = request;
    header.exports =
        (library.isTool() ? kHasLabel : 0u) | (library.hasSettings() ? kHasSettings : 0u) |
        (library.hasOptions() ? kHasOptions : 0u) |
        (library.hasInitialize() ? kHasInitialize : 0u) |
        (library.hasProcess() ? kHasProcess : 0u) | (library.hasMargin() ? kHasMargin : 0u);
    std::string packet(sizeof header, '\0');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string text = texts[i].substr(0, kMaxTextBytes);
        header.lengths[i] = static_cast<std::uint32_t>(text.size());
        packet += text;
    }
    std::memcpy(packet.data(), &header, sizeof header);
    return SendPacket(socket, std::as_bytes(std::span(packet.data(), packet.size())));
}

// The job is the program's own; the runner checks it only so far as its mappings need.
bool jobFits(const RunRequest& request) {
    const std::int64_t width = std::int64_t{request.maxX} + 1;
    const std::int64_t height = std::int64_t{request.maxY} + 1;
    return width > 0 && height > 0 && request.pitch == 4 * width &&
           request.byteSize == request.pitch * height;
}

bool run(int socket, const ToolLibrary& library, const RunRequest& request,
         std::vector<UniqueFd> fds, MappedBuffer& source, MappedBuffer& target) {
    if (fds.size() != 2 || !jobFits(request)) return false;
    const auto size = static_cast<std::size_t>(request.byteSize);
    // Tools read the source and never write it: a tool that does faults here.
    const bool mapped = source.Map(std::move(fds[0]), size, false);
    if (!target.Map(std::move(fds[1]), size, true) || !mapped) return false;
    ImageJob job;
    job.sourceBuffer = source.data();
    job.targetBuffer = target.data();
    job.maxX = request.maxX;
    job.maxY = request.maxY;
    job.pitch = request.pitch;
    job.byteSize = request.byteSize;
    job.originalImage = static_cast<TavrelImageId>(request.originalImage);
    job.workingImage = static_cast<TavrelImageId>(request.workingImage);
    job.progress = &runnerProgress;
    progressSocket = socket;
    progressRequest = request.request;
    processThread = std::this_thread::get_id();
    lastShown.reset();
    library.Initialize(job);
    library.Process();
    // The picture is taken back as it is now: a thread of the tool still writing it faults
    // from here on, and the run fails instead of changing the result under the program.
    target.Revoke();
    return SendMessage(socket, Header{Kind::Done, request.request});
}

}  // namespace

void EndWithTheProgram(int socket) {
    std::thread([socket] {
        pollfd hangUp{socket, POLLRDHUP, 0};
        while (poll(&hangUp, 1, -1) < 0 && errno == EINTR) {
        }
        // Serve sees the close too and ends the runner in order; a runner still inside
        // the tool after this grace is ended here.
        std::this_thread::sleep_for(kGraceOnClose);
        _exit(0);
    }).detach();
}

int Serve(int socket, const ToolLibrary& library,
          const std::function<void()>& ensureDialogSupport) {
    MappedBuffer source;
    MappedBuffer target;
    alignas(std::uint64_t) std::array<std::byte, kMaxRequestBytes> buffer{};
    for (;;) {
        Received received = ReceivePacket(socket, buffer);
        if (received.size <= 0) return received.size == 0 ? 0 : 1;
        const auto size = static_cast<std::size_t>(received.size);
        Header header{};
        if (size < sizeof header) return 1;
        std::memcpy(&header, buffer.data(), sizeof header);
        bool answered = false;
        if (header.kind == Kind::Run && size == sizeof(RunRequest)) {
            RunRequest request;
            std::memcpy(&request, buffer.data(), sizeof request);
            answered = run(socket, library, request, std::move(received.fds), source, target);
        } else {
            if (header.kind == Kind::AskTexts && size == sizeof header) {
                answered = sendTexts(socket, header.request, library);
            } else if (header.kind == Kind::SetOption && size == sizeof(OptionRequest)) {
                OptionRequest request;
                std::memcpy(&request, buffer.data(), sizeof request);
                request.name[kMaxOptionBytes] = request.value[kMaxOptionBytes] = '\0';
                const bool taken = library.SetOption(request.name, request.value);
                answered = SendMessage(
                    socket, OptionTaken{.request = request.request, .taken = taken ? 1 : 0});
            } else if (header.kind == Kind::AskMargin && size == sizeof header) {
                answered = SendMessage(
                    socket, MarginReply{.request = header.request, .margin = library.Margin()});
            } else if (header.kind == Kind::OpenSettings && size == sizeof(SettingsRequest)) {
                SettingsRequest request;
                std::memcpy(&request, buffer.data(), sizeof request);
                if (library.hasSettings() && ensureDialogSupport) ensureDialogSupport();
                library.OpenSettings(reinterpret_cast<void*>(request.mainWindow));
                answered = SendMessage(socket, Header{Kind::SettingsClosed, request.request});
            }
        }
        if (!answered) return 1;
    }
}

}  // namespace tavrel::runner
