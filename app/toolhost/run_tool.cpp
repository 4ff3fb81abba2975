#include "run_tool.h"

#include <cstdint>

#include "progress_callback.h"

namespace tavrel {
namespace {

void call(const std::function<void(bool)>& hook, bool on) {
    if (hook) hook(on);
}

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

std::optional<ImageJob> MakeImageJob(ImageDocument& document) {
    if (!document.isOpen() || !jobMatchesBuffers(document)) return std::nullopt;
    ImageJob job;
    job.sourceBuffer = document.sourceBuffer().data();
    job.targetBuffer = document.targetBuffer().data();
    job.maxX = document.workingImage().width() - 1;
    job.maxY = document.workingImage().height() - 1;
    job.pitch = document.pitch();
    job.byteSize = document.byteSize();
    job.originalImage = document.originalImageId();
    job.workingImage = document.workingImageId();
    job.progress = &HostProgressCallback;
    return job;
}

RunOutcome RunTool(const ToolRegistry& registry, std::string_view label, ImageDocument& document,
                   const RunHooks& hooks) {
    ProgressScope progress(hooks.showProgress);
    const ToolLibrary* tool = registry.Find(label);
    HostProgressCallback(0);
    if (tool == nullptr) return RunOutcome::ToolNotFound;
    std::optional<ImageJob> job = MakeImageJob(document);
    if (!job) return RunOutcome::NoPicture;

    call(hooks.setBusy, true);
    tool->Initialize(*job);
    tool->Process();
    document.CopyTargetToWorking();
    call(hooks.setBusy, false);
    HostProgressCallback(100);
    if (hooks.redrawPreview) hooks.redrawPreview();
    return RunOutcome::Ran;
}

}  // namespace tavrel
