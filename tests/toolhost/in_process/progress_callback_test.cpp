/*
 * Checks the clamping of progress values and the routing of HostProgressCallback through
 * ProgressScope: to the innermost scope, on the thread that opened it, with exceptions held back.
 */
#include "progress_callback.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "toolhost/progress_percent.h"

namespace tavrel {
namespace {

using test::HostProgressCallback;
using test::ProgressScope;

TEST(ProgressCallbackTest, ClampsToZeroToHundred) {
    struct Case {
        std::int32_t reported;
        int shown;
    };
    const Case cases[] = {{0, 0},     {1, 1},  {42, 42},       {100, 100},
                          {150, 100}, {-5, 0}, {INT32_MIN, 0}, {INT32_MAX, 100}};
    for (const Case& c : cases) EXPECT_EQ(ProgressPercent(c.reported), c.shown) << c.reported;
}

// Of five reports, 7 and 60 fall outside both scopes and reach no one. 150 reaches the outer scope
// as 100, -5 the inner one as 0, and 30 the outer again once the inner is destroyed.
TEST(ProgressCallbackTest, ReachesTheInnermostScopeAndReturnsZero) {
    std::vector<int> outer;
    std::vector<int> inner;
    EXPECT_EQ(HostProgressCallback(7), 0);  // no scope: nobody listens, nothing breaks
    {
        ProgressScope outerScope([&](int percent) { outer.push_back(percent); });
        EXPECT_EQ(HostProgressCallback(150), 0);
        {
            ProgressScope innerScope([&](int percent) { inner.push_back(percent); });
            EXPECT_EQ(HostProgressCallback(-5), 0);
        }
        EXPECT_EQ(HostProgressCallback(30), 0);
    }
    EXPECT_EQ(HostProgressCallback(60), 0);
    EXPECT_EQ(outer, (std::vector<int>{100, 30}));
    EXPECT_EQ(inner, (std::vector<int>{0}));
}

// The target is thread_local, so the worker sees its own null pointer and its 50 is lost.
TEST(ProgressCallbackTest, IgnoresReportsFromAnotherThread) {
    std::vector<int> shown;
    ProgressScope scope([&](int percent) { shown.push_back(percent); });
    std::thread worker([] { EXPECT_EQ(HostProgressCallback(50), 0); });
    worker.join();
    HostProgressCallback(60);
    EXPECT_EQ(shown, (std::vector<int>{60}));
}

TEST(ProgressCallbackTest, KeepsAThrowingTargetFromReachingTheTool) {
    // An int is not a std::exception, so only a catch-all handler stops it.
    ProgressScope scope([](int) { throw 1; });
    EXPECT_EQ(HostProgressCallback(50), 0);
}

}  // namespace
}  // namespace tavrel
