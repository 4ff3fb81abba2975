// A save killed while it writes leaves the old file and nothing else; so does one whose
// writing fails or that is given up.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "file_size_limit.h"
#include "temporary_folder.h"
#include "workspace/codecs/atomic_file_write.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFileWriteTest, ASaveKilledWhileItWritesLeavesNoFileBehind) {
    // Large enough that writing and flushing it takes a while: the kill lands during it.
    const std::vector<std::uint8_t> bytes(std::size_t{192} << 20, 0x5A);
    for (const int delayMilliseconds : {5, 20, 50, 120}) {
        test::TemporaryFolder temporary;
        const fs::path target = temporary.path() / "photo.png";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFileWrite file(target);
            if (file.Write(bytes)) (void)file.Commit();
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Killed before the end: nothing; after it, the whole file alone.
        for (const auto& entry : fs::directory_iterator(temporary.path())) {
            EXPECT_EQ(entry.path().filename(), "photo.png") << delayMilliseconds << " ms";
            EXPECT_EQ(fs::file_size(entry.path()), bytes.size());
        }
    }
}

using Bytes = std::vector<std::uint8_t>;

Bytes contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class AtomicFileWriteInFolder : public testing::Test {
protected:
    void SetUp() override { std::ofstream(target_, std::ios::binary) << "old"; }

    test::TemporaryFolder temporary_;
    const fs::path target_ = temporary_.path() / "photo.png";
    const Bytes old_ = {'o', 'l', 'd'};
    const Bytes first_ = Bytes(5000, 0x11);
    const Bytes second_ = Bytes(3000, 0x22);
};

TEST_F(AtomicFileWriteInFolder, ThePiecesBecomeTheFileOnlyOnCommit) {
    {
        AtomicFileWrite file(target_);
        ASSERT_EQ(file.error(), 0);
        ASSERT_TRUE(file.Write(first_));
        ASSERT_TRUE(file.Write(second_));
        EXPECT_EQ(contentOf(target_), old_) << "nothing replaced before the commit";
    }  // given up
    EXPECT_EQ(contentOf(target_), old_);
    EXPECT_EQ(namesIn(temporary_.path()), std::vector<std::string>{"photo.png"});

    AtomicFileWrite file(target_);
    ASSERT_TRUE(file.Write(first_));
    ASSERT_TRUE(file.Write({}));
    ASSERT_TRUE(file.Write(second_));
    ASSERT_EQ(file.Commit(), 0);
    Bytes both = first_;
    both.insert(both.end(), second_.begin(), second_.end());
    EXPECT_EQ(contentOf(target_), both);
    EXPECT_EQ(namesIn(temporary_.path()), std::vector<std::string>{"photo.png"});
}

// The file cannot be made, or a piece cannot be written part-way through the file: every
// later step fails with the first error, and the old file stays alone.
TEST_F(AtomicFileWriteInFolder, TheFirstFailureEndsTheFileAndIsReported) {
    AtomicFileWrite nowhere(temporary_.path() / "missing" / "photo.png");
    EXPECT_EQ(nowhere.error(), ENOENT);
    EXPECT_FALSE(nowhere.Write(first_));
    EXPECT_EQ(nowhere.Commit(), ENOENT);

    AtomicFileWrite file(target_);
    ASSERT_TRUE(file.Write(first_));
    {
        const test::FileSizeLimit limit(first_.size() + second_.size() / 2);
        EXPECT_FALSE(file.Write(second_));
    }
    EXPECT_EQ(file.error(), EFBIG);
    EXPECT_FALSE(file.Write(first_));
    EXPECT_EQ(file.Commit(), EFBIG);
    EXPECT_EQ(contentOf(target_), old_);
    EXPECT_EQ(namesIn(temporary_.path()), std::vector<std::string>{"photo.png"});
}

}  // namespace
}  // namespace tavrel
