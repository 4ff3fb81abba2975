/*
 * Finds the reason by elimination. WhyNotLoadable checks the size, whether the start can be read,
 * the ELF magic and the file type in turn, then compares class, byte order and machine with the
 * running program's header; what passes all of these is put down to a missing dependency.
 */
#include "toolhost/unloadable_reason.h"

#include <array>
#include <cstring>
#include <fstream>

namespace tavrel {
namespace {

// The start of an ELF header: identification (magic, class, byte order, ...), type, machine.
using ElfStart = std::array<unsigned char, 20>;
constexpr std::size_t kClass = 4;
constexpr std::size_t kByteOrder = 5;
constexpr unsigned kSharedObject = 3;

bool readStart(const std::filesystem::path& file, ElfStart& start) {
    std::ifstream in(file, std::ios::binary);
    return in.read(reinterpret_cast<char*>(start.data()), start.size()) && in.gcount() == 20;
}

bool isElf(const ElfStart& start) {
    return std::memcmp(start.data(),
                       "\x7F"
                       "ELF",
                       4) == 0;
}

// Joins two bytes in the order the header itself declares: 03 00 at offset 16 gives 3 in a
// little-endian file, as 00 03 does in a big-endian one.
unsigned halfWord(const ElfStart& start, std::size_t at) {
    const bool littleEndian = start[kByteOrder] == 1;
    return littleEndian ? start[at] | (start[at + 1] << 8) : (start[at] << 8) | start[at + 1];
}

bool sameMachine(const ElfStart& a, const ElfStart& b) {
    return a[kClass] == b[kClass] && a[kByteOrder] == b[kByteOrder] &&
           halfWord(a, 18) == halfWord(b, 18);
}

}  // namespace

std::string WhyNotLoadable(const std::filesystem::path& file) {
    ElfStart start{};
    std::error_code error;
    // When the size cannot be read, `error` is set and the check falls through, so a missing file
    // ends as "cannot be read".
    if (std::filesystem::file_size(file, error) < start.size() && !error) return "not a library";
    if (!readStart(file, start)) return "cannot be read";
    if (!isElf(start) || halfWord(start, 16) != kSharedObject) return "not a library";
    // The running program's own header tells this machine's architecture.
    ElfStart own{};
    if (readStart("/proc/self/exe", own) && isElf(own) && !sameMachine(start, own)) {
        return "a library for another architecture";
    }
    return "cannot be loaded (a library or symbol it needs is missing)";
}

}  // namespace tavrel
