/*
 * Replays the index of sample pictures: each row's file is loaded by path, then checked against
 * the row's second column. A row starting with "refused: " must give no picture and exactly that
 * reason, while another row gives the size and whether any pixel is not fully opaque.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// tests/data holds small files we made (see its README); INDEX.tsv says what each must give.
TEST(FixtureData, EveryFileOpensOrIsRefusedAsListed) {
    const fs::path folder = TAVREL_TEST_DATA_DIR;
    std::ifstream index(folder / "INDEX.tsv");
    ASSERT_TRUE(index) << "missing " << (folder / "INDEX.tsv");
    std::string line;
    std::getline(index, line);  // column names
    int checked = 0;
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        std::string name, expect;
        std::getline(fields, name, '\t');
        std::getline(fields, expect, '\t');
        SCOPED_TRACE(name);
        LoadResult result = LoadPictureFile(folder / name);
        ++checked;
        if (expect.starts_with("refused: ")) {
            EXPECT_FALSE(result.picture);
            EXPECT_EQ("refused: " + LoadProblemText(result), expect);
            continue;
        }
        ASSERT_TRUE(result.picture);
        int width = 0, height = 0;
        char x = 0;
        std::string alpha;
        // "16x12 alpha" is read as 16, 'x', 12 and "alpha"; a last word other than "alpha" demands
        // that every alpha byte is 255.
        std::istringstream(expect) >> width >> x >> height >> alpha;
        EXPECT_EQ(result.picture->width(), width);
        EXPECT_EQ(result.picture->height(), height);
        bool hasTransparency = false;
        auto bytes = result.picture->bytes();
        for (std::size_t i = 3; i < bytes.size(); i += 4) hasTransparency |= bytes[i] != 255;
        EXPECT_EQ(hasTransparency, alpha == "alpha");
    }
    // Stops an empty or shortened index from passing unnoticed.
    EXPECT_GT(checked, 40);
}

}  // namespace
}  // namespace tavrel
