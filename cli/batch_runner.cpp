#include "cli/batch_runner.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "cli/batch_buffers.h"
#include "cli/batch_progress.h"
#include "cli/job_sessions.h"
#include "cli/output_checks.h"
#include "cli/tool_settings.h"
#include "common/threads/share_work.h"
#include "toolhost/run_tool.h"
#include "toolhost/runner_end_words.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Why a file gave no result: the file the message names and the reason.
struct Failure {
    std::string file;
    std::string reason;
};

class Batch {
public:
    Batch(const BatchPlan& plan, const BatchSettings& settings, const ToolRegistry& registry,
          ToolSessions& sessions)
        : plan_(plan),
          settings_(settings),
          registry_(registry),
          sessions_(sessions, settings.jobs),
          progress_(plan.items.size(), plan.steps.size(), settings.streams.errors,
                    settings.streams.log) {}

    int Run() {
        if (!plan_.folder.empty() && !makeFolder(plan_.folder)) {
            return static_cast<int>(plan_.items.size());
        }
        const std::vector<std::optional<std::string>> refused = RefusedOutputs(plan_);
        std::atomic<int> failures = 0;
        ShareWork(plan_.items.size(), settings_.jobs, [&](std::size_t index) {
            const BatchItem& item = plan_.items[index];
            if (item.skip) {
                progress_.Skipped(index, item.input, item.output.string());
                return;
            }
            std::optional<Failure> failure;
            if (refused[index]) {
                failure = Failure{item.input, *refused[index]};
            } else {
                failure = process(index, item);
            }
            if (failure) {
                progress_.Failed(index, item.input, messageFor(*failure));
                ++failures;
            } else {
                progress_.Written(index, item.input, item.output.string(), item.replaces);
            }
        });
        progress_.Finish();
        return failures;
    }

private:
    bool makeFolder(const fs::path& folder) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error || !fs::is_directory(folder, error)) {
            std::fprintf(settings_.streams.errors, "%s\n",
                         messageFor({folder.string(), "cannot make the output folder"}).c_str());
            return false;
        }
        return true;
    }

    std::optional<Failure> process(std::size_t index, const BatchItem& item) {
        const std::string name = fs::path(item.input).filename().string();
        progress_.Reading(index, name);
        LoadResult loaded = LoadPictureFile(item.input);
        if (!loaded) return Failure{item.input, LoadProblemText(loaded)};
        progress_.Read(index, std::int64_t{loaded->width()} * loaded->height());
        // Known now, before any tool has worked on the picture for nothing.
        if (!FitsFormat(loaded->width(), loaded->height(), item.format)) {
            return Failure{
                item.output.string(),
                "too large for JPEG (at most " + std::to_string(kMaxJpegSide) + " pixels a side)"};
        }
        // The photo's EXIF and colour profile go on to the output file.
        const PictureMetadata& metadata = loaded.metadata;
        if (plan_.steps.empty()) {
            progress_.Writing(index);
            return saved(item, SavePicture(*loaded.picture, item.format, item.output, metadata,
                                           plan_.jpegQuality));
        }
        std::optional<BatchBuffers> buffers = BuffersFor(std::move(*loaded.picture));
        if (!buffers) return Failure{item.input, "not enough memory"};
        if (std::optional<std::string> failed = runTools(index, *buffers)) {
            return Failure{item.input, *failed};
        }
        progress_.Writing(index);
        return saved(item, SavePicture(buffers->result(), item.format, item.output, metadata,
                                       plan_.jpegQuality));
    }

    static std::optional<Failure> saved(const BatchItem& item, const SaveResult& result) {
        if (result) return std::nullopt;
        return Failure{item.output.string(), "write failed: " + SaveFailureText(result)};
    }

    // Each job runs its tools in runners of its own, so the jobs' tools run side by side and
    // a tool that hangs on one file holds up only its own job, until its timeout. Each step
    // works on the last one's result, in the target buffer; the source buffer keeps the
    // picture as it was read. Returns why a tool failed the file, if one did.
    std::optional<std::string> runTools(std::size_t index, BatchBuffers& buffers) {
        const std::optional<ToolJob> job =
            MakeToolJob(buffers.source, buffers.target, buffers.width, buffers.height);
        if (!job) return "not enough memory";
        const JobSessions::Loan loan = sessions_.Borrow();
        for (std::size_t number = 0; number < plan_.steps.size(); ++number) {
            const ToolStep& step = plan_.steps[number];
            auto showProgress = [this, index, number, &step](int percent) {
                progress_.ToolProgress(index, number, step.label, percent);
            };
            showProgress(0);
            // The labels were checked before any file was read; still, a file is never
            // written as if an unknown tool had run on it.
            const DescribedTool* tool = registry_.Find(step.label);
            if (tool == nullptr) return "tool " + step.label + " is unknown";
            SessionStatus end = giveSettings(loan.sessions(), *tool, step);
            if (!end) {
                const RunnerWait wait{.keepWaiting = {}, .timeout = settings_.timeout};
                end = RunToolOnBuffers(*tool, loan.sessions(), *job, showProgress, wait);
            }
            if (end) return "tool " + step.label + " " + BatchWords(*end, settings_.timeout);
            showProgress(100);
        }
        return std::nullopt;
    }

    // The options of a step's tool, set afresh before every run: other steps may run the
    // same tool with other values. They were checked before any file was read. Returns how
    // the tool's session ended, if it did meanwhile.
    SessionStatus giveSettings(ToolSessions& sessions, const DescribedTool& tool,
                               const ToolStep& step) {
        if (!tool.hasOptions()) return std::nullopt;
        ToolSession* session = sessions.For(tool);
        if (session == nullptr) return RunnerEnd{EndCause::CannotStart, 0};
        (void)ApplyToolSettings(tool, session, step.settings, settings_.timeout);
        const SessionStatus end = session->end();
        if (end) sessions.Forget(tool);
        return end;
    }

    static std::string messageFor(const Failure& failure) {
        return "tavrel-batch: " + failure.file + ": " + failure.reason;
    }

    const BatchPlan& plan_;
    const BatchSettings& settings_;
    const ToolRegistry& registry_;
    JobSessions sessions_;
    BatchProgress progress_;
};

}  // namespace

int RunBatch(const BatchPlan& plan, const BatchSettings& settings, const ToolRegistry& registry,
             ToolSessions& sessions) {
    return Batch(plan, settings, registry, sessions).Run();
}

}  // namespace tavrel
