/*
 * Runs an Xvfb server as a child process for as long as an XvfbDisplay object lives. Start finds
 * the program, spawns it with the write end of a pipe and waits for the display number to come
 * back through it; the destructor terminates and reaps the process. When Start fails it returns
 * null and puts the reason in whyNot.
 */
#include "xvfb_display.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavrel::testing {
namespace {

// Reads the display number Xvfb writes once it accepts connections; empty on time-out.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The 15 seconds count afresh for every byte, not for the whole number.
        if (poll(&ready, 1, 15000) <= 0) return {};
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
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
    std::vector<std::string> arguments = {xvfb,     "-displayfd", displayFd, "-screen",
                                          "0",      screen,       "-nolisten", "tcp",
                                          "-noreset"};
    std::vector<char*> argv;
    // These pointers refer to the strings in arguments, which must stay unchanged until the spawn.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // its chatter
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, an Xvfb that exits early gives end of file
    // at once instead of a wait until the time-out.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        whyNot = "Xvfb could not be started";
        return nullptr;
    }
    const std::string number = ReadDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        // Reaping the child keeps it from staying behind as a zombie.
        waitpid(pid, nullptr, 0);
        whyNot = "Xvfb did not come up";
        return nullptr;
    }
    return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(pid, ":" + number));
}

XvfbDisplay::~XvfbDisplay() {
    kill(pid_, SIGTERM);
    // A signal may interrupt the wait, so it is repeated until the server is reaped or another
    // error occurs.
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace tavrel::testing
