#pragma once
// The libraries described at discovery and the map from tool label to library.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolhost/described_tool.h"

namespace tavrel {

/// A file of the tools folder that is not listed, and why.
struct SkippedToolFile {
    std::filesystem::path file;
    std::string reason;
};

/// Holds every library discovery described, tools or not, until Clear (or its own end),
/// and maps each tool label to one of them. Labels compare exactly, byte for byte, so
/// letter case matters. Main thread only.
class ToolRegistry {
public:
    ToolRegistry() = default;
    ToolRegistry(const ToolRegistry&) = delete;
    ToolRegistry& operator=(const ToolRegistry&) = delete;

    /// Takes `library` into the registry's keeping. The reference stays valid until Clear.
    DescribedTool& Keep(DescribedTool library);

    /// Registers a kept library under `label`, replacing any library registered under it.
    void Register(const std::string& label, const DescribedTool& library);

    /// The library registered under exactly `label`, or null. Never adds the label.
    [[nodiscard]] const DescribedTool* Find(std::string_view label) const;

    /// Notes a file of the tools folder that discovery did not list.
    void NoteSkipped(SkippedToolFile skipped) { skipped_.push_back(std::move(skipped)); }
    /// The files discovery did not list, in the order it met them.
    [[nodiscard]] const std::vector<SkippedToolFile>& skipped() const { return skipped_; }

    /// How many libraries are kept, tools or not.
    [[nodiscard]] std::size_t keptCount() const { return libraries_.size(); }

    /// Forgets every label and every library.
    void Clear();

private:
    std::vector<std::unique_ptr<DescribedTool>> libraries_;
    std::map<std::string, const DescribedTool*, std::less<>> byLabel_;
    std::vector<SkippedToolFile> skipped_;
};

}  // namespace tavrel
