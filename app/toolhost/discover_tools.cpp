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

// The candidate files of the tools folder, sorted by name, and the entries named like a
// library that are no file to open, each with why. Only regular files are opened: a named
// pipe would hold the reader until someone writes into it.
struct ToolsFolder {
    std::vector<fs::path> files;
    std::vector<SkippedToolFile> skipped;
};

// Why an entry named like a library is not opened; empty for a regular file (reached
// through links or not).
std::string whyNotAFile(const fs::directory_entry& entry) {
    std::error_code error;
    const fs::file_status status = entry.status(error);
    if (error == std::errc::too_many_symbolic_link_levels) return "a loop of links";
    if (error || status.type() == fs::file_type::not_found) {
        return entry.is_symlink(error) ? "a link that leads nowhere" : "cannot be examined";
    }
    switch (status.type()) {
    case fs::file_type::regular:
        return {};
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a named pipe, not a file";
    default:
        return "not a regular file";
    }
}

ToolsFolder libraryFilesIn(const fs::path& folder) {
    ToolsFolder found;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return found;
    for (const fs::directory_entry& entry : entries) {
        if (!hasLibrarySuffix(entry.path())) continue;
        if (std::string whyNot = whyNotAFile(entry); !whyNot.empty()) {
            found.skipped.push_back({entry.path(), std::move(whyNot)});
            continue;
        }
        found.files.push_back(entry.path());
    }
    const auto byName = [](const fs::path& a, const fs::path& b) {
        return a.filename().native() < b.filename().native();
    };
    std::sort(found.files.begin(), found.files.end(), byName);
    std::sort(found.skipped.begin(), found.skipped.end(),
              [&byName](const SkippedToolFile& a, const SkippedToolFile& b) {
                  return byName(a.file, b.file);
              });
    return found;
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
    ToolsFolder folder = libraryFilesIn(programFolder / "tools");
    for (SkippedToolFile& skipped : folder.skipped) registry.NoteSkipped(std::move(skipped));
    for (const fs::path& file : folder.files) {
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
