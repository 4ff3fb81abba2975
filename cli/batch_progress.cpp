#include "cli/batch_progress.h"

#include <utility>

namespace tavrel {

BatchProgress::BatchProgress(std::size_t total, std::FILE* errors, std::FILE* log)
    : total_(total), errors_(errors), log_(log), bar_(errors), outcomes_(total) {}

std::string BatchProgress::counted(std::size_t index) const {
    return std::to_string(index + 1) + " of " + std::to_string(total_);
}

void BatchProgress::Reading(std::size_t index, std::string_view name) {
    const std::lock_guard lock(mutex_);
    bar_.ShowStatus(counted(index) + " " + std::string(name));
}

void BatchProgress::ToolProgress(std::size_t index, std::string_view name, std::string_view tool,
                                 int percent) {
    const std::lock_guard lock(mutex_);
    bar_.Show(counted(index) + " " + std::string(name) + " " + std::string(tool), percent);
}

void BatchProgress::Writing(std::size_t index, std::string_view name, std::string_view output) {
    const std::lock_guard lock(mutex_);
    bar_.ShowStatus(counted(index) + " " + std::string(name) + " writing " + std::string(output));
}

void BatchProgress::Written(std::size_t index, std::string_view input, std::string_view output) {
    record(index,
           {true, counted(index) + ": " + std::string(input) + " -> " + std::string(output), {}});
}

void BatchProgress::Failed(std::size_t index, std::string_view input, std::string message) {
    record(index,
           {false, counted(index) + ": " + std::string(input) + " failed", std::move(message)});
}

void BatchProgress::record(std::size_t index, Outcome outcome) {
    const std::lock_guard lock(mutex_);
    if (index >= outcomes_.size() || outcomes_[index]) return;
    ++(outcome.written ? written_ : failed_);
    outcomes_[index] = std::move(outcome);
    emitInOrder();
}

void BatchProgress::emitInOrder() {
    while (emitted_ < outcomes_.size() && outcomes_[emitted_]) {
        const Outcome& outcome = *outcomes_[emitted_++];
        if (!outcome.written) {
            bar_.Clear();
            std::fprintf(errors_, "%s\n", outcome.message.c_str());
            std::fflush(errors_);
        }
        // On a terminal the redrawn line has shown each file; a log gets a line per file.
        if (!bar_.shown()) {
            std::fprintf(log_, "%s\n", outcome.line.c_str());
            std::fflush(log_);
        }
    }
}

void BatchProgress::Finish() {
    const std::lock_guard lock(mutex_);
    bar_.Clear();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start_;
    std::fprintf(log_, "%zu written, %zu failed, %.1f s\n", written_, failed_, seconds.count());
    std::fflush(log_);
}

}  // namespace tavrel
