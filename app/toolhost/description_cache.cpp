#include "toolhost/description_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "base/unique_fd.h"
#include "protocol/runner_messages.h"
#include "protocol/shown_text.h"
#include "toolhost/text_fields.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// The first line: what the file is and the version of its format. A change of format
// changes the version, so that no program reads lines it does not know the meaning of.
constexpr std::string_view kFormatLine = "tavrel-tool-descriptions\t1";
constexpr std::string_view kFileName = "tool-descriptions";

// Bounds on what is read: a file, a library count and texts far above any real tools
// folder's, and no longer than a runner may send.
constexpr std::size_t kMaxFileBytes = 16u << 20;
constexpr std::size_t kMaxEntries = 4096;
constexpr std::size_t kMaxPathBytes = 4096;
constexpr std::size_t kMaxTextBytes = runner::kMaxTextBytes;

constexpr char kSeparator = '\t';

constexpr unsigned kIsTool = 1, kHasSettings = 2, kHasOptions = 4, kHasMargin = 8;
constexpr unsigned kAllFlags = 15;

// Fields hold any bytes: the separators, line ends, every other control character and
// the escape itself are written as %XX.
bool needsEscape(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == '%';
}

void appendEscaped(std::string& line, std::string_view field) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (!needsEscape(byte)) {
            line += c;
            continue;
        }
        line += '%';
        line += kHex[byte >> 4];
        line += kHex[byte & 15];
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The field's bytes; nothing when it is no field this program writes or longer than `limit`.
std::optional<std::string> unescaped(std::string_view field, std::size_t limit) {
    std::string text;
    for (std::size_t at = 0; at < field.size(); ++at) {
        const auto byte = static_cast<unsigned char>(field[at]);
        if (byte == '%') {
            if (at + 2 >= field.size()) return std::nullopt;
            const int high = hexDigit(field[at + 1]), low = hexDigit(field[at + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            text += static_cast<char>(high * 16 + low);
            at += 2;
        } else if (needsEscape(byte)) {
            return std::nullopt;
        } else {
            text += field[at];
        }
        if (text.size() > limit) return std::nullopt;
    }
    return text;
}

template <typename Number>
std::optional<Number> number(std::string_view field) {
    Number value{};
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    if (error != std::errc{} || stop != end || field.empty()) return std::nullopt;
    return value;
}

// A file identity takes six fields.
constexpr std::size_t kIdentityFields = 6;

void appendIdentity(std::string& line, const FileIdentity& file) {
    appendEscaped(line, file.path);
    for (const std::string& value : {std::to_string(file.size), std::to_string(file.modifiedNs),
                                     std::to_string(file.changedNs), std::to_string(file.inode),
                                     std::to_string(file.device)}) {
        line += kSeparator;
        line += value;
    }
}

std::optional<FileIdentity> identityFrom(std::span<const std::string_view> fields) {
    std::optional<std::string> path = unescaped(fields[0], kMaxPathBytes);
    const auto size = number<std::uint64_t>(fields[1]);
    const auto modified = number<std::int64_t>(fields[2]);
    const auto changed = number<std::int64_t>(fields[3]);
    const auto inode = number<std::uint64_t>(fields[4]);
    const auto device = number<std::uint64_t>(fields[5]);
    if (!path || path->empty() || !size || !modified || !changed || !inode || !device) {
        return std::nullopt;
    }
    return FileIdentity{std::move(*path), *size, *modified, *changed, *inode, *device};
}

// "tool", identity, flags, label, name, version, author, options.
std::optional<CachedDescription> toolFrom(std::span<const std::string_view> fields) {
    if (fields.size() != 1 + kIdentityFields + 6) return std::nullopt;
    std::optional<FileIdentity> library = identityFrom(fields.subspan(1, kIdentityFields));
    const std::span<const std::string_view> rest = fields.subspan(1 + kIdentityFields);
    const auto flags = number<unsigned>(rest[0]);
    std::array<std::optional<std::string>, 5> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = unescaped(rest[1 + i], kMaxTextBytes);
    if (!library || !flags || *flags > kAllFlags) return std::nullopt;
    for (const std::optional<std::string>& text : texts) {
        if (!text) return std::nullopt;
    }
    // The file is only as good as whoever last wrote it: the texts are cleaned again.
    return CachedDescription{std::move(*library),
                             ToolDescription{.label = WithoutControlCharacters(*texts[0]),
                                             .name = WithoutControlCharacters(*texts[1]),
                                             .version = WithoutControlCharacters(*texts[2]),
                                             .author = WithoutControlCharacters(*texts[3]),
                                             .options = std::move(*texts[4]),
                                             .isTool = (*flags & kIsTool) != 0,
                                             .hasSettings = (*flags & kHasSettings) != 0,
                                             .hasOptions = (*flags & kHasOptions) != 0,
                                             .hasMargin = (*flags & kHasMargin) != 0},
                             {}};
}

// "failed", identity, reason.
std::optional<CachedDescription> failureFrom(std::span<const std::string_view> fields) {
    if (fields.size() != 1 + kIdentityFields + 1) return std::nullopt;
    std::optional<FileIdentity> library = identityFrom(fields.subspan(1, kIdentityFields));
    std::optional<std::string> reason = unescaped(fields.back(), kMaxTextBytes);
    if (!library || !reason) return std::nullopt;
    std::string whyNot = WithoutControlCharacters(*reason);
    if (whyNot.empty()) return std::nullopt;
    return CachedDescription{std::move(*library), std::nullopt, std::move(whyNot)};
}

std::string runnerLine(const FileIdentity& runner) {
    std::string line = "runner";
    line += kSeparator;
    appendIdentity(line, runner);
    return line;
}

std::string entryLine(const CachedDescription& entry) {
    std::string line = entry.description ? "tool" : "failed";
    line += kSeparator;
    appendIdentity(line, entry.library);
    if (!entry.description) {
        line += kSeparator;
        appendEscaped(line, entry.whyNot);
        return line;
    }
    const ToolDescription& tool = *entry.description;
    const unsigned flags = (tool.isTool ? kIsTool : 0U) | (tool.hasSettings ? kHasSettings : 0U) |
                           (tool.hasOptions ? kHasOptions : 0U) |
                           (tool.hasMargin ? kHasMargin : 0U);
    line += kSeparator;
    line += std::to_string(flags);
    for (const std::string* text :
         {&tool.label, &tool.name, &tool.version, &tool.author, &tool.options}) {
        line += kSeparator;
        appendEscaped(line, *text);
    }
    return line;
}

// The whole file, when it is a regular file of a sensible size. Opened without waiting:
// a named pipe in its place would hold the program until someone writes into it.
std::optional<std::string> contentOf(const fs::path& file) {
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uint64_t>(status.st_size) > kMaxFileBytes) {
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd.get(), content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;  // the file shrank meanwhile: no telling what it holds
        done += static_cast<std::size_t>(got);
    }
    return content;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The folder and, should the user's cache folder itself be missing, that one too, each
// readable by the user only. Existing folders are left as they are.
void makeFolder(const fs::path& folder) {
    ::mkdir(folder.parent_path().c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
}

fs::path absoluteFolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return {};
    // A relative folder in these variables is to be ignored, as if unset.
    fs::path folder(value);
    return folder.is_absolute() ? folder : fs::path();
}

}  // namespace

DescriptionCache::DescriptionCache(fs::path file, const fs::path& runnerProgram)
    : file_(std::move(file)), runner_(IdentityOf(runnerProgram)) {}

std::optional<DescriptionCache> DescriptionCache::InUserCacheFolder(const fs::path& runnerProgram) {
    fs::path folder = absoluteFolderFromEnvironment("XDG_CACHE_HOME");
    if (folder.empty()) {
        const fs::path home = absoluteFolderFromEnvironment("HOME");
        if (home.empty()) return std::nullopt;
        folder = home / ".cache";
    }
    return DescriptionCache(folder / "tavrel" / kFileName, runnerProgram);
}

std::vector<CachedDescription> DescriptionCache::Read() const {
    if (!runner_) return {};
    const std::optional<std::string> content = contentOf(file_);
    if (!content || !content->ends_with('\n')) return {};
    std::string_view rest(*content);
    const auto nextLine = [&rest] {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return line;
    };
    if (nextLine() != kFormatLine || rest.empty() || nextLine() != runnerLine(*runner_)) return {};
    std::vector<CachedDescription> entries;
    std::set<std::string, std::less<>> libraries;
    while (!rest.empty()) {
        const std::vector<std::string_view> fields = SplitFields(nextLine(), kSeparator);
        // The last line counts the entries: a file cut short between lines is no cache either.
        if (fields[0] == "end") {
            const auto count = number<std::size_t>(fields.size() == 2 ? fields[1] : "");
            if (!rest.empty() || count != entries.size()) return {};
            return entries;
        }
        std::optional<CachedDescription> entry;
        if (fields[0] == "tool") entry = toolFrom(fields);
        if (fields[0] == "failed") entry = failureFrom(fields);
        // One finding per library: of two, neither can be trusted.
        if (!entry || entries.size() == kMaxEntries ||
            !libraries.insert(entry->library.path).second) {
            return {};
        }
        entries.push_back(std::move(*entry));
    }
    return {};
}

void DescriptionCache::Write(const std::vector<CachedDescription>& descriptions) const {
    if (!runner_ || descriptions.size() > kMaxEntries) return;
    std::string content(kFormatLine);
    content += '\n';
    content += runnerLine(*runner_);
    content += '\n';
    for (const CachedDescription& entry : descriptions) {
        content += entryLine(entry);
        content += '\n';
    }
    content += "end";
    content += kSeparator;
    content += std::to_string(descriptions.size());
    content += '\n';
    if (content.size() > kMaxFileBytes) return;

    makeFolder(file_.parent_path());
    // A new file under a name of its own, renamed over the old one once complete: a reader
    // sees the old file or the new one, never half of one. mkstemp makes it 0600.
    std::string temporary = file_.string() + ".XXXXXX";
    const UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) return;
    if (!writeAll(fd.get(), content) || ::rename(temporary.c_str(), file_.c_str()) != 0) {
        ::unlink(temporary.c_str());
    }
}

}  // namespace tavrel
