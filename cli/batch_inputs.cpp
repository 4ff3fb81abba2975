/*
 * Turns command line names into a flat list of files with their sniffed formats.
 * CollectBatchInputs keeps a name that is no folder as it is and hands a folder to collectFolder,
 * which takes the folder's own files and then calls itself for the names subfolderNames returns.
 */
#include "cli/batch_inputs.h"

#include <algorithm>
#include <system_error>

#include "workspace/document/folder_browsing.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

bool isHidden(const std::string& name) {
    return name.starts_with('.');
}

// A Jp2Container file found in a folder is left out; named on the command line, it stays in the
// list.
bool isReadFormat(SourceFormat format) {
    return format != SourceFormat::Unknown && format != SourceFormat::Jp2Container;
}

// Compares the folders on disk, not their spelling, so out and ./out match; an error counts as
// different.
bool isSameFolder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return !b.empty() && fs::equivalent(a, b, error);
}

// The sub-folders of `folder` to descend into, in natural order.
std::vector<std::string> subfolderNames(const fs::path& folder, const fs::path& skipped) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && entry != end; entry.increment(error)) {
        std::error_code kindError;
        const std::string name = entry->path().filename().string();
        // The link test is needed because is_directory follows links and would accept one that
        // leads to a folder.
        if (isHidden(name) || entry->is_symlink(kindError) || !entry->is_directory(kindError) ||
            isSameFolder(entry->path(), skipped)) {
            continue;
        }
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NaturalNameLess);
    return names;
}

// With top pics and subfolder a/b it reads pics/a/b and records a/b with each file.
void collectFolder(const fs::path& top, const fs::path& subfolder, bool recursive,
                   const fs::path& skipped, std::vector<BatchInput>& inputs) {
    const fs::path folder = top / subfolder;
    for (const std::string& name : FolderFileNames(folder)) {
        if (isHidden(name)) continue;
        const fs::path path = folder / name;
        const SourceFormat format = SniffedFileFormat(path);
        if (isReadFormat(format)) inputs.push_back({path.string(), subfolder, format, false});
    }
    if (!recursive) return;
    for (const std::string& name : subfolderNames(folder, skipped)) {
        collectFolder(top, subfolder / name, recursive, skipped, inputs);
    }
}

}  // namespace

std::vector<BatchInput> CollectBatchInputs(std::span<const std::string> named, bool recursive,
                                           const fs::path& skippedFolder) {
    std::vector<BatchInput> inputs;
    for (const std::string& name : named) {
        std::error_code error;
        // A missing name is no directory either, so it stays in the list.
        if (fs::is_directory(name, error)) {
            collectFolder(name, {}, recursive, skippedFolder, inputs);
        } else {
            inputs.push_back({name, {}, SniffedFileFormat(name), true});
        }
    }
    return inputs;
}

}  // namespace tavrel
