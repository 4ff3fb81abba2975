#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>

#include "fixture_builders.h"
#include "temporary_folder.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SavePictureTest : public testing::Test {
protected:
    test::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
    Picture picture_ = test::PhotoLike(64, 48, true);
};

TEST_F(SavePictureTest, WritesExactlyTheEncodedBytesInEveryFormat) {
    for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg}) {
        fs::path target = folder_ / "out.pic";
        ASSERT_TRUE(SavePicture(picture_, format, target));
        EXPECT_EQ(readFile(target), *EncodePicture(picture_, format));
        EXPECT_EQ(listing(folder_), std::vector<std::string>{"out.pic"})
            << "no temporary file left";
    }
}

TEST_F(SavePictureTest, TheJpegQualityReachesTheFileAndOnlyJpegUsesIt) {
    const fs::path target = folder_ / "out.pic";
    ASSERT_TRUE(SavePicture(picture_, PictureFormat::Jpeg, target, {}, 40));
    EXPECT_EQ(readFile(target), *EncodePicture(picture_, PictureFormat::Jpeg, {}, 40));
    EXPECT_NE(readFile(target), *EncodePicture(picture_, PictureFormat::Jpeg));
    for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png}) {
        ASSERT_TRUE(SavePicture(picture_, format, target, {}, 40));
        EXPECT_EQ(readFile(target), *EncodePicture(picture_, format));
    }
}

TEST_F(SavePictureTest, NewFilesFollowTheUmaskAndOldOnesKeepTheirMode) {
    mode_t old = ::umask(027);
    ASSERT_TRUE(SavePicture(picture_, PictureFormat::Png, folder_ / "new.png"));
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat((folder_ / "new.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ASSERT_EQ(::chmod((folder_ / "new.png").c_str(), 0604), 0);
    ASSERT_TRUE(SavePicture(picture_, PictureFormat::Bmp, folder_ / "new.png"));
    ASSERT_EQ(::stat((folder_ / "new.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
}

TEST_F(SavePictureTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const fs::path target = folder_ / "keep.png";
    const Bytes original = {'o', 'l', 'd'};
    ASSERT_TRUE(test::WriteBytes(target.string(), original));
    fs::create_directories(folder_ / "a folder.png");

    EXPECT_FALSE(SavePicture(Picture{}, PictureFormat::Png, target)) << "nothing to encode";
    const SaveResult wide =
        SavePicture(*Picture::Create(kMaxJpegSide + 1, 1), PictureFormat::Jpeg, target);
    EXPECT_EQ(wide.error, EFBIG) << "wider than a JPEG can be";
    EXPECT_FALSE(SavePicture(picture_, PictureFormat::Png, folder_ / "a folder.png"))
        << "target is a folder";
    EXPECT_FALSE(SavePicture(picture_, PictureFormat::Png, folder_ / "missing" / "x.png"))
        << "no such folder";

    // The disk fills up part-way: the write itself fails.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = before;
    tight.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const SaveResult saved = SavePicture(picture_, PictureFormat::Bmp, target);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved) << "write past the size limit";
    EXPECT_EQ(saved.error, EFBIG);

    EXPECT_EQ(readFile(target), original);
    EXPECT_TRUE(fs::is_directory(folder_ / "a folder.png"));
    EXPECT_EQ(listing(folder_), (std::vector<std::string>{"a folder.png", "keep.png"}));
}

TEST_F(SavePictureTest, ReplacesALinkRatherThanWritingThroughIt) {
    const fs::path elsewhere = folder_ / "elsewhere.png";
    ASSERT_TRUE(test::WriteBytes(elsewhere.string(), {'x'}));
    fs::create_symlink(elsewhere, folder_ / "link.png");
    ASSERT_TRUE(SavePicture(picture_, PictureFormat::Png, folder_ / "link.png"));
    EXPECT_EQ(readFile(elsewhere), Bytes{'x'});
    EXPECT_FALSE(fs::is_symlink(folder_ / "link.png"));
}

}  // namespace
}  // namespace tavrel
