/*
 * Checks how a tool's text is taken over: CopyToolText reads a C string up to a limit, and
 * DecodeWindows1252 turns single-byte text into UTF-8.
 */
#include "loader/windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel {
namespace {

TEST(Windows1252Test, DecodesEveryRangeOfTheCodePage) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    // Bytes the code page leaves undefined are not dropped: 81 comes out as the code point of the
    // same number, U+0081.
    const Case cases[] = {
        {"Edge 1.0", "Edge 1.0"},
        {"Proc\xE9" + std::string("der"), "Proc\u00E9der"},
        {"\x80", "\u20AC"},                                          // euro sign
        {"\x85", "\u2026"},                                          // ellipsis
        {"\x9F", "\u0178"},                                          // Y with diaeresis
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined bytes
        {"\xA0\xFF", "\u00A0\u00FF"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeWindows1252(c.bytes), c.utf8) << c.bytes;
}

TEST(Windows1252Test, CopiesUpToTheNulOrTheBound) {
    EXPECT_EQ(CopyToolText(nullptr), "");
    EXPECT_EQ(CopyToolText("Auteur\0ignored"), "Auteur");

    // No NUL comes before the bound, so only the bound can end the copy, and the last 100 bytes
    // are cut.
    std::string longText(kMaxToolTextBytes + 100, 'a');
    EXPECT_EQ(CopyToolText(longText.c_str()), std::string(kMaxToolTextBytes, 'a'));
}

}  // namespace
}  // namespace tavrel
