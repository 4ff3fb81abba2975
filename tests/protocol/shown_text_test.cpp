/*
 * Runs a table of byte strings through WithoutControlCharacters: control characters vanish, other
 * well-formed UTF-8 stays as it is, and each byte of a malformed sequence becomes one U+FFFD,
 * written EF BF BD.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/shown_text.h"

namespace tavrel {
namespace {

TEST(WithoutControlCharacters, DropsEveryControlAndReplacesWhatIsNotUtf8) {
    // Both fields are std::string so that a case can hold a NUL, given with its length; a plain
    // literal would end there. E2 82 yields two replacements, one for each byte.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Edge", "Edge"},
        {"", ""},
        {"\x1b]0;T\x07"
         "a\tb\r\nc\x7f",
         "]0;Tabc"},
        {std::string("a\0b", 3), "ab"},
        {"\xC2\x80\xC2\x9B"
         "31m\xC2\x9F",
         "31m"},                                          // U+0080, U+009B (CSI), U+009F
        {"\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82",  // U+00A0, é, €, an emoji stay
         "\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82"},
        {"a\x9B"
         "b\xFF",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},                                         // stray bytes
        {"\xC0\x9B", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong ESC-like form
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // cut short
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(WithoutControlCharacters(text), shown) << text;
    }
}

}  // namespace
}  // namespace tavrel
