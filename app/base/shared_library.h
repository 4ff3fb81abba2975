#pragma once
// A dynamic library loaded by path, unloaded when its owner lets go of it.

#include <filesystem>
#include <optional>

namespace tavrel {

/// Owns one load of a dynamic library: loaded by Load, unloaded by the destructor.
/// Move-only. Main thread only.
class SharedLibrary {
public:
    /// Loads the library at `path` with every symbol bound at once, so a library with
    /// unresolved references fails here rather than when one of its functions is called.
    /// Nothing when the file cannot be loaded as a library.
    [[nodiscard]] static std::optional<SharedLibrary> Load(const std::filesystem::path& path);

    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    /// The address of the export `name`, or null when the library has none by that name.
    [[nodiscard]] void* Symbol(const char* name) const;

    /// Unloads the library now; Symbol finds nothing afterwards.
    void Unload();

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

}  // namespace tavrel
