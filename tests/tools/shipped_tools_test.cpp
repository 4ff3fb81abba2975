// Every tool Tavrel ships, loaded from disk as the program loads it: whatever it does to a
// picture, each keeps the contract the same way. The list comes from the build, so a new
// tool is held to this as soon as it is added.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "shipped_tools.h"
#include "test_picture.h"
#include "tool_library.h"

namespace tavrel::test {
namespace {

constexpr const char* kContractExports[] = {"getToolLabel",  "getToolName", "getToolVersion",
                                            "getToolAuthor", "initialize",  "process"};

TEST(EveryShippedToolTest, ExportsTheContractAndItsTexts) {
    ASSERT_GT(std::size(kShippedToolLibraries), 0u);
    for (const char* path : kShippedToolLibraries) {
        const ToolLibrary library(path);
        ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
        for (const char* name : kContractExports) {
            EXPECT_NE(library.Find(name), nullptr) << path << ": " << name;
        }
        EXPECT_FALSE(library.Text("getToolLabel").empty()) << path;
        EXPECT_FALSE(library.Text("getToolName").empty()) << path;
        EXPECT_EQ(library.Text("getToolVersion"), "1.0") << path;
        EXPECT_EQ(library.Text("getToolAuthor"), "Morvane") << path;
    }
}

TEST(EveryShippedToolTest, RunsAndUnloadsCompletely) {
    for (const char* path : kShippedToolLibraries) {
        {
            const ToolLibrary library(path);
            ASSERT_TRUE(library.IsLoaded()) << library.LoadError();
            TestPicture picture = PhotoLikePicture(700, 500, 3);  // big enough for worker threads
            TestPicture source = picture;
            library.Run(source, picture, nullptr);
        }
        // Nothing, such as per-thread storage with a destructor, may keep it mapped.
        void* stillThere = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(stillThere, nullptr) << path;
        if (stillThere != nullptr) {
            dlclose(stillThere);
        }
    }
}

}  // namespace
}  // namespace tavrel::test
