#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>

#include "bmp_writer.h"
#include "byte_sink.h"
#include "file_size_limit.h"
#include "fixture_builders.h"
#include "png_codec.h"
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

// The rows of a picture laid out in a buffer of their own: bottom-up as a tool leaves them,
// or top-down, and with or without a gap of junk after every row.
struct LaidOutRows {
    Bytes buffer;
    PictureRows rows;
};

LaidOutRows layOut(const Picture& picture, bool bottomUp, std::size_t gap) {
    const auto pitch = static_cast<std::size_t>(picture.pitch());
    const std::size_t stride = pitch + gap;
    LaidOutRows laid{Bytes(stride * static_cast<std::size_t>(picture.height()), 0xEE), {}};
    for (int y = 0; y < picture.height(); ++y) {
        const int at = bottomUp ? picture.height() - 1 - y : y;
        std::memcpy(laid.buffer.data() + static_cast<std::size_t>(at) * stride, picture.row(y),
                    pitch);
    }
    const auto signedStride = static_cast<std::ptrdiff_t>(stride);
    laid.rows = {picture.width(), picture.height(),
                 laid.buffer.data() + (bottomUp ? (picture.height() - 1) * signedStride : 0),
                 bottomUp ? -signedStride : signedStride};
    return laid;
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

// Rows wherever they lie give the file of the picture they show: a tool's bottom-up buffer,
// rows with gaps between them, rows of more than one PNG chunk and IDAT chunk, rows wider
// than the BMP writer gathers.
TEST_F(SavePictureTest, RowsInAnyLayoutSaveTheSameBytesAsThePicture) {
    const Picture pictures[] = {picture_, test::PhotoLike(1000, 700, true),
                                test::PhotoLike(66000, 2, false)};
    for (const Picture& picture : pictures) {
        for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg}) {
            if (!FitsFormat(picture.width(), picture.height(), format)) continue;
            const Bytes expected = *EncodePicture(picture, format);
            for (const bool bottomUp : {true, false}) {
                for (const std::size_t gap : {std::size_t{0}, std::size_t{12}}) {
                    SCOPED_TRACE(std::to_string(picture.width()) + " wide, format " +
                                 std::to_string(static_cast<int>(format)) +
                                 (bottomUp ? ", bottom-up" : ", top-down") + ", gap " +
                                 std::to_string(gap));
                    const LaidOutRows laid = layOut(picture, bottomUp, gap);
                    const fs::path target = folder_ / "out.pic";
                    ASSERT_TRUE(SavePicture(laid.rows, format, target));
                    EXPECT_TRUE(readFile(target) == expected);
                }
            }
        }
    }
    EXPECT_EQ(listing(folder_), std::vector<std::string>{"out.pic"}) << "no temporary file left";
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

// The file grows past what the process may write part-way through, in every format: the
// save says so, the old file stays and nothing else is left.
TEST_F(SavePictureTest, AWriteFailingPartWayLeavesTheOldFile) {
    const Picture picture = test::PhotoLike(1000, 700, true);
    const fs::path target = folder_ / "keep.pic";
    const Bytes original = {'o', 'l', 'd'};
    ASSERT_TRUE(test::WriteBytes(target.string(), original));
    for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg}) {
        const std::size_t size = EncodePicture(picture, format)->size();
        for (const bool bottomUp : {true, false}) {
            SCOPED_TRACE("format " + std::to_string(static_cast<int>(format)) +
                         (bottomUp ? ", bottom-up rows" : ", a picture"));
            const LaidOutRows laid = layOut(picture, bottomUp, 0);
            SaveResult saved;
            {
                const test::FileSizeLimit limit(size / 2);
                saved = bottomUp ? SavePicture(laid.rows, format, target)
                                 : SavePicture(picture, format, target);
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(saved.error, EFBIG);
            EXPECT_EQ(readFile(target), original);
            EXPECT_EQ(listing(folder_), std::vector<std::string>{"keep.pic"});
        }
    }
}

// A small file system of its own, unmounted at the end; it needs the right to mount.
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& at, std::size_t bytes) : at_(at) {
        fs::create_directories(at);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tavrel-test", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST_F(SavePictureTest, AFullDiskLeavesTheOldFile) {
    const Picture picture = test::PhotoLike(1000, 700, true);
    const fs::path disk = folder_ / "disk";
    const SmallFileSystem small(disk, 64 << 10);
    if (!small.mounted()) GTEST_SKIP() << "no right to mount a file system here";
    const fs::path target = disk / "keep.pic";
    const Bytes original = {'o', 'l', 'd'};
    ASSERT_TRUE(test::WriteBytes(target.string(), original));
    for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg}) {
        SCOPED_TRACE("format " + std::to_string(static_cast<int>(format)));
        ASSERT_GT(EncodePicture(picture, format)->size(), std::size_t{64} << 10);
        const SaveResult saved = SavePicture(picture, format, target);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.error, ENOSPC);
        EXPECT_EQ(SaveFailureText(saved), "No space left on device");
        EXPECT_EQ(readFile(target), original);
        EXPECT_EQ(listing(disk), std::vector<std::string>{"keep.pic"});
    }
}

// A sink that keeps nothing, so that what a writer holds is all the memory it uses.
class DiscardingSink final : public ByteSink {
public:
    [[nodiscard]] bool Write(std::span<const std::uint8_t>) override { return true; }
};

double statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
    }
    return -1;
}

// The most memory `write` makes resident on top of what is already, in kB; measured in a
// child process, whose high-water mark is reset first. -1 when it cannot be measured.
double peakExtraKilobytes(const std::function<bool()>& write) {
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // Memory freed earlier stays resident in malloc's pools, where the writer would
        // find it without counting it: give it back first.
        ::malloc_trim(0);
        const double before = statusKilobytes("VmRSS");
        double extra = -1;
        std::ofstream("/proc/self/clear_refs") << "5";
        if (write()) extra = statusKilobytes("VmHWM") - before;
        (void)!::write(channel[1], &extra, sizeof extra);
        ::_exit(0);
    }
    ::close(channel[1]);
    double extra = -1;
    if (::read(channel[0], &extra, sizeof extra) != sizeof extra) extra = -1;
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return extra;
}

// Noise, which deflate cannot shrink: the PNG file is as large as the picture.
Picture noise(int width, int height) {
    std::mt19937 random(11);
    Picture picture = *Picture::Create(width, height);
    for (std::uint8_t& byte : picture.bytes()) byte = static_cast<std::uint8_t>(random());
    return picture;
}

// The writers hold pieces of the file, never the whole of it: 16 MB of rows written as BMP
// and as PNG (on two threads) take a few megabytes besides. (JPEG is left out: libjpeg holds
// the whole picture's coefficients to optimise its Huffman tables.)
TEST(PictureWriters, HoldOnlyPiecesOfTheFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside, resident";
#endif
    const Picture picture = noise(2048, 2048);
    const LaidOutRows bottomUp = layOut(picture, true, 0);
    DiscardingSink sink;
    const double bmp = peakExtraKilobytes([&] { return WriteBmp(RowsOf(picture), sink); });
    const double toolBmp = peakExtraKilobytes([&] { return WriteBmp(bottomUp.rows, sink); });
    const double png = peakExtraKilobytes([&] { return WritePng(bottomUp.rows, sink, 2); });
    for (const double extra : {bmp, toolBmp, png}) ASSERT_GE(extra, 0) << "not measured";
    EXPECT_LT(bmp, 2 * 1024);
    EXPECT_LT(toolBmp, 2 * 1024);
    EXPECT_LT(png, 12 * 1024);
    std::cout << "extra kB: BMP " << bmp << ", from bottom-up rows " << toolBmp << "; PNG " << png
              << "\n";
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
