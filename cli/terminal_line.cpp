#include "cli/terminal_line.h"

#include <unistd.h>

#include <algorithm>

#include "cli/terminal_columns.h"

namespace tavrel {
namespace {

// Back to the start of the line, and clear from the cursor to its end.
constexpr const char* kLineStart = "\r";
constexpr const char* kClearToEnd = "\x1b[K";

}  // namespace

TerminalLine::TerminalLine(std::FILE* stream)
    : stream_(stream), enabled_(isatty(fileno(stream)) == 1) {}

std::size_t TerminalLine::columns() const {
    return static_cast<std::size_t>(std::max(TerminalColumns(stream_) - 1, 1));
}

void TerminalLine::Draw(std::string_view line) {
    if (!enabled_) return;
    // What is left of a longer line drawn before is cleared after the new one.
    std::fprintf(stream_, "%s%.*s%s", kLineStart, static_cast<int>(line.size()), line.data(),
                 kClearToEnd);
    std::fflush(stream_);
    drawn_ = true;
}

void TerminalLine::Clear() {
    if (!enabled_ || !drawn_) return;
    std::fprintf(stream_, "%s%s", kLineStart, kClearToEnd);
    std::fflush(stream_);
    drawn_ = false;
}

}  // namespace tavrel
