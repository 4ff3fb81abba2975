// The progress line's text: it fits the columns it is given, whatever the names, and what
// it leaves out goes from the least needed end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "cli/text_columns.h"

namespace tavrel {
namespace {

using std::chrono::seconds;

// Whether `text` is whole UTF-8: a cut never splits a character.
bool wholeUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + size > text.size()) return false;
        for (std::size_t k = 1; k < size; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += size;
    }
    return true;
}

TEST(TextColumnsTest, MeasuresAndShortensWithoutSplittingCharacters) {
    struct Case {
        std::string text;
        std::size_t columns;  // of the text whole
        std::size_t room;
        std::string shortened;
    };
    const Case cases[] = {
        {"holiday.jpg", 11, 20, "holiday.jpg"},
        {"holiday-at-the-sea.jpg", 22, 12, "holid....jpg"},
        {"été-à-la-mer.png", 16, 10, "été-...png"},
        // Wide characters take two columns each: "写真" is 4 columns.
        {"写真写真写真.png", 16, 9, "写...png"},
        {"\xFF\xFE bad.png", 10, 8, "\xFF\xFE ...ng"},
        {"abcdef", 6, 2, "ab"},
        {"abcdef", 6, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.room));
        EXPECT_EQ(ColumnsOf(c.text), c.columns);
        const std::string shortened = ShortenedInMiddle(c.text, c.room);
        EXPECT_EQ(shortened, c.shortened);
        EXPECT_LE(ColumnsOf(shortened), c.room);
    }
    EXPECT_EQ(CutToColumns("写真写真", 3), "写");
    EXPECT_TRUE(wholeUtf8(ShortenedInMiddle("ééééééééééé", 7)));
}

TEST(ProgressLineTest, FitsEveryWidthAndDropsTheFilesBeforeTheCount) {
    BatchStanding standing{.done = 12,
                           .total = 240,
                           .percent = 42,
                           .elapsed = seconds(75),
                           .left = seconds(3725),
                           .inWork = {{"a-very-long-name-of-a-holiday-photo-0001.jpg", "Blur 40%"},
                                      {"写真-二〇二六年-海.jpg", "reading"},
                                      {"short.png", "writing"}}};
    struct Case {
        std::size_t columns;
        std::string expected;  // empty: only measured
    };
    const Case cases[] = {
        {5, "12 of"},
        {10, "12 of 240"},
        {15, "12 of 240  42%"},
        {40, "12 of 240  42%  1:15, 1:02:05 left"},
        {60, "12 of 240  42%  1:15, 1:02:05 left  a-ve...jpg: Blur 40%  +2"},
        {79, ""},
        {199, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const std::string line = ProgressLineText(standing, c.columns);
        EXPECT_LE(ColumnsOf(line), c.columns) << line;
        EXPECT_TRUE(wholeUtf8(line)) << line;
        if (!c.expected.empty()) {
            EXPECT_EQ(line, c.expected);
        }
    }
    // With room, every file in work is named, each with what is done to it.
    const std::string wide = ProgressLineText(standing, 199);
    for (const char* shown : {"Blur 40%", "写真", ": reading", "short.png: writing", "0001.jpg"}) {
        EXPECT_NE(wide.find(shown), std::string::npos) << shown << " in " << wide;
    }
    // Short of room for all, the first files are named and the others counted.
    const std::string narrow = ProgressLineText(standing, 79);
    EXPECT_NE(narrow.find("Blur 40%"), std::string::npos) << narrow;
    EXPECT_TRUE(narrow.ends_with("  +1") || narrow.ends_with("  +2")) << narrow;
}

TEST(ProgressLineTest, ClockText) {
    EXPECT_EQ(ClockText(seconds(0)), "0:00");
    EXPECT_EQ(ClockText(seconds(7)), "0:07");
    EXPECT_EQ(ClockText(seconds(725)), "12:05");
    EXPECT_EQ(ClockText(seconds(3729)), "1:02:09");
    EXPECT_EQ(ClockText(seconds(-3)), "0:00");
}

}  // namespace
}  // namespace tavrel
