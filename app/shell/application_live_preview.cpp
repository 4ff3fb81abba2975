// The settings dialog's live preview: the chosen tool run with the dialog's values on the
// part of the picture in view (widened by the tool's reach), shown in the preview until the
// dialog closes. At most one run is in flight; values that come meanwhile wait, and only the
// latest is run.

#include <QCoreApplication>

#include "platform/canvas.h"
#include "platform/picture_conversion.h"
#include "shell/application.h"
#include "workspace/preview/preview_region.h"

namespace tavrel {

void Application::PreviewOptions(const std::string& label, const OptionValues& values) {
    livePreview_.values = values;
    livePreview_.pending = true;
    if (livePreview_.running || !document_.isOpen()) return;
    livePreview_.running = true;
    while (livePreview_.pending && !livePreview_.failed) {
        livePreview_.pending = false;
        const OptionValues latest = livePreview_.values;
        livePreview_.failed = !RunLivePreview(label, latest);
    }
    livePreview_.running = false;
}

void Application::EndLivePreview() {
    preview_.ShowInstead(nullptr, 0);
    livePreview_ = {};
    previewDocument_.Release();
}

PixelRect Application::pixelsInView() const {
    Canvas* canvas = mainWindow_->canvas(CanvasPreview);
    const Picture& working = document_.workingImage();
    if (canvas == nullptr) return {};
    const Surface surface = SurfaceOf(canvas->surface());
    const ScrollPosition position = scrollPosition();
    return PixelsInView({.previewWidth = mainWindow_->previewWidth(),
                         .previewHeight = mainWindow_->previewHeight(),
                         .canvasWidth = surface.width,
                         .canvasHeight = surface.height,
                         .zoomPercent = static_cast<double>(preview_.zoomPercent()),
                         .deviceScale = canvas->deviceScale(),
                         .horizontalPosition = position.horizontal,
                         .verticalPosition = position.vertical},
                        working.width(), working.height());
}

bool Application::RunLivePreview(const std::string& label, const OptionValues& values) {
    const DescribedTool* tool = tools_.Find(label);
    ToolSession* session = tool != nullptr ? sessions_->For(*tool) : nullptr;
    if (session == nullptr) return false;
    // The dialog stays alive meanwhile: its slider moves come in as new values.
    const RunnerWait wait{.keepWaiting =
                              [] {
                                  QCoreApplication::processEvents();
                                  return true;
                              },
                          .timeout = {}};
    for (const OptionValue& value : values) (void)session->SetOption(value.name, value.value, wait);
    const std::optional<int> margin = tool->hasMargin() ? session->Margin(wait) : -1;
    if (!margin || session->end()) {
        sessions_->Forget(*tool);
        return false;
    }
    const Picture& working = document_.workingImage();
    const PixelRect whole{0, 0, working.width(), working.height()};
    // A tool that does not tell its reach is run on the whole picture.
    const PixelRect shown = *margin < 0 ? whole : pixelsInView();
    if (shown.empty()) return true;
    const PixelRect part =
        *margin < 0 ? whole : Widened(shown, *margin, working.width(), working.height());
    std::optional<Picture> copy = CopyOfPart(working, part);
    if (!copy || previewDocument_.OpenPicture(std::move(*copy), {}) != OpenOutcome::Opened) {
        return false;
    }
    if (::tavrel::RunTool(tools_, *sessions_, label, previewDocument_, {}, wait).outcome !=
        RunOutcome::Ran) {
        return false;
    }
    if (livePreview_.picture.width() != working.width() ||
        livePreview_.picture.height() != working.height()) {
        std::optional<Picture> base = CopyOfPart(working, whole);
        if (!base) return false;
        livePreview_.picture = std::move(*base);
    }
    PastePart(previewDocument_.workingImage(), part, shown, livePreview_.picture);
    preview_.ShowInstead(&livePreview_.picture, NewPictureGeneration());
    RedrawPreview(false);
    return true;
}

}  // namespace tavrel
