#pragma once
// The messages between the program and a tool runner (tavrel-toolrun), one per packet on
// a sequenced-packet socket. Fixed layouts, no pointers of either side: each side checks
// a packet's kind and exact size before it believes a field.

#include <cstdint>

namespace tavrel::runner {

/// The descriptor the runner finds its socket on.
inline constexpr int kSocketFd = 3;

enum class Kind : std::uint32_t {
    // program -> runner
    AskTexts = 1,      ///< reply: Texts
    Run = 2,           ///< RunRequest with the two buffers' descriptors; replies: Progress*, Done
    SetOption = 3,     ///< OptionRequest; reply: OptionTaken
    OpenSettings = 4,  ///< SettingsRequest; reply: SettingsClosed
    // runner -> program
    Texts = 101,
    Progress = 102,
    Done = 103,
    OptionTaken = 104,
    SettingsClosed = 105,
};

/// What the library exports, for the program's decisions (Texts::exports).
enum Export : std::uint32_t {
    kHasLabel = 1u << 0,
    kHasInitialize = 1u << 1,
    kHasProcess = 1u << 2,
    kHasSettings = 1u << 3,
    kHasOptions = 1u << 4,
};

struct Header {
    Kind kind;
};

struct RunRequest {
    Kind kind = Kind::Run;
    std::int32_t maxX, maxY, pitch, byteSize;
    std::uint64_t originalImage, workingImage;
};

inline constexpr std::uint32_t kMaxOptionBytes = 255;
struct OptionRequest {
    Kind kind = Kind::SetOption;
    char name[kMaxOptionBytes + 1];   ///< NUL-terminated
    char value[kMaxOptionBytes + 1];  ///< NUL-terminated
};

struct SettingsRequest {
    Kind kind = Kind::OpenSettings;
    std::uint64_t mainWindow;  ///< the main window's native handle
};

/// The five texts follow the fixed part, back to back, lengths as given, no NULs.
struct TextsHeader {
    Kind kind = Kind::Texts;
    std::uint32_t exports;
    std::uint32_t lengths[5];  ///< label, name, version, author, options
};
// A tool text is read up to 4096 bytes and decoded into UTF-8, three bytes at most each.
inline constexpr std::uint32_t kMaxTextBytes = 3 * 4096;
inline constexpr std::uint32_t kMaxTextsPacket = sizeof(TextsHeader) + 5 * kMaxTextBytes;

struct ProgressReport {
    Kind kind = Kind::Progress;
    std::int32_t percent;  ///< as the tool passed it; the program clamps it
};

struct OptionTaken {
    Kind kind = Kind::OptionTaken;
    std::int32_t taken;  ///< 1 taken, 0 refused
};

}  // namespace tavrel::runner
