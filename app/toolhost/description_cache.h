#pragma once
// The descriptions of the tool libraries kept between runs in the user's cache folder, so
// that a library that has not changed is not loaded by a runner at every start.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "toolhost/described_tool.h"
#include "toolhost/file_identity.h"

namespace tavrel {

/// What a runner found one library of the tools folder to be: its description, or why it
/// does not load (then `description` is empty and `whyNot` says why).
struct CachedDescription {
    FileIdentity library;
    std::optional<ToolDescription> description;
    std::string whyNot;
};

/// One small text file of descriptions, valid only for the runner program that read them
/// (its file identity is kept with them) and this program's format: a new program never
/// takes an older one's word. The file is outside input: a file too large, a line
/// malformed or unknown, a text too long make the whole file a miss, and texts are cleaned
/// of control characters again as a runner's are. It is replaced whole (a new file renamed
/// over it), readable by its user only. A cache that cannot be read or written is no cache:
/// nothing fails and nothing is said.
class DescriptionCache {
public:
    /// The cache `file`, for the descriptions that runners of `runnerProgram` read.
    DescriptionCache(std::filesystem::path file, const std::filesystem::path& runnerProgram);

    /// The cache in the user's cache folder ($XDG_CACHE_HOME/tavrel, else
    /// $HOME/.cache/tavrel); nothing when the environment names none.
    [[nodiscard]] static std::optional<DescriptionCache> InUserCacheFolder(
        const std::filesystem::path& runnerProgram);

    /// The descriptions the file holds; none when it is missing, unreadable or malformed,
    /// or was written by another runner program or format.
    [[nodiscard]] std::vector<CachedDescription> Read() const;

    /// Replaces the file with `descriptions`, making its folder if need be (readable by the
    /// user only); quietly does nothing when it cannot.
    void Write(const std::vector<CachedDescription>& descriptions) const;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::optional<FileIdentity> runner_;
};

}  // namespace tavrel
