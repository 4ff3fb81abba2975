#include "platform/event_queue.h"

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
    while (pending_.size() > before) {
        pending_.pop_back();
    }
}

}  // namespace tavrel
