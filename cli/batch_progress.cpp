#include "cli/batch_progress.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavrel {
namespace {

// How far a file is at each stage. Decoding and encoding take about as long as a tool on
// the same pixels, so reading and writing have a tenth of the file each and the tools share
// the rest.
constexpr double kRead = 0.1;
constexpr double kWritten = 0.9;

}  // namespace

BatchProgress::BatchProgress(std::size_t total, std::size_t steps, std::FILE* errors,
                             std::FILE* log)
    : total_(total),
      steps_(steps),
      errors_(errors),
      log_(log),
      line_(errors),
      shares_(total),
      outcomes_(total) {}

std::string BatchProgress::counted(std::size_t index) const {
    return std::to_string(index + 1) + " of " + std::to_string(total_);
}

void BatchProgress::Reading(std::size_t index, std::string_view name) {
    const std::lock_guard lock(mutex_);
    if (index >= shares_.size()) return;
    shares_[index].name = name;
    moved(index, "reading", 0);
}

void BatchProgress::Read(std::size_t index, std::int64_t pixels) {
    const std::lock_guard lock(mutex_);
    if (index >= shares_.size()) return;
    shares_[index].pixels = std::max<std::int64_t>(pixels, 1);
    moved(index, shares_[index].doing, kRead);
}

void BatchProgress::ToolProgress(std::size_t index, std::size_t step, std::string_view tool,
                                 int percent) {
    const std::lock_guard lock(mutex_);
    if (index >= shares_.size() || steps_ == 0) return;
    percent = std::clamp(percent, 0, 100);
    const double tools = (static_cast<double>(std::min(step, steps_ - 1)) + percent / 100.0) /
                         static_cast<double>(steps_);
    // The percentage takes three columns, so that the name beside it keeps its length.
    const std::string number = std::to_string(percent);
    moved(index, std::string(tool) + std::string(4 - number.size(), ' ') + number + "%",
          kRead + (kWritten - kRead) * tools);
}

void BatchProgress::Writing(std::size_t index) {
    const std::lock_guard lock(mutex_);
    if (index >= shares_.size()) return;
    moved(index, "writing", kWritten);
}

void BatchProgress::moved(std::size_t index, std::string doing, double done) {
    Share& share = shares_[index];
    if (share.finished) return;
    share.doing = std::move(doing);
    share.done = std::max(share.done, done);
    redraw();
}

void BatchProgress::Written(std::size_t index, std::string_view input, std::string_view output,
                            bool replaced) {
    record(index, {replaced ? Result::Replaced : Result::Written,
                   counted(index) + ": " + std::string(input) + " -> " + std::string(output),
                   {}});
}

void BatchProgress::Skipped(std::size_t index, std::string_view input, std::string_view output) {
    record(index, {Result::Skipped,
                   counted(index) + ": " + std::string(input) + " skipped: " + std::string(output) +
                       " exists",
                   {}});
}

void BatchProgress::Failed(std::size_t index, std::string_view input, std::string message) {
    record(index, {Result::Failed, counted(index) + ": " + std::string(input) + " failed",
                   std::move(message)});
}

void BatchProgress::record(std::size_t index, Outcome outcome) {
    const std::lock_guard lock(mutex_);
    if (index >= outcomes_.size() || outcomes_[index]) return;
    ++counts_[static_cast<int>(outcome.result)];
    Share& share = shares_[index];
    share.finished = true;
    share.doing.clear();
    share.done = 1;
    share.weighs = outcome.result != Result::Skipped;
    ++finished_;
    if (share.weighs) ++worked_;
    outcomes_[index] = std::move(outcome);
    emitInOrder();
    redraw();
}

void BatchProgress::emitInOrder() {
    while (emitted_ < outcomes_.size() && outcomes_[emitted_]) {
        const Outcome& outcome = *outcomes_[emitted_++];
        if (outcome.result == Result::Failed) {
            line_.Clear();
            std::fprintf(errors_, "%s\n", outcome.message.c_str());
            std::fflush(errors_);
        }
        // On a terminal the redrawn line has shown each file; a log gets a line per file.
        if (!line_.shown()) {
            std::fprintf(log_, "%s\n", outcome.line.c_str());
            std::fflush(log_);
        }
    }
}

// Each file weighs its pixel count. A file not read yet is taken to be as large as the
// files read so far on average (all files weigh the same until one is read), so the share
// done only jumps as far as that guess was wrong; a skipped file weighs nothing.
double BatchProgress::doneFraction() const {
    double knownPixels = 0;
    std::size_t known = 0;
    for (const Share& share : shares_) {
        if (share.weighs && share.pixels > 0) {
            knownPixels += static_cast<double>(share.pixels);
            ++known;
        }
    }
    const double guess = known > 0 ? knownPixels / static_cast<double>(known) : 1.0;
    double whole = 0;
    double done = 0;
    for (const Share& share : shares_) {
        if (!share.weighs) continue;
        const double weight = share.pixels > 0 ? static_cast<double>(share.pixels) : guess;
        whole += weight;
        done += weight * share.done;
    }
    return whole > 0 ? done / whole : 1.0;
}

BatchStanding BatchProgress::standing() {
    BatchStanding standing;
    standing.done = finished_;
    standing.total = total_;
    const double fraction = doneFraction();
    // Never 100 % before the last file is done.
    standing.percent = static_cast<int>(std::floor(fraction * 100));
    if (finished_ < total_) standing.percent = std::min(standing.percent, 99);
    // A file read larger than guessed moves the share done back a little: the line does not.
    shownPercent_ = std::max(shownPercent_, standing.percent);
    standing.percent = shownPercent_;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    standing.elapsed = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    // Only a file that went all the way tells how long the work takes.
    if (worked_ > 0 && fraction > 0 && fraction < 1) {
        standing.left =
            std::chrono::seconds(std::lround(elapsed.count() * (1 - fraction) / fraction));
    }
    for (const Share& share : shares_) {
        if (!share.finished && !share.doing.empty())
            standing.inWork.push_back({share.name, share.doing});
    }
    return standing;
}

void BatchProgress::redraw() {
    if (!line_.shown()) return;
    line_.Draw(ProgressLineText(standing(), line_.columns()));
}

void BatchProgress::Finish() {
    const std::lock_guard lock(mutex_);
    line_.Clear();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start_;
    const std::size_t replaced = counts_[static_cast<int>(Result::Replaced)];
    std::string summary =
        std::to_string(counts_[static_cast<int>(Result::Written)] + replaced) + " written";
    if (replaced > 0) summary += " (" + std::to_string(replaced) + " replaced)";
    summary += ", " + std::to_string(counts_[static_cast<int>(Result::Failed)]) + " failed";
    if (const std::size_t skipped = counts_[static_cast<int>(Result::Skipped)]; skipped > 0) {
        summary += ", " + std::to_string(skipped) + " skipped";
    }
    std::fprintf(log_, "%s, %.1f s\n", summary.c_str(), seconds.count());
    std::fflush(log_);
}

}  // namespace tavrel
