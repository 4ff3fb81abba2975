#include "shell/tool_failure_text.h"

#include <csignal>

namespace tavrel {
namespace {

std::string WithNumber(const std::string& text, int number) {
    std::string filled = text;
    if (const auto at = filled.find("%1"); at != std::string::npos) {
        filled.replace(at, 2, std::to_string(number));
    }
    return filled;
}

std::string SignalReason(TextTable& texts, int signal) {
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        return texts.LookupText("tool_failure_bad_memory_access");
    case SIGABRT:
        return texts.LookupText("tool_failure_aborted");
    case SIGKILL:
        return texts.LookupText("tool_failure_killed");
    default:
        return WithNumber(texts.LookupText("tool_failure_signal"), signal);
    }
}

}  // namespace

std::string ToolFailureReason(TextTable& texts, const RunnerFailure& failure) {
    switch (failure.end) {
    case RunnerEnd::Crashed:
        return SignalReason(texts, failure.detail);
    case RunnerEnd::Exited:
        return WithNumber(texts.LookupText("tool_failure_exited"), failure.detail);
    case RunnerEnd::CannotStart:
        return texts.LookupText("tool_failure_cannot_start");
    case RunnerEnd::BrokenReply:
        return texts.LookupText("tool_failure_broken_reply");
    case RunnerEnd::Stopped:
    case RunnerEnd::TimedOut:
        return texts.LookupText("tool_failure_stopped");
    case RunnerEnd::Running:
        break;
    }
    return {};
}

}  // namespace tavrel
