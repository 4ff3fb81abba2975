// tavrel-batch over many files: several at once, what it shows while it works, and the
// outputs it must never write.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_program_runner.h"
#include "cli/batch_plan.h"
#include "cli/batch_runner.h"
#include "temporary_folder.h"
#include "toolhost/tool_runner.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// What a stream received, read back from the start.
std::string contentsOf(std::FILE* stream) {
    std::string text;
    // The stream has just been written, so its position is at the end. Rewinding also makes the
    // change from writing to reading valid, which C requires a flush or a repositioning for. The
    // character is kept as an int so that a 0xFF byte is not taken for the end.
    std::rewind(stream);
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
    return text;
}

// Each test gets a fresh folder, which also serves as the working folder of the programs it runs.
// That is why names such as a.png can be passed, and are expected back in messages, without a
// path.
class BatchJobsTest : public ::testing::Test {
protected:
    // Inputs a.png, b.png, ... of different sizes in the test folder; returns their names.
    std::vector<std::string> writeInputs(int count) {
        // Names are single letters counted up from 'a', so count must stay within 26. The sizes
        // grow with the index: a.png is 40 x 30, b.png 47 x 33, e.png 68 x 42. Results that were
        // swapped between jobs would therefore differ in their bytes.
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(std::string(1, static_cast<char>('a' + i)) + ".png");
            WriteTestPicture(folder.path() / names.back(), 40 + 7 * i, 30 + 3 * i);
        }
        return names;
    }

    // Returns the first list with the second added at its end. It takes the first by value, so the
    // caller's list is unchanged and calls can be nested, as in options, then job count, then
    // inputs.
    static std::vector<std::string> with(std::vector<std::string> arguments,
                                         const std::vector<std::string>& more) {
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    TemporaryFolder folder;
};

TEST_F(BatchJobsTest, SeveralJobsWriteTheSameBytesAsOne) {
    if (!ShippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    const std::vector<std::string> inputs = writeInputs(5);
    struct Case {
        std::vector<std::string> steps;
        const char* format;
    };
    // Each job's runners get the settings: a job whose Blur kept its default radius (2)
    // would write other bytes.
    const Case cases[] = {
        {{"--tool", "Edge"}, "png"},
        {{"--tool", "Edge"}, "jpeg"},
        {{"--tool", "Blur", "--set", "radius=5", "--tool", "Edge", "--tool", "Blur"}, "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.back() + " " + c.format);
        // The cases reuse the same two folders. Without this, the PNG files of the first case
        // would still be there in the third, and a run that wrote nothing could pass on them.
        fs::remove_all(folder.path() / "one");
        fs::remove_all(folder.path() / "three");
        // Both runs share the steps and the format and differ only in job count and output folder.
        // The count is given once as "--jobs 1" and once as "-j3", so both spellings are covered.
        const std::vector<std::string> common = with(c.steps, {"--format", c.format});
        Finished one = RunBatchProgram(with(with(common, {"--jobs", "1", "-o", "one/"}), inputs),
                                       folder.path());
        Finished three =
            RunBatchProgram(with(with(common, {"-j3", "-o", "three/"}), inputs), folder.path());
        ASSERT_EQ(one.exitCode, 0) << one.err;
        ASSERT_EQ(three.exitCode, 0) << three.err;
        for (const std::string& input : inputs) {
            // Results take the extension of the format asked for, not that of the input: "png"
            // keeps a.png, while "jpeg" turns it into a.jpg.
            const std::string name =
                fs::path(input).stem().string() + (c.format[0] == 'p' ? ".png" : ".jpg");
            const std::string expected = ContentsOf(folder.path() / "one" / name);
            // Two empty reads would compare equal, so the reference has to hold something first.
            ASSERT_FALSE(expected.empty()) << name;
            EXPECT_EQ(ContentsOf(folder.path() / "three" / name), expected) << name;
        }
    }
}

TEST_F(BatchJobsTest, WithoutATerminalEachFileGetsALineInOrderThenTheSummary) {
    std::vector<std::string> inputs = writeInputs(3);
    // The missing file goes second, with good files on both sides. Its failure must neither stop
    // the later ones nor change the order of the lines, though four jobs may finish in any order.
    inputs.insert(inputs.begin() + 1, "missing.png");
    Finished run = RunBatchProgram(with({"-j", "4", "-o", "out"}, inputs), folder.path());
    // One failed input is enough for exit status 1, even with the other three written.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tavrel-batch: missing.png: no such file\n");
    // Cuts off the time taken, which differs from run to run. Searching from the end for "failed,
    // " finds the summary; the line for missing.png has a line break after "failed" and does not
    // match.
    const std::string lines = run.out.substr(0, run.out.rfind("failed, "));
    EXPECT_EQ(lines,
              "1 of 4: a.png -> out/a.png\n"
              "2 of 4: missing.png failed\n"
              "3 of 4: b.png -> out/b.png\n"
              "4 of 4: c.png -> out/c.png\n"
              "3 written, 1 ");
    EXPECT_TRUE(run.out.ends_with(" s\n")) << run.out;
}

TEST_F(BatchJobsTest, OnATerminalOneLineShowsTheCountTheFilesInWorkAndTheirTool) {
    if (!ShippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    const std::vector<std::string> inputs = writeInputs(2);
    // One job makes the course predictable: a.png is finished before b.png starts, so "1 of 2" has
    // to appear while b.png is in work.
    Finished run = RunBatchProgramOnTerminal(
        with({"--tool", "Edge", "-j", "1", "-o", "out"}, inputs), folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The captured text holds each redraw one after the other, so the stages are looked for
    // anywhere in it. Their order is not checked.
    for (const char* shown : {"0 of 2  0%  ", "a.png: reading", "a.png: Edge ", "a.png: writing",
                              "1 of 2  ", "b.png: Edge "}) {
        EXPECT_NE(run.err.find(shown), std::string::npos) << shown << " in " << run.err;
    }
    EXPECT_NE(run.err.find(" left  b.png: "), std::string::npos)
        << "the time left once a file is done: " << run.err;
    // The progress goes to the error stream and the summary to the output stream, so a line break
    // here would mean that the progress did not stay on its line.
    EXPECT_EQ(run.err.find('\n'), std::string::npos) << "drawn over itself, on one line";
    EXPECT_EQ(run.out.find(" -> "), std::string::npos) << "no per-file lines: " << run.out;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the summary.
    EXPECT_EQ(run.out.rfind("2 written, 0 failed, ", 0), 0u) << run.out;
}

// Outputs planned to be skipped (-n) are left alone, their inputs unread; replaced ones are
// counted among the written.
TEST_F(BatchJobsTest, TheSummaryCountsSkippedAndReplacedOutputs) {
    // Only a.png and b.png exist as inputs; not-there.png and missing.png are never made. The
    // first is marked to be skipped, so it fails the test if the run tries to read it, while the
    // second has to be reported as a failure.
    writeInputs(2);
    fs::create_directory(folder.path() / "out");
    const std::string kept = "an output from an earlier batch";
    for (const char* name : {"out/a.png", "out/kept.png"}) {
        std::FILE* file = std::fopen((folder.path() / name).c_str(), "w");
        std::fputs(kept.c_str(), file);
        std::fclose(file);
    }
    // The plan is built by hand instead of by PlanBatch, so the run is tested on the marks it is
    // given. The two flags at the end are skip and then replaces.
    const auto item = [this](const char* input, const char* output, bool skip, bool replaces) {
        return BatchItem{.input = (folder.path() / input).string(),
                         .output = folder.path() / output,
                         .format = PictureFormat::Png,
                         .skip = skip,
                         .replaces = replaces};
    };
    BatchPlan plan;
    plan.folder = folder.path() / "out";
    plan.items = {item("a.png", "out/a.png", false, true),
                  item("not-there.png", "out/kept.png", true, false),
                  item("b.png", "out/b.png", false, false),
                  item("missing.png", "out/missing.png", false, false)};
    // The registry stays empty, and the plan sets only its folder and items, so pictures are read
    // and written without any tool being named.
    ToolRegistry registry;
    ToolSessions sessions(RunnerSessions(TAVREL_RUNNER_PROGRAM));
    // Temporary files are open for both writing and reading, which lets contentsOf read them back,
    // and they vanish when closed. They must stay open until the last of those reads.
    std::FILE* errors = std::tmpfile();
    std::FILE* log = std::tmpfile();
    const BatchSettings settings{.jobs = 2, .timeout = {}, .streams = BatchStreams{errors, log}};
    EXPECT_EQ(RunBatch(plan, settings, registry, sessions), 1);
    const std::string logged = contentsOf(log);
    const std::string in = folder.path().string() + "/";
    // The text after the last ", " is the time taken and is cut off. The replaced output is
    // counted within the written ones, so 2 written, 1 failed and 1 skipped add up to the four
    // items.
    EXPECT_EQ(logged.substr(0, logged.rfind(", ")),
              "1 of 4: " + in + "a.png -> " + in +
                  "out/a.png\n"
                  "2 of 4: " +
                  in + "not-there.png skipped: " + in +
                  "out/kept.png exists\n"
                  "3 of 4: " +
                  in + "b.png -> " + in +
                  "out/b.png\n"
                  "4 of 4: " +
                  in +
                  "missing.png failed\n"
                  "2 written (1 replaced), 1 failed, 1 skipped");
    EXPECT_EQ(contentsOf(errors), "tavrel-batch: " + in + "missing.png: no such file\n");
    EXPECT_EQ(ContentsOf(folder.path() / "out" / "kept.png"), kept);
    // A PNG file starts with one byte that is not text, followed by these three letters, so the
    // old text has been replaced by a picture.
    EXPECT_EQ(ContentsOf(folder.path() / "out" / "a.png").substr(1, 3), "PNG");
    std::fclose(errors);
    std::fclose(log);
}

TEST_F(BatchJobsTest, NeverOverwritesAnInputUnderAnyName) {
    writeInputs(2);
    // The target is relative to the link's own folder, so the link leads to the a.png beside it.
    fs::create_symlink("a.png", folder.path() / "link.png");
    // A hard link is the same file under a second name, and neither path resolves to the other.
    // Comparing resolved paths would miss it; the file's identity has to be compared.
    fs::create_hard_link(folder.path() / "b.png", folder.path() / "hard.png");
    fs::create_directory(folder.path() / "sub");
    // A copy, not a link: it shares only its name and bytes with a.png, so it counts as an input
    // of its own.
    fs::copy_file(folder.path() / "a.png", folder.path() / "sub" / "a.png");
    const std::string before = ContentsOf(folder.path() / "a.png");
    const std::string beforeB = ContentsOf(folder.path() / "b.png");
    const std::string beforeSub = ContentsOf(folder.path() / "sub" / "a.png");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The message names the threatened input as it was given, not the output that was asked for.
    // In the last case both inputs map to sub/a.png, so each gets a line and both name sub/a.png
    // as the input at risk.
    const Case cases[] = {
        {{"a.png", "-o", "a.png"}, "tavrel-batch: a.png: would overwrite the input a.png\n"},
        {{"a.png", "-o", "./sub/../a.png"},
         "tavrel-batch: a.png: would overwrite the input a.png\n"},
        {{"a.png", "-o", "link.png"}, "tavrel-batch: a.png: would overwrite the input a.png\n"},
        {{"link.png", "-o", "a.png"},
         "tavrel-batch: link.png: would overwrite the input link.png\n"},
        {{"b.png", "-o", "hard.png"}, "tavrel-batch: b.png: would overwrite the input b.png\n"},
        // Into a folder: sub/a.png would be written over the input of that name.
        {{"a.png", "sub/a.png", "-o", "sub"},
         "tavrel-batch: a.png: would overwrite the input sub/a.png\n"
         "tavrel-batch: sub/a.png: would overwrite the input sub/a.png\n"},
    };
    for (const Case& c : cases) {
        Finished run = RunBatchProgram(c.arguments, folder.path());
        // Status 2 marks a batch refused as a whole, unlike the 1 of a run in which some files
        // failed.
        EXPECT_EQ(run.exitCode, 2) << c.arguments.back();
        EXPECT_EQ(run.err, c.message);
    }
    EXPECT_EQ(ContentsOf(folder.path() / "a.png"), before);
    EXPECT_EQ(ContentsOf(folder.path() / "b.png"), beforeB);
    EXPECT_EQ(ContentsOf(folder.path() / "sub" / "a.png"), beforeSub);
    // The contents alone would not show a link that had been replaced by a regular file with the
    // same bytes.
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link.png"));
}

TEST_F(BatchJobsTest, KeepsAnOutputExtensionThatNamesTheFormat) {
    writeInputs(1);
    Finished run = RunBatchProgram({"a.png", "-o", "k.jpeg"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // JPEG data starts with these two bytes. No format was given, so the output's extension alone
    // turned a PNG-named input into a JPEG, and ".jpeg" is kept instead of the ".jpg" used when
    // the program names the file.
    EXPECT_EQ(ContentsOf(folder.path() / "k.jpeg").substr(0, 2), "\xFF\xD8");
    EXPECT_FALSE(fs::exists(folder.path() / "k.jpeg.jpg"));
}

TEST_F(BatchJobsTest, RefusesAPictureNameAsTheOutputOfSeveralInputs) {
    const std::vector<std::string> inputs = writeInputs(2);
    Finished run = RunBatchProgram(with({"-o", "name.png"}, inputs), folder.path());
    EXPECT_EQ(run.exitCode, 2);
    // Only the first line is compared, so text that follows the message does not matter here.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "tavrel-batch: name.png: names one picture file, but several inputs need an "
              "output folder (-o FOLDER or -o FOLDER/)");
    EXPECT_FALSE(fs::exists(folder.path() / "name.png"));
}

// The README's command for spreading a batch over machines, with this machine (":") as the
// only one: each file is its own tavrel-batch run, and the results are the same.
TEST_F(BatchJobsTest, SpreadsOverMachinesWithGnuParallel) {
    if (!ShippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    if (RunProgram({"parallel", "--version"}, folder.path()).exitCode != 0) {
        GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps installs it)";
    }
    const std::vector<std::string> inputs = writeInputs(3);
    // Parallel puts each input in place of {} and the input without its extension in place of {.},
    // so a.png gives a-edges.png. The inputs follow ":::", which ends the command, and so they
    // have to be appended last.
    Finished spread =
        RunProgram(with({"parallel", "--will-cite", "--sshlogin", ":", "--transferfile", "{}",
                         "--return", "{.}-edges.png", "--cleanup", BatchProgramPath(), "--jobs",
                         "1", "--tool", "Edge", "{}", "-o", "{.}-edges.png", ":::"},
                        inputs),
                   folder.path());
    ASSERT_EQ(spread.exitCode, 0) << spread.err;
    // The reference is a single run over all inputs, with results under their plain names:
    // here/a.png is compared with a-edges.png.
    Finished here = RunBatchProgram(with({"--tool", "Edge", "-o", "here"}, inputs), folder.path());
    ASSERT_EQ(here.exitCode, 0) << here.err;
    for (const std::string& input : inputs) {
        const std::string stem = fs::path(input).stem().string();
        const std::string expected = ContentsOf(folder.path() / "here" / (stem + ".png"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ContentsOf(folder.path() / (stem + "-edges.png")), expected) << input;
        // The cleanup option removes transferred files, and on this machine those must not be the
        // originals.
        EXPECT_TRUE(fs::exists(folder.path() / input)) << "the input stays where it was";
    }
}

}  // namespace
}  // namespace tavrel::test
