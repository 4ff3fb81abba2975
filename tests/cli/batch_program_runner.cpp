/*
 * Runs a command in a child process and gives back its exit code and what it wrote, and makes the
 * pictures it is run on. The plain way sends both output streams to files in the working folder,
 * waits for the end and then reads and removes them. The terminal way puts standard error on a
 * pseudo-terminal, which has to be read while the program is still writing. Both hand over to
 * ExecIn in the child, which replaces the process or exits.
 */
#include "batch_program_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "toolhost/discover_tools.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// In the child: runs `command` (its program looked up on PATH unless it holds a "/") from
// `workingFolder`; never returns.
[[noreturn]] void ExecIn(const std::vector<std::string>& command, const fs::path& workingFolder) {
    // An empty command would leave no program name to run. _exit ends the child without the exit
    // handlers and stream buffers it copied from the test process; 126 stands for a child that
    // could not be set up.
    if (command.empty() || chdir(workingFolder.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    // execvp asks for non-const pointers but does not change the strings, which live in command
    // until the process is replaced.
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails, for instance because no such program is found.
    _exit(127);
}

std::vector<std::string> batchCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{TAVREL_BATCH_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

int exitCodeOf(pid_t child) {
    int status = 0;
    // Waits until the child has ended. A child killed by a signal has no exit code and gives -1.
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string ContentsOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

Finished RunBatchProgram(const std::vector<std::string>& arguments, const fs::path& workingFolder) {
    return RunProgram(batchCommand(arguments), workingFolder);
}

Finished RunProgram(const std::vector<std::string>& command, const fs::path& workingFolder) {
    fs::path outFile = workingFolder / ".stdout";
    fs::path errFile = workingFolder / ".stderr";
    pid_t child = fork();
    if (child == 0) {
        // The files are opened before ExecIn changes folder, so a relative workingFolder is still
        // resolved from the caller's folder.
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        ExecIn(command, workingFolder);
    }
    Finished finished;
    // Waiting comes first, so that the files are complete when read.
    finished.exitCode = exitCodeOf(child);
    finished.out = ContentsOf(outFile);
    finished.err = ContentsOf(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return finished;
}

Finished RunBatchProgramOnTerminal(const std::vector<std::string>& arguments,
                                   const fs::path& workingFolder, unsigned short columns) {
    int terminal = -1;
    int program = -1;
    winsize size{.ws_row = 24, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
    // Without a size the new terminal reports no width, which is what columns 0 asks for.
    if (openpty(&terminal, &program, nullptr, nullptr, columns > 0 ? &size : nullptr) != 0) {
        return {};
    }
    fs::path outFile = workingFolder / ".stdout";
    pid_t child = fork();
    if (child == 0) {
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(program, STDERR_FILENO);
        // Standard error is already a copy of the program's side, so neither descriptor needs to
        // pass to the program.
        close(terminal);
        close(program);
        ExecIn(batchCommand(arguments), workingFolder);
    }
    // As long as this process held the program's side open, the read below would not see the
    // terminal close and would wait forever.
    close(program);
    Finished finished;
    // Read while the program writes, until its side of the terminal closes.
    char buffer[4096];
    // On Linux the read fails, rather than returning 0, once the other side is closed; the test
    // for more than 0 ends the loop either way.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        finished.err.append(buffer, n);
    close(terminal);
    // Waited for only after the reading, since a program filling the terminal's buffer would block
    // with nobody reading.
    finished.exitCode = exitCodeOf(child);
    finished.out = ContentsOf(outFile);
    fs::remove(outFile);
    return finished;
}

void WriteTestPicture(const fs::path& file, int width, int height) {
    Picture picture = *Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.row(y) + 4 * x;
            // The cast wraps around: x = 29 gives 261, stored as 5.
            pixel[0] = static_cast<std::uint8_t>(x * 9);
            pixel[1] = static_cast<std::uint8_t>(x < width / 2 ? 30 : 220);
            pixel[2] = static_cast<std::uint8_t>(y * 13);
            // Row 0 alone is fully transparent.
            pixel[3] = static_cast<std::uint8_t>(y == 0 ? 0 : 255);
        }
    }
    // A failed ASSERT leaves only this function; the calling test is marked as failed but goes on.
    ASSERT_TRUE(SavePicture(picture, PictureFormat::Png, file));
}

std::string BatchProgramPath() {
    return TAVREL_BATCH_PROGRAM;
}

bool ShippedToolsBuilt() {
    return fs::exists(fs::path(TAVREL_BIN_DIR) / "tools" /
                      (std::string("Tavrel_Edge") + std::string(kToolLibrarySuffix)));
}

std::string ContentsOf(std::FILE* stream) {
    std::string text;
    std::rewind(stream);
    // Kept as an int, so that a byte of 255 is not mistaken for EOF. The stream stays open for the
    // caller to close.
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
    return text;
}

}  // namespace tavrel::test
