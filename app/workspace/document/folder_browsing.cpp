/*
 * Lists a folder's regular files in natural order, then walks from the current name and sniffs
 * each candidate until one carries a readable picture's signature. The sort and the binary
 * searches in BrowseTarget use the same NaturalNameLess, and must, because the searches rely on
 * the order the sort made. No listing is kept between steps, so files added or removed meanwhile
 * are noticed. A file that fails to open counts as Unknown and is passed over.
 */
#include "workspace/document/folder_browsing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <span>
#include <system_error>

#include "base/unique_fd.h"
#include "workspace/codecs/format_sniffer.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Every signature the sniffer knows lies within the first 18 bytes (a TGA header).
constexpr std::size_t kSniffedBytes = 32;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

unsigned char foldCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

std::size_t digitRunEnd(std::string_view text, std::size_t start) {
    while (start < text.size() && isDigit(text[start])) ++start;
    return start;
}

// Two runs of decimal digits by value, whatever their length.
int compareNumbers(std::string_view a, std::string_view b) {
    // For a run of zeros the search gives npos, which min turns into the whole length, so "000"
    // becomes empty and equals "0".
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    // Without leading zeros the longer run is the larger number, so nothing is converted and
    // nothing can overflow: "007" against "10" is length 1 against 2, giving -1.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// The first rule of NaturalNameLess alone: 0 for names that differ only in letter case
// and leading zeros.
int compareNatural(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t endA = digitRunEnd(a, i);
            const std::size_t endB = digitRunEnd(b, j);
            if (const int order = compareNumbers(a.substr(i, endA - i), b.substr(j, endB - j))) {
                return order;
            }
            // Runs of equal value may differ in length, as "01" and "1" do, so each index jumps to
            // the end of its own run.
            i = endA;
            j = endB;
            continue;
        }
        // Folding never makes a digit, so a digit run against another byte is decided here.
        const unsigned char x = isDigit(a[i]) ? '0' : foldCase(a[i]);
        const unsigned char y = isDigit(b[j]) ? '0' : foldCase(b[j]);
        // Past this test both bytes are non-digits, since no other byte equals '0', so one step
        // each is right.
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // The name with text left over comes later: "a" against "a1" gives 0 - 1 = -1.
    return static_cast<int>(i < a.size()) - static_cast<int>(j < b.size());
}

bool isReadFormat(SourceFormat format) {
    return format != SourceFormat::Unknown && format != SourceFormat::Jp2Container;
}

// Loops because one read may return fewer bytes than asked for. End of file or an error ends it
// with the bytes that arrived; an interrupting signal only repeats the read.
std::size_t readUpTo(int fd, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// A template so that reverse iterators can walk the list backwards. The search stops at the first
// match, leaving later files unopened.
template <typename Iterator>
std::optional<fs::path> firstPicture(const fs::path& folder, Iterator begin, Iterator end) {
    const Iterator found = std::find_if(begin, end, [&folder](const std::string& name) {
        return StartsLikePicture(folder / name);
    });
    if (found == end) return std::nullopt;
    return folder / *found;
}

}  // namespace

bool NaturalNameLess(std::string_view a, std::string_view b) {
    if (const int order = compareNatural(a, b)) return order < 0;
    // Keeps distinct names from being equivalent; otherwise upper_bound would jump from "IMG3"
    // past "img3".
    return a < b;
}

SourceFormat SniffedFileFormat(const fs::path& path) {
    // Non-blocking, so that a named pipe put there meanwhile cannot hold the open.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return SourceFormat::Unknown;
    struct stat info {};
    // Examines the opened descriptor, not the path, so the check applies to the very file that is
    // read.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return SourceFormat::Unknown;
    std::array<std::uint8_t, kSniffedBytes> head{};
    const std::size_t read = readUpTo(fd.get(), head);
    // Only the bytes really read are passed on, so the zero filling of a short file is not taken
    // for content.
    return SniffPictureFormat(std::span(head).first(read));
}

bool StartsLikePicture(const fs::path& path) {
    return isReadFormat(SniffedFileFormat(path));
}

std::vector<std::string> FolderFileNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && entry != end; entry.increment(error)) {
        // A separate error code, so that one entry that cannot be examined does not end the loop.
        std::error_code kindError;
        if (entry->is_regular_file(kindError)) names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end(), NaturalNameLess);
    return names;
}

std::optional<fs::path> BrowseTarget(const fs::path& from, BrowseStep step) {
    const fs::path folder = from.parent_path();
    // A bare file name has an empty parent, which cannot be listed, so "." stands in for it here
    // only; the result is still joined to the empty folder and stays a bare name.
    const std::vector<std::string> names = FolderFileNames(folder.empty() ? fs::path(".") : folder);
    const std::string fromName = from.filename().string();
    switch (step) {
    case BrowseStep::Next:
        return firstPicture(folder,
                            std::upper_bound(names.begin(), names.end(), fromName, NaturalNameLess),
                            names.end());
    case BrowseStep::Previous:
        // A reverse iterator refers to the element before its base. With "1", "2", "10" and from
        // "2", lower_bound stops at "2" and the walk starts at "1".
        return firstPicture(folder,
                            std::make_reverse_iterator(std::lower_bound(names.begin(), names.end(),
                                                                        fromName, NaturalNameLess)),
                            names.rend());
    case BrowseStep::First:
        return firstPicture(folder, names.begin(), names.end());
    case BrowseStep::Last:
        return firstPicture(folder, names.rbegin(), names.rend());
    }
    return std::nullopt;
}

}  // namespace tavrel
