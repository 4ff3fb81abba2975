// Planning a batch over folders: which files are taken, where each result goes, in which
// format and under which name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/batch_inputs.h"
#include "cli/batch_plan.h"
#include "fixture_builders.h"
#include "temporary_folder.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// The kinds of file a folder may hold.
enum class Kind { Jpeg, Png, Bmp, Tiff, Tga, J2k, Jp2Container, Text };

// JPEG, PNG and BMP come from the program's own encoder. The other picture kinds come from the
// fixture builders, which make their files from raw samples or fields.
Bytes bytesOf(Kind kind) {
    // Eight by eight: the JPEG 2000 encoder's three resolutions need four pixels at least.
    const Picture picture = test::PhotoLike(8, 8, false);
    // Three samples for each of 64 pixels, 192 bytes in all; the TIFF and the TGA share them.
    const Bytes rgb(8 * 8 * 3, 0x80);
    switch (kind) {
    case Kind::Jpeg:
        return *EncodePicture(picture, PictureFormat::Jpeg);
    case Kind::Png:
        return *EncodePicture(picture, PictureFormat::Png);
    case Kind::Bmp:
        return *EncodePicture(picture, PictureFormat::Bmp);
    case Kind::Tiff:
        return test::TiffBytes({.width = 8, .height = 8, .samples = 3, .pixels = rgb});
    case Kind::Tga: {
        test::TgaFixtureFields fields;
        fields.width = 8;
        fields.height = 8;
        fields.pixels = rgb;
        return test::TgaBytes(fields);
    }
    case Kind::J2k:
        return test::J2kBytes(test::J2kFieldsOf(picture, 3));
    case Kind::Jp2Container: {
        test::J2kFixtureFields fields = test::J2kFieldsOf(picture, 3);
        fields.container = true;
        return test::J2kBytes(fields);
    }
    case Kind::Text:
        // Text leaves the switch for the return below, so the function ends in a value for it too.
        break;
    }
    const std::string words = "a shopping list, not a picture";
    return Bytes(words.begin(), words.end());
}

// Makes the parent folders first, so that a test can name a nested path straight away. A failed
// assertion in here ends only this helper and marks the test failed; the test itself runs on.
void write(const fs::path& file, Kind kind) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(test::WriteBytes(file.string(), bytesOf(kind))) << file;
}

// Sets only the inputs and the output. Everything else keeps the default of BatchOptions, and a
// test changes the one or two options it is about afterwards.
BatchOptions folderOptions(std::vector<std::string> inputs, const fs::path& output) {
    BatchOptions options;
    options.inputs = std::move(inputs);
    options.output = output.string();
    return options;
}

// GoogleTest makes a new fixture for each test, so each starts with a folder of its own and cannot
// see another test's files. Paths go through at(), or through named() where the options or a
// plan's input hold a string.
class BatchFoldersTest : public testing::Test {
protected:
    [[nodiscard]] fs::path at(const std::string& name) const { return folder_.path() / name; }
    [[nodiscard]] std::string named(const std::string& name) const { return at(name).string(); }

    test::TemporaryFolder folder_;
};

TEST_F(BatchFoldersTest, AResultKeepsItsInputsFormatWhenTavrelWritesItElsePng) {
    // Named against their content, so that only sniffing gets the formats right.
    const struct {
        Kind kind;
        std::string name;
        std::string written;
        PictureFormat format;
    } cases[] = {
        {Kind::Jpeg, "holiday.png", "holiday.jpg", PictureFormat::Jpeg},
        {Kind::Png, "chart.jpg", "chart.png", PictureFormat::Png},
        {Kind::Bmp, "icon", "icon.bmp", PictureFormat::Bmp},
        {Kind::Tiff, "scan.bmp", "scan.png", PictureFormat::Png},
        {Kind::Tga, "sprite.tga", "sprite.png", PictureFormat::Png},
        {Kind::J2k, "frame.j2k", "frame.png", PictureFormat::Png},
    };
    for (const auto& c : cases) write(at("in") / c.name, c.kind);
    write(at("in/movie.jp2"), Kind::Jp2Container);  // named only, never read: not taken

    BatchPlan plan = PlanBatch(folderOptions({named("in")}, at("out")));
    ASSERT_EQ(plan.error, "");
    // Seven files lie in the folder and six are expected: the count is what shows that the JP2
    // container was left out, as the loop below looks only for the names it knows.
    EXPECT_EQ(plan.items.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up by input path, not by position, as the table is not in the order a folder is
        // listed in.
        const auto item = std::ranges::find(plan.items, named("in/" + c.name), &BatchItem::input);
        ASSERT_NE(item, plan.items.end()) << "not taken for a picture";
        EXPECT_EQ(item->output, at("out") / c.written);
        EXPECT_EQ(item->format, c.format);
    }

    // The same for files named one by one; --format overrides the rule.
    BatchPlan named = PlanBatch(folderOptions({this->named("in/holiday.png")}, at("out") / ""));
    // Appending an empty path to the output leaves a trailing slash, so it reads "out/" and names
    // a folder even with a single input.
    ASSERT_EQ(named.items.size(), 1u);
    EXPECT_EQ(named.items[0].format, PictureFormat::Jpeg);
    // The plan called named hides the fixture's function of that name from its own initializer on,
    // hence the this-> here and above.
    BatchOptions bmp = folderOptions({this->named("in")}, at("out"));
    bmp.format = PictureFormat::Bmp;
    // The loop's range is a data member of the temporary plan, which keeps the whole plan alive
    // until the loop ends. A function returning a reference into the plan would not promise that
    // in older language versions.
    for (const BatchItem& item : PlanBatch(bmp).items) {
        EXPECT_EQ(item.format, PictureFormat::Bmp);
        EXPECT_EQ(item.output.extension(), ".bmp");
    }
}

TEST_F(BatchFoldersTest, AFolderGivesItsPicturesInNaturalOrderAndDescendsOnlyWithRecursive) {
    write(at("in/img10.png"), Kind::Png);
    write(at("in/img2.png"), Kind::Png);
    write(at("in/IMG1.jpg"), Kind::Jpeg);
    write(at("in/notes.png"), Kind::Text);          // no picture, whatever its name
    write(at("in/movie.jp2"), Kind::Jp2Container);  // not read, so not taken
    write(at("in/.thumb.png"), Kind::Png);          // hidden
    write(at("in/.cache/c.png"), Kind::Png);        // hidden folder
    write(at("in/b/x.png"), Kind::Png);
    write(at("in/a10/y.bmp"), Kind::Bmp);
    write(at("in/a9/deeper/z.png"), Kind::Png);
    // The link leads back to the folder being walked. Following it would list the same pictures
    // again beneath a9/loop, and then beneath the loop inside that.
    fs::create_directory_symlink(at("in"), at("in/a9/loop"));  // never followed

    // Digits compare as numbers and case does not decide: img2 comes before img10 and a9 before
    // a10, where plain byte order would put img10 and a10 first. A folder's own files come before
    // those of its subfolders, and the subfolders are kept beneath the output folder, so
    // in/a10/y.bmp goes to out/a10/y.bmp.
    const struct {
        bool recursive;
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
    } cases[] = {
        {false,
         {"in/IMG1.jpg", "in/img2.png", "in/img10.png"},
         {"out/IMG1.jpg", "out/img2.png", "out/img10.png"}},
        {true,
         {"in/IMG1.jpg", "in/img2.png", "in/img10.png", "in/a9/deeper/z.png", "in/a10/y.bmp",
          "in/b/x.png"},
         {"out/IMG1.jpg", "out/img2.png", "out/img10.png", "out/a9/deeper/z.png", "out/a10/y.bmp",
          "out/b/x.png"}},
    };
    for (const auto& c : cases) {
        BatchOptions options = folderOptions({named("in")}, at("out"));
        options.recursive = c.recursive;
        BatchPlan plan = PlanBatch(options);
        ASSERT_EQ(plan.error, "");
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        for (const BatchItem& item : plan.items) {
            // Paths are compared relative to the test folder, whose own place differs from run to
            // run.
            inputs.push_back(fs::relative(item.input, folder_.path()).string());
            outputs.push_back(fs::relative(item.output, folder_.path()).string());
        }
        EXPECT_EQ(inputs, c.inputs) << "recursive " << c.recursive;
        EXPECT_EQ(outputs, c.outputs) << "recursive " << c.recursive;
    }

    // Named one by one, a file that is no picture stays, for the run to report it.
    BatchPlan named =
        PlanBatch(folderOptions({this->named("in/notes.png"), this->named("in")}, at("out")));
    // One item for the file named and three for the folder, which is not descended into. The items
    // follow the order of the command line, so notes.png comes first, although the same file is
    // passed over when the folder is listed.
    ASSERT_EQ(named.items.size(), 4u);
    EXPECT_EQ(named.items[0].input, this->named("in/notes.png"));
    EXPECT_EQ(named.items[0].output, at("out/notes.png"));
}

// The walk is recursive, so without the rule the plan would hold three items. The files at both
// depths of in/out are needed to show that the whole tree beneath the output is left out, not just
// its top level.
TEST_F(BatchFoldersTest, TheOutputFolderInsideTheInputFolderIsNotTakenForInput) {
    write(at("in/a.png"), Kind::Png);
    write(at("in/out/a.png"), Kind::Png);  // the result of an earlier run
    write(at("in/out/sub/b.png"), Kind::Png);
    BatchOptions options = folderOptions({named("in")}, at("in/out"));
    options.recursive = true;
    BatchPlan plan = PlanBatch(options);
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].input, named("in/a.png"));
}

// A folder that yields nothing makes the whole plan an error instead of an empty success. The text
// file never counts, and the picture one level down counts only once recursion is on, which turns
// the same folder into a plan of one item.
TEST_F(BatchFoldersTest, FoldersWithoutPicturesAreRefused) {
    write(at("empty/readme.txt"), Kind::Text);
    write(at("empty/sub/deep.png"), Kind::Png);  // only with -r
    BatchPlan plan = PlanBatch(folderOptions({named("empty")}, at("out")));
    EXPECT_TRUE(plan.items.empty());
    EXPECT_EQ(plan.error, "no picture files in the folders given");
    BatchOptions recursive = folderOptions({named("empty")}, at("out"));
    recursive.recursive = true;
    EXPECT_EQ(PlanBatch(recursive).items.size(), 1u);
}

TEST_F(BatchFoldersTest, NamesWithASuffixAndExistingOutputsSkippedOrReplaced) {
    write(at("in/photo.jpg"), Kind::Jpeg);
    write(at("in/photo-small.jpg"), Kind::Jpeg);  // what an earlier run with the suffix wrote
    write(at("in/chart.png"), Kind::Png);
    write(at("out/chart.png"), Kind::Png);
    struct Case {
        std::string output;
        std::string suffix;
        bool noClobber;
        // For photo.jpg and chart.png: the output, and whether it is skipped or replaced.
        std::string photo;
        std::string chart;
        std::string photoState;
        std::string chartState;
    };
    // With "in" and "small", photo.jpg goes to in/photo-small.jpg, which exists, so it is
    // replaced, or skipped under -n; chart.png goes to in/chart-small.png, which does not exist,
    // so it is new either way. In the last row each output is its own input, which exists, so -n
    // skips both.
    const Case cases[] = {
        {"out", "", false, "out/photo.jpg", "out/chart.png", "new", "replaces"},
        {"out", "", true, "out/photo.jpg", "out/chart.png", "new", "skip"},
        {"out", "small", false, "out/photo-small.jpg", "out/chart-small.png", "new", "new"},
        // Beside the inputs: only the suffix makes that possible.
        {"in", "small", false, "in/photo-small.jpg", "in/chart-small.png", "replaces", "new"},
        {"in", "small", true, "in/photo-small.jpg", "in/chart-small.png", "skip", "new"},
        {"in", "", true, "in/photo.jpg", "in/chart.png", "skip", "skip"},
    };
    // Turns the two flags into one word for the table and fails if both are set, since an output
    // that is skipped cannot also be replaced. The result is a plain character pointer, so it is
    // compared with EXPECT_STREQ, by content.
    auto stateOf = [](const BatchItem& item) {
        EXPECT_FALSE(item.skip && item.replaces);
        return item.skip ? "skip" : item.replaces ? "replaces" : "new";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output + " suffix '" + c.suffix + "' -n " + std::to_string(c.noClobber));
        BatchOptions options =
            folderOptions({named("in/photo.jpg"), named("in/chart.png")}, at(c.output));
        options.suffix = c.suffix;
        options.noClobber = c.noClobber;
        BatchPlan plan = PlanBatch(options);
        ASSERT_EQ(plan.error, "");
        ASSERT_EQ(plan.items.size(), 2u);
        // Items keep the order in which the files were named, so index 0 is photo.jpg in each row.
        EXPECT_EQ(plan.items[0].output, at(c.photo));
        EXPECT_EQ(plan.items[1].output, at(c.chart));
        EXPECT_STREQ(stateOf(plan.items[0]), c.photoState.c_str());
        EXPECT_STREQ(stateOf(plan.items[1]), c.chartState.c_str());
    }
}

// An input counts as an earlier result only when another input would be written to its name. With
// "small", photo.jpg gives photo-small.jpg, which is therefore dropped. chart-small.png would need
// a chart.png beside it, and there is none, so it stays. With "web" the outputs are called
// photo-web.jpg and the like, which match no input.
TEST_F(BatchFoldersTest, ASecondRunBesideTheInputsLeavesTheFirstRunsResultsOut) {
    write(at("in/photo.jpg"), Kind::Jpeg);
    write(at("in/photo-small.jpg"), Kind::Jpeg);  // the first run's result
    write(at("in/chart-small.png"), Kind::Png);   // a picture of that name, not a result
    const struct {
        std::string suffix;
        std::vector<std::string> inputs;
    } cases[] = {
        {"small", {"in/photo.jpg", "in/chart-small.png"}},
        {"web", {"in/photo.jpg", "in/photo-small.jpg", "in/chart-small.png"}},
        // Without a suffix every input is its own output: all stay, to be refused.
        {"", {"in/photo.jpg", "in/photo-small.jpg", "in/chart-small.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        BatchOptions options = folderOptions({named("in")}, at("in"));
        options.suffix = c.suffix;
        std::vector<std::string> inputs;
        for (const BatchItem& item : PlanBatch(options).items) {
            inputs.push_back(fs::relative(item.input, folder_.path()).string());
        }
        // Both lists are sorted because only the choice of files matters here, not their order.
        std::ranges::sort(inputs);
        std::vector<std::string> expected = c.inputs;
        std::ranges::sort(expected);
        EXPECT_EQ(inputs, expected);
    }
    // Named on the command line, the result is taken as asked, and refused later.
    BatchOptions named =
        folderOptions({this->named("in/photo.jpg"), this->named("in/photo-small.jpg")}, at("in"));
    named.suffix = "small";
    EXPECT_EQ(PlanBatch(named).items.size(), 2u);
}

TEST_F(BatchFoldersTest, OneFileNamedByOutputIsMarkedAndTakesNoSuffix) {
    write(at("in.png"), Kind::Png);
    write(at("old.png"), Kind::Png);
    BatchOptions options = folderOptions({named("in.png")}, at("old.png"));
    // at() throws on an empty plan and so fails the test, where an index would read past the end.
    EXPECT_TRUE(PlanBatch(options).items.at(0).replaces);
    options.noClobber = true;
    EXPECT_TRUE(PlanBatch(options).items.at(0).skip);
    // The output is an existing file, so there is no folder in which to name results after their
    // inputs. The suffix is refused as an error with no items, even though noClobber, still set
    // from above, had just been accepted.
    options.suffix = "v2";
    BatchPlan suffixed = PlanBatch(options);
    EXPECT_TRUE(suffixed.items.empty());
    EXPECT_EQ(suffixed.error,
              "--suffix names results after their inputs in an output folder, "
              "but " +
                  named("old.png") + " names the file to write");
}

TEST_F(BatchFoldersTest, ThePlanCarriesTheJpegQuality) {
    write(at("in.jpg"), Kind::Jpeg);
    BatchOptions options = folderOptions({named("in.jpg")}, at("out.jpg"));
    // With the quality left as BatchOptions makes it, the plan holds 90; a value that is set, such
    // as 35, arrives unchanged.
    EXPECT_EQ(PlanBatch(options).jpegQuality, 90);
    options.quality = 35;
    EXPECT_EQ(PlanBatch(options).jpegQuality, 35);
}

}  // namespace
}  // namespace tavrel
