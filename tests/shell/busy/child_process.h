#pragma once
// Running a shell script in another process without any help from Qt, so the test's main
// thread can block while the script works.

#include <string>

#include <sys/types.h>

namespace tavrel::testing {

/// Starts `/bin/sh -c script`; -1 when it cannot be started.
[[nodiscard]] pid_t StartShellScript(const std::string& script);

/// Blocks the calling thread until the process ends; its exit status, or -1.
int WaitForProcess(pid_t pid);

/// Quotes text for a shell command line.
[[nodiscard]] std::string ShellQuoted(const std::string& text);

}  // namespace tavrel::testing
