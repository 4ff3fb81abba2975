// Tavrel, the window program: `tavrel [FILE]`.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <QApplication>

#include "base/private_memory.h"
#include "shell/application.h"
#include "shell/command_line.h"

namespace {

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// The picture named on the command line, made absolute as the open requester would give
// it; the bytes stay as the file system spells them.
std::string absoluteFile(const std::string& file) {
    if (file.empty()) return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute.string();
}

// Prints what --help or --version asks for; true when the command line asked for it.
bool answered(const tavrel::CommandLine& line) {
    using Action = tavrel::CommandLine::Action;
    if (line.action == Action::Help) std::fputs(tavrel::WindowUsage().c_str(), stdout);
    if (line.action == Action::Version) std::fputs(tavrel::WindowVersion().c_str(), stdout);
    return line.action == Action::Help || line.action == Action::Version;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version are answered before the toolkit starts: they need no display.
    if (answered(tavrel::ReadCommandLine(argumentsOf(argc, argv)))) return 0;
    // The user's picture is read by tools, never their memory by them.
    tavrel::MakeMemoryPrivate();
    // The toolkit takes its own options (display, platform) out of argv first; what is
    // left is the program's.
    QApplication toolkit(argc, argv);
    const tavrel::CommandLine line = tavrel::ReadCommandLine(argumentsOf(argc, argv));
    if (line.action == tavrel::CommandLine::Action::UsageError) {
        std::fprintf(stderr, "tavrel: %s\n%s", line.problem.c_str(), tavrel::WindowUsage().c_str());
        return tavrel::kUsageErrorStatus;
    }
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    tavrel::Application program;
    // Each tool runs in a runner process beside the program, so it cannot take the
    // picture down with it; what each tool library is stays known between runs.
    program.StartUp({.openAtStart = absoluteFile(line.file), .cacheToolDescriptions = true});
    program.RunEventLoop();
    program.Shutdown();
    return 0;
}
