#include "cli/batch_plan.h"

#include <sys/stat.h>

#include <map>
#include <system_error>
#include <utility>

#include "cli/batch_inputs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::path(path), error);
}

bool namesAFolder(const std::string& output) {
    return output.ends_with('/') || isFolder(output);
}

PictureFormat formatForFile(const BatchOptions& options, const fs::path& output) {
    if (options.format) return *options.format;
    std::string extension = output.extension().string();
    if (!extension.empty()) {
        if (std::optional<PictureFormat> named = FormatNamed(extension.substr(1))) return *named;
    }
    return PictureFormat::Png;
}

// A result written into a folder stays in its input's format when Tavrel writes that format;
// the others (and inputs that are no picture) become PNG, which keeps every pixel.
PictureFormat formatInFolder(const BatchOptions& options, SourceFormat input) {
    if (options.format) return *options.format;
    switch (input) {
    case SourceFormat::Bmp:
        return PictureFormat::Bmp;
    case SourceFormat::Jpeg:
        return PictureFormat::Jpeg;
    default:
        return PictureFormat::Png;
    }
}

// An output extension that already names the format (.jpeg or .JPG for JPEG, .PNG for PNG)
// is the user's own spelling and is kept; any other gets the format's suffix.
fs::path outputPathFor(const fs::path& output, PictureFormat format) {
    const std::string extension = output.extension().string();
    if (extension.size() > 1 && FormatNamed(extension.substr(1)) == format) return output;
    return SavePathFor(output, format);
}

// A name such as "results.png", not yet a folder, that names a picture file.
bool namesAPictureFile(const std::string& output) {
    const std::string extension = fs::path(output).extension().string();
    return !namesAFolder(output) && extension.size() > 1 && FormatNamed(extension.substr(1));
}

bool writesOneFile(const BatchOptions& options) {
    return options.inputs.size() == 1 && !isFolder(options.inputs.front()) &&
           !namesAFolder(options.output);
}

std::string nameInFolder(const BatchOptions& options, const BatchInput& input) {
    std::string name = fs::path(input.path).stem().string();
    if (!options.suffix.empty()) name += "-" + options.suffix;
    return name;
}

// Anything at the output's place counts, a link leading nowhere too: the write replaces it.
bool isTaken(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void markExistingOutputs(std::vector<BatchItem>& items, bool noClobber) {
    for (BatchItem& item : items) {
        if (!isTaken(item.output)) continue;
        item.skip = noClobber;
        item.replaces = !noClobber;
    }
}

using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> fileOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// Results written beside their inputs (with a suffix) are found in the folder by the next
// run: a file found in a folder that is the output of another input is that input's result,
// left out rather than worked on again and refused for being overwritten.
void leaveOutOwnResults(std::vector<BatchItem>& items, const std::vector<bool>& named) {
    std::map<FileId, std::size_t> outputs;  // the existing outputs and whose they are
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (std::optional<FileId> file = fileOf(items[i].output)) outputs.try_emplace(*file, i);
    }
    if (outputs.empty()) return;
    std::vector<BatchItem> kept;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::optional<FileId> file = fileOf(items[i].input);
        const auto owner = file ? outputs.find(*file) : outputs.end();
        // An input that would be its own output is kept, to be refused as such.
        if (named[i] || owner == outputs.end() || owner->second == i) {
            kept.push_back(std::move(items[i]));
        }
    }
    items = std::move(kept);
}

// Where the results go, or the reason the plan can have none.
void planItems(const BatchOptions& options, BatchPlan& plan) {
    const fs::path output(options.output);
    if (writesOneFile(options)) {
        if (!options.suffix.empty()) {
            plan.error = "--suffix names results after their inputs in an output folder, but " +
                         options.output + " names the file to write";
            return;
        }
        PictureFormat format = formatForFile(options, output);
        plan.items.push_back({options.inputs.front(), outputPathFor(output, format), format});
        return;
    }
    std::error_code error;
    if (fs::exists(output, error) && !fs::is_directory(output, error)) {
        plan.error = options.output + ": not a folder; several inputs need an output folder";
        return;
    }
    if (namesAPictureFile(options.output)) {
        plan.error = options.output +
                     ": names one picture file, but several inputs need an output folder "
                     "(-o FOLDER or -o FOLDER/)";
        return;
    }
    plan.folder = output;
    std::vector<bool> named;
    for (const BatchInput& input : CollectBatchInputs(options.inputs, options.recursive, output)) {
        const PictureFormat format = formatInFolder(options, input.format);
        const fs::path chosen = output / input.subfolder / nameInFolder(options, input);
        plan.items.push_back({input.path, SavePathFor(chosen, format), format});
        named.push_back(input.named);
    }
    leaveOutOwnResults(plan.items, named);
    if (plan.items.empty()) plan.error = "no picture files in the folders given";
}

}  // namespace

BatchPlan PlanBatch(const BatchOptions& options) {
    BatchPlan plan;
    for (std::size_t step = 0; step < options.tools.size(); ++step) {
        ToolStep& planned = plan.steps.emplace_back(ToolStep{options.tools[step], {}});
        if (step < options.toolSettings.size()) planned.settings = options.toolSettings[step];
    }
    plan.jpegQuality = options.quality;
    planItems(options, plan);
    markExistingOutputs(plan.items, options.noClobber);
    return plan;
}

}  // namespace tavrel
