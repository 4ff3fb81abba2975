#pragma once
// progress_recorder.h — a ProgressCallback that remembers what a tool reported.

#include <cstdint>
#include <thread>
#include <vector>

#include "tavrel_tool.h"

namespace tavrel::test {

/// The callback has no context argument, so the record is global: one at a time.
/// Construct before the run; the callback then records each percentage and whether it
/// came from the constructing thread.
class ProgressRecorder {
public:
    ProgressRecorder();
    ~ProgressRecorder();
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    [[nodiscard]] static ProgressCallback Callback();
    [[nodiscard]] const std::vector<std::int32_t>& Reports() const { return reports_; }
    [[nodiscard]] bool AllFromOwnThread() const { return allFromOwnThread_; }

private:
    static std::int32_t TAVREL_CALL Record(std::int32_t percent);

    std::vector<std::int32_t> reports_;
    std::thread::id ownThread_;
    bool allFromOwnThread_ = true;
};

}  // namespace tavrel::test
