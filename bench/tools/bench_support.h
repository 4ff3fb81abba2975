#pragma once
// bench_support.h — what the tool benchmarks share: the photos, pinning to a number of
// processors, and the fastest-repetition statistic.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "test_picture.h"

namespace tavrel::bench {

using test::TestPicture;

struct Size {
    std::int32_t width;
    std::int32_t height;
};

inline Size PictureSize(std::int64_t megapixels) {
    switch (megapixels) {
    case 1:
        return {1152, 864};
    case 12:
        return {4000, 3000};
    default:
        return {6000, 4000};
    }
}

inline const TestPicture& Photo(std::int64_t megapixels) {
    static std::map<std::int64_t, std::unique_ptr<TestPicture>> pictures;
    auto& picture = pictures[megapixels];
    if (!picture) {
        const Size size = PictureSize(megapixels);
        picture = std::make_unique<TestPicture>(
            tavrel::test::PhotoLikePicture(size.width, size.height, 2026));
    }
    return *picture;
}

// Restricts the calling thread, and the threads it starts, to the first `count` processors.
class Pinning {
public:
    explicit Pinning(int count) {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t wanted;
        CPU_ZERO(&wanted);
        int added = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && added < count; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &wanted);
                ++added;
            }
        }
        sched_setaffinity(0, sizeof wanted, &wanted);
    }
    ~Pinning() { sched_setaffinity(0, sizeof saved_, &saved_); }
    Pinning(const Pinning&) = delete;
    Pinning& operator=(const Pinning&) = delete;

private:
    cpu_set_t saved_{};
};

// With --benchmark_repetitions, the fastest repetition: on a machine shared with other
// work it is the closest to what the code itself costs.
inline void AddMinimum(benchmark::internal::Benchmark* benchmark) {
    benchmark->ComputeStatistics("min", [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    });
}

}  // namespace tavrel::bench
