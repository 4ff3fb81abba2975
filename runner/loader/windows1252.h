#pragma once
// Tool texts arrive as Windows-1252 bytes; the program works in UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

#include "tavrel_tool.h"

namespace tavrel {

/// The longest tool text read, in bytes, as the contract states: a text without its
/// terminating NUL is cut here.
inline constexpr std::size_t kMaxToolTextBytes = TAVREL_MAX_TEXT_BYTES;

/// `bytes` decoded from Windows-1252 into UTF-8. The five bytes the code page leaves
/// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
/// number, so distinct byte texts stay distinct. NUL bytes are kept.
[[nodiscard]] std::string DecodeWindows1252(std::string_view bytes);

/// Copies the NUL-terminated Windows-1252 text at `text` at once, at most
/// kMaxToolTextBytes bytes of it, decoded into UTF-8. A null text gives the empty string.
[[nodiscard]] std::string CopyToolText(const char* text);

}  // namespace tavrel
