#pragma once
// The view's input that arrives while the preview redraws, kept rather than dropped.

#include <optional>

#include "platform/event_queue.h"

namespace tavrel {

/// While it lives, gathers from the events `events` drops the wheel notches (and the zoom
/// keys that stand for them), the Ctrl+wheel notches, the close-up zoom steps, the last fit
/// or 100 % key, the pan steps (keys, scroll bars, Shift+wheel), the scroll bars' moves and
/// the preview's drag, and the pointer's last entry into or exit from the thumbnail (which
/// shows the opened picture while it rests there); Post queues them as one event of each
/// kind, so that the next redraw applies all of them at once. Every other dropped event
/// stays dropped. Main thread.
class ViewInputGatherer {
public:
    explicit ViewInputGatherer(EventQueue& events);

    /// Queues what was gathered, and gathers nothing more.
    void Post();

private:
    void Gather(const ProgramEvent& event);
    void GatherPreview(const ProgramEvent& event);

    EventQueue& events_;
    std::optional<DroppedEventWatch> watch_;
    int wheelRotation_ = 0;
    bool wheeled_ = false;
    // Ctrl+wheel: the notches, and the pointer at the last of them.
    std::optional<ProgramEvent> zoomWheel_;
    int panX_ = 0;
    int panY_ = 0;
    // The drag's press, its last move and its release, each if it came.
    std::optional<ProgramEvent> dragStart_;
    std::optional<ProgramEvent> dragMove_;
    std::optional<ProgramEvent> dragEnd_;
    int closeUpSteps_ = 0;
    std::optional<int> absoluteZoom_;
    bool horizontalScrolled_ = false;
    bool verticalScrolled_ = false;
    std::optional<ProgramEvent> thumbnailPointer_;
};

}  // namespace tavrel
