/*
 * Hands out queued program events one per poll and turns to the toolkit only when the queue has
 * run dry; one such round can queue several events, which later polls then take in order.
 */
#include "platform/event_queue.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>

namespace tavrel {

void EventQueue::Post(const ProgramEvent& event) {
    pending_.push_back(event);
}

int EventQueue::PollEvent() {
    if (pending_.empty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (pending_.empty()) {
        current_ = ProgramEvent{};
        return kEventNone;
    }
    current_ = pending_.front();
    pending_.pop_front();
    return current_.number;
}

void EventQueue::PollOnceAndDrop() {
    const std::size_t before = pending_.size();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Input that arrived during a long operation causes no action, then or afterwards.
    if (dropWatcher_) {
        for (std::size_t i = before; i < pending_.size(); ++i) dropWatcher_(pending_[i]);
    }
    // With 2 events queued before and 5 after, the last 3 go. The minimum keeps resize from adding
    // blank events if the queue shrank meanwhile.
    pending_.resize(std::min(before, pending_.size()));
}

}  // namespace tavrel
