#include "batch_plan.h"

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

}  // namespace

BatchPlan PlanBatch(const BatchOptions& options) {
    BatchPlan plan;
    fs::path output(options.output);
    if (options.inputs.size() == 1 && !namesAFolder(options.output)) {
        PictureFormat format = formatForFile(options, output);
        plan.items.push_back({options.inputs.front(), SavePathFor(output, format), format});
        return plan;
    }
    std::error_code error;
    if (fs::exists(output, error) && !fs::is_directory(output, error)) {
        plan.error = options.output + ": not a folder; several inputs need an output folder";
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
