// Decompression bombs: every reader refuses a tiny file declaring a huge picture, and does
// so before allocating anything large. Each file is opened in a child process so that the
// child's peak memory belongs to that one file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bomb_files.h"
#include "workspace/codecs/picture_codecs.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVREL_ADDRESS_SANITIZER 1
#endif
#endif

namespace tavrel {
namespace {

using test::BombFile;

// Refusing costs the decoder's header state, not the declared picture (which would need
// 2 GB to 14 GB).
constexpr long kMostGrowthKb = 128 * 1024;

// The peak of the process's address space catches a large block even if it is never
// touched. Under AddressSanitizer the address space is mostly shadow, so the peak of
// resident memory stands in for it.
#ifdef TAVREL_ADDRESS_SANITIZER
constexpr const char* kPeakField = "VmHWM:";
#else
constexpr const char* kPeakField = "VmPeak:";
#endif

long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(kPeakField, 0) == 0) return std::stol(line.substr(std::strlen(kPeakField)));
    }
    return -1;
}

enum ChildResult { kRefused = 0, kOpened = 1, kTooMuchMemory = 2, kNoMeasure = 3 };

// Decodes `bytes` in a forked child (its peak starts at the parent's current size) and
// says how it went. A hang is cut off by the alarm rather than blocking the suite.
int decodeInChild(const std::vector<std::uint8_t>& bytes, long* growthKb) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        alarm(120);
        long before = peakKb();
        bool opened = DecodePicture(bytes).has_value();
        long after = peakKb();
        long growth = after - before;
        (void)!write(pipeFds[1], &growth, sizeof growth);
        int result = opened                   ? kOpened
                     : before < 0             ? kNoMeasure
                     : growth > kMostGrowthKb ? kTooMuchMemory
                                              : kRefused;
        _exit(result);
    }
    close(pipeFds[1]);
    *growthKb = -1;
    (void)!read(pipeFds[0], growthKb, sizeof *growthKb);
    close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(Bombs, SeedSizedFilesOpen) {
    // The bombs differ from these only in the size their headers declare.
    for (const BombFile& file : test::MakeBombFiles(test::kBombSeedSide)) {
        auto picture = DecodePicture(file.bytes);
        ASSERT_TRUE(picture) << file.name;
        EXPECT_EQ(picture->width(), 16) << file.name;
        EXPECT_EQ(picture->height(), 16) << file.name;
    }
}

class BombRefusal : public testing::TestWithParam<std::uint32_t> {};

TEST_P(BombRefusal, RefusedWithoutLargeAllocation) {
    for (const BombFile& file : test::MakeBombFiles(GetParam())) {
        SCOPED_TRACE(file.name);
        EXPECT_LT(file.bytes.size(), 1024u);
        long growthKb = 0;
        int result = decodeInChild(file.bytes, &growthKb);
        EXPECT_EQ(result, kRefused)
            << "1: opened, 2: grew by " << growthKb << " KiB, 3: no measure, 100+: signal";
    }
}

// 60000 × 60000 is beyond the buffer limit; 23170 × 23170 is just within it, so only
// each reader's own check of the header against the file's size stops it.
INSTANTIATE_TEST_SUITE_P(Sides, BombRefusal, testing::Values(60000u, 23170u),
                         [](const auto& info) { return "Side" + std::to_string(info.param); });

}  // namespace
}  // namespace tavrel
