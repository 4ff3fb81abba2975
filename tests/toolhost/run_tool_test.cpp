/*
 * Tests running a tool and opening its settings, from label lookup to the result in the working
 * picture. The fixture loads the tools into the test program, so that hooks and tools write to one
 * list, events, whose order the tests compare. Other tests read back the job the tool received, or
 * run it over two buffers without a document. SetUp must load the libraries before it can fetch
 * their exports.
 */
#include "toolhost/run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "in_process/in_process_session.h"
#include "in_process/progress_callback.h"
#include "toolhost/discover_tools.h"
#include "toolhost/open_tool_settings.h"
#include "toolhost_fixtures.h"

namespace tavrel {
namespace {

using test::FixtureExport;
using test::FixtureProgramFolder;

// Every hook and every fixture call lands here, in the order they happen.
std::vector<std::string> events;
// The tools are handed this as a plain function pointer, which can carry no state. That is why
// events is a global and SetUp has to clear it for each test.
void recordEvent(const char* event) {
    events.emplace_back(event);
}

// A width × height picture whose every byte differs from its neighbours.
Picture numberedPicture(int width, int height) {
    Picture picture = *Picture::Create(width, height);
    for (std::size_t i = 0; i < picture.bytes().size(); ++i) {
        // The value wraps at 256, and a step of 7 keeps neighbours different. In a 3 × 2 picture
        // the 24 bytes run from 1 to 162 and none of them is 2, which recordingHooks relies on.
        picture.bytes()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return picture;
}

class RunToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        DiscoverTools(registry, FixtureProgramFolder(), sessions);
        // The tools are loaded here by their sessions, which start on first use: start
        // them now, so the test hears every call they get.
        for (const char* label : {"Recorder", "NoProcess", "R\u00E9glages", "Twin"}) {
            ASSERT_NE(sessions.For(*registry.Find(label)), nullptr) << label;
        }
        // These are file stems, not labels, in the same order as above. The label Twin belongs to
        // two libraries, and the registry keeps the later one, so twin_b is the one loaded.
        for (const char* stem : {"recorder", "no_process", "settings", "twin_b"}) {
            auto setRecorder = FixtureExport<FixtureSetRecorderFn>(stem, "fixtureSetRecorder");
            ASSERT_NE(setRecorder, nullptr) << stem;
            setRecorder(&recordEvent);
        }
        ASSERT_EQ(document.OpenPicture(numberedPicture(3, 2), "/pictures/numbered.png"),
                  OpenOutcome::Opened);
    }

    RunHooks recordingHooks() {
        RunHooks hooks;
        hooks.showProgress = [](int percent) {
            events.push_back("progress " + std::to_string(percent));
        };
        hooks.setBusy = [this](bool on) {
            if (!on) {
                // The result must already be in the working picture when the busy
                // indicator goes off.
                events.push_back(document.workingImage().row(0)[4 * 2] == 2 ? "copied"
                                                                            : "not copied");
            }
            events.push_back(on ? "busy on" : "busy off");
        };
        hooks.redrawPreview = [] { events.emplace_back("redraw"); };
        return hooks;
    }

    // The stem must name a library that is loaded here and has this export, as the pointer found
    // is called at once.
    const FixtureJob& lastJob(const char* stem) {
        return *FixtureExport<FixtureLastJobFn>(stem, "fixtureLastJob")();
    }

    // Members are destroyed in reverse order, so the sessions go before the registry whose tools
    // they were started for.
    ToolRegistry registry;
    ToolSessions sessions{test::InProcessSessions()};
    ImageDocument document;
};

// The first progress 0 and the last progress 100 come from RunTool itself. The 100, 0 and 42
// between them are the tool's own reports, already clamped, so a 100 in mid-run does not mean the
// run is over.
TEST_F(RunToolTest, CallsEveryStepInOrderAndClampsProgress) {
    EXPECT_EQ(RunTool(registry, sessions, "Recorder", document, recordingHooks()).outcome,
              RunOutcome::Ran);

    EXPECT_EQ(events, (std::vector<std::string>{"progress 0", "busy on", "initialize", "process",
                                                "progress 100", "progress 0", "progress 42",
                                                "copied", "busy off", "progress 100", "redraw"}));
}

TEST_F(RunToolTest, HandsTheToolTheDocumentsNineValues) {
    ASSERT_EQ(RunTool(registry, sessions, "Recorder", document).outcome, RunOutcome::Ran);

    const FixtureJob& job = lastJob("recorder");
    EXPECT_EQ(job.sourceBuffer, document.sourceBuffer().data());
    EXPECT_EQ(job.targetBuffer, document.targetBuffer().data());
    // maxX and maxY are the last valid coordinates, not the size: 3 × 2 gives 2 and 1. The pitch
    // is 3 × 4 = 12 bytes and the whole buffer 12 × 2 = 24.
    EXPECT_EQ(job.maxX, 2);
    EXPECT_EQ(job.maxY, 1);
    EXPECT_EQ(job.pitch, 12);
    EXPECT_EQ(job.byteSize, 24);
    EXPECT_EQ(job.originalImage, document.originalImageId());
    EXPECT_EQ(job.workingImage, document.workingImageId());
    EXPECT_NE(job.originalImage, job.workingImage);
    EXPECT_EQ(job.progress, &test::HostProgressCallback);
}

TEST_F(RunToolTest, BringsTheBottomUpResultIntoTheWorkingPictureTopDown) {
    Picture opened = document.originalImage();
    ASSERT_EQ(RunTool(registry, sessions, "Recorder", document).outcome, RunOutcome::Ran);

    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* pixel = document.workingImage().row(y) + 4 * x;
            EXPECT_EQ(pixel[0], x);
            EXPECT_EQ(pixel[1], y);
            EXPECT_EQ(pixel[2], 0x5A);
            EXPECT_EQ(pixel[3], 0xA5);
        }
    }
    // The opened picture and its buffer are untouched.
    EXPECT_TRUE(std::ranges::equal(document.originalImage().bytes(), opened.bytes()));
    // The buffer is bottom-up, so the top row of two starts one pitch in, at byte 12.
    EXPECT_EQ(document.sourceBuffer()[12], opened.row(0)[0]);
}

// A missing process export does not fail the run: the outcome is still Ran, and the last progress
// and the redraw still come. The busy hook records "not copied" because the picture keeps its old
// bytes.
TEST_F(RunToolTest, RunsTheRestWhenProcessIsMissing) {
    Picture before = document.workingImage();
    EXPECT_EQ(RunTool(registry, sessions, "NoProcess", document, recordingHooks()).outcome,
              RunOutcome::Ran);

    EXPECT_EQ(events, (std::vector<std::string>{"progress 0", "busy on", "initialize", "not copied",
                                                "busy off", "progress 100", "redraw"}));
    EXPECT_TRUE(std::ranges::equal(document.workingImage().bytes(), before.bytes()));
}

// No hooks are passed, so the list holds only what the tool itself recorded.
TEST_F(RunToolTest, RunsTheRegisteredOneOfTwoTwins) {
    EXPECT_EQ(RunTool(registry, sessions, "Twin", document).outcome, RunOutcome::Ran);
    EXPECT_EQ(events, (std::vector<std::string>{"initialize", "process Twin B"}));
}

// Lookup is exact, and "recorder" differs from the label in its first letter. Progress is reset
// before the lookup, but the busy indicator is never switched on.
TEST_F(RunToolTest, ShowsProgressZeroAndStopsForAnAbsentLabel) {
    Picture before = document.workingImage();
    EXPECT_EQ(RunTool(registry, sessions, "recorder", document, recordingHooks()).outcome,
              RunOutcome::ToolNotFound);

    EXPECT_EQ(events, (std::vector<std::string>{"progress 0"}));
    EXPECT_TRUE(std::ranges::equal(document.workingImage().bytes(), before.bytes()));
}

// The label exists here, so it is the empty document alone that stops the run, before initialize
// is called.
TEST_F(RunToolTest, NeverHandsTheToolAnEmptyDocument) {
    document.Release();
    EXPECT_EQ(RunTool(registry, sessions, "Recorder", document, recordingHooks()).outcome,
              RunOutcome::NoPicture);
    EXPECT_EQ(events, (std::vector<std::string>{"progress 0"}));
    EXPECT_FALSE(MakeToolJob(document).has_value());
}

TEST_F(RunToolTest, CompoundsRunsAndFollowsANewlyOpenedPicture) {
    ASSERT_EQ(RunTool(registry, sessions, "Recorder", document).outcome, RunOutcome::Ran);
    ASSERT_EQ(document.OpenPicture(numberedPicture(1, 1), "one.png"), OpenOutcome::Opened);
    ASSERT_EQ(RunTool(registry, sessions, "Recorder", document).outcome, RunOutcome::Ran);

    // One pixel gives last coordinates of 0 and a pitch and size of 4 bytes. Values left from the
    // 3 × 2 run would show up here.
    const FixtureJob& job = lastJob("recorder");
    EXPECT_EQ(job.maxX, 0);
    EXPECT_EQ(job.maxY, 0);
    EXPECT_EQ(job.pitch, 4);
    EXPECT_EQ(job.byteSize, 4);
    EXPECT_EQ(job.targetBuffer, document.targetBuffer().data());
}

// tavrel-batch's two buffers belong to no document: the job is made of them alone, and the
// result stays in the target, for the next step to work on.
TEST_F(RunToolTest, RunsOverTwoBuffersOfNoDocument) {
    SharedPixels source(24);
    SharedPixels target(24);
    ASSERT_TRUE(source.data() && target.data());
    std::ranges::fill(source.bytes(), 7);
    std::optional<ToolJob> job = MakeToolJob(source, target, 3, 2);
    ASSERT_TRUE(job.has_value());
    std::vector<int> shown;
    // nullopt means that the session did not end during the run.
    EXPECT_EQ(RunToolOnBuffers(*registry.Find("Recorder"), sessions, *job,
                               [&shown](int percent) { shown.push_back(percent); }),
              std::nullopt);

    const FixtureJob& seen = lastJob("recorder");
    EXPECT_EQ(seen.sourceBuffer, source.data());
    EXPECT_EQ(seen.targetBuffer, target.data());
    EXPECT_EQ(seen.maxX, 2);
    EXPECT_EQ(seen.maxY, 1);
    EXPECT_EQ(seen.pitch, 12);
    EXPECT_EQ(seen.byteSize, 24);
    EXPECT_NE(seen.originalImage, 0u);
    EXPECT_NE(seen.workingImage, 0u);
    EXPECT_NE(seen.originalImage, seen.workingImage);
    // Only the tool's own reports arrive: the opening 0 and closing 100 are added by RunTool, not
    // by RunToolOnBuffers.
    EXPECT_EQ(shown, (std::vector<int>{100, 0, 42}));
    // The top row is the last in memory; the source is untouched.
    EXPECT_EQ(target.data()[12 + 4], 1);  // pixel (1, 0): blue x
    EXPECT_EQ(target.data()[1], 1);       // pixel (0, 1): green y
    EXPECT_TRUE(std::ranges::all_of(source.bytes(), [](std::uint8_t byte) { return byte == 7; }));
    // Nothing of the document was touched.
    EXPECT_EQ(document.workingImage().row(0)[0], numberedPicture(3, 2).row(0)[0]);
}

TEST(MakeToolJobTest, RefusesBuffersThatDoNotHoldThePicture) {
    struct Case {
        int width, height;
        std::size_t sourceSize, targetSize;
        bool made;
    };
    // A 3 × 2 picture needs exactly 3 × 2 × 4 = 24 bytes in both buffers, and a larger buffer is
    // refused like a smaller one. The last case needs 2^34 bytes, which would wrap to 0 in 32
    // bits.
    const Case cases[] = {
        {3, 2, 24, 24, true},
        {3, 2, 24, 20, false},
        {3, 2, 28, 24, false},
        {0, 2, 24, 24, false},
        {3, -2, 24, 24, false},
        {3, 2, 0, 24, false},
        // More bytes than a tool's signed 32-bit byte count: never wrapped into a small job.
        {65536, 65536, 24, 24, false},
    };
    for (const Case& sizes : cases) {
        SCOPED_TRACE(std::to_string(sizes.width) + " x " + std::to_string(sizes.height));
        SharedPixels source(sizes.sourceSize);
        SharedPixels target(sizes.targetSize);
        EXPECT_EQ(MakeToolJob(source, target, sizes.width, sizes.height).has_value(), sizes.made);
    }
}

TEST_F(RunToolTest, OpensSettingsWithTheMainWindowsHandle) {
    int window = 0;
    // The address of a local variable stands in for a window handle. The test only compares it, to
    // see that it comes through the integer and back unchanged.
    const auto handle = reinterpret_cast<std::uint64_t>(&window);

    EXPECT_EQ(OpenToolSettings(registry, sessions, "R\u00E9glages", handle).outcome,
              RunOutcome::Ran);
    EXPECT_EQ(events, (std::vector<std::string>{"openSettings"}));
    EXPECT_EQ(FixtureExport<FixtureLastWindowFn>("settings", "fixtureLastWindow")(), &window);

    events.clear();
    // Recorder is registered, yet a tool without settings gives the same outcome as an unknown
    // label. The empty label finds nothing either, although discovery also keeps a library without
    // a label.
    EXPECT_EQ(OpenToolSettings(registry, sessions, "Recorder", handle).outcome,
              RunOutcome::ToolNotFound);  // has none
    EXPECT_EQ(OpenToolSettings(registry, sessions, "", handle).outcome, RunOutcome::ToolNotFound);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace tavrel
