#pragma once
// Running tavrel-batch as a program, the way a user runs it, and the test pictures it reads.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrel::test {

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

[[nodiscard]] std::string ContentsOf(const std::filesystem::path& file);
/// What a stream received, read back from the start.
[[nodiscard]] std::string ContentsOf(std::FILE* stream);

/// Runs tavrel-batch with `arguments` from `workingFolder`; its output goes to files there.
[[nodiscard]] Finished RunBatchProgram(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& workingFolder);

/// Runs any `command`, its program looked up on PATH, the same way.
[[nodiscard]] Finished RunProgram(const std::vector<std::string>& command,
                                  const std::filesystem::path& workingFolder);

/// The same with standard error on a pseudo-terminal, as in a terminal window; its output
/// comes back in `err` as the terminal received it, carriage returns included. The terminal
/// is `columns` wide; with 0 it does not tell its width.
[[nodiscard]] Finished RunBatchProgramOnTerminal(const std::vector<std::string>& arguments,
                                                 const std::filesystem::path& workingFolder,
                                                 unsigned short columns = 0);

/// A picture with a gradient, edges and some transparency, saved as PNG.
void WriteTestPicture(const std::filesystem::path& file, int width, int height);

/// The path of the tavrel-batch program under test.
[[nodiscard]] std::string BatchProgramPath();

/// Whether the Edge and Original tools are built beside the program.
[[nodiscard]] bool ShippedToolsBuilt();

}  // namespace tavrel::test
