// Checking every output of a batch before anything is read or written.

#include "cli/output_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temporary_folder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Each test gets its own instance, and so a fresh tree: two input files, a plain file where a
// folder might be wanted, and a folder named like a picture. planFor turns names relative to that
// tree into a plan with full paths, and relative turns reported lines back, so the expected texts
// don't depend on where the temporary folder lies.
class OutputChecksTest : public testing::Test {
protected:
    OutputChecksTest() {
        // Must come before the files: an ofstream doesn't create missing folders and would fail
        // without a word.
        fs::create_directories(at("in"));
        for (const char* name : {"in/a.png", "in/b.png", "a-file"}) std::ofstream(at(name)) << "x";
        // This also makes "out", so the cases writing to out/a.png find their folder already
        // there.
        fs::create_directories(at("out/taken.png"));
    }

    [[nodiscard]] fs::path at(const std::string& name) const { return folder_.path() / name; }

    // A plan writing in/a.png to the first output, in/b.png to the second, if any.
    [[nodiscard]] BatchPlan planFor(std::vector<std::string> outputs) const {
        BatchPlan plan;
        const char* inputs[] = {"in/a.png", "in/b.png"};
        // At most two outputs: a third would index past the end of inputs.
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            plan.items.push_back({at(inputs[i]).string(), at(outputs[i]), PictureFormat::Png});
        }
        return plan;
    }

    [[nodiscard]] std::string relative(std::string line) const {
        const std::string base = folder_.path().string() + "/";
        // A line can name several paths, as "in/b.png: same output out/a.png as in/a.png" does, so
        // every occurrence goes. Each erase shortens the line, so the loop ends.
        for (std::size_t at = line.find(base); at != std::string::npos; at = line.find(base)) {
            line.erase(at, base.size());
        }
        return line;
    }

    // Built before the constructor's body runs, which is why at() already works there.
    test::TemporaryFolder folder_;
};

TEST_F(OutputChecksTest, ReportsEveryProblemOnALineOfItsOwnAndMakesNothing) {
    struct Case {
        std::vector<std::string> outputs;
        std::vector<std::string> problems;
    };
    // The vectors are compared in order, so the cases also fix the order of the lines: in the last
    // one the overwritten input comes before the folder that is a plain file.
    const Case cases[] = {
        {{"out/a.png", "out/b.png"}, {}},
        {{"new/deeper/a.png", "new/deeper/b.png"}, {}},  // can be made: the folder is writable
        {{"out/a.png", "out/a.png"}, {"in/b.png: same output out/a.png as in/a.png"}},
        {{"in/a.png"}, {"in/a.png: would overwrite the input in/a.png"}},
        {{"in/b.png", "in/a.png"},
         {"in/a.png: would overwrite the input in/b.png",
          "in/b.png: would overwrite the input in/a.png"}},
        {{"out/taken.png"}, {"in/a.png: its output out/taken.png is a folder"}},
        {{"a-file/a.png"}, {"a-file: not a folder, cannot write into it"}},
        {{"a-file/x/y/a.png", "out/b.png"},
         {"a-file/x/y: the output folder cannot be made: a-file is not a folder"}},
        // All together: one line for each problem, each folder named once.
        {{"a-file/sub/a.png", "a-file/sub/b.png"},
         {"a-file/sub: the output folder cannot be made: a-file is not a folder"}},
        {{"in/a.png", "a-file/b.png"},
         {"in/a.png: would overwrite the input in/a.png",
          "a-file: not a folder, cannot write into it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs.front());
        std::vector<std::string> problems;
        for (const std::string& line : OutputProblems(planFor(c.outputs))) {
            problems.push_back(relative(line));
        }
        EXPECT_EQ(problems, c.problems);
    }
    // The case with new/deeper passed without a problem, so its folders were judged possible
    // without being made.
    EXPECT_FALSE(fs::exists(at("new"))) << "checking makes no folder";
}

TEST_F(OutputChecksTest, AFolderThatIsNotWritableIsReportedUnlessNothingIsWrittenThere) {
    // Root may write whatever the permission bits say, so the expected refusals would not appear.
    if (::geteuid() == 0) GTEST_SKIP() << "every folder is writable for root";
    fs::create_directories(at("locked"));
    std::ofstream(at("locked/a.png")) << "an earlier result";
    // The execute bit stays so that locked/a.png can still be looked up; only adding or removing
    // entries is denied. The file inside had to be written before this.
    fs::permissions(at("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(
        OutputProblems(planFor({"locked/a.png"})),
        std::vector<std::string>{at("locked").string() + ": the output folder is not writable"});
    EXPECT_EQ(OutputProblems(planFor({"locked/new/a.png"})),
              std::vector<std::string>{at("locked/new").string() +
                                       ": the output folder cannot be made: " +
                                       at("locked").string() + " is not writable"});
    BatchPlan kept = planFor({"locked/a.png"});
    kept.items[0].skip = true;  // -n and the output exists
    EXPECT_TRUE(OutputProblems(kept).empty());
    // Without write permission the file inside could not be deleted with the temporary folder. The
    // checks above are EXPECTs, so this line is reached even when one fails.
    fs::permissions(at("locked"), fs::perms::owner_all);
}

TEST_F(OutputChecksTest, MakesTheFoldersOfTheFilesToWriteOnly) {
    BatchPlan plan = planFor({"made/one/a.png", "kept/b.png"});
    plan.items[1].skip = true;
    EXPECT_TRUE(MakeOutputFolders(plan).empty());
    EXPECT_TRUE(fs::is_directory(at("made/one")));
    EXPECT_FALSE(fs::exists(at("kept")));

    // A plain file can't hold a folder, so creation fails; the failure comes back as a line naming
    // the folder, not the picture.
    EXPECT_EQ(
        MakeOutputFolders(planFor({"a-file/sub/a.png"})),
        std::vector<std::string>{at("a-file/sub").string() + ": cannot make the output folder"});
}

}  // namespace
}  // namespace tavrel
