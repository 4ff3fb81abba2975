// The order of file names and the steps through a folder's pictures, on a real folder
// holding pictures, other files and things that only look like pictures.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temporary_folder.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/document/folder_browsing.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Distinct names in the order a person expects them.
const std::vector<std::string> kNaturalOrder = {
    "a.png",
    "a1.png",
    "a02.png",
    "a2.png",
    "a10.png",
    "img",
    "img 2.png",
    "img-1.png",
    "img.png",
    "img01.png",
    "img1.png",
    "img2.png",
    "IMG3.png",
    "img3.png",
    "Img10.png",
    "img10.png",
    "img10a.png",
    "img10b.png",
    "img18446744073709551616.png",  // past 64 bits
    "img100000000000000000000.png",
    "img_c.png",
    "imgA.png",
    "imgb.png",
    "zeta",
    "\xC3\xA9mile.png",  // "émile"
};

// Digit runs compare as numbers, so 2 comes before 10. Names that are equal by that rule still
// need a fixed order: a02.png before a2.png, IMG3.png before img3.png. Without such a tie-break
// two files could swap places between listings.
TEST(NaturalNameOrderTest, SortsDigitRunsByValueAndIsATotalOrder) {
    for (int rotation = 0; rotation < 3; ++rotation) {
        std::vector<std::string> names = kNaturalOrder;
        std::reverse(names.begin(), names.end());
        // The 25 names are sorted from three different starting orders, the reversed list turned
        // by 0, 7 and 14 places, so the result cannot hang on the input order.
        std::rotate(names.begin(), names.begin() + rotation * 7, names.end());
        std::sort(names.begin(), names.end(), NaturalNameLess);
        EXPECT_EQ(names, kNaturalOrder) << "rotation " << rotation;
    }
    // Checks all 300 pairs in both directions, and each name against itself. std::sort requires
    // that a name is never less than itself and that two names are never each less than the other.
    for (std::size_t i = 0; i < kNaturalOrder.size(); ++i) {
        EXPECT_FALSE(NaturalNameLess(kNaturalOrder[i], kNaturalOrder[i])) << kNaturalOrder[i];
        for (std::size_t j = i + 1; j < kNaturalOrder.size(); ++j) {
            EXPECT_TRUE(NaturalNameLess(kNaturalOrder[i], kNaturalOrder[j]))
                << kNaturalOrder[i] << " < " << kNaturalOrder[j];
            EXPECT_FALSE(NaturalNameLess(kNaturalOrder[j], kNaturalOrder[i]))
                << kNaturalOrder[j] << " < " << kNaturalOrder[i];
        }
    }
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps the bytes as given; text mode may translate line ends on some platforms.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A fatal assertion leaves only this helper, and the caller carries on. The helpers return
    // void because gtest's ASSERT macros need that.
    ASSERT_TRUE(file) << path;
}

void writePicture(const fs::path& path, PictureFormat format) {
    // The pixels are never compared; only the encoded form matters to the tests here.
    const std::optional<Picture> picture = Picture::Create(4, 3);
    ASSERT_TRUE(picture.has_value());
    const auto bytes = EncodePicture(*picture, format);
    ASSERT_TRUE(bytes.has_value());
    writeBytes(path, *bytes);
}

void writeText(const fs::path& path, const std::string& text) {
    // The iterator pair fills the byte vector, and an empty text gives a file of zero bytes.
    writeBytes(path, {text.begin(), text.end()});
}

// A folder as people have them: pictures whose names need the natural order, files that are
// not pictures whatever their name says, and pictures found by content alone.
class FolderBrowsingTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.png", "img1.png", "img2.png", "img10.png"}) {
            writePicture(At(name), PictureFormat::Png);
        }
        // The upper-case name must still sort between img2.png and img10.png, and noext below has
        // no extension to go by.
        writePicture(At("IMG3.JPG"), PictureFormat::Jpeg);
        writePicture(At("noext"), PictureFormat::Bmp);
        // A picture's signature and then nothing that decodes: the open path tells why.
        writeBytes(At("broken.png"), {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3});
        writeText(At("img4.png"), "not a picture, whatever the name says\n");
        writeText(At("notes.txt"), "notes\n");
        writeText(At("readme"), "");
        // A JP2 container is recognised only to be named, never read.
        writeBytes(At("wrapped.jp2"),
                   {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A, 0, 0, 0, 0});
        // A folder with a picture's name and a picture inside: the listing must neither offer the
        // folder nor descend into it.
        fs::create_directory(At("sub.png"));
        writePicture(At("sub.png") / "inside.png", PictureFormat::Png);
        // A relative link target is resolved from the folder holding the link, so this one reaches
        // img1.png and the next one reaches nothing.
        fs::create_symlink("img1.png", At("link.png"));
        fs::create_symlink("missing.png", At("dangling.png"));
        // Opening a FIFO for reading normally blocks until a writer appears, so code that looks at
        // content has to check the file type first or the tests would hang here.
        ASSERT_EQ(::mkfifo(At("fifo.png").c_str(), 0600), 0);
    }

    fs::path At(const std::string& name) const { return folder_.path() / name; }

    test::TemporaryFolder folder_;
};

// The pictures of the folder above, in natural order.
const std::vector<std::string> kPictures = {"a.png",    "broken.png", "img1.png", "img2.png",
                                            "IMG3.JPG", "img10.png",  "link.png", "noext"};

TEST_F(FolderBrowsingTest, ListsRegularFilesAndLinksToThemInNaturalOrder) {
    // The listing does not look at content: img4.png, notes.txt, the empty readme and wrapped.jp2
    // are all in it. Left out are the folder, the dangling link and the FIFO.
    const std::vector<std::string> expected = {
        "a.png",     "broken.png", "img1.png", "img2.png",  "IMG3.JPG", "img4.png",
        "img10.png", "link.png",   "noext",    "notes.txt", "readme",   "wrapped.jp2"};
    EXPECT_EQ(FolderFileNames(folder_.path()), expected);
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(FolderFileNames(At("no such folder")).empty());
}

TEST_F(FolderBrowsingTest, PicturesAreRecognisedByContent) {
    for (const std::string& name : FolderFileNames(folder_.path())) {
        // broken.png counts as a picture, because only the start of a file is judged and not
        // whether it decodes.
        const bool picture = std::find(kPictures.begin(), kPictures.end(), name) != kPictures.end();
        EXPECT_EQ(StartsLikePicture(At(name)), picture) << name;
    }
    // The listing leaves these names out, so they are asked for directly.
    for (const char* name : {"sub.png", "dangling.png", "fifo.png", "no such file.png"}) {
        EXPECT_FALSE(StartsLikePicture(At(name))) << name;
    }
}

TEST_F(FolderBrowsingTest, StepsGoToTheNeighbouringPictureAndStopAtTheEnds) {
    struct Case {
        const char* from;
        BrowseStep step;
        const char* expected;  // nullptr: nothing to open
    };
    // Next and Previous skip entries that are not pictures. The starting name need not exist:
    // img5.png would sit between img4.png and img10.png, so Next gives img10.png, while Previous
    // passes over the text file img4.png to IMG3.JPG.
    const Case cases[] = {
        {"img2.png", BrowseStep::Next, "IMG3.JPG"},
        {"img2.png", BrowseStep::Previous, "img1.png"},
        {"IMG3.JPG", BrowseStep::Next, "img10.png"},  // past img4.png, which is text
        {"img10.png", BrowseStep::Previous, "IMG3.JPG"},
        {"img1.png", BrowseStep::Previous, "broken.png"},
        {"broken.png", BrowseStep::Next, "img1.png"},
        {"link.png", BrowseStep::Next, "noext"},
        {"a.png", BrowseStep::Previous, nullptr},  // no wrapping round
        {"noext", BrowseStep::Next, nullptr},
        {"img2.png", BrowseStep::First, "a.png"},
        {"img2.png", BrowseStep::Last, "noext"},
        {"a.png", BrowseStep::First, "a.png"},
        // From a name no longer there, or not a picture: placed by the name.
        {"img5.png", BrowseStep::Next, "img10.png"},
        {"img5.png", BrowseStep::Previous, "IMG3.JPG"},
        {"fifo.png", BrowseStep::Next, "img1.png"},
        {"zzz.png", BrowseStep::Next, nullptr},
        {"zzz.png", BrowseStep::Previous, "noext"},
    };
    for (const Case& c : cases) {
        const std::optional<fs::path> target = BrowseTarget(At(c.from), c.step);
        const std::string label =
            std::string(c.from) + " step " + std::to_string(static_cast<int>(c.step));
        if (c.expected == nullptr) {
            EXPECT_FALSE(target.has_value()) << label << ": " << target.value_or("");
        } else {
            // A missing target becomes an empty path, which fails the comparison with a readable
            // message, where reading an empty optional would be undefined.
            EXPECT_EQ(target.value_or(""), At(c.expected)) << label;
        }
    }
    // Even First, which does not depend on the starting name, has nothing to offer when the folder
    // itself is missing.
    EXPECT_FALSE(BrowseTarget(folder_.path() / "gone" / "a.png", BrowseStep::First).has_value());
}

TEST_F(FolderBrowsingTest, WalkingEitherWayVisitsEveryPictureOnce) {
    std::vector<std::string> forward;
    // First needs only the folder, so the name "x" does not have to exist. The loop relies on Next
    // returning nothing after the last picture; with wrapping round it would not end.
    for (auto at = BrowseTarget(At("x"), BrowseStep::First); at;
         at = BrowseTarget(*at, BrowseStep::Next)) {
        forward.push_back(at->filename().string());
    }
    EXPECT_EQ(forward, kPictures);
    std::vector<std::string> backward;
    for (auto at = BrowseTarget(At("x"), BrowseStep::Last); at;
         at = BrowseTarget(*at, BrowseStep::Previous)) {
        // Each name goes in at the front, so the walk from last to first ends up in natural order
        // and can be compared with the same list.
        backward.insert(backward.begin(), at->filename().string());
    }
    EXPECT_EQ(backward, kPictures);
}

}  // namespace
}  // namespace tavrel
