// The edge filter driven directly, with its thread count, and with a clock the test
// controls, which the shipped library does not let a caller replace.
#include "edge_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "literal_edge.h"
#include "picture_assertions.h"
#include "progress_recorder.h"
#include "test_picture.h"

namespace tavrel {
namespace {

using test::LiteralEdge;
using test::PhotoLikePicture;
using test::ProgressRecorder;
using test::SamePicture;
using test::TestPicture;

// The job points into the picture's own bytes, so the filter overwrites the picture and the
// picture must outlive the job. The corner is given as the last valid coordinate: a 40 x 30
// picture passes 39 and 29.
ImageJob JobFor(TestPicture& picture, ProgressCallback progress = nullptr) {
    return ImageJob{nullptr,
                    picture.bytes.data(),
                    picture.width - 1,
                    picture.height - 1,
                    picture.pitch(),
                    picture.byteSize(),
                    0,
                    0,
                    progress};
}

// The time never moves, so the runs that check only pixels do not depend on how long they take.
std::uint32_t StoppedTick() noexcept {
    return 1000;
}

// A minimum of one pixel per thread lets even the tiny pictures here ask for up to 64 threads.
EdgeSettings Settings(int threads, TickSource tick = &StoppedTick) {
    return EdgeSettings{.tick = tick, .threadCount = threads, .minPixelsPerThread = 1};
}

// The sizes cover odd shapes and extremes: 64 threads on 16 x 64 is one per row, and in a picture
// one pixel wide both horizontal neighbours clamp onto the pixel itself, leaving only the vertical
// gradient.
TEST(EdgeFilterTest, AnyNumberOfBandsGivesTheLiteralResult) {
    for (const auto& [width, height] : {std::pair{203, 97}, {16, 64}, {33, 200}, {1, 80}}) {
        const TestPicture input = PhotoLikePicture(width, height, 11);
        const TestPicture expected = LiteralEdge(input);
        for (const int threads : {1, 2, 3, 5, 8, 64}) {
            // Each run needs a fresh copy, because the filter overwrites its input.
            TestPicture picture = input;
            RunEdgeFilter(JobFor(picture), Settings(threads));
            EXPECT_TRUE(SamePicture(picture, expected))
                << width << "x" << height << ", " << threads << " threads";
        }
    }
}

TEST(EdgeFilterTest, BytesOutsideThePixelsBecomeZeroAsInAFreshBuffer) {
    const TestPicture input = PhotoLikePicture(21, 13, 5);
    const TestPicture expected = LiteralEdge(input);
    constexpr std::int32_t kPadding = 12;
    constexpr std::int32_t kTrailing = 9;
    const std::int32_t pitch = input.pitch() + kPadding;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(pitch) * input.height + kTrailing,
                                     0xEE);
    // Rows are copied one by one so the padding between them keeps its 0xEE. Zeros found there
    // afterwards can then only have been written by the filter.
    for (std::int32_t row = 0; row < input.height; ++row) {
        std::copy_n(input.bytes.data() + static_cast<std::size_t>(row) * input.pitch(),
                    input.pitch(), buffer.data() + static_cast<std::size_t>(row) * pitch);
    }
    // Two threads check that the clearing also holds when the rows are split into bands.
    for (const int threads : {1, 2}) {
        std::vector<std::uint8_t> picture = buffer;
        const ImageJob job{nullptr,
                           picture.data(),
                           input.width - 1,
                           input.height - 1,
                           pitch,
                           static_cast<std::int32_t>(picture.size()),
                           0,
                           0,
                           nullptr};
        RunEdgeFilter(job, Settings(threads));
        for (std::int32_t row = 0; row < input.height; ++row) {
            const std::uint8_t* start = picture.data() + static_cast<std::size_t>(row) * pitch;
            EXPECT_TRUE(
                std::equal(start, start + input.pitch(),
                           expected.bytes.data() + static_cast<std::size_t>(row) * input.pitch()))
                << "row " << row;
            // The last row in memory is followed by its own padding and the trailing bytes, 12 + 9
            // = 21 zeros; the other rows have 12.
            const std::size_t paddingBytes =
                row + 1 == input.height ? kPadding + kTrailing : kPadding;
            EXPECT_EQ(std::count(start + input.pitch(), start + input.pitch() + paddingBytes, 0),
                      static_cast<std::ptrdiff_t>(paddingBytes))
                << "row " << row;
        }
    }
}

TEST(EdgeFilterTest, ALayoutThatDoesNotFitLeavesTheBufferUntouched) {
    TestPicture picture = PhotoLikePicture(8, 6, 3);
    const TestPicture before = picture;
    // All five jobs share one picture and each is spoiled in a single field, so a refusal has one
    // cause. A return of 0 marks the refusal.
    std::vector<ImageJob> jobs(5, JobFor(picture));
    jobs[0].byteSize -= 1;           // the last pixel would lie outside
    jobs[1].pitch = 4 * 8 - 4;       // rows overlap
    jobs[2].maxX = -1;               // no pixel
    jobs[3].maxY = 6;                // one row too many
    jobs[4].targetBuffer = nullptr;  // no buffer
    for (const ImageJob& job : jobs) {
        EXPECT_EQ(RunEdgeFilter(job, Settings(1)), 0);
        EXPECT_TRUE(SamePicture(picture, before));
    }
}

// A clock that moves a fixed step at every reading.
std::uint32_t clockNow = 0;
// Shared with clockNow by the tests below, which set what they need before each run. These are
// plain variables, so the clock must be read from one thread.
std::uint32_t clockStep = 0;
// Hands out the current value before moving on, so the first reading is exactly the start: with
// step 250 from 0 it gives 0, 250, 500.
std::uint32_t SteppingTick() noexcept {
    const std::uint32_t now = clockNow;
    clockNow += clockStep;
    return now;
}

// Reads the start, then 249 ms later for ever.
std::uint32_t clockReadings = 0;
// The counter must be zeroed before each run, or the first reading would already be the late one
// and no time would seem to pass at all.
std::uint32_t StuckBelowInterval() noexcept {
    return clockReadings++ == 0 ? clockNow : clockNow + 249;
}

// Rows lie bottom-up in memory, so the top row has the largest offset and the lowest percentage.
// For 30 x 24 with 120-byte rows, row 0 ends at offset 23 * 120 + 116 = 2876 of 2880, giving 0;
// the last row's 116 gives 95.97, so 96.
std::int32_t ExpectedPercent(const TestPicture& picture, std::int32_t row) {
    const double offset =
        static_cast<double>(picture.height - 1 - row) * picture.pitch() + 4.0 * (picture.width - 1);
    return static_cast<std::int32_t>(std::nearbyint((1.0 - offset / picture.byteSize()) * 100.0));
}

TEST(EdgeFilterTest, NothingIsReportedBefore250Milliseconds) {
    // From 0xFFFFFF80 the tick wraps after 128 ms, so the later readings are 121. Only an unsigned
    // difference still yields 249.
    for (const std::uint32_t start : {0u, 0xFFFFFF80u}) {  // also across the tick's wrap
        TestPicture picture = PhotoLikePicture(40, 30, 1);
        clockNow = start;
        clockReadings = 0;
        ProgressRecorder recorder;
        RunEdgeFilter(JobFor(picture, ProgressRecorder::Callback()),
                      Settings(1, &StuckBelowInterval));
        EXPECT_TRUE(recorder.Reports().empty()) << start;
    }
}

TEST(EdgeFilterTest, EachReportGivesTheFinishedRowsPercentage) {
    // Every reading 250 ms after the previous: a report after every row, top row first,
    // each with the percentage of the row's last pixel, and none at the end.
    for (const std::uint32_t start : {0u, 0xFFFFFF00u}) {
        TestPicture picture = PhotoLikePicture(30, 24, 2);
        // From 0xFFFFFF00, which is 256 below the wrap, the third reading has wrapped to 244
        // although 250 ms have passed since the second.
        clockNow = start;
        clockStep = 250;
        ProgressRecorder recorder;
        RunEdgeFilter(JobFor(picture, ProgressRecorder::Callback()), Settings(1, &SteppingTick));
        std::vector<std::int32_t> expected;
        for (std::int32_t row = 0; row < picture.height; ++row) {
            expected.push_back(ExpectedPercent(picture, row));
        }
        EXPECT_EQ(recorder.Reports(), expected) << start;
        EXPECT_EQ(expected.front(), 0);
        EXPECT_EQ(expected.back(), 96);
    }
}

TEST(EdgeFilterTest, ReportsComeFromTheCallingThreadAndNeverGoBack) {
    TestPicture picture = PhotoLikePicture(256, 2000, 4);
    const TestPicture expected = LiteralEdge(picture);
    // Which rows the calling thread finishes depends on the split, so the test accepts the
    // percentage of any row instead of an exact list.
    std::vector<std::int32_t> possible;
    for (std::int32_t row = 0; row < picture.height; ++row) {
        possible.push_back(ExpectedPercent(picture, row));
    }
    clockNow = 0;
    // At 100 ms a reading, the interval is passed only at the third reading after a start, 300 ms
    // on.
    clockStep = 100;
    const ProgressRecorder recorder;
    RunEdgeFilter(JobFor(picture, ProgressRecorder::Callback()), Settings(4, &SteppingTick));
    EXPECT_TRUE(SamePicture(picture, expected));
    ASSERT_FALSE(recorder.Reports().empty());  // the calling thread always filters rows too
    EXPECT_TRUE(recorder.AllFromOwnThread());
    // Equal neighbours count as sorted, which is needed because 2000 rows share at most 101 whole
    // percentages.
    EXPECT_TRUE(std::is_sorted(recorder.Reports().begin(), recorder.Reports().end()));
    for (const std::int32_t percent : recorder.Reports()) {
        EXPECT_NE(std::find(possible.begin(), possible.end(), percent), possible.end()) << percent;
    }
}

}  // namespace
}  // namespace tavrel
