#include "toolhost/discover_tools.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "protocol/shown_text.h"
#include "toolhost/runner_end_words.h"
#include "toolhost/unloadable_reason.h"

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
    std::optional<DescribedTool> library;
    std::string whyNot;
};

// The session ends with this function: the tool's own session starts on its first use.
Examined describe(const ToolSessions& sessions, const fs::path& file,
                  std::chrono::milliseconds timeout) {
    std::unique_ptr<ToolSession> session = sessions.StartOne(file);
    if (!session) return {std::nullopt, "the tool runner cannot be started"};
    std::optional<ToolDescription> texts =
        session->Describe({.keepWaiting = {}, .timeout = timeout});
    if (texts) return {DescribedTool(file, std::move(*texts)), {}};
    const RunnerEnd end = session->end().value_or(RunnerEnd{EndCause::BrokenReply, 0});
    if (end.cause == EndCause::CannotStart) return {std::nullopt, WhyNotLoadable(file)};
    return {std::nullopt,
            LoadingWords(end, std::chrono::duration_cast<std::chrono::seconds>(timeout))};
}

}  // namespace

std::vector<std::string> DiscoverTools(ToolRegistry& registry, const fs::path& programFolder,
                                       const ToolSessions& sessions,
                                       std::chrono::milliseconds timeout) {
    std::vector<std::string> labels;
    for (const fs::path& file : libraryFilesIn(programFolder / "tools")) {
        Examined examined = describe(sessions, file, timeout);
        if (!examined.library) {
            registry.NoteSkipped({file, std::move(examined.whyNot)});
            continue;
        }
        const DescribedTool& library = registry.Keep(std::move(*examined.library));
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

}  // namespace tavrel
