#include "batch_runner.h"

#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include "progress_bar.h"
#include "toolhost/run_tool.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/document/image_document.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

class Batch {
public:
    Batch(const std::vector<std::string>& tools, const ToolRegistry& registry, std::FILE* errors)
        : tools_(tools), registry_(registry), errors_(errors), bar_(errors) {}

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
        for (const std::string& tool : tools_) {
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

    void report(const std::string& file, std::string_view reason) {
        bar_.Clear();
        std::fprintf(errors_, "tavrel-batch: %s: %.*s\n", file.c_str(),
                     static_cast<int>(reason.size()), reason.data());
        std::fflush(errors_);
    }

    const std::vector<std::string>& tools_;
    const ToolRegistry& registry_;
    std::FILE* errors_;
    ProgressBar bar_;
    std::map<fs::path, std::string> written_;
};

}  // namespace

int RunBatch(const BatchPlan& plan, const std::vector<std::string>& tools,
             const ToolRegistry& registry, std::FILE* errors) {
    return Batch(tools, registry, errors).Run(plan);
}

}  // namespace tavrel
