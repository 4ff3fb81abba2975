/*
 * Keeps whole pictures on an undo and a redo stack and swaps them with the document's working
 * picture when stepping. State numbers come from a counter that never goes back, and each step
 * carries its picture's number. If Start gives 1, Record stores a step numbered 1 and moves on to
 * 2; Undo then returns to 1, the saved state.
 */
#include "workspace/document/edit_history.h"

#include <algorithm>
#include <utility>

#include <unistd.h>

#include "workspace/document/image_document.h"

namespace tavrel {
namespace {

constexpr std::int64_t kMostHistoryBytes = std::int64_t{2} << 30;

std::int64_t physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return std::int64_t{pages} * pageSize;
}

}  // namespace

EditHistory::EditHistory(std::int64_t byteLimit) : byteLimit_(byteLimit) {}

// Falls back to the full cap when the system does not report its memory.
std::int64_t EditHistory::DefaultByteLimit() {
    const std::int64_t quarter = physicalMemory() / 4;
    return quarter > 0 ? std::min(quarter, kMostHistoryBytes) : kMostHistoryBytes;
}

void EditHistory::Start() {
    undo_.clear();
    redo_.clear();
    byteSize_ = 0;
    currentState_ = ++lastState_;
    savedState_ = currentState_;
}

void EditHistory::Record(const Picture& before) {
    clearRedo();
    Picture kept = before;
    if (kept.empty()) {
        // Without memory for the copy the way back is gone; the change itself stands.
        undo_.clear();
        byteSize_ = 0;
    } else {
        byteSize_ += kept.byteSize();
        // currentState_ still names the state `before` belongs to; the new number is drawn
        // afterwards.
        undo_.push_back(Step{std::move(kept), currentState_});
        dropOldestBeyondLimit();
    }
    currentState_ = ++lastState_;
}

bool EditHistory::Undo(ImageDocument& document) {
    return step(undo_, redo_, document);
}

bool EditHistory::Redo(ImageDocument& document) {
    return step(redo_, undo_, document);
}

bool EditHistory::step(std::deque<Step>& from, std::deque<Step>& to, ImageDocument& document) {
    if (from.empty()) return false;
    Step taken = std::move(from.back());
    from.pop_back();
    // The pixels change places, so neither picture is copied nor its memory moved.
    if (!document.ExchangeWorking(taken.picture)) {
        // A picture of another size: not a step of this document.
        byteSize_ -= taken.picture.byteSize();
        return false;
    }
    // byteSize_ stays as it is, since the exchanged pictures have the same size and the step
    // merely changes stacks.
    to.push_back(Step{std::move(taken.picture), currentState_});
    currentState_ = taken.state;
    return true;
}

void EditHistory::dropOldestBeyondLimit() {
    // byteSize_ also counts redo steps, but Record has cleared those before calling this.
    while (byteSize_ > byteLimit_ && undo_.size() > 1) {
        byteSize_ -= undo_.front().picture.byteSize();
        undo_.pop_front();
    }
}

void EditHistory::clearRedo() {
    for (const Step& step : redo_) byteSize_ -= step.picture.byteSize();
    redo_.clear();
}

}  // namespace tavrel
