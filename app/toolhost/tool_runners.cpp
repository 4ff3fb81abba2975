/*
 * Runs tools and opens their settings in runner processes, reusing one runner per library for
 * both. A request starts with a label lookup, then takes the library's runner, starting it if
 * needed. A runner that has ended is forgotten, so the next request starts another. Busy state,
 * progress and window enabling go through the caller's hooks, which may be left empty.
 */
#include "tool_runners.h"

#include "progress_callback.h"

namespace tavrel {
namespace {

void show(const RunHooks& hooks, std::int32_t percent) {
    if (hooks.showProgress) hooks.showProgress(ProgressPercent(percent));
}

void call(const std::function<void(bool)>& hook, bool value) {
    if (hook) hook(value);
}

runner::RunRequest requestFor(const ImageJob& job) {
    runner::RunRequest request;
    request.maxX = job.maxX;
    request.maxY = job.maxY;
    request.pitch = job.pitch;
    request.byteSize = job.byteSize;
    request.originalImage = job.originalImage;
    request.workingImage = job.workingImage;
    return request;
}

}  // namespace

std::filesystem::path RunnerProgram(const std::filesystem::path& programFolder) {
    return programFolder / "tavrel-toolrun";
}

// Runners are keyed by the library's address, so the library must stay where it is while its
// runner is held. A failed start stores nothing, and the next call tries again.
ToolRunner* ToolRunners::For(const ToolLibrary& tool) {
    auto found = runners_.find(&tool);
    if (found != runners_.end()) return found->second.get();
    std::unique_ptr<ToolRunner> started = ToolRunner::Start(runnerProgram_, tool.path());
    if (!started) return nullptr;
    return runners_.emplace(&tool, std::move(started)).first->second.get();
}

RunReport RunToolInRunner(const ToolRegistry& registry, ToolRunners& runners,
                          std::string_view label, ImageDocument& document, const RunHooks& hooks,
                          const RunnerWait& wait) {
    const ToolLibrary* tool = registry.Find(label);
    // Comes before the lookup, so an unknown label or a missing picture also sets the progress
    // back to 0.
    show(hooks, 0);
    if (tool == nullptr) return {RunOutcome::ToolNotFound, {}};
    std::optional<ImageJob> job = MakeImageJob(document);
    if (!job) return {RunOutcome::NoPicture, {}};

    // The early returns are behind us: every return from here on must clear busy first.
    call(hooks.setBusy, true);
    // Stands when no runner could be started, which sends that case down the same failure path as
    // a runner that ended.
    RunnerFailure failure{RunnerEnd::CannotStart, 0};
    if (ToolRunner* runner = runners.For(*tool)) {
        failure = runner->Run(
            requestFor(*job), document.sourceBufferFd(), document.targetBufferFd(),
            [&hooks](std::int32_t percent) { show(hooks, percent); }, wait);
    }
    // Running means the runner outlived the request, which is what counts as success here.
    if (failure.end != RunnerEnd::Running) {
        // Whatever the tool left half-written goes; the next run starts a new runner.
        runners.Forget(*tool);
        document.RestoreTargetFromWorking();
        call(hooks.setBusy, false);
        show(hooks, 0);
        return {RunOutcome::ToolFailed, failure};
    }
    // Reached only after a successful run, so a failed one never gets its target copied to the
    // working image.
    document.CopyTargetToWorking();
    call(hooks.setBusy, false);
    show(hooks, 100);
    if (hooks.redrawPreview) hooks.redrawPreview();
    return {RunOutcome::Ran, {}};
}

RunReport OpenToolSettingsInRunner(const ToolRegistry& registry, ToolRunners& runners,
                                   std::string_view label, std::uint64_t mainWindow,
                                   const SettingsHooks& hooks, const RunnerWait& wait) {
    const ToolLibrary* tool = registry.Find(label);
    if (tool == nullptr || !tool->hasSettings()) return {RunOutcome::ToolNotFound, {}};
    call(hooks.setBusy, true);
    call(hooks.enableMainWindow, false);
    RunnerFailure failure{RunnerEnd::CannotStart, 0};
    if (ToolRunner* runner = runners.For(*tool)) failure = runner->OpenSettings(mainWindow, wait);
    if (failure.end != RunnerEnd::Running) runners.Forget(*tool);
    // Undone before the outcome is looked at, so a failed runner does not leave the main window
    // disabled or the program busy.
    call(hooks.enableMainWindow, true);
    call(hooks.setBusy, false);
    if (failure.end != RunnerEnd::Running) return {RunOutcome::ToolFailed, failure};
    return {RunOutcome::Ran, {}};
}

}  // namespace tavrel
