/*
 * Starts Xvfb as a child process and learns from it which display number it took. Start gives the
 * child the write end of a pipe and reads the number from the other end, so an object is returned
 * only after the server has announced itself. Each failure gives null and a reason in whyNot. The
 * destructor ends the child that Start began.
 */
#include "xvfb_display.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "child_process.h"

namespace tavrel::test {
namespace {

// Reads the display number Xvfb writes once it accepts connections; empty on time-out.
std::string readDisplayNumber(int fd) {
    std::string number;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The 15 seconds begin anew for each byte; a failed poll gives the empty text too.
        if (poll(&ready, 1, 15000) <= 0) return {};
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        // End of file before the first digit leaves the number empty, which Start takes as a
        // failure.
        if (got <= 0) return number;
        if (c == '\n') return number;
        number += c;
    }
}

}  // namespace

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

std::unique_ptr<XvfbDisplay> XvfbDisplay::Start(int width, int height, std::string& whyNot) {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        whyNot = "Xvfb is not installed (Debian package xvfb)";
        return nullptr;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        whyNot = "no pipe for Xvfb";
        return nullptr;
    }
    const std::string displayFd = std::to_string(pipeFds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = StartBoundChild(
        {xvfb, "-displayfd", displayFd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
        pipeFds[1]);
    // While this copy stayed open, a server that died early would give no end of file, and the
    // read would last until its time-out.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        whyNot = "Xvfb could not be started";
        return nullptr;
    }
    const std::string number = readDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty()) {
        EndBoundChild(pid);
        whyNot = "Xvfb did not come up";
        return nullptr;
    }
    return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(pid, ":" + number));
}

XvfbDisplay::~XvfbDisplay() {
    EndBoundChild(pid_);
}

}  // namespace tavrel::test
