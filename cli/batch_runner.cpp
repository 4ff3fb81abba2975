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

#include "cli/batch_progress.h"
#include "cli/job_sessions.h"
#include "cli/output_checks.h"
#include "cli/tool_settings.h"
#include "common/threads/share_work.h"
#include "toolhost/run_tool.h"
#include "toolhost/runner_end_words.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/document/image_document.h"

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
        ImageDocument document;
        if (document.OpenPicture(std::move(*loaded), item.input, std::move(loaded.metadata)) !=
            OpenOutcome::Opened) {
            return Failure{item.input, "not enough memory"};
        }
        if (std::optional<std::string> failed = runTools(index, document)) {
            return Failure{item.input, *failed};
        }
        progress_.Writing(index);
        // The photo's EXIF and colour profile go on to the output file.
        SaveResult saved = SavePicture(document.workingImage(), item.format, item.output,
                                       document.metadata(), plan_.jpegQuality);
        if (!saved) return Failure{item.output.string(), "write failed: " + SaveFailureText(saved)};
        return std::nullopt;
    }

    // Each job runs its tools in runners of its own, so the jobs' tools run side by side and
    // a tool that hangs on one file holds up only its own job, until its timeout.
    // Returns why a tool failed the file, if one did.
    std::optional<std::string> runTools(std::size_t index, ImageDocument& document) {
        const JobSessions::Loan job = sessions_.Borrow();
        for (std::size_t number = 0; number < plan_.steps.size(); ++number) {
            const ToolStep& step = plan_.steps[number];
            RunHooks hooks;
            hooks.showProgress = [this, index, number, &step](int percent) {
                progress_.ToolProgress(index, number, step.label, percent);
            };
            progress_.ToolProgress(index, number, step.label, 0);
            SessionStatus end = giveSettings(job.sessions(), step);
            if (!end) {
                const RunnerWait wait{.keepWaiting = {}, .timeout = settings_.timeout};
                end = RunTool(registry_, job.sessions(), step.label, document, hooks, wait).end;
            }
            if (end) return "tool " + step.label + " " + BatchWords(*end, settings_.timeout);
        }
        return std::nullopt;
    }

    // The options of a step's tool, set afresh before every run: other steps may run the
    // same tool with other values. They were checked before any file was read. Returns how
    // the tool's session ended, if it did meanwhile.
    SessionStatus giveSettings(ToolSessions& sessions, const ToolStep& step) {
        const DescribedTool* tool = registry_.Find(step.label);
        if (tool == nullptr || !tool->hasOptions()) return std::nullopt;
        ToolSession* session = sessions.For(*tool);
        if (session == nullptr) return RunnerEnd{EndCause::CannotStart, 0};
        (void)ApplyToolSettings(*tool, session, step.settings, settings_.timeout);
        const SessionStatus end = session->end();
        if (end) sessions.Forget(*tool);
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
