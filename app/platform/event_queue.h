#pragma once
// The program-event queue: toolkit signals and events become numbered program events,
// taken one at a time by a poll that never waits.

#include <deque>
#include <functional>
#include <utility>

#include "platform/program_event.h"

namespace tavrel {

/// Queue of program events fed by the widgets of the platform layer. Main thread only.
///
/// Only the event loop dispatches what it polls. The other polls (busy indicator,
/// progress callback, splash) let the toolkit repaint and update its controls but drop
/// whatever program events that produced, so no handler ever runs inside another.
class EventQueue {
public:
    /// Appends an event; called by the widgets when the toolkit reports something.
    void Post(const ProgramEvent& event);

    /// Returns the number of the next program event and makes it the current event, or
    /// kEventNone when nothing is pending. When the queue is empty it first lets the
    /// toolkit handle every pending window-system message, without waiting for new ones.
    int PollEvent();

    /// Lets the toolkit handle its pending messages once, without waiting, and drops the
    /// program events this produced. Events queued before the call stay queued.
    void PollOnceAndDrop();

    using DropWatcher = std::function<void(const ProgramEvent&)>;

    /// Shows every event PollOnceAndDrop drops to `watcher` first, until the watcher is
    /// set again (an empty one: none); returns the watcher it replaces. A long operation
    /// hears the few requests that concern it (Stop, closing the program, the view's
    /// input) while nothing acts on them. See DroppedEventWatch.
    DropWatcher SetDropWatcher(DropWatcher watcher) {
        return std::exchange(dropWatcher_, std::move(watcher));
    }

    /// The event taken by the last PollEvent (all fields kNoNumber/0 after a poll that
    /// found nothing).
    [[nodiscard]] const ProgramEvent& current() const { return current_; }

    /// Drops every queued event (used when the program ends).
    void Clear() { pending_.clear(); }
    /// Whether no event waits to be taken.
    [[nodiscard]] bool empty() const { return pending_.empty(); }

private:
    std::deque<ProgramEvent> pending_;
    ProgramEvent current_;
    DropWatcher dropWatcher_;
};

/// Hears the events `events` drops for as long as it lives, then gives the watch back to
/// whoever had it, so that watches nest.
class [[nodiscard]] DroppedEventWatch {
public:
    DroppedEventWatch(EventQueue& events, EventQueue::DropWatcher watcher)
        : events_(events), previous_(events.SetDropWatcher(std::move(watcher))) {}
    ~DroppedEventWatch() { events_.SetDropWatcher(std::move(previous_)); }
    DroppedEventWatch(const DroppedEventWatch&) = delete;
    DroppedEventWatch& operator=(const DroppedEventWatch&) = delete;

private:
    EventQueue& events_;
    EventQueue::DropWatcher previous_;
};

}  // namespace tavrel
