/*
 * Builds the label texts by joining caption and value and, for the file name and the dimensions,
 * cutting the result to the character limit. Counting and cutting both advance by characterLength,
 * so they agree on where a character starts even in malformed text.
 */
#include "info_labels.h"

namespace tavrel {
namespace {

constexpr std::string_view kCaptionSeparator = " : ";
constexpr std::string_view kEllipsis = "...";

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence starting at text[at], or 1 when the bytes
// there do not form one (so that every byte belongs to exactly one character).
std::size_t characterLength(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    char32_t lowest = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 1;
    }
    if (text.size() - at < length) return 1;
    // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // For C3 A9 this gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte)) return 1;
        code = (code << 6) | (byte & 0x3F);
    }
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Turns away what the byte patterns alone let through: E0 80 80 decodes to 0, below the 0x800
    // that needs three bytes.
    if (code < lowest || code > 0x10FFFF || surrogate) return 1;
    return length;
}

// The byte length of the first `count` characters of text (all of it when shorter).
std::size_t bytesOfFirstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) at += characterLength(text, at);
    return at;
}

std::string captioned(std::string_view caption, std::string_view value) {
    std::string text;
    text.reserve(caption.size() + kCaptionSeparator.size() + value.size());
    text.append(caption).append(kCaptionSeparator).append(value);
    return text;
}

}  // namespace

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    // characterLength is at least 1, so the loop ends on any input.
    for (std::size_t at = 0; at < text.size(); at += characterLength(text, at)) ++count;
    return count;
}

std::string ShortenLabel(std::string_view text) {
    if (CountCharacters(text) <= kLabelMaxCharacters) return std::string(text);
    // 24 - 3 = 21 characters stay, so a text of 25 loses four and gains the dots.
    std::size_t keep = kLabelMaxCharacters - kEllipsis.size();
    std::string shortened(text.substr(0, bytesOfFirstCharacters(text, keep)));
    shortened.append(kEllipsis);
    return shortened;
}

std::string FileNameLabel(std::string_view caption, std::string_view fileName) {
    std::size_t separator = fileName.find_last_of("/\\");
    std::string_view name =
        separator == std::string_view::npos ? fileName : fileName.substr(separator + 1);
    // The caption is joined on before shortening, so it uses up part of the 24 characters. A name
    // ending in a separator leaves only the caption and " : ".
    return ShortenLabel(captioned(caption, name));
}

std::string DimensionsLabel(std::string_view caption, int width, int height) {
    std::string value = std::to_string(width) + " x " + std::to_string(height);
    return ShortenLabel(captioned(caption, value));
}

std::string ZoomLabel(std::string_view caption, int zoomPercent) {
    return captioned(caption, std::to_string(zoomPercent) + "%");
}

}  // namespace tavrel
