#include "toolhost/discover_tools.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <system_error>

#include "protocol/shown_text.h"
#include "toolhost/file_identity.h"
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

// What a runner found a library to be, or why it is none.
struct Examined {
    std::optional<ToolDescription> description;
    std::string whyNot;
    // Whether the finding depends on the library file alone, so that it holds for as long
    // as the file stays the same: never a time-out, a crash (the out-of-memory killer), a
    // runner that could not start, a missing library that may be installed meanwhile.
    bool lastsWithTheFile = false;
};

bool dependsOnTheFileAlone(const std::string& whyNotLoadable) {
    return whyNotLoadable == "not a library" ||
           whyNotLoadable == "a library for another architecture";
}

// The session ends with this function: the tool's own session starts on its first use.
Examined describe(std::unique_ptr<ToolSession> session, const fs::path& file,
                  std::chrono::milliseconds timeout) {
    if (!session) return {std::nullopt, "the tool runner cannot be started"};
    std::optional<ToolDescription> texts =
        session->Describe({.keepWaiting = {}, .timeout = timeout});
    if (texts) return {std::move(texts), {}, true};
    const RunnerEnd end = session->end().value_or(RunnerEnd{EndCause::BrokenReply, 0});
    if (end.cause == EndCause::CannotStart) {
        std::string whyNot = WhyNotLoadable(file);
        const bool lasts = dependsOnTheFileAlone(whyNot);
        return {std::nullopt, std::move(whyNot), lasts};
    }
    return {std::nullopt,
            LoadingWords(end, std::chrono::duration_cast<std::chrono::seconds>(timeout))};
}

// Runners started ahead of the one being read, so that their libraries load side by side;
// bounded, so that a folder of many libraries does not start as many processes at once.
constexpr std::size_t kRunnersAhead = 8;

// Each file described in a session of its own, in the order of `files`, with the sessions
// of the next kRunnersAhead files started meanwhile. Each is given the whole `timeout` from
// when it is asked, as if it were alone, so the findings are those of describing the files
// one after the other: a library that loads in time alone loads in time here.
std::vector<Examined> describeAll(const ToolSessions& sessions, std::span<const fs::path> files,
                                  std::chrono::milliseconds timeout) {
    std::vector<std::unique_ptr<ToolSession>> started(files.size());
    std::vector<Examined> examined;
    examined.reserve(files.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (; next < files.size() && next <= i + kRunnersAhead; ++next) {
            started[next] = sessions.StartOne(files[next]);
        }
        examined.push_back(describe(std::move(started[i]), files[i], timeout));
    }
    return examined;
}

// The cached findings by library path.
std::map<std::string_view, const CachedDescription*> byPath(
    const std::vector<CachedDescription>& cached) {
    std::map<std::string_view, const CachedDescription*> found;
    for (const CachedDescription& entry : cached) found.emplace(entry.library.path, &entry);
    return found;
}

// What is known of each file: from `cache` where the file has not changed since it was
// described, else from a runner; the cache then learns what lasts.
std::vector<Examined> examine(const std::vector<fs::path>& files, const ToolSessions& sessions,
                              std::chrono::milliseconds timeout, const DescriptionCache* cache) {
    if (cache == nullptr) return describeAll(sessions, files, timeout);
    const std::vector<CachedDescription> cached = cache->Read();
    const std::map<std::string_view, const CachedDescription*> cachedByPath = byPath(cached);
    // Each identity is taken before its runner reads the file: a file that changes
    // meanwhile is described again next time.
    std::vector<std::optional<FileIdentity>> identities;
    std::vector<std::optional<Examined>> known(files.size());
    std::vector<fs::path> unknown;
    for (std::size_t i = 0; i < files.size(); ++i) {
        identities.push_back(IdentityOf(files[i]));
        const auto entry = cachedByPath.find(files[i].native());
        if (identities[i] && entry != cachedByPath.end() &&
            entry->second->library == identities[i]) {
            known[i] = Examined{entry->second->description, entry->second->whyNot, true};
        } else {
            unknown.push_back(files[i]);
        }
    }
    std::vector<Examined> described = describeAll(sessions, unknown, timeout);
    auto fresh = described.begin();
    std::vector<CachedDescription> lasting;
    bool learned = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!known[i]) {
            known[i] = std::move(*fresh++);
            learned = learned || (identities[i] && known[i]->lastsWithTheFile);
        }
        if (identities[i] && known[i]->lastsWithTheFile) {
            lasting.push_back({*identities[i], known[i]->description, known[i]->whyNot});
        }
    }
    // Rewritten when it learned something or holds what is no longer there.
    if (learned || lasting.size() != cached.size()) cache->Write(lasting);
    std::vector<Examined> examined;
    examined.reserve(files.size());
    for (std::optional<Examined>& finding : known) examined.push_back(std::move(*finding));
    return examined;
}

}  // namespace

std::vector<std::string> DiscoverTools(ToolRegistry& registry, const fs::path& programFolder,
                                       const ToolSessions& sessions,
                                       std::chrono::milliseconds timeout,
                                       const DescriptionCache* cache) {
    std::vector<std::string> labels;
    ToolsFolder folder = libraryFilesIn(programFolder / "tools");
    for (SkippedToolFile& skipped : folder.skipped) registry.NoteSkipped(std::move(skipped));
    std::vector<Examined> examined = examine(folder.files, sessions, timeout, cache);
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        const fs::path& file = folder.files[i];
        if (!examined[i].description) {
            registry.NoteSkipped({file, std::move(examined[i].whyNot)});
            continue;
        }
        const DescribedTool& library =
            registry.Keep(DescribedTool(file, std::move(*examined[i].description)));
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
