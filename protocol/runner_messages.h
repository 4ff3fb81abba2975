#pragma once
// The messages between the program and a tool runner (tavrel-toolrun), one per packet on
// a sequenced-packet socket, and every number both sides must agree on. Fixed layouts,
// no pointers of either side, no padding the compiler chose: each side checks a packet's
// kind and exact size before it believes a field. Every message starts with its kind and
// the number of the request it answers: the program numbers its requests, and takes no
// answer that does not echo the request in progress, so a stray or forged packet of an
// earlier or invented request ends the runner instead of passing for an answer.

#include <chrono>
#include <cstdint>

#include "tavrel_tool.h"

namespace tavrel::runner {

/// The descriptor the runner finds its socket on.
inline constexpr int kSocketFd = 3;

/// The runner's exit statuses of its own. A tool may end the process with any status,
/// these included: the runner says that its library did not load over the socket
/// (Kind::CannotLoad) before it ends, and only that message tells.
inline constexpr int kExitUsage = 2;       ///< started without exactly one library
inline constexpr int kExitCannotLoad = 3;  ///< the library it was given does not load

/// How long a runner gets to end on its own once its socket is closed, before it is
/// ended (by the program, and by the runner's own watch when its tool keeps it busy).
inline constexpr std::chrono::milliseconds kGraceOnClose{2000};

/// The largest request the program sends; the runner reads requests into this much.
inline constexpr std::size_t kMaxRequestBytes = 1024;

enum class Kind : std::uint32_t {
    // program -> runner
    AskTexts = 1,      ///< reply: Texts
    Run = 2,           ///< RunRequest with the two buffers' descriptors; replies: Progress*, Done
    SetOption = 3,     ///< OptionRequest; reply: OptionTaken
    OpenSettings = 4,  ///< SettingsRequest; reply: SettingsClosed
    AskMargin = 5,     ///< Header; reply: MarginReply
    // runner -> program
    Texts = 101,
    Progress = 102,
    Done = 103,
    OptionTaken = 104,
    SettingsClosed = 105,
    CannotLoad = 106,  ///< Header, unasked, before the runner ends: its library did not load
    Margin = 107,
};

/// What the library exports, for the program's decisions (Texts::exports).
enum Export : std::uint32_t {
    kHasLabel = 1u << 0,
    kHasInitialize = 1u << 1,
    kHasProcess = 1u << 2,
    kHasSettings = 1u << 3,
    kHasOptions = 1u << 4,
    kHasMargin = 1u << 5,
};

/// A request's number; the runner's unasked-for CannotLoad carries none (0).
using RequestId = std::uint32_t;

struct Header {
    Kind kind{};
    RequestId request = 0;
};
static_assert(sizeof(Header) == 8);

struct RunRequest {
    Kind kind = Kind::Run;
    RequestId request = 0;
    std::int32_t maxX = 0, maxY = 0, pitch = 0, byteSize = 0;
    std::uint64_t originalImage = 0, workingImage = 0;
};
static_assert(sizeof(RunRequest) == 40);

inline constexpr std::uint32_t kMaxOptionBytes = 255;
struct OptionRequest {
    Kind kind = Kind::SetOption;
    RequestId request = 0;
    char name[kMaxOptionBytes + 1]{};   ///< NUL-terminated
    char value[kMaxOptionBytes + 1]{};  ///< NUL-terminated
};
static_assert(sizeof(OptionRequest) == 520);

struct SettingsRequest {
    Kind kind = Kind::OpenSettings;
    RequestId request = 0;
    std::uint64_t mainWindow = 0;  ///< the main window's native handle
};
static_assert(sizeof(SettingsRequest) == 16);

/// The five texts follow the fixed part, back to back, lengths as given, no NULs.
struct TextsHeader {
    Kind kind = Kind::Texts;
    RequestId request = 0;
    std::uint32_t exports = 0;
    std::uint32_t lengths[5]{};  ///< label, name, version, author, options
};
static_assert(sizeof(TextsHeader) == 32);
// A tool text is read up to the contract's limit and decoded into UTF-8, three bytes at
// most each.
inline constexpr std::uint32_t kMaxTextBytes = 3 * TAVREL_MAX_TEXT_BYTES;
inline constexpr std::uint32_t kMaxTextsPacket = sizeof(TextsHeader) + 5 * kMaxTextBytes;

struct ProgressReport {
    Kind kind = Kind::Progress;
    RequestId request = 0;
    std::int32_t percent = 0;  ///< as the tool passed it; the program clamps it
};
static_assert(sizeof(ProgressReport) == 12);

struct OptionTaken {
    Kind kind = Kind::OptionTaken;
    RequestId request = 0;
    std::int32_t taken = 0;  ///< 1 taken, 0 refused
};
static_assert(sizeof(OptionTaken) == 12);

struct MarginReply {
    Kind kind = Kind::Margin;
    RequestId request = 0;
    std::int32_t margin = -1;  ///< the tool's reach in pixels; -1: it does not say
};
static_assert(sizeof(MarginReply) == 12);

static_assert(sizeof(OptionRequest) <= kMaxRequestBytes && sizeof(RunRequest) <= kMaxRequestBytes);

}  // namespace tavrel::runner
