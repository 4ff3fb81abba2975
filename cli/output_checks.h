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

/// Every reason the plan cannot be carried out as planned, found before anything is read or
/// written, one line each in plan order: "<input>: <reason>" for an output RefusedOutputs
/// refuses or one that is an existing folder, and "<folder>: <reason>" once for each folder
/// a result is to be written into that is not a writable folder and cannot be made one (its
/// nearest existing ancestor is no folder or not writable). Nothing is made or changed
/// here. Skipped items write nothing, so their folders are not examined.
[[nodiscard]] std::vector<std::string> OutputProblems(const BatchPlan& plan);

/// Makes the folders the items that are not skipped write into, where missing. Returns a
/// line "<folder>: <reason>" for each that could not be made.
[[nodiscard]] std::vector<std::string> MakeOutputFolders(const BatchPlan& plan);

}  // namespace tavrel
