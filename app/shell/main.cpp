// Tavrel, the window program: `tavrel [FILE]`.

#include <filesystem>
#include <system_error>

#include <QApplication>

#include "shell/application.h"

namespace {

// The picture named on the command line, made absolute as the open requester would give
// it; the bytes stay as the file system spells them.
std::string fileToOpen(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '\0') return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argv[1], error);
    return error ? std::string(argv[1]) : absolute.string();
}

}  // namespace

int main(int argc, char** argv) {
    // The toolkit takes its own options (display, platform) out of argv first.
    QApplication toolkit(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    tavrel::Application program;
    // Each tool runs in a runner process beside the program, so it cannot take the
    // picture down with it.
    program.StartUp({.openAtStart = fileToOpen(argc, argv)});
    program.RunEventLoop();
    program.Shutdown();
    return 0;
}
