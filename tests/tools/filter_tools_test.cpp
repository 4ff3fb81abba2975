// The Grey, Invert, Blur and Sharpen libraries as shipped, loaded from disk and driven the
// way the programs drive them: their exports, their results and their options.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "literal_filters.h"
#include "picture_assertions.h"
#include "test_picture.h"
#include "tool_library.h"

namespace tavrel::test {
namespace {

// What one shipped library is expected to expose; the path comes from the build.
struct FilterTool {
    const char* path;
    const char* label;
    const char* options;  // the getToolOptions text, null without options
};
const FilterTool kFilterTools[] = {
    {TAVREL_BLUR_LIBRARY, "Blur", "radius\t2\t0.5\t100\tRayon (pixels)\t0.01\tlog\n"},
    {TAVREL_GREY_LIBRARY, "Grey", nullptr},
    {TAVREL_INVERT_LIBRARY, "Invert", nullptr},
    {TAVREL_SHARPEN_LIBRARY, "Sharpen",
     "amount\t100\t0\t500\tQuantit\u00e9 (%)\t1\tlinear\n"
     "radius\t1\t0.5\t50\tRayon (pixels)\t0.01\tlog\n"
     "threshold\t0\t0\t255\tSeuil\t1\tlinear\n"},
};

TEST(FilterToolsTest, ExportTheContractTheirTextsAndTheirOptions) {
    for (const FilterTool& tool : kFilterTools) {
        // Loaded anew for each tool and released at the end of the loop body.
        const ToolLibrary library(tool.path);
        ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
        for (const char* name : {"getToolLabel", "getToolName", "getToolVersion", "getToolAuthor",
                                 "initialize", "process"}) {
            EXPECT_NE(library.Find(name), nullptr) << tool.label << ": " << name;
        }
        EXPECT_EQ(library.Text("getToolLabel"), tool.label);
        EXPECT_EQ(library.Text("getToolName"), tool.label);
        EXPECT_EQ(library.Text("getToolVersion"), "1.0");
        EXPECT_EQ(library.Text("getToolAuthor"), "Morvane");
        const bool hasOptions = tool.options != nullptr;
        // The program draws their settings from the options: no window code of their own.
        EXPECT_EQ(library.Find("openSettings"), nullptr) << tool.label;
        // Both option exports must be present together or absent together. The second check is an
        // ASSERT because the text is fetched through that export right after it.
        EXPECT_EQ(library.Find("setToolOption") != nullptr, hasOptions) << tool.label;
        ASSERT_EQ(library.Find("getToolOptions") != nullptr, hasOptions) << tool.label;
        if (hasOptions) {
            EXPECT_EQ(library.Text("getToolOptions"), tool.options);
        }
    }
}

TEST(FilterToolsTest, GiveTheLiteralResultWithTheirDefaults) {
    const std::vector<TestPicture> pictures = {
        PhotoLikePicture(701, 403, 1),  // big enough for several threads
        NoisePicture(57, 31, 2),
        UniformPicture(1, 1, 3, 11, 1, 0),
    };
    for (const FilterTool& tool : kFilterTools) {
        const ToolLibrary library(tool.path);
        ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
        for (const TestPicture& input : pictures) {
            const std::string label = tool.label;
            // The literals take the defaults from the option texts: 2 for Blur, and 100, 1 and 0
            // for Sharpen. This needs a freshly loaded library, since an option set earlier stays
            // in effect while the library remains loaded.
            const TestPicture expected = label == "Blur"     ? LiteralBlur(input, 2)
                                         : label == "Grey"   ? LiteralGrey(input)
                                         : label == "Invert" ? LiteralInvert(input)
                                                             : LiteralSharpen(input, 100, 1, 0);
            TestPicture target = input;
            // The tools work on the target in place; unrelated noise as the source would spoil the
            // result if a tool read it.
            TestPicture source = NoisePicture(input.width, input.height, 9);  // never read
            library.Run(source, target, nullptr);
            EXPECT_TRUE(SamePicture(target, expected)) << label << " " << input.width;
        }
    }
}

using SetOptionFn = std::int32_t(TAVREL_CALL*)(const char*, const char*);

TEST(FilterToolsTest, SetToolOptionTakesNumbersInRangeAndRefusesTheRestUnchanged) {
    const ToolLibrary blur(TAVREL_BLUR_LIBRARY);
    ASSERT_TRUE(blur.IsLoaded()) << blur.LoadError();
    const auto set = reinterpret_cast<SetOptionFn>(blur.Find("setToolOption"));
    ASSERT_NE(set, nullptr);
    struct Case {
        const char* name;
        const char* value;
        bool taken;
    };
    // Both ends of the range are accepted and the values just beyond them refused. The syntax is
    // stricter than the range: 1e1 would be 10, yet exponents, leading spaces and decimal commas
    // are refused. The order matters: 3.5 is the last accepted value and only refusals follow, so
    // an accepted case added after it would change the blur expected below.
    const Case cases[] = {
        {"radius", "0.5", true},   {"radius", "100", true},   {"radius", "+7", true},
        {"radius", "3.5", true},   {"radius", "0.49", false}, {"radius", "100.01", false},
        {"radius", "-3", false},   {"radius", "", false},     {"radius", "abc", false},
        {"radius", "3.5x", false}, {"radius", " 3", false},   {"radius", "3,5", false},
        {"radius", "nan", false},  {"radius", "inf", false},  {"radius", "1e1", false},
        {"Radius", "3", false},    {"amount", "3", false},    {"", "3", false},
    };
    for (const Case& c : cases) {
        // Zero means the value was taken, anything else that it was refused.
        EXPECT_EQ(set(c.name, c.value) == 0, c.taken) << c.name << "=" << c.value;
    }
    EXPECT_NE(set(nullptr, "3"), 0);
    EXPECT_NE(set("radius", nullptr), 0);
    // Only the last value taken, 3.5, counts.
    const TestPicture input = PhotoLikePicture(90, 70, 4);
    TestPicture picture = input;
    // The same picture serves as source and target, so the untouched input is kept for the
    // literal.
    blur.Run(picture, picture, nullptr);
    EXPECT_TRUE(SamePicture(picture, LiteralBlur(input, 3.5)));
}

// The three refusals come after the accepted values and lie just outside each range: 256 above
// 255, 50.5 above 50 and -1 below 0. If one of them replaced or reset an option, the result would
// no longer match 275, 2.25 and 6.
TEST(FilterToolsTest, SharpenRunsWithEveryOptionItWasGiven) {
    const ToolLibrary sharpen(TAVREL_SHARPEN_LIBRARY);
    ASSERT_TRUE(sharpen.IsLoaded()) << sharpen.LoadError();
    const auto set = reinterpret_cast<SetOptionFn>(sharpen.Find("setToolOption"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set("amount", "275"), 0);
    EXPECT_EQ(set("radius", "2.25"), 0);
    EXPECT_EQ(set("threshold", "6"), 0);
    EXPECT_NE(set("threshold", "256"), 0);
    EXPECT_NE(set("radius", "50.5"), 0);
    EXPECT_NE(set("amount", "-1"), 0);
    const TestPicture input = PhotoLikePicture(120, 80, 5);
    TestPicture picture = input;
    sharpen.Run(picture, picture, nullptr);
    EXPECT_TRUE(SamePicture(picture, LiteralSharpen(input, 275, 2.25, 6)));
}

// The inner braces end the library's life before the probe. The picture is large so that worker
// threads have been started, and the library must still unload after using them.
TEST(FilterToolsTest, UnloadingUnmapsTheLibrary) {
    for (const FilterTool& tool : kFilterTools) {
        {
            const ToolLibrary library(tool.path);
            ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
            TestPicture picture = PhotoLikePicture(700, 500, 3);  // big enough for worker threads
            library.Run(picture, picture, nullptr);
        }
        // RTLD_NOLOAD loads nothing and gives a handle only if the library is still mapped. Such a
        // handle counts as a reference of its own, so it is closed again.
        void* stillThere = dlopen(tool.path, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(stillThere, nullptr) << tool.path;
        if (stillThere != nullptr) dlclose(stillThere);
    }
}

}  // namespace
}  // namespace tavrel::test
