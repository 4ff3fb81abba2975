// The browsing keys: the other pictures of the open picture's folder, one key press each.

#include <filesystem>
#include <optional>

#include "shell/application.h"
#include "shell/busy/busy_scope.h"
#include "workspace/document/folder_browsing.h"

namespace tavrel {
namespace {

std::optional<BrowseStep> browseStepOf(int browseType) {
    switch (browseType) {
    case kBrowseNext:
        return BrowseStep::Next;
    case kBrowsePrevious:
        return BrowseStep::Previous;
    case kBrowseFirst:
        return BrowseStep::First;
    case kBrowseLast:
        return BrowseStep::Last;
    default:
        return std::nullopt;
    }
}

}  // namespace

void Application::Browse(int browseType) {
    const std::optional<BrowseStep> step = browseStepOf(browseType);
    if (!step || !document_.isOpen()) return;
    const std::filesystem::path opened = document_.fileName();
    // While the same picture is open, the step goes on from the file tried last: after one
    // that failed to open, stepping from the open picture would only try it once more.
    const bool sameOpenPicture =
        !browsed_.tried.empty() && browsed_.generation == document_.originalGeneration();
    const std::filesystem::path from =
        sameOpenPicture ? std::filesystem::path(browsed_.tried) : opened;

    // Reading the start of every file of a large folder takes a while; keys pressed
    // meanwhile are dropped, as during any long operation.
    BusyScope busy(busy_);
    const std::optional<std::filesystem::path> target = BrowseTarget(from, *step);
    busy.End();
    if (!target) return;  // at the end of the folder: nothing wraps round
    if (*target == opened) {
        browsed_ = {};  // back at the open picture, which stays as it is
        return;
    }
    if (!SettleUnsavedWork()) return;
    OpenNamedFile(target->string());
    browsed_ = {.tried = target->string(), .generation = document_.originalGeneration()};
}

}  // namespace tavrel
