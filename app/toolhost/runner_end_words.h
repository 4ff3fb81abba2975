#pragma once
// What each end of a tool's runner is called: in the window (a key of its French text
// table), by tavrel-batch and by discovery (English).

#include <chrono>
#include <string>
#include <string_view>

#include "toolhost/tool_session.h"

namespace tavrel {

/// The window's text for `end`: the key of its French text, in which "%1" stands for
/// `end.detail` (a signal number or an exit status).
[[nodiscard]] std::string_view WindowTextKey(const RunnerEnd& end);

/// The batch's words for `end`, after "tool NAME ": "crashed (signal 11, SIGSEGV)",
/// "was ended after 5 s (--timeout)" ... `timeout` is the limit a TimedOut end passed.
[[nodiscard]] std::string BatchWords(const RunnerEnd& end, std::chrono::seconds timeout);

/// Discovery's words for a runner that ended while it loaded a library: "crashed while
/// loading (signal 11, SIGSEGV)", "still loading after 5 s" ... Empty for CannotStart,
/// whose reason is the library file's own.
[[nodiscard]] std::string LoadingWords(const RunnerEnd& end, std::chrono::seconds timeout);

}  // namespace tavrel
