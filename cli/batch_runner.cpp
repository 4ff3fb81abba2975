#include "batch_runner.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "batch_progress.h"
#include "output_checks.h"
#include "tool_settings.h"
#include "toolhost/run_tool.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/document/image_document.h"
#include "workspace/share_work.h"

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
          const std::vector<std::vector<OptionSetting>>& toolSettings,
          const ToolRegistry& registry, BatchStreams streams)
        : plan_(plan), tools_(tools), toolSettings_(toolSettings), registry_(registry),
          streams_(streams), progress_(plan.items.size(), streams.errors, streams.log) {}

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
        runTools(index, name, document);
        progress_.Writing(index, name, item.output.filename().string());
        SaveResult saved = SavePicture(document.workingImage(), item.format, item.output);
        if (!saved) return Failure{item.output.string(), "write failed: " + SaveFailureText(saved)};
        return std::nullopt;
    }

    // The tool contract hands a job (and its options) to a library through its globals, so
    // one library runs one job at a time: the tools of all files take turns, while reading and
    // writing go on meanwhile. A tool spreads its own work over the cores.
    void runTools(std::size_t index, const std::string& name, ImageDocument& document) {
        const std::lock_guard lock(toolMutex_);
        for (std::size_t step = 0; step < tools_.size(); ++step) {
            const std::string& tool = tools_[step];
            giveSettings(step);
            RunHooks hooks;
            hooks.showProgress = [this, index, &name, &tool](int percent) {
                progress_.ToolProgress(index, name, tool, percent);
            };
            RunTool(registry_, tool, document, hooks);
        }
    }

    // The options of a step's tool, set afresh before every run: other steps may run
    // the same tool with other values. They were checked before any file was read.
    void giveSettings(std::size_t step) {
        const ToolLibrary* library = registry_.Find(tools_[step]);
        if (library == nullptr || !library->hasOptions()) return;
        static const std::vector<OptionSetting> none;
        (void)ApplyToolSettings(*library,
                                step < toolSettings_.size() ? toolSettings_[step] : none);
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
};

}  // namespace

int RunBatch(const BatchPlan& plan, const std::vector<std::string>& tools,
             const ToolRegistry& registry, BatchStreams streams, int jobs,
             const std::vector<std::vector<OptionSetting>>& toolSettings) {
    return Batch(plan, tools, toolSettings, registry, streams).Run(jobs);
}

}  // namespace tavrel
