/*
 * Checks how PlanBatch turns parsed options into a list of items, each with its input, output path
 * and format, or into an error with no items. The main question is whether the output names one
 * file or a folder, which depends on the number of inputs, on what is on disk and on how the name
 * is written. Each test therefore works with names inside a temporary folder, whose contents it
 * controls. The inputs are names that need not exist, because only the paths are compared.
 */
#include "cli/batch_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temporary_folder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Sets just the fields these tests vary; the rest of BatchOptions keeps its defaults, so there is
// no suffix and no recursion.
BatchOptions optionsFor(std::vector<std::string> inputs, std::string output,
                        std::optional<PictureFormat> format = std::nullopt) {
    BatchOptions options;
    options.inputs = std::move(inputs);
    options.output = std::move(output);
    options.format = format;
    return options;
}

TEST(BatchPlanTest, NamesTheOneOutputFileKeepingAnExtensionThatNamesTheFormat) {
    struct Case {
        std::string output;
        std::optional<PictureFormat> format;
        std::string written;
        PictureFormat writtenFormat;
    };
    // An extension stays, letter case included, when it names the format to write. Otherwise the
    // right one is added at the end rather than put in its place: 'out.jpeg' with Png becomes
    // 'out.jpeg.png', and so does the unsupported 'out.gif' become 'out.gif.png'. In the last row
    // the dot belongs to the folder my.pictures, so photo counts as having no extension.
    const Case cases[] = {
        {"out.png", std::nullopt, "out.png", PictureFormat::Png},
        {"out", std::nullopt, "out.png", PictureFormat::Png},
        {"out.JPG", std::nullopt, "out.JPG", PictureFormat::Jpeg},
        {"out.jpeg", std::nullopt, "out.jpeg", PictureFormat::Jpeg},
        {"out.PNG", std::nullopt, "out.PNG", PictureFormat::Png},
        {"out.Jpeg", PictureFormat::Jpeg, "out.Jpeg", PictureFormat::Jpeg},
        {"out.jpeg", PictureFormat::Png, "out.jpeg.png", PictureFormat::Png},
        {"out.bmp", std::nullopt, "out.bmp", PictureFormat::Bmp},
        {"out.gif", std::nullopt, "out.gif.png", PictureFormat::Png},
        {"out.png", PictureFormat::Bmp, "out.png.bmp", PictureFormat::Bmp},
        {"my.pictures/photo", PictureFormat::Png, "my.pictures/photo.png", PictureFormat::Png},
    };
    // Names inside an empty folder, so that nothing on disk turns one into a folder.
    test::TemporaryFolder folder;
    for (const Case& c : cases) {
        std::string output = (folder.path() / c.output).string();
        BatchPlan plan = PlanBatch(optionsFor({"in/photo.tif"}, output, c.format));
        ASSERT_TRUE(plan.error.empty()) << plan.error;
        ASSERT_EQ(plan.items.size(), 1u);
        // An empty folder marks a plan that writes one named file.
        EXPECT_TRUE(plan.folder.empty());
        EXPECT_EQ(plan.items[0].input, "in/photo.tif");
        EXPECT_EQ(plan.items[0].output, folder.path() / c.written) << c.output;
        EXPECT_EQ(plan.items[0].format, c.writtenFormat) << c.output;
    }
}

TEST(BatchPlanTest, NamesResultsAfterTheirInputsInAFolder) {
    test::TemporaryFolder folder;
    fs::path results = folder.path() / "results";
    // The results folder does not exist yet; having three inputs is enough to make the name a
    // folder. With no format given, files named one by one become PNG, even y.jpeg, and z without
    // an extension gets one.
    BatchPlan plan = PlanBatch(optionsFor({"a/x.tif", "b/y.jpeg", "z"}, results.string()));
    ASSERT_TRUE(plan.error.empty());
    EXPECT_EQ(plan.folder, results);
    ASSERT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(plan.items[0].output, results / "x.png");
    EXPECT_EQ(plan.items[1].output, results / "y.png");
    EXPECT_EQ(plan.items[2].output, results / "z.png");

    BatchPlan jpeg =
        PlanBatch(optionsFor({"a/x.tif", "b/y.png"}, results.string(), PictureFormat::Jpeg));
    // The extension written for Jpeg is '.jpg', and it replaces the input's '.png'.
    EXPECT_EQ(jpeg.items[1].output, results / "y.jpg");
    EXPECT_EQ(jpeg.items[1].format, PictureFormat::Jpeg);
}

TEST(BatchPlanTest, WritesOneInputIntoAnExistingFolder) {
    test::TemporaryFolder folder;
    // The folder is on disk already, so a single input goes into it under its own name instead of
    // the folder's name being taken as a file.
    BatchPlan plan = PlanBatch(optionsFor({"in/photo.tif"}, folder.path().string()));
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].output, folder.path() / "photo.png");

    // Nothing called new exists, so the separator at the end is the only sign that a folder is
    // meant.
    std::string newFolder = (folder.path() / "new").string() + "/";
    BatchPlan slash = PlanBatch(optionsFor({"in/photo.tif"}, newFolder, PictureFormat::Bmp));
    EXPECT_EQ(slash.items[0].output, folder.path() / "new" / "photo.bmp");
}

TEST(BatchPlanTest, RefusesAFileAsTheFolderOfSeveralInputs) {
    test::TemporaryFolder folder;
    fs::path file = folder.path() / "existing.png";
    std::ofstream(file) << "x";
    // The output exists as a regular file, which gives a different message from the names below,
    // which are not on disk.
    BatchPlan plan = PlanBatch(optionsFor({"a.png", "b.png"}, file.string()));
    EXPECT_TRUE(plan.items.empty());
    EXPECT_EQ(plan.error, file.string() + ": not a folder; several inputs need an output folder");

    // A picture file's name is refused rather than made into a folder; a name ending in a
    // separator, or with an extension that is no picture format, is a folder to make.
    for (const char* name : {"out.png", "out.JPEG", "out.bmp"}) {
        const fs::path named = folder.path() / name;
        BatchPlan refused = PlanBatch(optionsFor({"a.png", "b.png"}, named.string()));
        EXPECT_TRUE(refused.items.empty()) << name;
        EXPECT_EQ(refused.error, named.string() +
                                     ": names one picture file, but several inputs need an "
                                     "output folder (-o FOLDER or -o FOLDER/)");
    }
    // The ending '/' outweighs the picture extension in 'out.png/', and '.v2' names no picture
    // format, so both plans succeed with two items.
    for (const std::string name : {"out.png/", "results.v2"}) {
        BatchPlan folderPlan =
            PlanBatch(optionsFor({"a.png", "b.png"}, (folder.path() / name).string()));
        EXPECT_TRUE(folderPlan.error.empty()) << name;
        EXPECT_EQ(folderPlan.items.size(), 2u) << name;
    }
}

}  // namespace
}  // namespace tavrel
