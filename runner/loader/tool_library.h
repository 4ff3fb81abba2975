#pragma once
// One library of the tools folder, loaded, and the contract's exports it offers. Only a
// tool runner loads tools; the program knows them by what their runner described.

#include <filesystem>
#include <optional>
#include <string>

#include "base/shared_library.h"
#include "image_job.h"
#include "tavrel_tool.h"

namespace tavrel {

/// A loaded library seen through the tool contract. Each export is looked up once, at
/// load; a missing one is skipped when called (a text export then gives the empty text).
/// Texts come back decoded into UTF-8. One thread at a time; move-only.
class ToolLibrary {
public:
    /// Loads the library at `path`; nothing when it cannot be loaded.
    [[nodiscard]] static std::optional<ToolLibrary> Load(const std::filesystem::path& path);

    /// The file it was loaded from.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    /// Whether the library answers getToolLabel, which makes it a tool.
    [[nodiscard]] bool isTool() const { return getToolLabel_ != nullptr; }
    [[nodiscard]] bool hasSettings() const { return openSettings_ != nullptr; }
    [[nodiscard]] bool hasInitialize() const { return initialize_ != nullptr; }
    [[nodiscard]] bool hasProcess() const { return process_ != nullptr; }
    /// Whether the library has the optional getToolOptions and setToolOption exports.
    [[nodiscard]] bool hasOptions() const {
        return getToolOptions_ != nullptr && setToolOption_ != nullptr;
    }
    [[nodiscard]] bool hasMargin() const { return getToolMargin_ != nullptr; }

    /// The tool's texts in UTF-8, without control characters; empty when not exported or
    /// null.
    [[nodiscard]] std::string label() const { return text(getToolLabel_); }
    [[nodiscard]] std::string name() const { return text(getToolName_); }
    [[nodiscard]] std::string version() const { return text(getToolVersion_); }
    [[nodiscard]] std::string author() const { return text(getToolAuthor_); }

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
    /// getToolMargin: the tool's reach in pixels with its options as set; -1 when it does
    /// not say (no export, or a negative answer).
    [[nodiscard]] std::int32_t Margin() const;

    /// Unloads the library; every export is skipped afterwards.
    void Unload();

private:
    ToolLibrary(std::filesystem::path path, SharedLibrary library);
    static std::string text(GetToolTextFn export_);

    std::filesystem::path path_;
    std::optional<SharedLibrary> library_;
    GetToolTextFn getToolLabel_ = nullptr;
    GetToolTextFn getToolName_ = nullptr;
    GetToolTextFn getToolVersion_ = nullptr;
    GetToolTextFn getToolAuthor_ = nullptr;
    InitializeFn initialize_ = nullptr;
    ProcessFn process_ = nullptr;
    OpenSettingsFn openSettings_ = nullptr;
    GetToolOptionsFn getToolOptions_ = nullptr;
    SetToolOptionFn setToolOption_ = nullptr;
    GetToolMarginFn getToolMargin_ = nullptr;
};

}  // namespace tavrel
