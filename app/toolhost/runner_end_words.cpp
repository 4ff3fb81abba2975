#include "toolhost/runner_end_words.h"

#include <algorithm>
#include <array>
#include <csignal>

#include "toolhost/tool_runner.h"

namespace tavrel {
namespace {

// Words that go around the end's detail: before + detail + after.
struct Phrase {
    std::string_view before, after;
};

struct EndWords {
    EndCause cause;
    std::string_view windowKey;  // for Crashed, the signal's own key comes first
    Phrase batch;
    Phrase loading;
};

constexpr std::string_view kNoTexts = "its runner gave no texts";

// A runner that hung after closing answered nothing that made sense either: it is told
// as a broken reply, in the words people already know.
constexpr std::array kEndWords{
    EndWords{
        EndCause::CannotStart, "tool_failure_cannot_start", {"could not be started", ""}, {"", ""}},
    EndWords{EndCause::Crashed,
             "tool_failure_signal",
             {"crashed (", ")"},
             {"crashed while loading (", ")"}},
    EndWords{EndCause::Exited,
             "tool_failure_exited",
             {"exited with status ", ""},
             {"ended the process while loading (status ", ")"}},
    EndWords{EndCause::Stopped, "tool_failure_stopped", {"was stopped", ""}, {kNoTexts, ""}},
    EndWords{EndCause::TimedOut,
             "tool_failure_stopped",
             {"was ended after ", " s (--timeout)"},
             {"still loading after ", " s"}},
    EndWords{EndCause::BrokenReply,
             "tool_failure_broken_reply",
             {"sent a reply that makes no sense and was ended", ""},
             {kNoTexts, ""}},
    EndWords{EndCause::Hung,
             "tool_failure_broken_reply",
             {"sent a reply that makes no sense and was ended", ""},
             {kNoTexts, ""}},
};

// The signals the window names in words rather than by number.
struct SignalKey {
    int signal;
    std::string_view key;
};
constexpr std::array kSignalKeys{
    SignalKey{SIGSEGV, "tool_failure_bad_memory_access"},
    SignalKey{SIGBUS, "tool_failure_bad_memory_access"},
    SignalKey{SIGABRT, "tool_failure_aborted"},
    SignalKey{SIGKILL, "tool_failure_killed"},
};

const EndWords& wordsFor(EndCause cause) {
    return *std::find_if(kEndWords.begin(), kEndWords.end(),
                         [cause](const EndWords& words) { return words.cause == cause; });
}

// The detail a phrase goes around: which signal, which status, how long.
std::string detailText(const RunnerEnd& end, std::chrono::seconds timeout) {
    switch (end.cause) {
    case EndCause::Crashed:
        return SignalText(end.detail);
    case EndCause::Exited:
        return std::to_string(end.detail);
    case EndCause::TimedOut:
        return std::to_string(timeout.count());
    default:
        return {};
    }
}

std::string say(const Phrase& phrase, const RunnerEnd& end, std::chrono::seconds timeout) {
    if (phrase.before.empty() && phrase.after.empty()) return {};
    return std::string(phrase.before) + detailText(end, timeout) + std::string(phrase.after);
}

}  // namespace

std::string_view WindowTextKey(const RunnerEnd& end) {
    if (end.cause == EndCause::Crashed) {
        for (const SignalKey& named : kSignalKeys) {
            if (named.signal == end.detail) return named.key;
        }
    }
    return wordsFor(end.cause).windowKey;
}

std::string BatchWords(const RunnerEnd& end, std::chrono::seconds timeout) {
    return say(wordsFor(end.cause).batch, end, timeout);
}

std::string LoadingWords(const RunnerEnd& end, std::chrono::seconds timeout) {
    return say(wordsFor(end.cause).loading, end, timeout);
}

}  // namespace tavrel
