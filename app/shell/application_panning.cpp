// Moving the view over the picture: panning by keys, bars and wheel, dragging the picture
// or the split line, and the zoom that keeps the point under the pointer.

#include <algorithm>
#include <cmath>
#include <utility>

#include <QScrollBar>

#include "platform/canvas.h"
#include "shell/application.h"
#include "workspace/preview/view_panning.h"

namespace tavrel {
namespace {

// The bar's value for a position between its whole values.
int barValue(double position) {
    return static_cast<int>(std::lround(position));
}

// Usable by the zoom's rule, whether or not a run has disabled the whole window meanwhile.
bool usable(const QScrollBar* bar) {
    return bar != nullptr && bar->isEnabledTo(bar->window());
}

}  // namespace

ScrollPosition Application::scrollPosition() const {
    // A bar the zoom made unusable stands in the middle, and one set by other means no
    // longer shows the position kept: the bar's value counts then.
    const auto current = [](const QScrollBar* bar, double kept) {
        if (bar == nullptr) return 50.0;
        const bool showsKept = usable(bar) && barValue(kept) == bar->value();
        return showsKept ? kept : static_cast<double>(bar->value());
    };
    return {
        .horizontal = current(mainWindow_->scrollBar(ScrollHorizontal), viewPosition_.horizontal),
        .vertical = current(mainWindow_->scrollBar(ScrollVertical), viewPosition_.vertical)};
}

void Application::SetViewPosition(ScrollPosition position) {
    viewPosition_ = position;
    for (const auto& [id, value] : {std::pair{ScrollHorizontal, position.horizontal},
                                    std::pair{ScrollVertical, position.vertical}}) {
        if (QScrollBar* bar = mainWindow_->scrollBar(id)) bar->setValue(barValue(value));
    }
}

void Application::CentreView() {
    SetViewPosition({});
}

void Application::TakeScrollBarPosition(ControlId bar) {
    ScrollPosition position = scrollPosition();
    const QScrollBar* moved = mainWindow_->scrollBar(bar);
    if (moved == nullptr) return;
    (bar == ScrollHorizontal ? position.horizontal : position.vertical) = moved->value();
    viewPosition_ = position;
}

void Application::PanView(int tenthsX, int tenthsY) {
    const Canvas* canvas = mainWindow_->canvas(CanvasPreview);
    if (canvas == nullptr) return;
    const QSize view = canvas->viewSize();
    PanByPixels(tenthsX * view.width() / 10.0, tenthsY * view.height() / 10.0);
}

void Application::PanByPixels(double dx, double dy) {
    const Picture& working = document_.workingImage();
    if (working.empty()) return;
    const double zoom = preview_.zoomPercent() / 100.0;
    ScrollPosition position = scrollPosition();
    if (usable(mainWindow_->scrollBar(ScrollHorizontal))) {
        position.horizontal = PannedPosition(position.horizontal, dx, working.width() * zoom);
    }
    if (usable(mainWindow_->scrollBar(ScrollVertical))) {
        position.vertical = PannedPosition(position.vertical, dy, working.height() * zoom);
    }
    if (position == scrollPosition()) return;
    SetViewPosition(position);
    RedrawPreview(false);
}

void Application::ZoomAroundPoint(int delta, int x, int y) {
    const Picture& working = document_.workingImage();
    if (working.empty()) return;
    const int pw = mainWindow_->previewWidth();
    const int ph = mainWindow_->previewHeight();
    const int before = preview_.zoomPercent();
    const ZoomOutcome outcome =
        ::tavrel::ZoomPreview(before, delta, working.width(), working.height(), pw, ph);
    // The layout places the picture on the surface's own columns and rows.
    const ScrollPosition position = scrollPosition();
    SetViewPosition({
        .horizontal = PositionKeepingPoint(position.horizontal, x, pw, working.width(), before,
                                           outcome.zoomPercent),
        .vertical = PositionKeepingPoint(position.vertical, y, ph, working.height(), before,
                                         outcome.zoomPercent),
    });
    ApplyZoom(outcome);
}

int Application::splitLineColumn(int canvasWidth) const {
    return std::clamp(splitLine_.value_or(canvasWidth / 2), 0, std::max(0, canvasWidth - 1));
}

void Application::StartDrag(int x, int y) {
    const Canvas* canvas = mainWindow_->canvas(CanvasPreview);
    if (!document_.isOpen() || canvas == nullptr) return;
    const bool onLine =
        splitView_ != kNoSplitView &&
        std::abs(x - splitLineColumn(canvas->viewSize().width())) <= Canvas::kGripReach;
    drag_ = PreviewDrag{.splitLine = onLine, .x = x, .y = y};
}

void Application::DragTo(int x, int y) {
    if (!drag_ || !document_.isOpen()) return;
    const PreviewDrag from = *std::exchange(drag_, PreviewDrag{drag_->splitLine, x, y});
    if (from.splitLine) {
        splitLine_ = std::max(0, x);
        RedrawPreview(false);
        return;
    }
    // The picture follows the pointer: the view moves the other way.
    PanByPixels(from.x - x, from.y - y);
}

void Application::EndDrag() {
    drag_.reset();
}

void Application::ShowPreviewPointer() {
    Canvas* canvas = mainWindow_->canvas(CanvasPreview);
    if (canvas == nullptr) return;
    const bool open = document_.isOpen();
    canvas->SetGrabbable(open && (usable(mainWindow_->scrollBar(ScrollHorizontal)) ||
                                  usable(mainWindow_->scrollBar(ScrollVertical))));
    canvas->SetGripColumn(
        open && splitView_ != kNoSplitView ? splitLineColumn(canvas->viewSize().width()) : -1);
}

}  // namespace tavrel
