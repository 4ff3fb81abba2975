/*
 * Wraps the platform's loader calls around one handle, where null means nothing is loaded. Load
 * creates the owner, a move hands the handle on and leaves null behind, and Unload, shared by the
 * destructor and move assignment, releases it.
 */
#include "shared_library.h"

#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tavrel {

std::optional<SharedLibrary> SharedLibrary::Load(const std::filesystem::path& path) {
#if defined(_WIN32)
    void* handle = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
#else
    // An absolute path is never searched for along the library path.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return std::nullopt;
    // RTLD_LOCAL keeps this library's symbols from resolving references in libraries loaded later.
    void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (handle == nullptr) return std::nullopt;
    return SharedLibrary(handle);
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        // The library held so far must go first, or its handle would be overwritten and never
        // released.
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() {
    Unload();
}

void* SharedLibrary::Symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

void SharedLibrary::Unload() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
    // Cleared so that a later Unload or the destructor does not release the handle again.
    handle_ = nullptr;
}

}  // namespace tavrel
