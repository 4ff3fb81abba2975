#include "batch_runner.h"

#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include "progress_bar.h"
#include "tool_settings.h"
#include "toolhost/run_tool.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/document/image_document.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

class Batch {
public:
    Batch(const std::vector<std::string>& tools,
          const std::vector<std::vector<OptionSetting>>& toolSettings,
          const ToolRegistry& registry, std::FILE* errors)
        : tools_(tools),
          toolSettings_(toolSettings),
          registry_(registry),
          errors_(errors),
          bar_(errors) {}

    int Run(const BatchPlan& plan) {
        if (!plan.folder.empty() && !makeFolder(plan.folder)) {
            return static_cast<int>(plan.items.size());
        }
        int failures = 0;
        for (const BatchItem& item : plan.items) {
            if (!process(item)) ++failures;
        }
        return failures;
    }

private:
    bool makeFolder(const fs::path& folder) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error || !fs::is_directory(folder, error)) {
            report(folder.string(), "cannot make the output folder");
            return false;
        }
        return true;
    }

    bool process(const BatchItem& item) {
        auto [earlier, isNew] = written_.try_emplace(item.output, item.input);
        if (!isNew) {
            report(item.input, "same output " + item.output.string() + " as " + earlier->second);
            return false;
        }
        std::string name = fs::path(item.input).filename().string();
        bar_.ShowStatus(name + " reading");
        LoadResult loaded = LoadPictureFile(item.input);
        if (!loaded) {
            report(item.input, LoadProblemText(loaded));
            return false;
        }
        ImageDocument document;
        if (document.OpenPicture(std::move(*loaded), item.input) != OpenOutcome::Opened) {
            report(item.input, "not enough memory");
            return false;
        }
        for (std::size_t step = 0; step < tools_.size(); ++step) {
            const std::string& tool = tools_[step];
            giveSettings(step);
            RunHooks hooks;
            hooks.showProgress = [this, caption = name + " " + tool](int percent) {
                bar_.Show(caption, percent);
            };
            RunTool(registry_, tool, document, hooks);
        }
        bar_.ShowStatus(name + " writing " + item.output.filename().string());
        SaveResult saved = SavePicture(document.workingImage(), item.format, item.output);
        bar_.Clear();
        if (!saved) {
            report(item.output.string(), "write failed: " + SaveFailureText(saved));
            return false;
        }
        return true;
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

    void report(const std::string& file, std::string_view reason) {
        bar_.Clear();
        std::fprintf(errors_, "tavrel-batch: %s: %.*s\n", file.c_str(),
                     static_cast<int>(reason.size()), reason.data());
        std::fflush(errors_);
    }

    const std::vector<std::string>& tools_;
    const std::vector<std::vector<OptionSetting>>& toolSettings_;
    const ToolRegistry& registry_;
    std::FILE* errors_;
    ProgressBar bar_;
    std::map<fs::path, std::string> written_;
};

}  // namespace

int RunBatch(const BatchPlan& plan, const std::vector<std::string>& tools,
             const ToolRegistry& registry, std::FILE* errors,
             const std::vector<std::vector<OptionSetting>>& toolSettings) {
    return Batch(tools, toolSettings, registry, errors).Run(plan);
}

}  // namespace tavrel
