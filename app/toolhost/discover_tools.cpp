#include "discover_tools.h"

#include <algorithm>
#include <functional>
#include <system_error>

#include "runner_messages.h"
#include "shown_text.h"
#include "tool_runner.h"
#include "unloadable_reason.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

bool hasLibrarySuffix(const fs::path& file) {
    return file.filename().string().ends_with(kToolLibrarySuffix);
}

// The candidate files of the tools folder, sorted by name. Folders named like libraries
// are left out; so is anything that cannot be listed.
std::vector<fs::path> libraryFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return files;
    for (const fs::directory_entry& entry : entries) {
        if (!hasLibrarySuffix(entry.path())) continue;
        std::error_code kindError;
        if (entry.is_directory(kindError) || kindError) continue;
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().native() < b.filename().native();
    });
    return files;
}

// A library of the tools folder ready for the registry, or why it is not one.
struct Examined {
    std::optional<ToolLibrary> library;
    std::string whyNot;
};

Examined loadHere(const fs::path& file) {
    std::optional<ToolLibrary> loaded = ToolLibrary::Load(file);
    if (!loaded) return {std::nullopt, WhyNotLoadable(file)};
    return {std::move(loaded), {}};
}

// Why a runner gave no texts for `file`, in words for a person.
std::string whyNoTexts(const fs::path& file, const RunnerFailure& failure,
                       std::chrono::milliseconds timeout) {
    switch (failure.end) {
    case RunnerEnd::CannotStart:
        return WhyNotLoadable(file);
    case RunnerEnd::Crashed:
        return "crashed while loading (" + SignalText(failure.detail) + ")";
    case RunnerEnd::Exited:
        return "ended the process while loading (status " + std::to_string(failure.detail) + ")";
    case RunnerEnd::TimedOut:
        return "still loading after " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) +
               " s";
    case RunnerEnd::Stopped:
    case RunnerEnd::BrokenReply:
    case RunnerEnd::Running:
        break;
    }
    return "its runner gave no texts";
}

ToolDescription describe(const RunnerTexts& texts) {
    return ToolDescription{.label = texts.label,
                           .name = texts.name,
                           .version = texts.version,
                           .author = texts.author,
                           .options = texts.options,
                           .isTool = (texts.exports & runner::kHasLabel) != 0,
                           .hasSettings = (texts.exports & runner::kHasSettings) != 0,
                           .hasOptions = (texts.exports & runner::kHasOptions) != 0};
}

// The runner ends with this function: the tool's own runner starts on its first use.
Examined describeInRunner(const fs::path& runnerProgram, const fs::path& file,
                          std::chrono::milliseconds timeout) {
    std::unique_ptr<ToolRunner> runner = ToolRunner::Start(runnerProgram, file);
    if (!runner) return {std::nullopt, "the tool runner cannot be started"};
    std::optional<RunnerTexts> texts = runner->ReadTexts({.keepWaiting = {}, .timeout = timeout});
    if (!texts) return {std::nullopt, whyNoTexts(file, runner->failure(), timeout)};
    return {ToolLibrary::Described(file, describe(*texts)), {}};
}

std::vector<std::string> listTools(ToolRegistry& registry, const fs::path& programFolder,
                                   const std::function<Examined(const fs::path&)>& examine) {
    std::vector<std::string> labels;
    for (const fs::path& file : libraryFilesIn(programFolder / "tools")) {
        Examined examined = examine(file);
        if (!examined.library) {
            registry.NoteSkipped({file, std::move(examined.whyNot)});
            continue;
        }
        const ToolLibrary& library = registry.Keep(std::move(*examined.library));
        if (!library.isTool()) {
            registry.NoteSkipped({file, "no getToolLabel export"});
            continue;
        }
        // A tool without a label to show is listed under its file name, never as a blank.
        std::string label = library.label();
        if (label.empty()) label = WithoutControlCharacters(file.filename().string());
        registry.Register(label, library);
        labels.push_back(std::move(label));
    }
    return labels;
}

}  // namespace

std::vector<std::string> DiscoverTools(ToolRegistry& registry, const fs::path& programFolder) {
    return listTools(registry, programFolder, loadHere);
}

std::vector<std::string> DiscoverTools(ToolRegistry& registry, const fs::path& programFolder,
                                       const fs::path& runnerProgram,
                                       std::chrono::milliseconds timeout) {
    return listTools(registry, programFolder, [&](const fs::path& file) {
        return describeInRunner(runnerProgram, file, timeout);
    });
}

}  // namespace tavrel
