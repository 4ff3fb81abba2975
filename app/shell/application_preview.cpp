// The preview and the thumbnail canvases: redrawing, zooming with the wheel.

#include <cmath>
#include <optional>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QScrollBar>

#include "platform/canvas.h"
#include "platform/picture_conversion.h"
#include "shell/application.h"
#include "shell/busy/busy_scope.h"
#include "shell/view_input_gatherer.h"
#include "workspace/document/info_labels.h"
#include "workspace/document/thumbnail.h"
#include "workspace/preview/preview_zoom.h"
#include "workspace/preview/thumbnail_drawing.h"
#include "workspace/resize/smooth_resize.h"

namespace tavrel {
namespace {

// The zoom rule's outcome for one scroll bar: usable, or back at the centre and unusable.
void applyScrollBarRule(QScrollBar* bar, bool usable) {
    // A window without this bar simply has nothing to update on that axis.
    if (bar == nullptr) return;
    // 50 is the middle, the same value scrollPosition() gives for a bar that doesn't exist. Say
    // the kept position is 30 when the bar becomes unusable: once it is usable again, 30 no longer
    // matches the bar's 50, so scrollPosition() takes 50 and the view starts from the centre, not
    // from the old place.
    if (!usable) bar->setValue(50);
    bar->setEnabled(usable);
}

}  // namespace

void Application::RedrawPreview(bool showOriginal) {
    Canvas* canvas = mainWindow_->canvas(CanvasPreview);
    if (canvas == nullptr) return;
    // Notches, zoom keys and scroll steps that come meanwhile act once the view is drawn;
    // during a tool run all input stays dropped.
    std::optional<ViewInputGatherer> gathered;
    if (!toolRunning_) gathered.emplace(events_);
    {
        // The inner block ends the busy scope once the surface is shown, before the pointer is
        // updated and the gathered input is posted.
        const BusyScope busy(busy_);
        const Surface surface = SurfaceOf(canvas->surface());
        const double scale = canvas->deviceScale();
        // Asking for the original wins over a split view: it is then drawn whole, while splitView_
        // stays set for the next ordinary redraw.
        if (splitView_ != kNoSplitView && !showOriginal) {
            preview_.RedrawSplit(surface, mainWindow_->previewWidth(), mainWindow_->previewHeight(),
                                 document_, splitCompare(canvas->viewSize().width()),
                                 scrollPosition(), scale);
        } else {
            preview_.Redraw(surface, mainWindow_->previewWidth(), mainWindow_->previewHeight(),
                            document_, showOriginal, scrollPosition(), scale);
        }
        canvas->ShowSurface();
    }
    // Whether the picture can be grabbed and where the split line stands depend on the bars, the
    // canvas width and the split view, so they are worked out again after each drawing.
    ShowPreviewPointer();
    if (gathered) gathered->Post();
}

void Application::RedrawThumbnail() {
    if (Canvas* canvas = mainWindow_->canvas(CanvasThumbnail)) {
        const double scale = canvas->deviceScale();
        DrawThumbnailCanvas(
            SurfaceOf(canvas->surface()),
            scale == 1.0 ? PictureFromImage(pictures_.at(ThumbnailImage)) : deviceThumbnail(scale),
            scale);
        canvas->ShowSurface();
    }
}

// Keeps one picture, made again only when the opened original or the screen's scale changes;
// generation 0 marks the placeholder shown while no document is open. The returned reference
// points into that store, so a later call with another key changes what it shows.
const Picture& Application::deviceThumbnail(double scale) {
    const std::uint64_t shows = document_.isOpen() ? document_.originalGeneration() : 0;
    if (deviceThumbnail_.generation != shows || deviceThumbnail_.scale != scale) {
        const int side = static_cast<int>(std::lround(kThumbnailSide * scale));
        Picture picture;
        if (document_.isOpen()) {
            picture = MakeThumbnail(document_.originalImage(), side);
        } else {
            // The placeholder, drawn for the window's pixels, grows with the screen's.
            const Picture placeholder = PictureFromImage(pictures_.at(ThumbnailPlaceholderImage));
            if (!placeholder.empty()) {
                // A failed resize gives an empty picture. It is stored like any other, so the
                // resize isn't tried again until the generation or the scale changes.
                picture = SmoothResize(placeholder,
                                       static_cast<int>(std::lround(placeholder.width() * scale)),
                                       static_cast<int>(std::lround(placeholder.height() * scale)))
                              .value_or(Picture{});
            }
        }
        deviceThumbnail_ = {shows, scale, std::move(picture)};
    }
    return deviceThumbnail_.picture;
}

// The leading :: reaches the free function that works out the zoom; the plain name would find this
// method instead.
void Application::ZoomPreview(int delta) {
    const Picture& working = document_.workingImage();
    ApplyZoom(::tavrel::ZoomPreview(preview_.zoomPercent(), delta, working.width(),
                                    working.height(), mainWindow_->previewWidth(),
                                    mainWindow_->previewHeight()));
}

// Only the two close-up types use count, negated for zooming out; fit and actual size ignore the
// present zoom. Every accepted type ends in ApplyZoom, an unknown one changes and redraws nothing.
void Application::ZoomByKey(int type, int count) {
    const Picture& working = document_.workingImage();
    if (working.empty()) return;
    const int pw = mainWindow_->previewWidth();
    const int ph = mainWindow_->previewHeight();
    int zoom = preview_.zoomPercent();
    switch (type) {
    case kZoomFit:
        zoom = FitZoomPercent(working.width(), working.height(), pw, ph);
        break;
    case kZoomActualSize:
        zoom = 100;
        break;
    case kZoomCloseUpIn:
        zoom = CloseUpZoomPercent(zoom, count);
        break;
    case kZoomCloseUpOut:
        zoom = CloseUpZoomPercent(zoom, -count);
        break;
    default:
        return;
    }
    ApplyZoom(ZoomOutcomeAt(zoom, working.width(), working.height(), pw, ph));
}

// Asking for the comparison already shown turns the split off; asking for another switches
// straight to it.
void Application::ToggleSplitView(int compareWith) {
    if (!document_.isOpen()) return;
    splitView_ = splitView_ == compareWith ? kNoSplitView : compareWith;
    splitLine_.reset();  // each split view starts with its line in the middle
    RedrawPreview(false);
}

// The result points at pictures owned by history_ or document_, so it is made afresh for each
// redraw and must not outlive a change to either.
SplitCompare Application::splitCompare(int canvasWidth) const {
    const int line = splitLineColumn(canvasWidth);
    if (splitView_ == kCompareWithPreviousStep && history_.previousPicture() != nullptr) {
        return {history_.previousPicture(), history_.previousVersion(), false, line};
    }
    // Without a step back, the opened picture is the one before.
    return {&document_.originalImage(), document_.originalGeneration(), true, line};
}

// Every zoom ends here. The percentage and the bars must be settled before the redraw, which reads
// the zoom from preview_ and the position through scrollPosition().
void Application::ApplyZoom(const ZoomOutcome& zoom) {
    preview_.SetZoomPercent(zoom.zoomPercent);
    mainWindow_->SetLabelText(TextZoom,
                              ZoomLabel(texts_.LookupText("info_app_zoom"), zoom.zoomPercent));
    QWidget* centre = mainWindow_->control(ButtonCenterView);
    centre->setEnabled(false);
    applyScrollBarRule(mainWindow_->scrollBar(ScrollHorizontal), zoom.horizontalEnabled);
    applyScrollBarRule(mainWindow_->scrollBar(ScrollVertical), zoom.verticalEnabled);
    centre->setEnabled(zoom.centreEnabled);
    RedrawPreview(false);
}

void Application::FocusPreviewUnderPointer() {
    const Canvas* canvas = mainWindow_->canvas(CanvasPreview);
    if (canvas == nullptr || !canvas->isVisible() || QApplication::activeModalWidget() != nullptr) {
        return;
    }
    // Without a window manager nobody hands the activation back when a dialog closes, and
    // a control of an inactive window never has the keyboard focus.
    ProgramWindow& window = mainWindow_->window();
    if (!window.isActiveWindow()) {
        window.activateWindow();
    }
    if (canvas->rect().contains(canvas->mapFromGlobal(QCursor::pos()))) {
        // Posted as an event, so that the canvas is treated as if the pointer had just entered it,
        // once the queue is handled.
        events_.Post(ProgramEvent{
            .number = kEventControl, .control = CanvasPreview, .type = kCanvasPointerEnter});
    }
}

}  // namespace tavrel
