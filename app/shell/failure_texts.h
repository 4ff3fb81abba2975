#pragma once
// The French reasons the messages give when an open or a save failed. GUI-free.

#include <string>

#include "shell/text_table.h"
#include "workspace/codecs/load_result.h"

namespace tavrel {

/// Why the picture did not open, from the text table: the case, and for a refused variant
/// or a picture too large, the variant's name or the size.
[[nodiscard]] std::string OpenFailureReason(TextTable& texts, const LoadProblem& problem);

/// Why the save failed, from the text table, for a save's system error number (0: the
/// picture could not be encoded). An error without a text of its own gives the system's
/// wording.
[[nodiscard]] std::string SaveFailureReason(TextTable& texts, int error);

}  // namespace tavrel
