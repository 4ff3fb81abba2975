#include "cli/text_columns.h"

#include <vector>

namespace tavrel {
namespace {

constexpr std::string_view kEllipsis = "...";

// One character of a text: where it starts, how many bytes and columns it takes.
struct Character {
    std::size_t start = 0;
    std::size_t size = 1;
    std::size_t columns = 1;
};

bool isWide(char32_t code) {
    // The wide blocks: Hangul Jamo, CJK and its symbols to Yi, Hangul syllables, CJK
    // compatibility, full-width forms, emoji and the supplementary ideographs.
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x1F300 && code <= 0x1FAFF) ||
           (code >= 0x20000 && code <= 0x3FFFD);
}

// The character at `start`; a byte that does not begin a whole UTF-8 sequence is one
// character of its own, as a terminal shows it in one replacement column.
Character characterAt(std::string_view text, std::size_t start) {
    const auto lead = static_cast<unsigned char>(text[start]);
    std::size_t size = 1;
    char32_t code = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        code = lead & 0x07u;
    } else if (lead >= 0xE0) {
        size = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        size = 2;
        code = lead & 0x1Fu;
    }
    if (size == 1 || start + size > text.size()) return {start, 1, 1};
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[start + i]);
        if ((next & 0xC0u) != 0x80u) return {start, 1, 1};
        code = (code << 6) | (next & 0x3Fu);
    }
    return {start, size, isWide(code) ? 2u : 1u};
}

std::vector<Character> charactersOf(std::string_view text) {
    std::vector<Character> characters;
    for (std::size_t at = 0; at < text.size(); at += characters.back().size) {
        characters.push_back(characterAt(text, at));
    }
    return characters;
}

}  // namespace

std::size_t ColumnsOf(std::string_view text) {
    std::size_t columns = 0;
    for (const Character& character : charactersOf(text)) columns += character.columns;
    return columns;
}

std::string CutToColumns(std::string_view text, std::size_t columns) {
    std::size_t used = 0;
    std::size_t end = 0;
    for (const Character& character : charactersOf(text)) {
        if (used + character.columns > columns) break;
        used += character.columns;
        end = character.start + character.size;
    }
    return std::string(text.substr(0, end));
}

std::string ShortenedInMiddle(std::string_view text, std::size_t columns) {
    if (ColumnsOf(text) <= columns) return std::string(text);
    if (columns <= kEllipsis.size()) return CutToColumns(text, columns);
    const std::vector<Character> characters = charactersOf(text);
    const std::size_t room = columns - kEllipsis.size();
    // The end keeps half the room, the start the rest and whatever the end leaves.
    std::size_t tailColumns = 0;
    std::size_t tailStart = text.size();
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
        if (tailColumns + it->columns > room / 2) break;
        tailColumns += it->columns;
        tailStart = it->start;
    }
    return CutToColumns(text.substr(0, tailStart), room - tailColumns) + std::string(kEllipsis) +
           std::string(text.substr(tailStart));
}

}  // namespace tavrel
