#include "cli/output_checks.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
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
            if (auto file = fileOf(item.input)) byFile_.try_emplace(*file, item.input);
            if (auto path = pathOf(item.input)) byPath_.try_emplace(*path, item.input);
        }
    }

    // The input `output` would replace, if any.
    [[nodiscard]] const std::string* Replaced(const fs::path& output) const {
        if (auto file = fileOf(output)) {
            if (auto found = byFile_.find(*file); found != byFile_.end()) return &found->second;
        }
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
        fs::path canonical = fs::weakly_canonical(path, error);
        if (error) return std::nullopt;
        return canonical;
    }

    std::map<FileId, std::string> byFile_;
    std::map<fs::path, std::string> byPath_;
};

}  // namespace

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
        auto [earlier, isNew] = written.try_emplace(item.output, item.input);
        if (!isNew) refused[i] = "same output " + item.output.string() + " as " + earlier->second;
    }
    return refused;
}

}  // namespace tavrel
