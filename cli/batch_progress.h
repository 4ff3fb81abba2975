#pragma once
// What tavrel-batch tells the user while it works through the files.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/progress_bar.h"

namespace tavrel {

/// Reports the progress of a batch of `total` files. Safe to call from every job's thread.
///
/// When `errors` is a terminal, one line is redrawn there over itself: "n of N name", then
/// the running tool with its bar, then "writing" and the output's name, for whichever file
/// moved last. Otherwise each file gets one line on `log` once it is done ("n of N: input
/// -> output" or "n of N: input failed"). Either way a failure's message goes to `errors`,
/// and the files are reported in the order they were given, whatever order they finish in.
/// Finish() ends with the summary line on `log`: written, failed and the time taken.
class BatchProgress {
public:
    BatchProgress(std::size_t total, std::FILE* errors, std::FILE* log);
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    void Reading(std::size_t index, std::string_view name);
    void ToolProgress(std::size_t index, std::string_view name, std::string_view tool, int percent);
    void Writing(std::size_t index, std::string_view name, std::string_view output);

    void Written(std::size_t index, std::string_view input, std::string_view output);
    /// `message` is the whole line for `errors`, without its newline.
    void Failed(std::size_t index, std::string_view input, std::string message);

    void Finish();

private:
    struct Outcome {
        bool written = false;
        std::string line;     ///< for `log`
        std::string message;  ///< for `errors`, failures only
    };

    [[nodiscard]] std::string counted(std::size_t index) const;
    void record(std::size_t index, Outcome outcome);
    void emitInOrder();

    std::mutex mutex_;
    const std::size_t total_;
    std::FILE* errors_;
    std::FILE* log_;
    ProgressBar bar_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<std::optional<Outcome>> outcomes_;
    std::size_t emitted_ = 0;
    std::size_t written_ = 0;
    std::size_t failed_ = 0;
};

}  // namespace tavrel
