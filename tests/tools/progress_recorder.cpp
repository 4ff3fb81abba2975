/*
 * Routes a context-free function-pointer callback to the most recently constructed recorder
 * through one file-level pointer, which the destructor sets back to null; percentages that arrive
 * while it is null are dropped.
 */
#include "progress_recorder.h"

namespace tavrel::test {
namespace {

ProgressRecorder* active = nullptr;

}  // namespace

ProgressRecorder::ProgressRecorder() : ownThread_(std::this_thread::get_id()) {
    active = this;
}

ProgressRecorder::~ProgressRecorder() {
    active = nullptr;
}

ProgressCallback ProgressRecorder::Callback() {
    return &ProgressRecorder::Record;
}

std::int32_t TAVREL_CALL ProgressRecorder::Record(std::int32_t percent) {
    if (active != nullptr) {
        active->reports_.push_back(percent);
        active->allFromOwnThread_ =
            active->allFromOwnThread_ && std::this_thread::get_id() == active->ownThread_;
    }
    return 0;
}

}  // namespace tavrel::test
