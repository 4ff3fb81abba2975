#pragma once
// Processing the inputs of tavrel-batch, several files at once.

#include <chrono>
#include <cstdio>

#include "cli/batch_plan.h"
#include "toolhost/tool_registry.h"
#include "toolhost/tool_sessions.h"

namespace tavrel {

/// Where tavrel-batch talks: failures (and the progress line on a terminal) on `errors`,
/// the per-file lines and the summary on `log`.
struct BatchStreams {
    std::FILE* errors = stderr;
    std::FILE* log = stdout;
};

/// How a batch works: how many files at once (at least 1, never more than there are
/// files; the results do not depend on it), how long one tool run may take (zero: no
/// limit), and where it talks.
struct BatchSettings {
    int jobs = 1;
    std::chrono::seconds timeout{0};
    BatchStreams streams;
};

/// Reads each input of `plan` with the window's reader, runs the plan's steps on it in
/// order through the window's tool path (RunToolOnBuffers), each after giving its tool the
/// step's settings (see ApplyToolSettings), and saves the result with the window's writer,
/// so each result equals the file the window would save. Only the two tool buffers are
/// held (see BatchBuffers), and none without steps: the picture read is saved as it is. A
/// file that fails is reported as "tavrel-batch: <file>: <reason>" and the others go on;
/// an output that is an input, or the output of an earlier file, is not written. Progress
/// and the summary as BatchProgress shows them; an item to skip is reported and left alone.
/// Every step's label must be registered (a file whose step names none fails). Each job
/// runs its tools in sessions of its own, the first job in `sessions`, the others in
/// sessions started as `sessions` starts them, so the jobs' tools run at once: a tool whose
/// session ends (a crash, an exit, a run longer than the timeout) fails the file with the
/// reason, and the job's next file gets a new one.
/// Returns the number of inputs that failed.
int RunBatch(const BatchPlan& plan, const BatchSettings& settings, const ToolRegistry& registry,
             ToolSessions& sessions);

}  // namespace tavrel
