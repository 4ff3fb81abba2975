/*
 * Follows a document through opening, a tool's change, replacement and release. Opening fills an
 * original and a working picture, stored top-down, and a source and a target buffer holding the
 * same pixels bottom-up. A tool writes into the target, and CopyTargetToWorking carries the result
 * into the working picture while the original and the source stay as opened. A failed open or a
 * release leaves all four empty. Identifiers tell the two pictures apart, and generation numbers
 * tell when their pixels may have changed.
 */
#include "workspace/document/image_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "temporary_folder.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

// A 3 × 2 picture whose pixel (x, y) holds the bytes 10y+x, 100+10y+x, 200+x, 255 - y.
Picture numbered3x2() {
    // The bytes encode the position, so a flipped row, shifted column or swapped channel gives a
    // wrong number. Pixel (2, 1) holds 12, 112, 202, 254.
    Picture picture = *Picture::Create(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* pixel = picture.row(y) + 4 * x;
            pixel[0] = static_cast<std::uint8_t>(10 * y + x);
            pixel[1] = static_cast<std::uint8_t>(100 + 10 * y + x);
            pixel[2] = static_cast<std::uint8_t>(200 + x);
            pixel[3] = static_cast<std::uint8_t>(255 - y);
        }
    }
    return picture;
}

// The file name is not checked here, because a document left empty by a failed open still carries
// the name that was tried. An identifier of 0 stands for no picture.
void expectEmpty(const ImageDocument& document) {
    EXPECT_FALSE(document.isOpen());
    EXPECT_TRUE(document.originalImage().empty());
    EXPECT_TRUE(document.workingImage().empty());
    EXPECT_TRUE(document.sourceBuffer().empty());
    EXPECT_TRUE(document.targetBuffer().empty());
    EXPECT_EQ(document.pitch(), 0);
    EXPECT_EQ(document.byteSize(), 0);
    EXPECT_EQ(document.originalImageId(), 0u);
    EXPECT_EQ(document.workingImageId(), 0u);
}

TEST(ImageDocumentTest, StartsEmpty) {
    expectEmpty(ImageDocument());
}

TEST(ImageDocumentTest, SnapshotsBothBuffersBottomUp) {
    ImageDocument document;
    ASSERT_EQ(document.OpenPicture(numbered3x2(), "numbered.png"), OpenOutcome::Opened);

    // Three pixels of four bytes make a row of 12, and two rows make 24.
    EXPECT_EQ(document.pitch(), 12);
    EXPECT_EQ(document.byteSize(), 24);
    ASSERT_EQ(document.sourceBuffer().size(), 24u);
    ASSERT_EQ(document.targetBuffer().size(), 24u);
    const int maxY = 1;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The row is mirrored and the column is not: pixel (1, 1), in the bottom row, starts
            // at (1 - 1) * 12 + 4 = 4.
            std::size_t offset = static_cast<std::size_t>((maxY - y) * 12 + 4 * x);
            const std::uint8_t* expected = document.originalImage().row(y) + 4 * x;
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(document.sourceBuffer()[offset + c], expected[c]) << x << "," << y;
                EXPECT_EQ(document.targetBuffer()[offset + c], expected[c]) << x << "," << y;
            }
        }
    }
    // The contract's worked example: the top-left pixel starts at byte 12, the top-right
    // pixel is the last of the buffer.
    EXPECT_EQ(document.sourceBuffer()[12], 0);
    EXPECT_EQ(document.sourceBuffer()[20], 2);
    // The buffer begins with the bottom-left pixel (0, 1), whose first byte is 10 * 1 + 0.
    EXPECT_EQ(document.sourceBuffer()[0], 10);
}

TEST(ImageDocumentTest, CopiesTheTargetBackIntoTheWorkingPictureOnly) {
    ImageDocument document;
    ASSERT_EQ(document.OpenPicture(numbered3x2(), "numbered.png"), OpenOutcome::Opened);
    // A copy of its own, so that the later comparison is with the pixels as opened and not with
    // the document's current ones.
    Picture opened = document.originalImage();

    // Paint the top-right pixel (2, 0) and the bottom-left pixel (0, 1) of the target.
    std::fill_n(document.targetBuffer().begin() + 20, 4, std::uint8_t{0xEE});
    std::fill_n(document.targetBuffer().begin() + 0, 4, std::uint8_t{0x11});
    // Until this call the painting exists only in the target buffer.
    document.CopyTargetToWorking();

    // Target byte 20 is column 2 of the top row, which is byte 8 of row 0 in the top-down picture.
    // Target byte 0 lands in row 1.
    EXPECT_EQ(document.workingImage().row(0)[8], 0xEE);
    EXPECT_EQ(document.workingImage().row(1)[0], 0x11);
    // A pixel that was not painted must come back unchanged.
    EXPECT_EQ(document.workingImage().row(0)[0], opened.row(0)[0]);
    EXPECT_TRUE(std::ranges::equal(document.originalImage().bytes(), opened.bytes()));
    // The source buffer still holds the opened value at the place painted in the target, so the
    // two cannot share memory.
    EXPECT_EQ(document.sourceBuffer()[20], 2);
    EXPECT_EQ(document.workingImage().width(), 3);
    EXPECT_EQ(document.workingImage().height(), 2);
}

TEST(ImageDocumentTest, GivesTheTwoPicturesDistinctIdentifiers) {
    ImageDocument document;
    ASSERT_EQ(document.OpenPicture(numbered3x2(), "numbered.png"), OpenOutcome::Opened);
    EXPECT_NE(document.originalImageId(), 0u);
    EXPECT_NE(document.workingImageId(), 0u);
    // Both being non-zero is not enough: with one shared number a tool could not tell which
    // picture is meant.
    EXPECT_NE(document.originalImageId(), document.workingImageId());
}

TEST(ImageDocumentTest, OpensAPictureFileAndKeepsItsName) {
    TemporaryFolder folder;
    fs::path file = folder.path() / "saved.png";
    Picture picture = numbered3x2();
    // PNG is lossless, so the reopened pixels can be compared byte for byte.
    ASSERT_TRUE(SavePicture(picture, PictureFormat::Png, file));

    ImageDocument document;
    ASSERT_EQ(document.Open(file.string()), OpenOutcome::Opened);
    EXPECT_EQ(document.fileName(), file.string());
    EXPECT_TRUE(std::ranges::equal(document.originalImage().bytes(), picture.bytes()));
    EXPECT_TRUE(std::ranges::equal(document.workingImage().bytes(), picture.bytes()));
}

TEST(ImageDocumentTest, EndsEmptyWhateverMadeTheOpenFail) {
    TemporaryFolder folder;
    fs::path text = folder.path() / "notes.png";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a document opens it.
    std::ofstream(text) << "not a picture at all";

    struct Case {
        std::string fileName;
        OpenOutcome outcome;
    };
    const Case cases[] = {
        {"", OpenOutcome::CannotRead},
        {(folder.path() / "missing.png").string(), OpenOutcome::CannotRead},
        {folder.path().string(), OpenOutcome::CannotRead},  // a folder
        {text.string(), OpenOutcome::NotAPicture},
    };
    for (const Case& c : cases) {
        ImageDocument document;
        // Each case starts from an open document, so that the failure has a picture, buffers and
        // identifiers to clear.
        ASSERT_EQ(document.OpenPicture(numbered3x2(), "first.png"), OpenOutcome::Opened);
        EXPECT_EQ(document.Open(c.fileName), c.outcome) << c.fileName;
        expectEmpty(document);
        // The name of the file that failed replaces "first.png", though no picture was opened from
        // it.
        EXPECT_EQ(document.fileName(), c.fileName);
    }
}

TEST(ImageDocumentTest, ReleaseEmptiesAndAnEmptyPictureDoesNotOpen) {
    ImageDocument document;
    ASSERT_EQ(document.OpenPicture(numbered3x2(), "first.png"), OpenOutcome::Opened);
    document.Release();
    expectEmpty(document);
    document.CopyTargetToWorking();  // harmless on an empty document
    expectEmpty(document);

    // An empty picture is refused with the same outcome as a file that is not a picture, and the
    // document stays empty.
    EXPECT_EQ(document.OpenPicture(Picture(), "nothing.png"), OpenOutcome::NotAPicture);
    expectEmpty(document);
}

TEST(ImageDocumentTest, ReplacesTheFirstPictureWithTheSecond) {
    ImageDocument document;
    ASSERT_EQ(document.OpenPicture(numbered3x2(), "first.png"), OpenOutcome::Opened);
    // The second picture is smaller, so a buffer left at its old 24 bytes would show in the sizes
    // below.
    ASSERT_EQ(document.OpenPicture(*Picture::Create(1, 1), "second.png"), OpenOutcome::Opened);
    EXPECT_EQ(document.pitch(), 4);
    EXPECT_EQ(document.byteSize(), 4);
    EXPECT_EQ(document.targetBuffer().size(), 4u);
    EXPECT_EQ(document.workingImage().width(), 1);
    EXPECT_EQ(document.fileName(), "second.png");
}

// Covers opening, a tool's result, a second document, reopening and releasing, with one set
// collecting the numbers of both documents.
TEST(ImageDocumentTest, GenerationsChangeWithThePixelsAndAreNeverGivenTwice) {
    ImageDocument document;
    ImageDocument other;
    std::set<std::uint64_t> given;
    // Every change gives the changed pictures numbers not seen before, in any document.
    const auto expectNew = [&](std::uint64_t generation, const char* step) {
        // insert reports false in second when the number is already in the set, which means it was
        // given twice.
        EXPECT_TRUE(given.insert(generation).second) << step;
    };
    ASSERT_EQ(document.OpenPicture(numbered3x2(), "first.png"), OpenOutcome::Opened);
    expectNew(document.originalGeneration(), "open: original");
    expectNew(document.workingGeneration(), "open: working");
    const std::uint64_t original = document.originalGeneration();

    document.CopyTargetToWorking();  // a tool's result
    // Only the working picture is written by the copy, so the original keeps its number. The
    // working one gets a new number although the target still held the same pixels: the number
    // follows the write and not a comparison of bytes.
    EXPECT_EQ(document.originalGeneration(), original);
    expectNew(document.workingGeneration(), "tool result");

    ASSERT_EQ(other.OpenPicture(numbered3x2(), "first.png"), OpenOutcome::Opened);
    // The second document must not start its own count, or its numbers would repeat those already
    // in the set.
    expectNew(other.originalGeneration(), "other document: original");
    expectNew(other.workingGeneration(), "other document: working");

    ASSERT_EQ(document.OpenPicture(numbered3x2(), "first.png"), OpenOutcome::Opened);
    // Opening equal pixels under the same name again still counts as a change.
    expectNew(document.originalGeneration(), "same picture again: original");
    expectNew(document.workingGeneration(), "same picture again: working");

    document.Release();
    // Becoming empty is a change too, so both numbers move on and do not fall back to a starting
    // value.
    expectNew(document.originalGeneration(), "release: original");
    expectNew(document.workingGeneration(), "release: working");
}

}  // namespace
}  // namespace tavrel
