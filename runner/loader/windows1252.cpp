/*
 * Turns Windows-1252 bytes into UTF-8 by mapping each byte to a code point and encoding that. Only
 * 0x80 to 0x9F need the table; other bytes are their own code point.
 */
#include "loader/windows1252.h"

#include <array>
#include <cstring>

namespace tavrel {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t codePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// Three bytes are enough, as the largest code point in the table is 0x2122. Byte 0x80 maps to
// 0x20AC and comes out as E2 82 AC.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

std::string DecodeWindows1252(std::string_view bytes) {
    std::string text;
    // A lower bound only: bytes from 0x80 up grow to two or three.
    text.reserve(bytes.size());
    for (char byte : bytes) appendUtf8(text, codePointOf(static_cast<unsigned char>(byte)));
    return text;
}

std::string CopyToolText(const char* text) {
    if (text == nullptr) return {};
    // strnlen stops at the limit, so a text without a NUL is not read past it.
    return DecodeWindows1252(std::string_view(text, strnlen(text, kMaxToolTextBytes)));
}

}  // namespace tavrel
