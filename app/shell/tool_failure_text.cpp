/*
 * Looks up the text for how the runner ended and puts its detail number at "%1", if present.
 */
#include "shell/tool_failure_text.h"

#include "toolhost/runner_end_words.h"

namespace tavrel {

std::string ToolFailureReason(TextTable& texts, const RunnerEnd& end) {
    return FillIn(texts.LookupText(WindowTextKey(end)), std::to_string(end.detail));
}

}  // namespace tavrel
