// The built tool libraries, loaded from disk and driven the way the program drives them.
#include "tool_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "literal_edge.h"
#include "picture_assertions.h"
#include "progress_recorder.h"
#include "test_picture.h"

namespace tavrel::test {
namespace {

constexpr const char* kContractExports[] = {"getToolLabel",  "getToolName", "getToolVersion",
                                            "getToolAuthor", "initialize",  "process"};

struct ToolCase {
    const char* path;
    const char* name;
    const char* label;
};
const ToolCase kTools[] = {{TAVREL_EDGE_LIBRARY, "Edge", "Edge"},
                           {TAVREL_ORIGINAL_LIBRARY, "Original", "Original"}};

TEST(ToolLibraryTest, ExportsTheContractAndItsTexts) {
    for (const ToolCase& tool : kTools) {
        const ToolLibrary library(tool.path);
        ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
        for (const char* name : kContractExports) {
            EXPECT_NE(library.Find(name), nullptr) << tool.path << ": " << name;
        }
        // Find also returns null when nothing was loaded, so this check means something only after
        // the IsLoaded assertion above.
        EXPECT_EQ(library.Find("openSettings"), nullptr) << tool.path;
        EXPECT_EQ(library.Text("getToolLabel"), tool.label);
        EXPECT_EQ(library.Text("getToolName"), tool.name);
        EXPECT_EQ(library.Text("getToolVersion"), "1.0");
        EXPECT_EQ(library.Text("getToolAuthor"), "Morvane");
    }
}

// Calls the exports through raw pointers, because Text copies the result at once and would hide
// whether two calls or two threads share storage.
TEST(ToolLibraryTest, EachTextCallGivesAFreshCopyOnItsOwnThread) {
    const ToolLibrary library(TAVREL_EDGE_LIBRARY);
    ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
    const auto label = reinterpret_cast<GetToolTextFn>(library.Find("getToolLabel"));
    const auto author = reinterpret_cast<GetToolTextFn>(library.Find("getToolAuthor"));
    const char* first = label();
    const char* second = author();  // the first address may now hold this text
    EXPECT_STREQ(second, "Morvane");
    EXPECT_STREQ(label(), "Edge");

    // Taken before the other thread runs and read again after it, so a label call that wrote into
    // this thread's copy would show up as a changed author text.
    const char* mainCopy = author();
    const char* otherCopy = nullptr;
    std::string otherText;
    std::thread([&] {
        otherCopy = label();
        // Copied while the thread is still running, since its scratch storage may end with it;
        // after the join only this string is read, and the raw pointer is merely compared.
        otherText = otherCopy;
    }).join();
    EXPECT_EQ(otherText, "Edge");
    EXPECT_NE(otherCopy, mainCopy);  // each thread has its own scratch copy
    EXPECT_STREQ(mainCopy, "Morvane");
    (void)first;
}

TEST(ToolLibraryTest, UnloadingReallyUnmapsTheLibrary) {
    for (const ToolCase& tool : kTools) {
        // The second round loads the library again after a full unload, so a library that works
        // only on its first load fails here.
        for (int round = 0; round < 2; ++round) {
            {
                // The inner block ends this object's life, so its handle is closed before the
                // probe below; otherwise that handle alone would keep the library mapped.
                const ToolLibrary library(tool.path);
                ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
                EXPECT_EQ(library.Text("getToolLabel"), tool.label);
                TestPicture picture =
                    PhotoLikePicture(700, 500, 3);  // big enough for worker threads
                TestPicture source = picture;
                library.Run(source, picture, nullptr);
            }
            // Nothing, such as per-thread storage with a destructor, may keep it mapped.
            void* stillThere = dlopen(tool.path, RTLD_NOW | RTLD_NOLOAD);
            EXPECT_EQ(stillThere, nullptr) << tool.path;
            // RTLD_NOLOAD gives a handle only if the library is still mapped, and that handle
            // counts as a further reference, so it has to be closed to keep the failure from
            // spreading to the next round.
            if (stillThere != nullptr) {
                dlclose(stillThere);
            }
        }
    }
}

// The tool inverts the colours and leaves alpha alone: blue 10, green 20 and red 30 become 245,
// 235 and 225, while alpha stays 40. It reports progress once, at 50.
TEST(ToolLibraryTest, APlainCToolBuiltFromTheHeaderAloneWorks) {
    const ToolLibrary library(TAVREL_PLAIN_C_LIBRARY);
    ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
    EXPECT_EQ(library.Text("getToolLabel"), "Plain C");
    EXPECT_EQ(library.Find("openSettings"), nullptr);
    TestPicture picture = UniformPicture(3, 2, 10, 20, 30, 40);
    TestPicture source = picture;
    const ProgressRecorder recorder;
    library.Run(source, picture, ProgressRecorder::Callback());
    EXPECT_TRUE(SamePicture(picture, UniformPicture(3, 2, 245, 235, 225, 40)));
    EXPECT_EQ(recorder.Reports(), std::vector<std::int32_t>{50});
}

// Google Test builds a new fixture for each test, so both libraries are opened before each body
// and closed after it. A failed load is fatal in SetUp, which keeps the test body from running.
class ShippedToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(edge_.IsLoaded()) << edge_.LoadError();
        ASSERT_TRUE(original_.IsLoaded()) << original_.LoadError();
    }

    // Runs Edge on a copy of picture, with an unrelated source picture: Edge must not read it.
    TestPicture Edge(const TestPicture& picture) const {
        // The tool changes its target in place, so it gets a copy and the caller's picture stays
        // available for computing the expected result.
        TestPicture target = picture;
        TestPicture unrelated = NoisePicture(picture.width, picture.height, 99);
        edge_.Run(unrelated, target, nullptr);
        return target;
    }

    ToolLibrary edge_{TAVREL_EDGE_LIBRARY};
    ToolLibrary original_{TAVREL_ORIGINAL_LIBRARY};
};

TEST_F(ShippedToolsTest, EdgeMatchesTheLiteralOperatorOnEveryShape) {
    struct Case {
        const char* what;
        TestPicture picture;
    };
    // The narrow shapes put neighbours outside the picture: in the 1x1 case all of them are. The
    // larger ones compare many interior pixels as well, and each noise picture also varies alpha.
    const Case cases[] = {
        {"1x1", NoisePicture(1, 1, 1)},
        {"1xN", NoisePicture(1, 37, 2)},
        {"Nx1", NoisePicture(45, 1, 3)},
        {"2x2", NoisePicture(2, 2, 4)},
        {"16x16", NoisePicture(16, 16, 5)},
        {"17x3", NoisePicture(17, 3, 6)},
        {"noise 257x129", NoisePicture(257, 129, 7)},
        {"photo 640x480", PhotoLikePicture(640, 480, 8)},
        {"photo 1031x777, several threads", PhotoLikePicture(1031, 777, 9)},
        {"photo 3x1000", PhotoLikePicture(3, 1000, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SamePicture(Edge(c.picture), LiteralEdge(c.picture))) << c.what;
    }
}

// In an even area, and in a single pixel whose neighbours are all pulled back to itself, there is
// no gradient, so the result is 255 in each colour. Alpha goes in as 7 or 128 and comes out as
// 255.
TEST_F(ShippedToolsTest, EdgeTurnsEvenAreasWhiteAndBoundariesDark) {
    const TestPicture onePixel = UniformPicture(1, 1, 10, 200, 30, 7);
    EXPECT_TRUE(SamePicture(Edge(onePixel), UniformPicture(1, 1, 255, 255, 255, 255)));
    const TestPicture uniform = UniformPicture(23, 9, 40, 90, 160, 128);
    EXPECT_TRUE(SamePicture(Edge(uniform), UniformPicture(23, 9, 255, 255, 255, 255)));

    // The result is 255 minus the gradient, held at zero: 255 - 1020 is negative, so the black and
    // white boundary comes out as 0.
    struct Boundary {
        std::uint8_t left, right, expectedAtBoundary;
    };
    // Black to white: gx = 1020 on both sides of the boundary, a line two pixels wide.
    // Brightness 100 to 101: gx = 4, 255 - 4 = 251 on both sides.
    for (const Boundary& b : {Boundary{0, 255, 0}, Boundary{100, 101, 251}}) {
        TestPicture picture(10, 6);
        for (std::int32_t y = 0; y < 6; ++y) {
            for (std::int32_t x = 0; x < 10; ++x) {
                // The step lies between columns 4 and 5, so only those two have a left and a right
                // neighbour of different levels; column 3 sees columns 2 and 4, both on the left
                // side. All rows are alike, so there is no vertical gradient.
                const std::uint8_t level = x < 5 ? b.left : b.right;
                picture.Set(x, y, level, level, level);
            }
        }
        const TestPicture result = Edge(picture);
        for (std::int32_t y = 0; y < 6; ++y) {
            for (std::int32_t x = 0; x < 10; ++x) {
                const std::uint8_t expected = x == 4 || x == 5 ? b.expectedAtBoundary : 255;
                const std::uint8_t* pixel = result.At(x, y);
                // Widened to int so that a failure prints numbers instead of characters.
                EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}),
                          (std::vector<int>{expected, expected, expected, 255}))
                    << "(" << x << ", " << y << ") " << int{b.left} << "/" << int{b.right};
            }
        }
    }
}

TEST_F(ShippedToolsTest, EdgeIgnoresAlphaAndGivesOpaquePixels) {
    TestPicture opaque = PhotoLikePicture(50, 40, 12);
    TestPicture translucent = opaque;
    for (std::size_t i = 3; i < translucent.bytes.size(); i += 4) {
        // The cast keeps the low eight bits, so alpha varies from pixel to pixel: 39, 91, 143,
        // 195, 247, then 299 wraps to 43.
        translucent.bytes[i] = static_cast<std::uint8_t>(i * 13);
    }
    const TestPicture result = Edge(translucent);
    EXPECT_TRUE(SamePicture(result, Edge(opaque)));
    for (std::size_t i = 3; i < result.bytes.size(); i += 4) {
        // Stops at the first wrong alpha; otherwise a broken run could print up to 2000 failures
        // for this 50 by 40 picture.
        ASSERT_EQ(result.bytes[i], 255) << i;
    }
}

// Each run gets opened as its source and working as its target. Edge builds on what working holds,
// while Original overwrites it from opened.
TEST_F(ShippedToolsTest, RunsCompoundUntilOriginalRestoresThePicture) {
    TestPicture opened = PhotoLikePicture(300, 200, 13);
    TestPicture working = opened;
    edge_.Run(opened, working, nullptr);
    const TestPicture once = working;
    edge_.Run(opened, working, nullptr);
    EXPECT_TRUE(
        SamePicture(working, LiteralEdge(once)));  // the second run works on the first one's result

    original_.Run(opened, working, nullptr);
    EXPECT_TRUE(SamePicture(working, opened));
    // Starting again from the restored picture has to give the first result, so nothing from the
    // earlier runs may carry over.
    edge_.Run(opened, working, nullptr);
    EXPECT_TRUE(SamePicture(working, once));
}

// process takes no arguments, so the buffers and sizes it uses come from initialize. The library
// stays loaded between the two runs, and the pictures differ in shape and byte count, 4800 against
// 4148, so a job kept from the first run would leave the second picture wrong.
TEST_F(ShippedToolsTest, ARunUsesTheJobOfTheLatestInitialize) {
    TestPicture first = PhotoLikePicture(40, 30, 14);
    TestPicture second = PhotoLikePicture(17, 61, 15);
    TestPicture firstCopy = first;
    edge_.Run(firstCopy, first, nullptr);
    // Kept because the run overwrites second, and the expected result has to be computed from the
    // untouched input.
    const TestPicture secondBefore = second;
    TestPicture secondCopy = second;
    edge_.Run(secondCopy, second, nullptr);
    EXPECT_TRUE(SamePicture(second, LiteralEdge(secondBefore)));
}

TEST_F(ShippedToolsTest, AQuickEdgeRunReportsNothing) {
    TestPicture picture = PhotoLikePicture(200, 100, 16);
    TestPicture source = picture;
    // The recorder has to be alive during the run: without one, reports are dropped and an empty
    // list would prove nothing.
    const ProgressRecorder recorder;
    edge_.Run(source, picture, ProgressRecorder::Callback());
    EXPECT_TRUE(recorder.Reports().empty());
}

TEST_F(ShippedToolsTest, OriginalCopiesTheSourceAndReportsOneHundredOnce) {
    // The first element is spelled out as std::pair so that the list has a type to deduce; the
    // braces after it convert to the same type.
    for (const auto& [width, height] : {std::pair{1, 1}, {7, 5}, {640, 480}}) {
        TestPicture source = NoisePicture(width, height, 17);
        // The target starts as a different picture from the source, so a match can only come from
        // the copy.
        TestPicture target = PhotoLikePicture(width, height, 18);
        // A new recorder for each size starts with an empty list, so the single 100 belongs to
        // this run.
        const ProgressRecorder recorder;
        original_.Run(source, target, ProgressRecorder::Callback());
        EXPECT_TRUE(SamePicture(target, source)) << width << "x" << height;
        EXPECT_EQ(recorder.Reports(), std::vector<std::int32_t>{100});
        // This flag starts out true and would hold with no reports at all, so it relies on the
        // check above that one arrived.
        EXPECT_TRUE(recorder.AllFromOwnThread());
    }
}

}  // namespace
}  // namespace tavrel::test
