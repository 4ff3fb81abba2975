/*
 * Exercises undo and redo against a real ImageDocument, with pictures of one repeated byte so that
 * each state is known by a single number. A run changes the document first and then hands the
 * picture from before the change to the history; Undo and Redo later write into the document
 * itself. Both the working picture and the target buffer are checked, since the next tool run
 * starts from the latter. Start must follow each opening, because it sets the state that
 * modified() compares with.
 */
#include "workspace/document/edit_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "workspace/document/image_document.h"

namespace tavrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 4;
constexpr int kHeight = 3;
// One kept picture costs 4 * 4 * 3 = 48 bytes; the limits and sizes below are multiples of this.
constexpr std::int64_t kStepBytes = 4 * kWidth * kHeight;

Bytes working(const ImageDocument& document) {
    const auto bytes = document.workingImage().bytes();
    return {bytes.begin(), bytes.end()};
}

// What the tools see must follow the working picture, rows bottom-up.
Bytes targetTopDown(const ImageDocument& document) {
    // The last row of the buffer is the top row of the picture, so reading starts at y = 2, byte
    // 32, and goes down to byte 0.
    const auto target = document.targetBuffer();
    Bytes rows;
    for (int y = kHeight - 1; y >= 0; --y) {
        const auto row = target.subspan(static_cast<std::size_t>(y) * 4 * kWidth, 4 * kWidth);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

// A document whose working picture is filled with `fill` after each run, the way a tool
// run changes it: the result lands in the target buffer and is copied back.
class EditHistoryTest : public testing::Test {
protected:
    // Also called by hand in the memory bound test, so it has to bring a used document and a new
    // history back to the all-zero start.
    void SetUp() override {
        Picture picture = *Picture::Create(kWidth, kHeight);
        std::fill(picture.bytes().begin(), picture.bytes().end(), std::uint8_t{0});
        ASSERT_EQ(document_.OpenPicture(std::move(picture), "start.png"), OpenOutcome::Opened);
        history_.Start();
    }

    void Run(std::uint8_t fill) {
        // Copied before CopyTargetToWorking overwrites the working pixels; taken later, the step
        // would hold the result and undoing it would change nothing.
        const Picture before = document_.workingImage();
        std::fill(document_.targetBuffer().begin(), document_.targetBuffer().end(), fill);
        document_.CopyTargetToWorking();
        history_.Record(before);
    }

    static Bytes Filled(std::uint8_t fill) { return Bytes(kStepBytes, fill); }

    ImageDocument document_;
    EditHistory history_{EditHistory::DefaultByteLimit()};
};

TEST_F(EditHistoryTest, UndoAndRedoWalkTheChainByteExact) {
    for (const std::uint8_t fill : {1, 2, 3}) Run(fill);
    const std::uintptr_t workingId = document_.workingImageId();

    // Three runs over the zero picture leave the states 0, 1, 2, 3. Undo therefore shows 2, 1, 0,
    // and a fourth call has to return false and leave the picture alone.
    for (const std::uint8_t expected : {2, 1, 0}) {
        ASSERT_TRUE(history_.Undo(document_));
        EXPECT_EQ(working(document_), Filled(expected));
        EXPECT_EQ(targetTopDown(document_), Filled(expected));
    }
    EXPECT_FALSE(history_.Undo(document_));
    EXPECT_EQ(working(document_), Filled(0));

    for (const std::uint8_t expected : {1, 2, 3}) {
        ASSERT_TRUE(history_.Redo(document_));
        EXPECT_EQ(working(document_), Filled(expected));
        EXPECT_EQ(targetTopDown(document_), Filled(expected));
    }
    EXPECT_FALSE(history_.Redo(document_));
    // Tools keep receiving the same picture identifier.
    EXPECT_EQ(document_.workingImageId(), workingId);
}

TEST_F(EditHistoryTest, AChangeAfterUndoDropsTheRedoSteps) {
    Run(1);
    Run(2);
    ASSERT_TRUE(history_.Undo(document_));
    // The history stands at 1 with a redo step to 2. The new run replaces that step, leaving 0, 1,
    // 7: two steps of 48 bytes.
    Run(7);
    EXPECT_FALSE(history_.canRedo());
    EXPECT_EQ(history_.byteSize(), 2 * kStepBytes);
    ASSERT_TRUE(history_.Undo(document_));
    EXPECT_EQ(working(document_), Filled(1));
    ASSERT_TRUE(history_.Redo(document_));
    EXPECT_EQ(working(document_), Filled(7));
}

TEST_F(EditHistoryTest, ModifiedComparesWithTheLastSaveOrOpen) {
    EXPECT_FALSE(history_.modified());
    Run(1);
    EXPECT_TRUE(history_.modified());
    ASSERT_TRUE(history_.Undo(document_));
    EXPECT_FALSE(history_.modified());  // back where it was opened
    ASSERT_TRUE(history_.Redo(document_));
    // Moves the comparison point from the opened picture to the present one, without dropping any
    // steps: the undo calls below still reach back past it.
    history_.MarkSaved();
    EXPECT_FALSE(history_.modified());
    Run(2);
    EXPECT_TRUE(history_.modified());
    ASSERT_TRUE(history_.Undo(document_));
    EXPECT_FALSE(history_.modified());  // the saved picture again
    ASSERT_TRUE(history_.Undo(document_));
    EXPECT_TRUE(history_.modified());  // the opened one, no longer what is on disk
    // Start drops the steps and takes the present picture as the new unmodified state.
    history_.Start();
    EXPECT_FALSE(history_.modified());
    EXPECT_FALSE(history_.canUndo());
}

// The bound counts the kept pictures; the oldest go first and one always stays.
TEST_F(EditHistoryTest, TheMemoryBoundDropsTheOldestStepsFirst) {
    struct Case {
        std::int64_t limit;
        std::size_t stepsKept;
    };
    // With 48 bytes a step, a limit of 144 holds three steps and 97 holds two. The limits 1 and 0
    // are smaller than one step and still keep the newest.
    for (const Case& bound : {Case{3 * kStepBytes, 3}, Case{2 * kStepBytes + 1, 2},
                              Case{kStepBytes, 1}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(bound.limit);
        history_ = EditHistory(bound.limit);
        // Reopens the zero picture and calls Start on the history just assigned; without it the
        // document would still show the last picture of the previous round.
        SetUp();
        for (const std::uint8_t fill : {1, 2, 3, 4, 5}) Run(fill);
        EXPECT_EQ(history_.undoSteps(), bound.stepsKept);
        EXPECT_EQ(history_.byteSize(), static_cast<std::int64_t>(bound.stepsKept) * kStepBytes);
        // The call in the condition does the work; the loop ends when no step is left.
        while (history_.Undo(document_)) {
        }
        // The newest steps were kept: undoing all of them reaches 5 - stepsKept.
        EXPECT_EQ(working(document_), Filled(static_cast<std::uint8_t>(5 - bound.stepsKept)));
        // The opened picture went with the dropped steps, so running out of undo steps must not
        // count as being unmodified.
        EXPECT_TRUE(history_.modified());
        while (history_.Redo(document_)) {
        }
        // Undone steps have to survive the walk back even under the tightest limit, or 5 would be
        // out of reach.
        EXPECT_EQ(working(document_), Filled(5));
    }
}

TEST(EditHistoryLimitTest, DefaultIsAQuarterOfMemoryAtMostTwoGibibytes) {
    const std::int64_t limit = EditHistory::DefaultByteLimit();
    EXPECT_GT(limit, 0);
    // The quarter depends on the machine, so only the bounds are checked. The shift is done in 64
    // bits because 2 GiB does not fit a 32-bit int.
    EXPECT_LE(limit, std::int64_t{2} << 30);
}

TEST(EditHistoryEmptyTest, UndoOnAnEmptyDocumentChangesNothing) {
    ImageDocument document;
    EditHistory history(1 << 20);
    history.Start();
    // The history does hold a step here, well inside its limit of 1 MiB; Undo must refuse because
    // the document has no picture.
    history.Record(*Picture::Create(2, 2));
    EXPECT_FALSE(history.Undo(document));
    EXPECT_FALSE(document.isOpen());
}

}  // namespace
}  // namespace tavrel
