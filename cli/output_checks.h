#pragma once
// Outputs tavrel-batch must not write.

#include <optional>
#include <string>
#include <vector>

#include "cli/batch_plan.h"

namespace tavrel {

/// For each item of `plan`, in order, why its output must not be written, or nothing: it
/// is the output of an earlier item, or it is one of the inputs of the run, the same file
/// under its own name or through a link (symbolic or hard). The reason is a phrase for a
/// message about the item's input, e.g. "would overwrite the input a.png".
[[nodiscard]] std::vector<std::optional<std::string>> RefusedOutputs(const BatchPlan& plan);

}  // namespace tavrel
