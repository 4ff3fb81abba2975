#include "progress_callback.h"

#include <utility>

#include "toolhost/progress_percent.h"

namespace tavrel::test {
namespace {

// The progress target of the run in progress. Per thread, so that a tool reporting from
// a worker thread, against the contract, reaches no one instead of the test's code.
thread_local const std::function<void(int)>* currentTarget = nullptr;

}  // namespace

std::int32_t TAVREL_CALL HostProgressCallback(std::int32_t percent) {
    // Nothing may escape into the tool that called us.
    try {
        if (currentTarget != nullptr && *currentTarget) (*currentTarget)(ProgressPercent(percent));
    } catch (...) {
    }
    return 0;
}

ProgressScope::ProgressScope(std::function<void(int percent)> show)
    : show_(std::move(show)), previous_(currentTarget) {
    currentTarget = &show_;
}

ProgressScope::~ProgressScope() {
    currentTarget = previous_;
}

}  // namespace tavrel::test
