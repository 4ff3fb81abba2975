#pragma once
// Where the test's fixture tools live and how the test reaches their extra exports.

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture_api.h"

namespace tavrel::test {

/// The folder that stands for the program folder: its tools/ holds the fixtures.
inline std::filesystem::path FixtureProgramFolder() {
    return std::filesystem::path(TOOLHOST_FIXTURE_FOLDER).parent_path();
}

inline std::filesystem::path FixtureFile(const std::string& stem) {
    return std::filesystem::path(TOOLHOST_FIXTURE_FOLDER) / (stem + ".so");
}

/// Whether the fixture library is loaded in this process right now.
inline bool IsLoaded(const std::string& stem) {
    void* handle = dlopen(FixtureFile(stem).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);  // RTLD_NOLOAD still counts a reference
    return true;
}

/// One extra export of an already loaded fixture; null when it is not loaded.
template <typename Function>
Function FixtureExport(const std::string& stem, const char* name) {
    void* handle = dlopen(FixtureFile(stem).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(handle, name));
    dlclose(handle);  // the registry's own reference keeps it loaded
    return function;
}

}  // namespace tavrel::test
