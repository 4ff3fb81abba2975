// tavrel-batch run as a program, the way a user runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "batch_program_runner.h"
#include "fixture_builders.h"
#include "temporary_folder.h"
#include "toolhost/discover_tools.h"
#include "toolhost/run_tool.h"
#include "toolhost/tool_runner.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/codecs/png_codec.h"
#include "workspace/document/image_document.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

using test::ContentsOf;
using test::Finished;

Finished runBatch(const std::vector<std::string>& arguments, const fs::path& workingFolder) {
    return test::RunBatchProgram(arguments, workingFolder);
}
std::string contentsOf(const fs::path& file) {
    return ContentsOf(file);
}
void writeTestPicture(const fs::path& file, int width, int height) {
    test::WriteTestPicture(file, width, height);
}
bool shippedToolsBuilt() {
    return test::ShippedToolsBuilt();
}

// The files and folders below `top`, each named relative to `base`, sorted.
std::vector<std::string> filesBelow(const fs::path& top, const fs::path& base) {
    std::vector<std::string> names;
    // The order of a folder walk is not specified, so the names are sorted before they are
    // compared.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), base).string());
    }
    std::ranges::sort(names);
    return names;
}
std::vector<std::string> filesBelow(const fs::path& top) {
    return filesBelow(top, top);
}
// Folders too, each with a '/' after its name.
std::vector<std::string> entriesBelow(const fs::path& top) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        // Listing folders as well lets a test notice an empty folder that a refused run left
        // behind.
        names.push_back(fs::relative(entry.path(), top).string() +
                        (entry.is_directory() ? "/" : ""));
    }
    std::ranges::sort(names);
    return names;
}

class BatchProgramTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's files.
    test::TemporaryFolder folder;
};

TEST_F(BatchProgramTest, ListsTheShippedTools) {
    if (!shippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    Finished run = runBatch({"--list-tools"}, folder.path());
    EXPECT_EQ(run.exitCode, 0);
    // Whole lines are compared, spacing included. They are searched for one by one, so rows of
    // other tools may stand between them.
    EXPECT_NE(run.out.find("LABEL     NAME      VERSION  AUTHOR\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Edge      Edge      1.0      Morvane\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Original  Original  1.0      Morvane\n"), std::string::npos) << run.out;
}

TEST_F(BatchProgramTest, WritesWhatTheWindowWouldSaveFromAnyWorkingFolder) {
    if (!shippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    writeTestPicture(folder.path() / "in.png", 40, 24);

    // What the window does: open, run Edge, save as PNG.
    ToolRegistry registry;
    // The same kind of runner sessions the parallel test uses, on the real runner program. The
    // tools have to be discovered before RunTool can find Edge by its label.
    ToolSessions sessions(RunnerSessions(TAVREL_RUNNER_PROGRAM));
    DiscoverTools(registry, TAVREL_BIN_DIR, sessions);
    ImageDocument document;
    ASSERT_EQ(document.Open((folder.path() / "in.png").string()), OpenOutcome::Opened);
    ASSERT_EQ(RunTool(registry, sessions, "Edge", document).outcome, RunOutcome::Ran);
    ASSERT_TRUE(
        SavePicture(document.workingImage(), PictureFormat::Png, folder.path() / "window.png"));
    std::string expected = contentsOf(folder.path() / "window.png");
    // Both files are PNGs written by SavePicture, so equal bytes would mean that Edge changed
    // nothing and the comparisons below proved little.
    ASSERT_NE(expected, contentsOf(folder.path() / "in.png"));

    // Relative names from the pictures' own folder, far from the program's.
    Finished here = runBatch({"--tool", "Edge", "in.png", "-o", "out.png"}, folder.path());
    EXPECT_EQ(here.exitCode, 0) << here.err;
    EXPECT_EQ(here.err, "");  // no terminal, so no progress bar
    EXPECT_EQ(contentsOf(folder.path() / "out.png"), expected);

    // Absolute names from the program's folder.
    fs::path elsewhere = folder.path() / "elsewhere.png";
    // The working folder is now the program's own, so names resolved against the wrong folder
    // would show up in one of the two runs.
    Finished there =
        runBatch({(folder.path() / "in.png").string(), "--tool", "Edge", "-o", elsewhere.string()},
                 TAVREL_BIN_DIR);
    EXPECT_EQ(there.exitCode, 0) << there.err;
    EXPECT_EQ(contentsOf(elsewhere), expected);
}

TEST_F(BatchProgramTest, RunsSeveralToolsInOrder) {
    if (!shippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    writeTestPicture(folder.path() / "in.png", 17, 9);
    // Original after Edge gives back the opened picture.
    Finished run = runBatch(
        {"--tool", "Edge", "--tool", "Original", "in.png", "--format", "bmp", "-o", "back.bmp"},
        folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The files are in different formats, so the decoded pictures are compared rather than the
    // bytes on disk.
    LoadResult opened = LoadPictureFile(folder.path() / "in.png");
    LoadResult back = LoadPictureFile(folder.path() / "back.bmp");
    ASSERT_TRUE(opened.picture && back.picture);
    // The test picture's top row has alpha 0, so the BMP has to carry the transparency through as
    // well.
    EXPECT_TRUE(std::ranges::equal(opened.picture->bytes(), back.picture->bytes()));
}

TEST_F(BatchProgramTest, TurnsAPhotoUprightAndKeepsItsMetadata) {
    // A phone photo lying on its side: stored 3 wide and 5 tall, to be turned a quarter
    // clockwise.
    const Picture stored = test::PhotoLike(3, 5, false);
    // Orientation 6 in Exif means that the stored picture is to be turned a quarter clockwise for
    // viewing.
    const PictureMetadata metadata{test::ExifBlock(6), test::IccProfile(400)};
    ASSERT_TRUE(
        test::WriteBytes((folder.path() / "phone.png").string(), *EncodePng(stored, 0, metadata)));
    // Without a tool the picture read is saved as it is; with one, from the tool's buffer.
    std::vector<std::vector<std::string>> toolRuns{{}};
    // The run without a tool takes place in any case; the one with a tool is added only when the
    // tools are there.
    if (shippedToolsBuilt()) toolRuns.push_back({"--tool", "Original"});
    // Copied, because the rest of the command line is added to it below. The trace text is chosen
    // before that, while an empty list still means no tool.
    for (std::vector<std::string> arguments : toolRuns) {
        SCOPED_TRACE(arguments.empty() ? "no tool" : "a tool");
        arguments.insert(arguments.end(), {"phone.png", "--format", "png", "-o", "out.png"});
        Finished run = runBatch(arguments, folder.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        LoadResult written = LoadPictureFile(folder.path() / "out.png");
        ASSERT_TRUE(written);
        // Width and height have changed places: 3 by 5 became 5 by 3.
        EXPECT_EQ(written->width(), 5);
        EXPECT_EQ(written->height(), 3);
        // A clockwise turn brings the lower left corner of the stored picture, at (0, 4), to the
        // upper left.
        EXPECT_EQ(test::PixelAt(*written, 0, 0), test::PixelAt(stored, 0, 4));
        // The pixels are upright now, so the tag has to say 1. Had it stayed at 6, a viewer would
        // turn the picture a second time.
        EXPECT_EQ(test::ExifOrientationTag(written.metadata.exif), 1);
        EXPECT_EQ(test::ExifMakeTag(written.metadata.exif), test::kExifMake);
        EXPECT_EQ(written.metadata.icc, metadata.icc);
        // Removed so that the next round cannot pass on the file this one wrote.
        fs::remove(folder.path() / "out.png");
    }
}

TEST_F(BatchProgramTest, ReportsEachBadFileOnOneLineAndGoesOn) {
    writeTestPicture(folder.path() / "first.png", 5, 4);
    writeTestPicture(folder.path() / "last.png", 6, 3);
    // The name ends in .png but the content is text, so the refusal must come from reading the
    // file and not from its name.
    std::ofstream(folder.path() / "notes.png") << "just some words";

    Finished run = runBatch(
        {"first.png", "missing.png", "notes.png", "last.png", "-o", "results", "--format", "bmp"},
        folder.path());
    // Exit code 1 stands here for a batch that ran with some files failing; the refusals before
    // any work in the tests below give 2.
    EXPECT_EQ(run.exitCode, 1);
    // The whole error output is compared: one line per bad file in the order given, and nothing
    // about the good ones.
    EXPECT_EQ(run.err,
              "tavrel-batch: missing.png: no such file\n"
              "tavrel-batch: notes.png: not a picture\n");
    std::vector<std::string> written;
    // Lists the folder itself, so that a stray or half-written file for a failed input would be
    // noticed too.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path() / "results")) {
        written.push_back(entry.path().filename().string());
    }
    std::ranges::sort(written);
    EXPECT_EQ(written, (std::vector<std::string>{"first.bmp", "last.bmp"}));
    // A BMP file begins with the letters BM, so the format was really changed and not just the
    // extension.
    EXPECT_EQ(contentsOf(folder.path() / "results" / "first.bmp").substr(0, 2), "BM");
}

TEST_F(BatchProgramTest, NeverWritesTwoInputsOverOneAnother) {
    fs::create_directories(folder.path() / "a");
    fs::create_directories(folder.path() / "b");
    writeTestPicture(folder.path() / "a" / "x.png", 3, 3);
    writeTestPicture(folder.path() / "b" / "x.png", 5, 5);

    // Results in a folder are named after the input's file name alone, so both inputs lead to
    // results/x.png.
    Finished run = runBatch({"a/x.png", "b/x.png", "-o", "results"}, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    // The later input is the one reported, with the earlier one named as the holder of the output.
    EXPECT_EQ(run.err, "tavrel-batch: b/x.png: same output results/x.png as a/x.png\n");
    EXPECT_FALSE(fs::exists(folder.path() / "results")) << "refused before anything is written";
}

TEST_F(BatchProgramTest, RefusesAnUnknownToolBeforeWritingAnything) {
    writeTestPicture(folder.path() / "in.png", 4, 4);
    // The input exists and the output is free, which leaves the tool's name as the only problem.
    Finished run = runBatch({"--tool", "NoSuchTool", "in.png", "-o", "out.png"}, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    // Only the first line is compared, so further lines may follow it.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "tavrel-batch: NoSuchTool: unknown tool (see --list-tools)");
    EXPECT_FALSE(fs::exists(folder.path() / "out.png"));

    // The first half needs no tool and has already been checked; only the hint depends on a tool
    // named Edge being there.
    if (!shippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    // Labels match exactly; one that differs only in letter case gets a hint.
    Finished wrongCase = runBatch({"--tool", "eDGE", "in.png", "-o", "out.png"}, folder.path());
    EXPECT_EQ(wrongCase.exitCode, 2);
    EXPECT_EQ(wrongCase.err.substr(0, wrongCase.err.find('\n')),
              "tavrel-batch: eDGE: unknown tool; did you mean 'Edge'?");
    EXPECT_FALSE(fs::exists(folder.path() / "out.png"));
}

TEST_F(BatchProgramTest, ReportsAWriteThatFails) {
    writeTestPicture(folder.path() / "in.png", 4, 4);
    // A name longer than a folder entry can be passes every check made beforehand.
    const fs::path blocked = folder.path() / (std::string(300, 'x') + ".png");
    // The name comes to 304 characters, while the usual Linux file systems allow 255 bytes. The
    // folder itself is fine, so the failure appears only when the file is written.
    Finished run = runBatch({"in.png", "-o", blocked.string()}, folder.path());
    // The failure belongs to one file during the run, so the code is 1, not the 2 of a refused
    // command line.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "tavrel-batch: " + blocked.string() + ": write failed: File name too long\n");
}

TEST_F(BatchProgramTest, ChecksEveryOutputBeforeReadingAnyFile) {
    for (const char* name : {"in/a.png", "in/b.png", "other/a.png"}) {
        fs::create_directories((folder.path() / name).parent_path());
        writeTestPicture(folder.path() / name, 4, 3);
    }
    std::ofstream(folder.path() / "a-file") << "not a folder";
    // The rows use the tree made above: in/a.png, in/b.png, other/a.png and the plain file a-file.
    // In the first row 'in' stands for its two pictures and is also the output folder, so all
    // three results land on inputs; other/a.png is reported for the input it would overwrite, not
    // for sharing a name with in/a.png. In the last row in/b.png has a name of its own, so only
    // a.png clashes.
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        // Every problem at once, one line each.
        {{"in", "other/a.png", "-o", "in"},
         "tavrel-batch: in/a.png: would overwrite the input in/a.png\n"
         "tavrel-batch: in/b.png: would overwrite the input in/b.png\n"
         "tavrel-batch: other/a.png: would overwrite the input in/a.png\n"},
        {{"in/a.png", "-o", "a-file/sub/out.png"},
         "tavrel-batch: a-file/sub: the output folder cannot be made: a-file is not a folder\n"},
        {{"in", "-o", "a-file/"}, "tavrel-batch: a-file: not a folder, cannot write into it\n"},
        {{"in", "other", "-o", "results"},
         "tavrel-batch: other/a.png: same output results/a.png as in/a.png\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Taken anew for each case and compared after the run. The runner deletes its own two
        // output files before it returns, so they do not show up as a difference.
        const std::vector<std::string> before = entriesBelow(folder.path());
        Finished run = runBatch(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(entriesBelow(folder.path()), before) << "nothing written, no folder made";
    }

    // A folder that can be made is made.
    Finished made = runBatch({"in/a.png", "-o", "new/sub/out.png"}, folder.path());
    EXPECT_EQ(made.exitCode, 0) << made.err;
    // Loading the file shows that it is a whole picture and not merely a name in the new folder.
    EXPECT_TRUE(LoadPictureFile(folder.path() / "new" / "sub" / "out.png"));
}

TEST_F(BatchProgramTest, TakesTheFoldersPicturesAndKeepsTheirFormatAndPlace) {
    const Picture picture = test::PhotoLike(6, 4, false);
    // Unlike files named one by one, which become PNG, pictures found through a folder keep their
    // format when none is given. Their path below photos is kept below out, the suffix is joined
    // with a dash, and the format's usual extension is used: beach.jpeg becomes beach-web.jpg.
    const struct {
        std::string input;
        PictureFormat format;
        std::string written;
    } cases[] = {
        {"photos/beach.jpeg", PictureFormat::Jpeg, "out/beach-web.jpg"},
        {"photos/2024/map.png", PictureFormat::Png, "out/2024/map-web.png"},
        {"photos/2024/may/icon.bmp", PictureFormat::Bmp, "out/2024/may/icon-web.bmp"},
    };
    for (const auto& c : cases) {
        fs::create_directories((folder.path() / c.input).parent_path());
        ASSERT_TRUE(test::WriteBytes((folder.path() / c.input).string(),
                                     *EncodePicture(picture, c.format)));
    }
    // Found by the walk through the folder but no picture, so it has to be passed over silently:
    // the run below must end with code 0 and no error text.
    std::ofstream(folder.path() / "photos" / "2024" / "notes.txt") << "no picture";

    Finished run = runBatch({"-r", "photos", "--suffix", "web", "-o", "out"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        expected.push_back(c.written);
        // What the window writes when it saves the opened file in that format.
        LoadResult opened = LoadPictureFile(folder.path() / c.input);
        ASSERT_TRUE(opened);
        // The opened file is encoded again instead of comparing with the input's bytes, because
        // JPEG loses detail each time it is encoded. The metadata goes along, as it is part of the
        // written file.
        const auto bytes = EncodePicture(*opened, c.format, opened.metadata);
        EXPECT_EQ(contentsOf(folder.path() / c.written), std::string(bytes->begin(), bytes->end()));
    }
    std::ranges::sort(expected);
    // Comparing the full list also shows that nothing was written for notes.txt.
    EXPECT_EQ(filesBelow(folder.path() / "out", folder.path()), expected);
}

// --quality reaches the JPEG writer: each file is the window's encoding at that quality.
TEST_F(BatchProgramTest, QualityGivesTheJpegOfThatQuality) {
    const Picture picture = test::PhotoLike(64, 48, false);
    // The source is a PNG, which keeps every pixel, so any difference between the results comes
    // from the JPEG quality alone.
    ASSERT_TRUE(test::WriteBytes((folder.path() / "photo.png").string(),
                                 *EncodePicture(picture, PictureFormat::Png)));
    LoadResult opened = LoadPictureFile(folder.path() / "photo.png");
    ASSERT_TRUE(opened);
    // Collects the three results to show that they differ. If the quality were ignored on both
    // sides, the comparisons in the loop would still pass.
    std::set<std::string> distinct;
    for (const int quality : {10, 90, 100}) {
        SCOPED_TRACE(quality);
        const std::string output = "q" + std::to_string(quality) + ".jpg";
        // No --format is given; the .jpg in the output name is what selects JPEG.
        Finished run = runBatch({"--quality", std::to_string(quality), "-o", output, "photo.png"},
                                folder.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto bytes = EncodePicture(*opened, PictureFormat::Jpeg, opened.metadata, quality);
        ASSERT_TRUE(bytes.has_value());
        const std::string written = contentsOf(folder.path() / output);
        EXPECT_EQ(written, std::string(bytes->begin(), bytes->end()));
        distinct.insert(written);
    }
    EXPECT_EQ(distinct.size(), 3u);
}

// The README's way of sharing a batch out by folder: each host takes one sub-folder with
// -r into the same tree of results, which ends up as one run over the whole folder makes it.
TEST_F(BatchProgramTest, SplittingByFolderGivesTheResultsOfOneRun) {
    if (!shippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    for (const char* name : {"photos/north/a.png", "photos/north/deep/b.png", "photos/south/c.png",
                             "photos/south/d.png"}) {
        fs::create_directories((folder.path() / name).parent_path());
        writeTestPicture(folder.path() / name, 7, 5);
    }
    // With 'sh -c' the argument after the script becomes $0, here the path of the program. Each
    // '&' starts a run in the background and $! keeps its process id. The two waits joined by '&&'
    // give 0 only if both runs ended with 0, so the script's exit code covers both. As the runs
    // overlap, each has to cope with the other making the split folder first.
    const std::string script =
        "\"$0\" -r --tool Edge photos/north -o split/north & north=$!\n"
        "\"$0\" -r --tool Edge photos/south -o split/south & south=$!\n"
        "wait $north && wait $south\n";
    Finished split =
        test::RunProgram({"sh", "-c", script, test::BatchProgramPath()}, folder.path());
    ASSERT_EQ(split.exitCode, 0) << split.err;
    // One run over photos keeps the north and south folders below its output, which is why the
    // split runs name split/north and split/south themselves.
    Finished whole = runBatch({"-r", "--tool", "Edge", "photos", "-o", "whole"}, folder.path());
    ASSERT_EQ(whole.exitCode, 0) << whole.err;

    const std::vector<std::string> files = filesBelow(folder.path() / "whole");
    EXPECT_EQ(files, (std::vector<std::string>{"north/a.png", "north/deep/b.png", "south/c.png",
                                               "south/d.png"}));
    // The lists of names are compared first, so a missing or extra file fails here and is not
    // hidden by the loop below, which visits only the files of the whole run.
    EXPECT_EQ(filesBelow(folder.path() / "split"), files);
    for (const std::string& file : files) {
        EXPECT_EQ(contentsOf(folder.path() / "split" / file),
                  contentsOf(folder.path() / "whole" / file))
            << file;
    }
}

TEST_F(BatchProgramTest, ExplainsAWrongCommandLine) {
    Finished run = runBatch({"in.png"}, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    // A wrong command line adds a second line pointing to the help, which the refused plans above
    // do not have.
    EXPECT_EQ(run.err,
              "tavrel-batch: no output: give -o FILE or -o FOLDER\n"
              "Try 'tavrel-batch --help'.\n");
    Finished help = runBatch({"--help"}, folder.path());
    EXPECT_EQ(help.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: tavrel-batch", 0), 0u);
}

// The tools with options, beside the program.
bool toolsWithOptionsBuilt() {
    return fs::exists(fs::path(TAVREL_BIN_DIR) / "tools" /
                      (std::string("Tavrel_Blur") + std::string(kToolLibrarySuffix)));
}

TEST_F(BatchProgramTest, ListsTheOptionsOfEachTool) {
    if (!toolsWithOptionsBuilt()) GTEST_SKIP() << "the tools are not built in " TAVREL_BIN_DIR;
    Finished run = runBatch({"--list-tools"}, folder.path());
    EXPECT_EQ(run.exitCode, 0);
    // The rows follow one another directly, so the text also shows that Blur has exactly one
    // option line and that Edge comes next.
    EXPECT_NE(run.out.find("Blur      Blur      1.0      Morvane\n"
                           "    --set radius=2  (default; from 0.5 to 100)\n"
                           "Edge      Edge      1.0      Morvane\n"),
              std::string::npos)
        << run.out;
    // The options stand in the order amount, radius, threshold, each with its default and range.
    // Sharpen's radius has a default and a range of its own, apart from Blur's.
    EXPECT_NE(run.out.find("Sharpen   Sharpen   1.0      Morvane\n"
                           "    --set amount=100  (default; from 0 to 500)\n"
                           "    --set radius=1  (default; from 0.5 to 50)\n"
                           "    --set threshold=0  (default; from 0 to 255)\n"),
              std::string::npos)
        << run.out;
}

TEST_F(BatchProgramTest, SetGivesTheBytesOfTheSameValuesInTheWindowsToolHost) {
    if (!toolsWithOptionsBuilt()) GTEST_SKIP() << "the tools are not built in " TAVREL_BIN_DIR;
    writeTestPicture(folder.path() / "in.png", 61, 37);

    // The window's tool host with the values its settings dialog stores: Blur at 3.5, then
    // Edge, which has no options, then Sharpen, then Blur again at its default.
    ToolRegistry registry;
    ToolSessions sessions(RunnerSessions(TAVREL_RUNNER_PROGRAM));
    DiscoverTools(registry, TAVREL_BIN_DIR, sessions);
    // Both lookups need the discovery above to have filled the registry.
    const DescribedTool* blurTool = registry.Find("Blur");
    const DescribedTool* sharpenTool = registry.Find("Sharpen");
    ASSERT_TRUE(blurTool && sharpenTool);
    // The test counts on this being the session that RunTool uses for the same tool, so that an
    // option set through it is in force in the next run.
    ToolSession* blur = sessions.For(*blurTool);
    ToolSession* sharpen = sessions.For(*sharpenTool);
    ASSERT_TRUE(blur && sharpen);
    ImageDocument document;
    ASSERT_EQ(document.Open((folder.path() / "in.png").string()), OpenOutcome::Opened);
    // SetOption gives back an optional: empty and false both fail here, so a session that does not
    // answer cannot pass as a value that was taken.
    ASSERT_TRUE(blur->SetOption("radius", "3.5", {}).value_or(false));
    ASSERT_EQ(RunTool(registry, sessions, "Blur", document).outcome, RunOutcome::Ran);
    ASSERT_EQ(RunTool(registry, sessions, "Edge", document).outcome, RunOutcome::Ran);
    ASSERT_TRUE(sharpen->SetOption("amount", "250", {}).value_or(false));
    ASSERT_TRUE(sharpen->SetOption("threshold", "3", {}).value_or(false));
    ASSERT_EQ(RunTool(registry, sessions, "Sharpen", document).outcome, RunOutcome::Ran);
    // The session holds on to 3.5 from the first run, so the default of 2 has to be set again by
    // hand. On the command line below the second Blur has no --set and must return to 2 by itself;
    // a value carried over from the first Blur would change the bytes.
    ASSERT_TRUE(blur->SetOption("radius", "2", {}).value_or(false));
    ASSERT_EQ(RunTool(registry, sessions, "Blur", document).outcome, RunOutcome::Ran);
    ASSERT_TRUE(
        SavePicture(document.workingImage(), PictureFormat::Png, folder.path() / "window.png"));

    // The same four steps as options. Sharpen gets one setting in each spelling, '--set
    // amount=250' and '--set=threshold=3', and its radius stays at the default on both sides.
    Finished run = runBatch(
        {"--tool", "Blur", "--set", "radius=3.5", "--tool", "Edge", "--tool", "Sharpen", "--set",
         "amount=250", "--set=threshold=3", "--tool", "Blur", "in.png", "-o", "batch.png"},
        folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string expected = contentsOf(folder.path() / "window.png");
    EXPECT_EQ(contentsOf(folder.path() / "batch.png"), expected);
    // Makes sure that the tools changed the picture, so that the equality above says something.
    EXPECT_NE(contentsOf(folder.path() / "in.png"), expected);
}

TEST_F(BatchProgramTest, RefusesAValueBeforeReadingAnyFile) {
    if (!toolsWithOptionsBuilt()) GTEST_SKIP() << "the tools are not built in " TAVREL_BIN_DIR;
    // Each kind of refusal has its own text. 0.1 lies below the smallest radius of 0.5, and '3,5'
    // gets a hint about the decimal point instead of the plain 'not a number' that 'wide' gets.
    // 'raduis' is close enough to radius for a suggestion, while 'size' only gets the list of
    // options. In the last row the setting belongs to Edge, the nearest tool before it, although
    // Blur would have taken it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--tool", "Blur", "--set", "radius=0.1"},
         "Blur: --set radius=0.1: out of range, radius takes 0.5 to 100"},
        {{"--tool", "Blur", "--set", "radius=3,5"},
         "Blur: --set radius=3,5: the decimal point is '.', as in 3.5"},
        {{"--tool", "Blur", "--set", "raduis=5"},
         "Blur: --set raduis=5: unknown option, did you mean radius? (options: radius)"},
        {{"--tool", "Blur", "--set", "radius=wide"},
         "Blur: --set radius=wide: not a number; radius takes 0.5 to 100"},
        {{"--tool", "Sharpen", "--set", "radius=2", "--set", "size=3"},
         "Sharpen: --set size=3: unknown option (options: amount, radius, threshold)"},
        {{"--tool", "Blur", "--tool", "Edge", "--set", "radius=2"},
         "Edge: --set radius=2: the tool has no options"},
    };
    for (const auto& [arguments, refusal] : cases) {
        // Copied because the rows are const. The input and output follow the tool options, which
        // leaves each --set attached to the tool meant in the row.
        std::vector<std::string> full = arguments;
        full.insert(full.end(), {"missing.png", "-o", "out.png"});
        Finished run = runBatch(full, folder.path());
        // The value is checked against the tool's own range and still counts as a wrong command
        // line, so the code is 2 and not the 1 of a failed file.
        EXPECT_EQ(run.exitCode, 2);
        // Only the refusal: the missing input was never looked at.
        EXPECT_EQ(run.err, "tavrel-batch: " + refusal + "\nTry 'tavrel-batch --help'.\n");
        EXPECT_FALSE(fs::exists(folder.path() / "out.png"));
    }
}

}  // namespace
}  // namespace tavrel
