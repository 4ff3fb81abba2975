#pragma once
// The tool sessions of a batch's jobs.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "toolhost/tool_sessions.h"

namespace tavrel {

/// One ToolSessions per job, so that each job runs its tools in runners of its own and
/// N jobs run N tools at once. The first job has `first` (the program's own, whose runners
/// may have started already); the others start theirs as `first` does. A job borrows its
/// sessions for a file and gives them back after it, for the next file; its runners live
/// on between files, as a tool in the window lives on between runs.
class JobSessions {
public:
    JobSessions(ToolSessions& first, int jobs);

    /// The sessions of one job while it is held.
    class Loan {
    public:
        Loan(JobSessions& owner, ToolSessions& sessions) : owner_(&owner), sessions_(&sessions) {}
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        ~Loan() { owner_->giveBack(*sessions_); }
        [[nodiscard]] ToolSessions& sessions() const { return *sessions_; }

    private:
        JobSessions* owner_;
        ToolSessions* sessions_;
    };

    /// Sessions no other job holds; there must be no more loans at once than jobs.
    [[nodiscard]] Loan Borrow();

private:
    void giveBack(ToolSessions& sessions);

    std::vector<std::unique_ptr<ToolSessions>> started_;  ///< the jobs' after the first
    std::mutex mutex_;
    std::vector<ToolSessions*> free_;
};

}  // namespace tavrel
