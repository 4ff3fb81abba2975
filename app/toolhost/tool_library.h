#pragma once
// One library of the tools folder and the contract's exports it offers.

#include <filesystem>
#include <optional>
#include <string>

#include "base/shared_library.h"
#include "image_job.h"
#include "tavrel_tool.h"

namespace tavrel {

/// What a tool runner read of a library at discovery, the library itself staying out of
/// the program: texts in UTF-8 without control characters, options as the tool wrote them.
struct ToolDescription {
    std::string label, name, version, author, options;
    bool isTool = false, hasSettings = false, hasOptions = false;
};

/// A loaded library seen through the tool contract. Each export is looked up once, at
/// load; a missing one is skipped when called (a text export then gives the empty text).
/// Texts come back decoded into UTF-8. Main thread only; move-only.
class ToolLibrary {
public:
    /// Loads the library at `path`; nothing when it cannot be loaded.
    [[nodiscard]] static std::optional<ToolLibrary> Load(const std::filesystem::path& path);
    /// The library at `path` as a runner described it, not loaded here: its texts and
    /// export checks are the description's, and every call into it is skipped.
    [[nodiscard]] static ToolLibrary Described(std::filesystem::path path,
                                               ToolDescription description);

    /// The file it was loaded from.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    /// Whether the library answers getToolLabel, which makes it a tool.
    [[nodiscard]] bool isTool() const {
        return described_ ? described_->isTool : getToolLabel_ != nullptr;
    }
    [[nodiscard]] bool hasSettings() const {
        return described_ ? described_->hasSettings : openSettings_ != nullptr;
    }
    [[nodiscard]] bool hasInitialize() const { return initialize_ != nullptr; }
    [[nodiscard]] bool hasProcess() const { return process_ != nullptr; }
    /// Whether the library has the optional getToolOptions and setToolOption exports.
    [[nodiscard]] bool hasOptions() const {
        if (described_) return described_->hasOptions;
        return getToolOptions_ != nullptr && setToolOption_ != nullptr;
    }

    /// The tool's texts in UTF-8, without control characters; empty when not exported or
    /// null.
    [[nodiscard]] std::string label() const {
        return described_ ? described_->label : text(getToolLabel_);
    }
    [[nodiscard]] std::string name() const {
        return described_ ? described_->name : text(getToolName_);
    }
    [[nodiscard]] std::string version() const {
        return described_ ? described_->version : text(getToolVersion_);
    }
    [[nodiscard]] std::string author() const {
        return described_ ? described_->author : text(getToolAuthor_);
    }

    /// Calls initialize with the job, if exported. Returns whether it was called.
    bool Initialize(const ImageJob& job) const;
    /// Calls process, if exported, and waits for it. Returns whether it was called.
    bool Process() const;
    /// Calls openSettings with the main window's native handle, if exported, and waits
    /// until the tool's settings are closed. Returns whether it was called.
    bool OpenSettings(void* mainWindow) const;

    /// The tool's description of its options (getToolOptions, taken as it is, not
    /// decoded); empty without the exports.
    [[nodiscard]] std::string optionsText() const;
    /// Calls setToolOption(name, value). Returns whether the tool took the value; false
    /// without the exports.
    bool SetOption(const std::string& name, const std::string& value) const;

    /// Unloads the library; every export is skipped afterwards.
    void Unload();

private:
    ToolLibrary(std::filesystem::path path, SharedLibrary library);
    ToolLibrary(std::filesystem::path path, ToolDescription description);
    static std::string text(GetToolTextFn export_);

    std::filesystem::path path_;
    std::optional<SharedLibrary> library_;  // empty for a library a runner described
    GetToolTextFn getToolLabel_ = nullptr;
    GetToolTextFn getToolName_ = nullptr;
    GetToolTextFn getToolVersion_ = nullptr;
    GetToolTextFn getToolAuthor_ = nullptr;
    InitializeFn initialize_ = nullptr;
    ProcessFn process_ = nullptr;
    OpenSettingsFn openSettings_ = nullptr;
    GetToolOptionsFn getToolOptions_ = nullptr;
    SetToolOptionFn setToolOption_ = nullptr;
    std::optional<ToolDescription> described_;  // set for a library a runner described
};

}  // namespace tavrel
