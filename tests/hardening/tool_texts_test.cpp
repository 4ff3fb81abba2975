// Tool texts are input from outside: a tool's label, name, version and author reach the
// window and the terminal without a control character, a tool without a label to show is
// listed under its file name, and tavrel-batch --list-tools names the files of the tools
// folder it skipped and why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "in_process/in_process_session.h"
#include "temporary_folder.h"
#include "toolhost/discover_tools.h"
#include "toolhost/tool_runner.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first bytes of a 64-bit little-endian shared object for AArch64.
std::string arm64LibraryStart() {
    std::string header(
        "\x7F"
        "ELF\x02\x01\x01");  // 64 bits, little-endian, ELF 1
    header.resize(64, '\0');
    header[16] = 3;                       // a shared object
    header[18] = static_cast<char>(183);  // AArch64
    return header;
}

const char* const kHostileFileName = "\x1b]0;Owned\x07title.so";

// A program folder of its own: copies of tavrel-batch and its runner beside a tools folder
// of hostile tools and of files that are no tools.
class ToolTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path tools = folder_ / "tools";
        fs::create_directory(tools);
        for (const char* name : {"control_texts.so", "null_label.so", "name_only.so"}) {
            fs::copy_file(fs::path(HARDENING_TEXT_TOOLS) / name, tools / name);
        }
        writeFile(tools / "notes.so", "Remember to write the tool.\n");
        writeFile(tools / kHostileFileName, "\x1b[31m");
        writeFile(tools / "arm64.so", arm64LibraryStart());
        fs::copy_file(HARDENING_BATCH_PROGRAM, folder_ / "tavrel-batch");
        fs::copy_file(HARDENING_RUNNER_PROGRAM, folder_ / "tavrel-toolrun");
    }
    test::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
};

TEST_F(ToolTextsTest, ShownWithoutControlCharactersAndWithoutALabelUnderTheFileName) {
    // Read in the program and through a runner, to the same texts and reasons.
    for (const bool runner : {false, true}) {
        SCOPED_TRACE(runner ? "through a runner" : "in the program");
        ToolRegistry registry;
        const ToolSessions sessions(runner ? RunnerSessions(HARDENING_RUNNER_PROGRAM)
                                           : test::InProcessSessions());
        const std::vector<std::string> labels = DiscoverTools(registry, folder_, sessions);
        ASSERT_EQ(labels, (std::vector<std::string>{"]0;OwnedEsc[31mapeTabLine", "null_label.so"}));
        const DescribedTool* control = registry.Find(labels[0]);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->name(), "[2J[HClear");
        EXPECT_EQ(control->version(), "1.0");
        EXPECT_EQ(control->author(), "Author");
        const DescribedTool* unlabelled = registry.Find("null_label.so");
        ASSERT_NE(unlabelled, nullptr);
        EXPECT_EQ(unlabelled->name(), "");

        std::vector<std::pair<std::string, std::string>> skipped;
        for (const SkippedToolFile& file : registry.skipped()) {
            skipped.emplace_back(file.file.filename().string(), file.reason);
        }
        EXPECT_EQ(skipped, (std::vector<std::pair<std::string, std::string>>{
                               {kHostileFileName, "not a library"},
                               {"arm64.so", "a library for another architecture"},
                               {"name_only.so", "no getToolLabel export"},
                               {"notes.so", "not a library"}}));
    }
}

TEST_F(ToolTextsTest, ListToolsWritesNoControlCharacterAndNamesTheSkippedFiles) {
    const fs::path out = folder_ / "out.txt";
    const fs::path err = folder_ / "err.txt";
    const std::string command = "'" + (folder_ / "tavrel-batch").string() + "' --list-tools >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string listed = readFile(out);
    const std::string reported = readFile(err);
    for (const std::string* text : {&listed, &reported}) {
        for (std::size_t i = 0; i < text->size(); ++i) {
            const auto byte = static_cast<unsigned char>((*text)[i]);
            EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7F) << "byte " << i;
            // U+0080 to U+009F in UTF-8
            EXPECT_FALSE(byte == 0xC2 && i + 1 < text->size() &&
                         static_cast<unsigned char>((*text)[i + 1]) < 0xA0)
                << "byte " << i;
        }
    }
    EXPECT_NE(listed.find("]0;OwnedEsc[31mapeTabLine  [2J[HClear  1.0      Author"),
              std::string::npos)
        << listed;
    EXPECT_NE(listed.find("\n    --set radius=[31m3  (default; from 1 to 9)\n"), std::string::npos)
        << listed;
    EXPECT_NE(listed.find("\nnull_label.so"), std::string::npos) << listed;
    EXPECT_EQ(reported,
              "tavrel-batch: skipped ]0;Ownedtitle.so: not a library\n"
              "tavrel-batch: skipped arm64.so: a library for another architecture\n"
              "tavrel-batch: skipped name_only.so: no getToolLabel export\n"
              "tavrel-batch: skipped notes.so: not a library\n");
}

}  // namespace
}  // namespace tavrel
