#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavrel::test {

pid_t StartShellScript(const std::string& script) {
    return StartBoundChild({"/bin/sh", "-c", script});
}

int WaitForProcess(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t StartBoundChild(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      int inherited) {
    // Everything the child needs is made before fork: between fork and exec only calls that
    // are safe in a copy of a process that may have other threads.
    std::vector<std::string> arguments = argv;
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        bool replaced = false;
        for (const auto& [name, value] : environment)
            replaced = replaced || variable.starts_with(name + "=");
        if (!replaced) variables.push_back(variable);
    }
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    std::vector<char*> variablePointers;
    for (std::string& variable : variables) variablePointers.push_back(variable.data());
    variablePointers.push_back(nullptr);
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    // The signal comes when the thread that forked ends; a test's main thread ends with it.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull < 0) _exit(127);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(devNull, stream);
    // Nothing else of the test's leaks into the child, least of all the runner's pipes.
    if (inherited > STDERR_FILENO) {
        close_range(STDERR_FILENO + 1, static_cast<unsigned>(inherited) - 1, 0);
        close_range(static_cast<unsigned>(inherited) + 1, ~0U, 0);
    } else {
        close_range(STDERR_FILENO + 1, ~0U, 0);
    }
    execve(argumentPointers[0], argumentPointers.data(), variablePointers.data());
    _exit(127);
}

void EndBoundChild(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);  // should it not have made its group yet
    // A child that does not end on the request within five seconds is killed.
    for (int wait = 0; wait < 500; ++wait) {
        const pid_t ended = waitpid(pid, nullptr, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) return;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace tavrel::test
