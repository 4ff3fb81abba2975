/*
 * Loads a shared library, looks up its exports by name and calls them through typed pointers. A
 * failed load does not throw: it leaves a null handle and a message, and Find then returns null,
 * which Text and Run turn into an exception.
 */
#include "tool_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tavrel::test {

ToolLibrary::ToolLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        // Reading dlerror clears its message, so the one result serves both the null test and the
        // copy.
        const char* error = dlerror();
        loadError_ = error != nullptr ? error : "unknown error";
    }
}

ToolLibrary::~ToolLibrary() {
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

void* ToolLibrary::Find(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

std::string ToolLibrary::Text(const char* exportName) const {
    const auto text = reinterpret_cast<GetToolTextFn>(Find(exportName));
    if (text == nullptr) {
        throw std::runtime_error(std::string("missing export ") + exportName);
    }
    return text();
}

void ToolLibrary::Run(TestPicture& source, TestPicture& target, ProgressCallback progress) const {
    const auto initialize = reinterpret_cast<InitializeFn>(Find("initialize"));
    const auto process = reinterpret_cast<ProcessFn>(Find("process"));
    if (initialize == nullptr || process == nullptr) {
        throw std::runtime_error("missing initialize or process");
    }
    // The job takes last indexes, not sizes: a 3 by 2 picture passes 2 and 1, with pitch 12 and 24
    // bytes.
    initialize(source.bytes.data(), target.bytes.data(), target.width - 1, target.height - 1,
               target.pitch(), target.byteSize(), 1, 2, progress);
    process();
}

}  // namespace tavrel::test
