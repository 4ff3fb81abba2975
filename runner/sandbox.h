#pragma once
// What a tool in a runner may still do once the runner has closed itself in: read files,
// write only beneath its own temporary folder (and to /dev/null), signal only its own
// process, reach into no other process, leave its process group never, and open no socket
// but a local one (a tool's settings window talks to the display through one).

#include <filesystem>

namespace tavrel::runner {

/// Closes the calling process in, for good, with `scratch` (if not empty) left writable as
/// its temporary folder; a kernel without some means leaves that part out. Called before
/// any thread is started and any tool code is loaded: threads and processes started later
/// are closed in with it.
void EnterSandbox(const std::filesystem::path& scratch);

}  // namespace tavrel::runner
