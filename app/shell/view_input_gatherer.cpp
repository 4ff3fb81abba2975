/*
 * Condenses the view input that arrives while it lives into a few events. The constructor's watch
 * hands queue events to Gather, which adds up steps and rotations but keeps only the latest of
 * positions and states. Post then ends the watch and sends the results in a fixed order.
 */
#include "shell/view_input_gatherer.h"

#include "platform/control_id.h"

namespace tavrel {

ViewInputGatherer::ViewInputGatherer(EventQueue& events) : events_(events) {
    watch_.emplace(events_, [this](const ProgramEvent& event) { Gather(event); });
}

void ViewInputGatherer::Gather(const ProgramEvent& event) {
    if (event.number == kEventZoom) {
        // Steps in opposite directions cancel: three in and two out leave one in.
        if (event.type == kZoomCloseUpIn) closeUpSteps_ += event.count;
        if (event.type == kZoomCloseUpOut) closeUpSteps_ -= event.count;
        // Two steps in, a fit, then one step in end up as a fit followed by one step in.
        if (event.type == kZoomFit || event.type == kZoomActualSize) {
            absoluteZoom_ = event.type;
            closeUpSteps_ = 0;  // steps before a fit or 100 % no longer count
            wheelRotation_ = 0;
        }
        return;
    }
    if (event.number == kEventPan) {
        panX_ += event.x;
        panY_ += event.y;
        return;
    }
    if (event.number != kEventControl) return;
    if (event.control == CanvasPreview) {
        GatherPreview(event);
    } else if (event.control == ScrollHorizontal) {
        // A flag is enough however often the bar moves, since the event sent for it carries no
        // position.
        horizontalScrolled_ = true;
    } else if (event.control == ScrollVertical) {
        verticalScrolled_ = true;
    } else if (event.control == CanvasThumbnail &&
               (event.type == kCanvasPointerEnter || event.type == kCanvasPointerLeave)) {
        thumbnailPointer_ = event;  // only where the pointer ended up counts
    }
}

void ViewInputGatherer::GatherPreview(const ProgramEvent& event) {
    switch (event.type) {
    case kCanvasWheel:
        wheelRotation_ += event.wheelRotation;
        wheeled_ = true;
        return;
    case kCanvasZoomWheel: {
        const int before = zoomWheel_ ? zoomWheel_->wheelRotation : 0;
        // The newest event is kept whole, with the earlier rotation added: 120 and then 240 give
        // 360 with the second event's other fields.
        zoomWheel_ = event;
        zoomWheel_->wheelRotation += before;
        return;
    }
    // A rotation of 240 takes 2 from the same total that pan events add to.
    case kCanvasSideWheel:
        // Turned away from the user, the wheel moves the view left.
        panX_ -= event.wheelRotation / 120;
        return;
    case kCanvasDragStart:
        dragStart_ = event;
        return;
    case kCanvasDrag:
        dragMove_ = event;  // positions, not steps: the last one is where the pointer is
        return;
    case kCanvasDragEnd:
        dragEnd_ = event;
        return;
    default:
        return;
    }
}

// Meant to be called once: the totals are not cleared, so a second call would post them again.
void ViewInputGatherer::Post() {
    // Comes first, so that the events posted below are not gathered in turn.
    watch_.reset();
    // Goes ahead of the steps, which were counted after it.
    if (absoluteZoom_) events_.Post(ProgramEvent{.number = kEventZoom, .type = *absoluteZoom_});
    if (closeUpSteps_ != 0) {
        // The sign moves into the type: −3 becomes kZoomCloseUpOut with a count of 3.
        events_.Post(ProgramEvent{.number = kEventZoom,
                                  .type = closeUpSteps_ > 0 ? kZoomCloseUpIn : kZoomCloseUpOut,
                                  .count = closeUpSteps_ > 0 ? closeUpSteps_ : -closeUpSteps_});
    }
    if (wheeled_ && wheelRotation_ != 0) {
        events_.Post(ProgramEvent{.number = kEventControl,
                                  .control = CanvasPreview,
                                  .type = kCanvasWheel,
                                  .wheelRotation = wheelRotation_});
    }
    if (zoomWheel_ && zoomWheel_->wheelRotation != 0) events_.Post(*zoomWheel_);
    if (panX_ != 0 || panY_ != 0) {
        events_.Post(ProgramEvent{.number = kEventPan, .x = panX_, .y = panY_});
    }
    // Sent as start, move, end, leaving out those that did not occur.
    for (const std::optional<ProgramEvent>* drag : {&dragStart_, &dragMove_, &dragEnd_}) {
        if (*drag) events_.Post(**drag);
    }
    // The bar has moved already; its one event redraws the view where it now is.
    for (const auto& [scrolled, bar] : {std::pair{horizontalScrolled_, ScrollHorizontal},
                                        std::pair{verticalScrolled_, ScrollVertical}}) {
        if (scrolled) events_.Post(ProgramEvent{.number = kEventControl, .control = bar});
    }
    if (thumbnailPointer_) events_.Post(*thumbnailPointer_);
}

}  // namespace tavrel
