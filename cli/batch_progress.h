#pragma once
// What tavrel-batch tells the user while it works through the files.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/progress_line.h"
#include "cli/terminal_line.h"

namespace tavrel {

/// Reports the progress of a batch of `total` files, each going through `steps` tools.
/// Safe to call from every job's thread.
///
/// When `errors` is a terminal, one line is redrawn there over itself, never wider than the
/// terminal is at that moment (see ProgressLineText): the files done so far, the share of
/// the batch's work done, the time taken and the time left, and the files in work with what
/// is done to them. Otherwise each file gets one line on `log` once it is done ("n of N:
/// input -> output", "n of N: input skipped: output exists" or "n of N: input failed").
/// Either way a failure's message goes to `errors`, and the files are reported in the order
/// they were given, whatever order they finish in. Finish() ends with the summary line on
/// `log`: written (and how many of them replaced a file), failed, skipped, and the time
/// taken.
class BatchProgress {
public:
    BatchProgress(std::size_t total, std::size_t steps, std::FILE* errors, std::FILE* log);
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    void Reading(std::size_t index, std::string_view name);
    /// The file's picture is read: its pixel count weighs its share of the batch.
    void Read(std::size_t index, std::int64_t pixels);
    /// Step `step` (0 for the first tool) is at `percent`.
    void ToolProgress(std::size_t index, std::size_t step, std::string_view tool, int percent);
    void Writing(std::size_t index);

    void Written(std::size_t index, std::string_view input, std::string_view output, bool replaced);
    void Skipped(std::size_t index, std::string_view input, std::string_view output);
    /// `message` is the whole line for `errors`, without its newline.
    void Failed(std::size_t index, std::string_view input, std::string message);

    void Finish();

private:
    enum class Result { Written, Replaced, Skipped, Failed };
    struct Outcome {
        Result result = Result::Written;
        std::string line;     ///< for `log`
        std::string message;  ///< for `errors`, failures only
    };
    // A file's part of the work: how far it is (0 to 1), and its pixel count once read.
    struct Share {
        std::string name;
        std::string doing;  ///< empty while it waits and once it is done
        double done = 0;
        std::int64_t pixels = 0;
        bool finished = false;
        bool weighs = true;  ///< a skipped file takes no work
    };

    [[nodiscard]] std::string counted(std::size_t index) const;
    void record(std::size_t index, Outcome outcome);
    void emitInOrder();
    void moved(std::size_t index, std::string doing, double done);
    [[nodiscard]] double doneFraction() const;
    [[nodiscard]] BatchStanding standing();
    void redraw();

    std::mutex mutex_;
    const std::size_t total_;
    const std::size_t steps_;
    std::FILE* errors_;
    std::FILE* log_;
    TerminalLine line_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<Share> shares_;
    std::vector<std::optional<Outcome>> outcomes_;
    std::size_t emitted_ = 0;
    std::size_t finished_ = 0;
    std::size_t worked_ = 0;  ///< finished files that were not skipped
    std::size_t counts_[4] = {};
    int shownPercent_ = 0;
};

}  // namespace tavrel
