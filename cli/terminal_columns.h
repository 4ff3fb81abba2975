#pragma once
// The width of the terminal a stream writes to.

#include <cstdio>

namespace tavrel {

/// The columns of the terminal `stream` writes to, as the terminal says now (it may have
/// been resized since the last call); 80 when it does not say.
[[nodiscard]] int TerminalColumns(std::FILE* stream);

}  // namespace tavrel
