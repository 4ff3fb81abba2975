#pragma once
// A tool of the tools folder as the program knows it: what its runner described.

#include <filesystem>
#include <string>
#include <utility>

namespace tavrel {

/// What a tool runner read of a library: texts in UTF-8 without control characters,
/// options as the tool wrote them, and which optional exports it has.
struct ToolDescription {
    std::string label, name, version, author, options;
    bool isTool = false, hasSettings = false, hasOptions = false, hasMargin = false;
};

/// A library of the tools folder, never loaded in the program: its file and its runner's
/// description of it.
class DescribedTool {
public:
    DescribedTool(std::filesystem::path path, ToolDescription description)
        : path_(std::move(path)), description_(std::move(description)) {}

    /// The library file, which the tool's runner loads.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    /// Whether the library answers getToolLabel, which makes it a tool.
    [[nodiscard]] bool isTool() const { return description_.isTool; }
    [[nodiscard]] bool hasSettings() const { return description_.hasSettings; }
    /// Whether the library has the optional getToolOptions and setToolOption exports.
    [[nodiscard]] bool hasOptions() const { return description_.hasOptions; }
    /// Whether the tool tells its reach (getToolMargin), for previewing it on a part.
    [[nodiscard]] bool hasMargin() const { return description_.hasMargin; }

    /// The tool's texts; empty when it does not export them.
    [[nodiscard]] const std::string& label() const { return description_.label; }
    [[nodiscard]] const std::string& name() const { return description_.name; }
    [[nodiscard]] const std::string& version() const { return description_.version; }
    [[nodiscard]] const std::string& author() const { return description_.author; }
    /// The tool's description of its options (getToolOptions, as the tool wrote it).
    [[nodiscard]] const std::string& optionsText() const { return description_.options; }

private:
    std::filesystem::path path_;
    ToolDescription description_;
};

}  // namespace tavrel
