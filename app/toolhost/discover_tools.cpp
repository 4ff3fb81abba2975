#include "discover_tools.h"

#include <algorithm>
#include <system_error>

#include "shown_text.h"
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

}  // namespace

std::vector<std::string> DiscoverTools(ToolRegistry& registry, const fs::path& programFolder) {
    std::vector<std::string> labels;
    for (const fs::path& file : libraryFilesIn(programFolder / "tools")) {
        std::optional<ToolLibrary> loaded = ToolLibrary::Load(file);
        if (!loaded) {
            registry.NoteSkipped({file, WhyNotLoadable(file)});
            continue;
        }
        const ToolLibrary& library = registry.Keep(std::move(*loaded));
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
