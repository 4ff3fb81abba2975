#pragma once
// Running a shell script in another process without any help from Qt, so the test's main
// thread can block while the script works; and starting the servers and programs a test
// needs so that none of them outlives the test program.

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace tavrel::test {

/// Starts `/bin/sh -c script` as a bound child (below); -1 when it cannot be started.
[[nodiscard]] pid_t StartShellScript(const std::string& script);

/// Blocks the calling thread until the process ends; its exit status, or -1.
int WaitForProcess(pid_t pid);

/// Starts the program `argv[0]` (a path) with `environment` added to this process's
/// environment, in a process group of its own, with all three standard streams on
/// /dev/null: nothing it leaves behind holds the test runner's output open. It receives
/// SIGTERM as soon as the test program ends, however it ends (a crash or SIGKILL too),
/// provided the test's main thread started it. File descriptor `inherited` (when not -1)
/// stays open in it. -1 when it cannot be started.
[[nodiscard]] pid_t StartBoundChild(
    const std::vector<std::string>& argv,
    const std::vector<std::pair<std::string, std::string>>& environment = {}, int inherited = -1);

/// Sends SIGTERM to the process group a bound child leads and waits for the child.
void EndBoundChild(pid_t pid);

/// Quotes text for a shell command line.
[[nodiscard]] std::string ShellQuoted(const std::string& text);

}  // namespace tavrel::test
