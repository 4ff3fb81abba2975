#include "tool_registry.h"

#include <utility>

namespace tavrel {

ToolLibrary& ToolRegistry::Keep(ToolLibrary library) {
    libraries_.push_back(std::make_unique<ToolLibrary>(std::move(library)));
    return *libraries_.back();
}

void ToolRegistry::Register(const std::string& label, const ToolLibrary& library) {
    byLabel_.insert_or_assign(label, &library);
}

const ToolLibrary* ToolRegistry::Find(std::string_view label) const {
    auto found = byLabel_.find(label);
    return found == byLabel_.end() ? nullptr : found->second;
}

void ToolRegistry::UnloadAll() {
    byLabel_.clear();
    while (!libraries_.empty()) libraries_.pop_back();
}

}  // namespace tavrel
