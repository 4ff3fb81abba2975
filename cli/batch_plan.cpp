#include "cli/batch_plan.h"

#include <system_error>

namespace tavrel {
namespace {

namespace fs = std::filesystem;

bool namesAFolder(const std::string& output) {
    if (output.ends_with('/')) return true;
    std::error_code error;
    return fs::is_directory(fs::path(output), error);
}

PictureFormat formatForFile(const BatchOptions& options, const fs::path& output) {
    if (options.format) return *options.format;
    std::string extension = output.extension().string();
    if (!extension.empty()) {
        if (std::optional<PictureFormat> named = FormatNamed(extension.substr(1))) return *named;
    }
    return PictureFormat::Png;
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

}  // namespace

BatchPlan PlanBatch(const BatchOptions& options) {
    BatchPlan plan;
    for (std::size_t step = 0; step < options.tools.size(); ++step) {
        ToolStep& planned = plan.steps.emplace_back(ToolStep{options.tools[step], {}});
        if (step < options.toolSettings.size()) planned.settings = options.toolSettings[step];
    }
    fs::path output(options.output);
    if (options.inputs.size() == 1 && !namesAFolder(options.output)) {
        PictureFormat format = formatForFile(options, output);
        plan.items.push_back({options.inputs.front(), outputPathFor(output, format), format});
        return plan;
    }
    std::error_code error;
    if (fs::exists(output, error) && !fs::is_directory(output, error)) {
        plan.error = options.output + ": not a folder; several inputs need an output folder";
        return plan;
    }
    if (namesAPictureFile(options.output)) {
        plan.error = options.output +
                     ": names one picture file, but several inputs need an output folder "
                     "(-o FOLDER or -o FOLDER/)";
        return plan;
    }
    plan.folder = output;
    PictureFormat format = options.format.value_or(PictureFormat::Png);
    for (const std::string& input : options.inputs) {
        fs::path stem = fs::path(input).stem();
        plan.items.push_back({input, SavePathFor(output / stem, format), format});
    }
    return plan;
}

}  // namespace tavrel
