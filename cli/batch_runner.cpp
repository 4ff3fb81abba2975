#include "batch_runner.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "batch_progress.h"
#include "output_checks.h"
#include "share_work.h"
#include "tool_settings.h"
#include "toolhost/run_tool.h"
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
    Batch(const BatchPlan& plan, const std::vector<std::string>& tools,
          const std::vector<std::vector<OptionSetting>>& toolSettings, const ToolRegistry& registry,
          BatchStreams streams, ToolRunners* runners, int timeoutSeconds)
        : plan_(plan),
          tools_(tools),
          toolSettings_(toolSettings),
          registry_(registry),
          streams_(streams),
          progress_(plan.items.size(), streams.errors, streams.log),
          runners_(runners),
          timeoutSeconds_(timeoutSeconds) {}

    int Run(int jobs) {
        if (!plan_.folder.empty() && !makeFolder(plan_.folder)) {
            return static_cast<int>(plan_.items.size());
        }
        const std::vector<std::optional<std::string>> refused = RefusedOutputs(plan_);
        std::atomic<int> failures = 0;
        ShareWork(plan_.items.size(), jobs, [&](std::size_t index) {
            const BatchItem& item = plan_.items[index];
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
                progress_.Written(index, item.input, item.output.string());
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
            std::fprintf(streams_.errors, "%s\n",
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
        ImageDocument document;
        if (document.OpenPicture(std::move(*loaded), item.input) != OpenOutcome::Opened) {
            return Failure{item.input, "not enough memory"};
        }
        if (std::optional<std::string> failed = runTools(index, name, document)) {
            return Failure{item.input, *failed};
        }
        progress_.Writing(index, name, item.output.filename().string());
        SaveResult saved = SavePicture(document.workingImage(), item.format, item.output);
        if (!saved) return Failure{item.output.string(), "write failed: " + SaveFailureText(saved)};
        return std::nullopt;
    }

    // The tool contract hands a job (and its options) to a library through its globals, so
    // one library runs one job at a time: the tools of all files take turns, while reading and
    // writing go on meanwhile. A tool spreads its own work over the cores.
    // Returns why a tool failed the file, if one did.
    std::optional<std::string> runTools(std::size_t index, const std::string& name,
                                        ImageDocument& document) {
        const std::lock_guard lock(toolMutex_);
        for (std::size_t step = 0; step < tools_.size(); ++step) {
            const std::string& tool = tools_[step];
            RunHooks hooks;
            hooks.showProgress = [this, index, &name, &tool](int percent) {
                progress_.ToolProgress(index, name, tool, percent);
            };
            if (runners_ == nullptr) {
                giveSettings(step);
                RunTool(registry_, tool, document, hooks);
                continue;
            }
            std::optional<RunnerFailure> failed = giveSettingsInRunner(step);
            if (!failed) {
                const RunnerWait wait{.keepWaiting = {},
                                      .timeout = std::chrono::seconds(timeoutSeconds_)};
                const RunReport report =
                    RunToolInRunner(registry_, *runners_, tool, document, hooks, wait);
                if (report.outcome == RunOutcome::ToolFailed) failed = report.failure;
            }
            if (failed) return "tool " + tool + " " + RunnerFailureText(*failed, timeoutSeconds_);
        }
        return std::nullopt;
    }

    // giveSettings with the tool in its runner; how the runner ended, if it did.
    std::optional<RunnerFailure> giveSettingsInRunner(std::size_t step) {
        const ToolLibrary* library = registry_.Find(tools_[step]);
        if (library == nullptr || !library->hasOptions()) return std::nullopt;
        ToolRunner* runner = runners_->For(*library);
        if (runner == nullptr) return RunnerFailure{RunnerEnd::CannotStart, 0};
        static const std::vector<OptionSetting> none;
        bool ended = false;
        (void)ApplyToolSettings(
            library->optionsText(),
            [runner, &ended](const std::string& option, const std::string& value) {
                std::optional<bool> taken = runner->SetOption(option, value);
                ended = ended || !taken;
                return taken.value_or(false);
            },
            step < toolSettings_.size() ? toolSettings_[step] : none);
        if (!ended) return std::nullopt;
        const RunnerFailure failure = runner->failure();
        runners_->Forget(*library);
        return failure;
    }

    // The options of a step's tool, set afresh before every run: other steps may run
    // the same tool with other values. They were checked before any file was read.
    void giveSettings(std::size_t step) {
        const ToolLibrary* library = registry_.Find(tools_[step]);
        if (library == nullptr || !library->hasOptions()) return;
        static const std::vector<OptionSetting> none;
        (void)ApplyToolSettings(*library, step < toolSettings_.size() ? toolSettings_[step] : none);
    }

    static std::string messageFor(const Failure& failure) {
        return "tavrel-batch: " + failure.file + ": " + failure.reason;
    }

    const BatchPlan& plan_;
    const std::vector<std::string>& tools_;
    const std::vector<std::vector<OptionSetting>>& toolSettings_;
    const ToolRegistry& registry_;
    BatchStreams streams_;
    BatchProgress progress_;
    std::mutex toolMutex_;
    ToolRunners* runners_;
    int timeoutSeconds_;
};

}  // namespace

int RunBatch(const BatchPlan& plan, const std::vector<std::string>& tools,
             const ToolRegistry& registry, BatchStreams streams, int jobs,
             const std::vector<std::vector<OptionSetting>>& toolSettings, ToolRunners* runners,
             int timeoutSeconds) {
    return Batch(plan, tools, toolSettings, registry, streams, runners, timeoutSeconds).Run(jobs);
}

std::string RunnerFailureText(const RunnerFailure& failure, int timeoutSeconds) {
    switch (failure.end) {
    case RunnerEnd::Crashed:
        return "crashed (" + SignalText(failure.detail) + ")";
    case RunnerEnd::Exited:
        return "exited with status " + std::to_string(failure.detail);
    case RunnerEnd::TimedOut:
        return "was ended after " + std::to_string(timeoutSeconds) + " s (--timeout)";
    case RunnerEnd::Stopped:
        return "was stopped";
    case RunnerEnd::CannotStart:
        return "could not be started";
    case RunnerEnd::BrokenReply:
        return "sent a reply that makes no sense and was ended";
    case RunnerEnd::Running:
        break;
    }
    return {};
}

}  // namespace tavrel
