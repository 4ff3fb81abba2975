/*
 * Runs a tool over a source and a target buffer and keeps a document's working picture and target
 * buffer in step around the run. RunTool finds the tool, has MakeToolJob describe the document and
 * passes the job to RunToolOnBuffers, which works on buffers alone. An empty SessionStatus means
 * the tool finished, and the target is copied to the working picture; otherwise the copy goes the
 * other way.
 */
#include "toolhost/run_tool.h"

#include <cstdint>

#include "toolhost/progress_percent.h"

namespace tavrel {
namespace {

// An empty std::function throws when called, so each hook is tested first.
void show(const RunHooks& hooks, std::int32_t percent) {
    if (hooks.showProgress) hooks.showProgress(ProgressPercent(percent));
}

void setBusy(const RunHooks& hooks, bool on) {
    if (hooks.setBusy) hooks.setBusy(on);
}

// The working picture sets the measure: at 3 × 2 pixels the pitch must be 12, and both buffers and
// the picture itself must hold 24 bytes. Widening to 64 bits before multiplying keeps a huge
// picture from overflowing the check.
bool jobMatchesBuffers(const ImageDocument& document) {
    const Picture& working = document.workingImage();
    const Picture& original = document.originalImage();
    if (working.empty() || original.width() != working.width() ||
        original.height() != working.height()) {
        return false;
    }
    std::int64_t pitch = std::int64_t{4} * working.width();
    std::int64_t byteSize = pitch * working.height();
    auto holds = [byteSize](std::size_t size) {
        return static_cast<std::int64_t>(size) == byteSize;
    };
    return document.pitch() == pitch && document.byteSize() == byteSize &&
           holds(document.sourceBuffer().size()) && holds(document.targetBuffer().size()) &&
           holds(working.bytes().size());
}

}  // namespace

// The job points into the document's own pixels, so the document must outlive it and stay
// unchanged in size while it is used.
std::optional<ToolJob> MakeToolJob(ImageDocument& document) {
    if (!document.isOpen() || !jobMatchesBuffers(document)) return std::nullopt;
    ToolJob job;
    job.maxX = document.workingImage().width() - 1;
    job.maxY = document.workingImage().height() - 1;
    job.pitch = document.pitch();
    job.byteSize = document.byteSize();
    job.originalImage = document.originalImageId();
    job.workingImage = document.workingImageId();
    job.source = &document.sourcePixels();
    job.target = &document.targetPixels();
    return job;
}

std::optional<ToolJob> MakeToolJob(const SharedPixels& source, SharedPixels& target, int width,
                                   int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const std::int64_t pitch = std::int64_t{4} * width;
    const std::int64_t byteSize = pitch * height;
    // The size limit is tested on the 64-bit values, before they are narrowed to 32 bits below.
    if (byteSize > Picture::kMaxByteSize || source.data() == nullptr || target.data() == nullptr ||
        static_cast<std::int64_t>(source.size()) != byteSize ||
        static_cast<std::int64_t>(target.size()) != byteSize) {
        return std::nullopt;
    }
    ToolJob job;
    // The tool gets the last valid coordinates, not the dimensions: 100 × 50 pixels give maxX 99,
    // maxY 49, pitch 400 and byteSize 20000.
    job.maxX = width - 1;
    job.maxY = height - 1;
    job.pitch = static_cast<std::int32_t>(pitch);
    job.byteSize = static_cast<std::int32_t>(byteSize);
    job.originalImage = reinterpret_cast<std::uintptr_t>(source.data());
    job.workingImage = reinterpret_cast<std::uintptr_t>(target.data());
    job.source = &source;
    job.target = &target;
    return job;
}

namespace {

// Gives the tool the values chosen for it; one it refuses keeps the tool's own. How the
// session ended, if it did meanwhile.
SessionStatus giveOptions(ToolSession& session, const OptionValues& options,
                          const RunnerWait& wait) {
    // Values are sent in list order, and the first call that returns false ends the loop with the
    // session's own end status.
    for (const OptionValue& option : options) {
        if (!session.SetOption(option.name, option.value, wait)) return session.end();
    }
    return {};
}

}  // namespace

SessionStatus RunToolOnBuffers(const DescribedTool& tool, ToolSessions& sessions,
                               const ToolJob& job, const std::function<void(int)>& showProgress,
                               const RunnerWait& wait, const OptionValues& options) {
    ToolSession* session = sessions.For(tool);
    if (session == nullptr) return RunnerEnd{EndCause::CannotStart, 0};
    // Options go in before Run so that they apply to this job; if the session ends while taking
    // them, Run is not called.
    SessionStatus end = giveOptions(*session, options, wait);
    if (!end) {
        end = session->Run(
            job,
            [&showProgress](std::int32_t percent) {
                if (showProgress) showProgress(ProgressPercent(percent));
            },
            wait);
    }
    // A session that ended is no use to anyone: the next run of the tool starts a new one.
    if (end) sessions.Forget(tool);
    return end;
}

RunReport RunTool(const ToolRegistry& registry, ToolSessions& sessions, std::string_view label,
                  ImageDocument& document, const RunHooks& hooks, const RunnerWait& wait,
                  const OptionValues& options) {
    const DescribedTool* tool = registry.Find(label);
    show(hooks, 0);
    if (tool == nullptr) return {RunOutcome::ToolNotFound, {}};
    std::optional<ToolJob> job = MakeToolJob(document);
    if (!job) return {RunOutcome::NoPicture, {}};

    setBusy(hooks, true);
    // The tool writes straight into the document's target buffer, while the working picture stays
    // untouched until the copy below.
    const SessionStatus end =
        RunToolOnBuffers(*tool, sessions, *job, hooks.showProgress, wait, options);
    // The target may be half-written here. Since the next run builds on it, it is refilled from
    // the working picture before the busy indicator goes off.
    if (end) {
        // The working picture still holds the last good result.
        document.RestoreTargetFromWorking();
        setBusy(hooks, false);
        show(hooks, 0);
        return {RunOutcome::ToolFailed, end};
    }
    // Must come before the copy, which overwrites the picture that undo needs.
    if (hooks.beforeResult) hooks.beforeResult();
    // The target keeps its content after the copy, so a second run continues from this result.
    document.CopyTargetToWorking();
    setBusy(hooks, false);
    show(hooks, 100);
    if (hooks.redrawPreview) hooks.redrawPreview();
    return {RunOutcome::Ran, {}};
}

}  // namespace tavrel
