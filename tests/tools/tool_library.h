#pragma once
// tool_library.h — a built tool library loaded from disk and driven as the program does.

#include <string>

#include "tavrel_tool.h"
#include "test_picture.h"

namespace tavrel::test {

/// Owns one dlopen handle; the library is unloaded when this goes away.
class ToolLibrary {
public:
    explicit ToolLibrary(const std::string& path);
    ~ToolLibrary();
    ToolLibrary(const ToolLibrary&) = delete;
    ToolLibrary& operator=(const ToolLibrary&) = delete;

    [[nodiscard]] bool IsLoaded() const { return handle_ != nullptr; }
    [[nodiscard]] const std::string& LoadError() const { return loadError_; }

    /// The export of that exact name, or null.
    [[nodiscard]] void* Find(const char* name) const;

    /// Calls a text export and copies its text, as the program does at once.
    [[nodiscard]] std::string Text(const char* exportName) const;

    /// initialize with the two pictures (same size) and progress, then process.
    void Run(TestPicture& source, TestPicture& target, ProgressCallback progress) const;

private:
    void* handle_ = nullptr;
    std::string loadError_;
};

}  // namespace tavrel::test
