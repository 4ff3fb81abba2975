#pragma once
// Keeping the program's memory its own.

namespace tavrel {

/// Marks the process as not dumpable: no other process of the same user (a tool's, say)
/// may read or write its memory through /proc or ptrace, and it leaves no core file.
void MakeMemoryPrivate();

}  // namespace tavrel
