#pragma once
// The runner's side of the conversation: answers the program's requests with one tool.

#include <functional>

#include "toolhost/tool_library.h"

namespace tavrel::runner {

/// Serves the requests arriving on `socket` with `library` until the program closes the
/// socket or sends something that is not a request. `ensureDialogSupport` is called
/// before the tool's openSettings (the runner makes its QApplication there). Returns the
/// runner's exit status.
int Serve(int socket, const ToolLibrary& library, const std::function<void()>& ensureDialogSupport);

}  // namespace tavrel::runner
