// tavrel-batch over a folder of hostile files: decompression bombs, damaged files, fuzz
// findings, a named pipe, a folder, an empty file, a link to an endless device and a
// sparse file of 5 GB. Each gets one line saying why it was skipped, and the run goes on
// to the good picture at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bomb_files.h"
#include "temporary_folder.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fills `folder` with hostile files and returns their names.
std::vector<std::string> makeHostileFiles(const fs::path& folder) {
    // The order matters: the test passes these names as arguments and expects line i of the error
    // output to be about name i.
    std::vector<std::string> names;
    for (std::uint32_t side : {60000u, 23170u}) {
        for (const auto& bomb : test::MakeBombFiles(side)) {
            writeFile(folder / bomb.name, bomb.bytes);
            names.push_back(bomb.name);
        }
    }
    const fs::path data = HARDENING_TEST_DATA_DIR;
    // The running number keeps names unique when two source folders hold files of the same name;
    // copy_file would otherwise fail on the second.
    int kept = 0;
    for (const fs::path& source : {data / "damaged", data / "fuzz-regressions" / "picture",
                                   data / "fuzz-regressions" / "j2k"}) {
        // The iteration order is unspecified, so a file's number may differ between runs. Name and
        // copy are made in the same step, so they still agree.
        for (const auto& entry : fs::directory_iterator(source)) {
            std::string name =
                "found-" + std::to_string(++kept) + "-" + entry.path().filename().string();
            fs::copy_file(entry.path(), folder / name);
            names.push_back(name);
        }
    }
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever.
    mkfifo((folder / "pipe.png").c_str(), 0600);
    fs::create_directory(folder / "folder.png");
    writeFile(folder / "empty.png", {});
    fs::create_symlink("/dev/zero", folder / "zero.png");
    {
        int fd = open((folder / "sparse.bmp").c_str(), O_WRONLY | O_CREAT, 0600);
        // Two real bytes, then a length of 5 * 2^30 = 5368709120 bytes that takes almost no disk
        // space. If either call fails the list is emptied; the four names added below are then too
        // few for the test's check for more than 20.
        if (pwrite(fd, "BM", 2, 0) != 2 || ftruncate(fd, off_t{5} << 30) != 0) names.clear();
        close(fd);
    }
    for (const char* name : {"pipe.png", "empty.png", "zero.png", "sparse.bmp"}) {
        names.emplace_back(name);
    }
    return names;
}

struct Finished {
    int exitCode = -1;
    std::string err;
};

Finished runBatchProgram(const std::vector<std::string>& arguments, const fs::path& folder) {
    // Beside the folder rather than in it, so the program's working folder holds no file the test
    // didn't plan.
    const fs::path errFile = folder.parent_path() / (folder.filename().string() + ".stderr");
    pid_t child = fork();
    if (child == 0) {
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int none = open("/dev/null", O_RDWR);
        // The change of folder lets the arguments be bare names and puts the relative "out" inside
        // the test's folder. Exit code 126 marks a failed setup, 127 below a failed execv.
        if (err < 0 || none < 0 || chdir(folder.c_str()) != 0) _exit(126);
        dup2(none, STDIN_FILENO);
        dup2(none, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // A pending alarm survives execv, so it still ends the batch program, by SIGALRM.
        alarm(300);  // a hang fails the test instead of blocking the suite
        std::vector<char*> argv{const_cast<char*>(HARDENING_BATCH_PROGRAM)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(HARDENING_BATCH_PROGRAM, argv.data());
        _exit(127);
    }
    int status = 0;
    // Waiting comes before reading, so the error file is complete.
    waitpid(child, &status, 0);
    Finished finished;
    // Exit codes stay within 0 to 255, so adding 1000 keeps signals apart: exit 1 gives 1, a death
    // by signal 11 gives 1011.
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    finished.err = readFile(errFile);
    fs::remove(errFile);
    return finished;
}

TEST(BatchOverHostileFiles, GivesEachFileOneLineAndGoesOn) {
    test::TemporaryFolder folder;
    std::vector<std::string> hostile = makeHostileFiles(folder.path());
    ASSERT_GT(hostile.size(), 20u);
    Picture good = *Picture::Create(3, 2);
    // One value in every byte, compared again after the conversion to BMP at the end.
    std::ranges::fill(good.bytes(), std::uint8_t{200});
    ASSERT_TRUE(SavePicture(good, PictureFormat::Png, folder.path() / "zz-good.png"));

    std::vector<std::string> arguments = hostile;
    arguments.push_back("folder.png");  // a folder input: its pictures, none here, no line
    arguments.push_back("zz-good.png");
    for (const char* option : {"-o", "out", "--format", "bmp"}) arguments.emplace_back(option);
    Finished run = runBatchProgram(arguments, folder.path());

    // The skipped files decide the exit code, even though the good picture is written.
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    // Fatal on a mismatch, because the loop below indexes lines by the position in hostile.
    ASSERT_EQ(lines.size(), hostile.size()) << run.err;
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        const std::string prefix = "tavrel-batch: " + hostile[i] + ": ";
        // rfind with position 0 can only match at the start, so this tests for a prefix.
        EXPECT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
        EXPECT_GT(lines[i].size(), prefix.size()) << "no reason given: " << lines[i];
    }
    // The good picture was the last argument, so finding it converted shows the run got past all
    // the hostile files.
    LoadResult written = LoadPictureFile(folder.path() / "out" / "zz-good.bmp");
    ASSERT_TRUE(written.picture);
    EXPECT_TRUE(std::ranges::equal(written.picture->bytes(), good.bytes()));
}

}  // namespace
}  // namespace tavrel
