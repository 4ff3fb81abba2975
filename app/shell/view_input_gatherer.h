#pragma once
// The view's input that arrives while the preview redraws, kept rather than dropped.

#include <optional>

#include "platform/event_queue.h"

namespace tavrel {

/// While it lives, gathers from the events `events` drops the wheel notches (and the zoom
/// keys that stand for them), the close-up zoom steps, the last fit or 100 % key and the
/// scroll bars' steps; Post queues them as one event of each kind, so that the next
/// redraw applies all of them at once. Every other dropped event stays dropped. Main
/// thread.
class ViewInputGatherer {
public:
    explicit ViewInputGatherer(EventQueue& events);

    /// Queues what was gathered, and gathers nothing more.
    void Post();

private:
    void Gather(const ProgramEvent& event);

    EventQueue& events_;
    std::optional<DroppedEventWatch> watch_;
    int wheelRotation_ = 0;
    bool wheeled_ = false;
    int closeUpSteps_ = 0;
    std::optional<int> absoluteZoom_;
    bool horizontalScrolled_ = false;
    bool verticalScrolled_ = false;
};

}  // namespace tavrel
