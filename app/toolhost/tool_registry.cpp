/*
 * Owns the libraries and finds them by label; the map holds bare pointers into the owned list, so
 * a library is kept first, then registered.
 */
#include "toolhost/tool_registry.h"

#include <utility>

namespace tavrel {

DescribedTool& ToolRegistry::Keep(DescribedTool library) {
    // Allocated one by one, so a growing vector moves pointers, not libraries.
    libraries_.push_back(std::make_unique<DescribedTool>(std::move(library)));
    return *libraries_.back();
}

void ToolRegistry::Register(const std::string& label, const DescribedTool& library) {
    byLabel_.insert_or_assign(label, &library);
}

const DescribedTool* ToolRegistry::Find(std::string_view label) const {
    auto found = byLabel_.find(label);
    return found == byLabel_.end() ? nullptr : found->second;
}

void ToolRegistry::Clear() {
    byLabel_.clear();
    libraries_.clear();
}

}  // namespace tavrel
