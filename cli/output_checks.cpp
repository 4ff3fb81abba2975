/*
 * Checks a plan's outputs against its inputs, each other and the file system, and makes the
 * folders they go into. RefusedOutputs gives a verdict per item, at the item's index;
 * OutputProblems turns these and the folder checks into messages without changing the disk, which
 * MakeOutputFolders does. Nothing is kept between calls, so a change on disk can change the next
 * answer.
 */
#include "cli/output_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// The inputs of a run, found by the file they lead to and by their path with the links
// of their folders followed: an output matching either would replace an input.
class Inputs {
public:
    explicit Inputs(const std::vector<BatchItem>& items) {
        for (const BatchItem& item : items) {
            // An input that stat cannot reach is still entered by its path. When two inputs lead
            // to one file, the first is the one named.
            if (auto file = fileOf(item.input)) byFile_.try_emplace(*file, item.input);
            if (auto path = pathOf(item.input)) byPath_.try_emplace(*path, item.input);
        }
    }

    // The input `output` would replace, if any.
    [[nodiscard]] const std::string* Replaced(const fs::path& output) const {
        if (auto file = fileOf(output)) {
            if (auto found = byFile_.find(*file); found != byFile_.end()) return &found->second;
        }
        // Reached also when the output does not exist and so has no inode to compare.
        if (auto path = pathOf(output)) {
            if (auto found = byPath_.find(*path); found != byPath_.end()) return &found->second;
        }
        return nullptr;
    }

private:
    using FileId = std::pair<dev_t, ino_t>;

    // Symbolic links are followed and hard links share the inode.
    static std::optional<FileId> fileOf(const fs::path& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return FileId{info.st_dev, info.st_ino};
    }

    static std::optional<fs::path> pathOf(const fs::path& path) {
        std::error_code error;
        // Unlike canonical, this takes a path whose last parts do not exist yet, as an output's
        // often do not: links are resolved in the part that exists and the rest is only
        // normalised.
        fs::path canonical = fs::weakly_canonical(path, error);
        if (error) return std::nullopt;
        return canonical;
    }

    std::map<FileId, std::string> byFile_;
    std::map<fs::path, std::string> byPath_;
};

// The folder a file named by `output` goes into; "." for a bare name.
fs::path folderOf(const fs::path& output) {
    fs::path folder = output.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool isWritableFolder(const fs::path& folder) {
    // Adding a file to a folder takes search permission as well as write permission.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Why no file can be written into `folder`, if it cannot. A missing folder can be made
// when its nearest existing ancestor is a folder that is writable; nothing is made here.
std::optional<std::string> folderProblem(const fs::path& folder) {
    fs::path existing = folder;
    for (;;) {
        std::error_code error;
        const fs::file_status status = fs::status(existing, error);
        if (fs::exists(status)) break;
        // Only plain absence lets the climb go on. Any other failure, such as a parent that may
        // not be searched, ends it, since the folder may exist after all.
        if (status.type() != fs::file_type::not_found) {
            return "cannot look at " + existing.string() + ": " + error.message();
        }
        // The climb ends where a path is its own parent: "." for a relative path, the root for an
        // absolute one. With only "out" there, "out/a/b" goes to "out/a", then stops at "out".
        const fs::path parent = existing.has_relative_path() ? folderOf(existing) : existing;
        if (parent == existing) return "the output folder cannot be made";
        existing = parent;
    }
    const bool isTheFolder = existing == folder;
    if (!fs::is_directory(existing)) {
        return isTheFolder
                   ? "not a folder, cannot write into it"
                   : "the output folder cannot be made: " + existing.string() + " is not a folder";
    }
    if (!isWritableFolder(existing)) {
        return isTheFolder
                   ? "the output folder is not writable"
                   : "the output folder cannot be made: " + existing.string() + " is not writable";
    }
    return std::nullopt;
}

std::vector<fs::path> foldersWritten(const BatchPlan& plan) {
    std::vector<fs::path> folders;
    // The set only spots repeats; the vector keeps the order of the items. Paths compare as
    // spelled, so "out" and "./out" are two entries.
    std::set<fs::path> seen;
    for (const BatchItem& item : plan.items) {
        if (item.skip) continue;
        if (fs::path folder = folderOf(item.output); seen.insert(folder).second) {
            folders.push_back(folder);
        }
    }
    return folders;
}

}  // namespace

std::vector<std::string> OutputProblems(const BatchPlan& plan) {
    std::vector<std::string> problems;
    const std::vector<std::optional<std::string>> refused = RefusedOutputs(plan);
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        const BatchItem& item = plan.items[i];
        std::error_code error;
        if (refused[i]) {
            problems.push_back(item.input + ": " + *refused[i]);
        } else if (!item.skip && fs::is_directory(item.output, error)) {
            problems.push_back(item.input + ": its output " + item.output.string() +
                               " is a folder");
        }
    }
    for (const fs::path& folder : foldersWritten(plan)) {
        if (std::optional<std::string> problem = folderProblem(folder)) {
            problems.push_back(folder.string() + ": " + *problem);
        }
    }
    return problems;
}

std::vector<std::string> MakeOutputFolders(const BatchPlan& plan) {
    std::vector<std::string> problems;
    for (const fs::path& folder : foldersWritten(plan)) {
        std::error_code error;
        fs::create_directories(folder, error);
        // The return value of create_directories is no help here: it is false for a folder that
        // already existed. One failure does not stop the remaining folders.
        if (error || !fs::is_directory(folder, error)) {
            problems.push_back(folder.string() + ": cannot make the output folder");
        }
    }
    return problems;
}

std::vector<std::optional<std::string>> RefusedOutputs(const BatchPlan& plan) {
    std::vector<std::optional<std::string>> refused(plan.items.size());
    const Inputs inputs(plan.items);
    std::map<fs::path, std::string> written;
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        const BatchItem& item = plan.items[i];
        if (const std::string* input = inputs.Replaced(item.output)) {
            refused[i] = "would overwrite the input " + *input;
            continue;
        }
        // The first item to name an output keeps it. If a/x.png, b/x.png and c/x.png all go to
        // out/x.png, the second and third are refused, both naming a/x.png.
        auto [earlier, isNew] = written.try_emplace(item.output, item.input);
        if (!isNew) refused[i] = "same output " + item.output.string() + " as " + earlier->second;
    }
    return refused;
}

}  // namespace tavrel
