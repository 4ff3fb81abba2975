#include "loader/tool_library.h"

#include <cstring>
#include <utility>

#include "loader/windows1252.h"
#include "protocol/shown_text.h"

namespace tavrel {
namespace {

// A function's address travels through the library loader as a data pointer.
template <typename Function>
Function lookUp(const SharedLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.Symbol(name));
}

}  // namespace

std::optional<ToolLibrary> ToolLibrary::Load(const std::filesystem::path& path) {
    std::optional<SharedLibrary> library = SharedLibrary::Load(path);
    if (!library) return std::nullopt;
    return ToolLibrary(path, std::move(*library));
}

ToolLibrary::ToolLibrary(std::filesystem::path path, SharedLibrary library)
    : path_(std::move(path)),
      library_(std::move(library)),
      getToolLabel_(lookUp<GetToolTextFn>(*library_, "getToolLabel")),
      getToolName_(lookUp<GetToolTextFn>(*library_, "getToolName")),
      getToolVersion_(lookUp<GetToolTextFn>(*library_, "getToolVersion")),
      getToolAuthor_(lookUp<GetToolTextFn>(*library_, "getToolAuthor")),
      initialize_(lookUp<InitializeFn>(*library_, "initialize")),
      process_(lookUp<ProcessFn>(*library_, "process")),
      openSettings_(lookUp<OpenSettingsFn>(*library_, "openSettings")),
      getToolOptions_(lookUp<GetToolOptionsFn>(*library_, "getToolOptions")),
      setToolOption_(lookUp<SetToolOptionFn>(*library_, "setToolOption")),
      getToolMargin_(lookUp<GetToolMarginFn>(*library_, "getToolMargin")) {}

std::string ToolLibrary::text(GetToolTextFn export_) {
    if (export_ == nullptr) return {};
    // The tool's copy lives only until the next call into the library: copy it now.
    // Tool texts are shown as they are, in the window and on a terminal: no control
    // characters.
    return WithoutControlCharacters(CopyToolText(export_()));
}

bool ToolLibrary::Initialize(const ImageJob& job) const {
    if (initialize_ == nullptr) return false;
    initialize_(job.sourceBuffer, job.targetBuffer, job.maxX, job.maxY, job.pitch, job.byteSize,
                job.originalImage, job.workingImage, job.progress);
    return true;
}

bool ToolLibrary::Process() const {
    if (process_ == nullptr) return false;
    process_();
    return true;
}

bool ToolLibrary::OpenSettings(void* mainWindow) const {
    if (openSettings_ == nullptr) return false;
    openSettings_(mainWindow);
    return true;
}

std::string ToolLibrary::optionsText() const {
    if (!hasOptions()) return {};
    // Read like the other tool texts: a text that never ends stops at the same limit.
    const char* text = getToolOptions_();
    return text == nullptr ? std::string() : std::string(text, strnlen(text, kMaxToolTextBytes));
}

bool ToolLibrary::SetOption(const std::string& name, const std::string& value) const {
    if (setToolOption_ == nullptr || getToolOptions_ == nullptr) return false;
    return setToolOption_(name.c_str(), value.c_str()) == 0;
}

std::int32_t ToolLibrary::Margin() const {
    if (getToolMargin_ == nullptr) return -1;
    const std::int32_t margin = getToolMargin_();
    return margin < 0 ? -1 : margin;
}

void ToolLibrary::Unload() {
    getToolLabel_ = getToolName_ = getToolVersion_ = getToolAuthor_ = nullptr;
    initialize_ = nullptr;
    process_ = nullptr;
    openSettings_ = nullptr;
    getToolOptions_ = nullptr;
    setToolOption_ = nullptr;
    getToolMargin_ = nullptr;
    if (library_) library_->Unload();
}

}  // namespace tavrel
