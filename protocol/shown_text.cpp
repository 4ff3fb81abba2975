/*
 * Walks a text from front to back, one UTF-8 sequence at a time, and builds a copy fit for
 * display. Each step measures the sequence at the front, then copies it, drops it as a control
 * character or puts U+FFFD in place of one bad byte.
 */
#include "protocol/shown_text.h"

namespace tavrel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
    // Reads the first byte unchecked, so the text must not be empty; the caller's loop ensures
    // that.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t least = 0;  // the smallest code point of that length, against overlong forms
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    // Strips the length marker from the lead byte: for three bytes the mask is 0x0F, which leaves
    // four payload bits.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte)) return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 minimum for two bytes, so an overlong NUL is refused
    // here. Surrogates are refused too.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool isControl(std::string_view sequence) {
    const auto first = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return first < 0x20 || first == 0x7F;
    // U+0080 to U+009F are C2 80 to C2 9F.
    return sequence.size() == 2 && first == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

}  // namespace

std::string WithoutControlCharacters(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        if (length == 0) {
            shown += kReplacement;
            // Skipping just one byte lets a valid character right after the damage survive: E2 82
            // 41 gives two replacements, then "A".
            text.remove_prefix(1);
            continue;
        }
        const std::string_view sequence = text.substr(0, length);
        if (!isControl(sequence)) shown += sequence;
        text.remove_prefix(length);
    }
    return shown;
}

}  // namespace tavrel
