#pragma once
// The runner's side of the conversation: answers the program's requests with one tool.

#include <functional>

#include "loader/tool_library.h"

namespace tavrel::runner {

/// Ends the runner soon after the program closes its side of `socket` (or dies), even while
/// a tool keeps the runner busy and no request is read: a watch on a thread of its own. An
/// idle runner ends sooner, through Serve. (The system's parent-death signal does not
/// serve: it follows the thread that started the runner, and tavrel-batch starts runners
/// from worker threads that end before the program does.)
void EndWithTheProgram(int socket);

/// Serves the requests arriving on `socket` with `library` until the program closes the
/// socket or sends something that is not a request. `ensureDialogSupport` is called
/// before the tool's openSettings (the runner makes its QApplication there). Returns the
/// runner's exit status.
int Serve(int socket, const ToolLibrary& library, const std::function<void()>& ensureDialogSupport);

}  // namespace tavrel::runner
