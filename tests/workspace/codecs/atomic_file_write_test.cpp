// A save killed while it writes leaves the old file and nothing else.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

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
            (void)WriteFileAtomically(target, bytes);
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

}  // namespace
}  // namespace tavrel
