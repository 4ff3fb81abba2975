/*
 * Lends out sessions from a mutex-guarded list used as a stack: the last one given back is the
 * next one lent.
 */
#include "cli/job_sessions.h"

#include <filesystem>

namespace tavrel {

JobSessions::JobSessions(ToolSessions& first, int jobs) {
    free_.push_back(&first);
    for (int job = 1; job < jobs; ++job) {
        // The starter keeps a reference to `first`, which must therefore outlive this object.
        started_.push_back(std::make_unique<ToolSessions>(
            [&first](const std::filesystem::path& library) { return first.StartOne(library); }));
        free_.push_back(started_.back().get());
    }
}

JobSessions::Loan JobSessions::Borrow() {
    const std::lock_guard lock(mutex_);
    ToolSessions* sessions = free_.back();
    free_.pop_back();
    return {*this, *sessions};
}

void JobSessions::giveBack(ToolSessions& sessions) {
    const std::lock_guard lock(mutex_);
    free_.push_back(&sessions);
}

}  // namespace tavrel
