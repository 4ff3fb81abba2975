/*
 * Asks the terminal behind a stream for its width on each call, keeping nothing between calls.
 */
#include "cli/terminal_columns.h"

#include <sys/ioctl.h>

namespace tavrel {

int TerminalColumns(std::FILE* stream) {
    constexpr int kUsual = 80;
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kUsual;
    return size.ws_col;
}

}  // namespace tavrel
