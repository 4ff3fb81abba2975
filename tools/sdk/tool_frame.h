#pragma once
// tool_frame.h — what a tool built on Tavrel's frame supplies, and what the frame offers it.
//
// The frame (linked into every tool by tavrel_add_tool) implements the load and unload
// hooks, the four text exports and initialize. A tool adds two things, its texts
//
//   tavrel::ToolTexts tavrel::DescribeTool() noexcept {
//     return {.name = "Name", .author = "Author", .version = "1.0", .label = "Label"};
//   }
//
// and its process, which works on the job of the last initialize:
//
//   extern "C" TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
//     const tavrel::ImageJob &job = tavrel::CurrentJob();
//     ...
//   }
//
// process must not let an exception escape: the program calling it is plain C.

#include <string_view>

#include "image_job.h"

namespace tavrel {

/// The four texts of a tool, 8-bit Windows-1252, in the order the frame stores them.
/// Each is cut to kMaxFrameTextBytes bytes when handed to the program.
struct ToolTexts {
    std::string_view name;     ///< shown as the tool's name
    std::string_view author;   ///< shown as its author
    std::string_view version;  ///< shown as its version
    std::string_view label;    ///< its entry in the program's tool list, and its key there
};

/// Longest text the frame hands out; a longer one is cut. The scratch copy of each
/// thread is a fixed block, so a loaded tool never holds the program's threads' memory.
/// Well below the TAVREL_MAX_TEXT_BYTES the program reads.
inline constexpr std::size_t kMaxFrameTextBytes = 255;
static_assert(kMaxFrameTextBytes <= TAVREL_MAX_TEXT_BYTES);

/// Supplied by the tool: its four texts. Called once, when the library is loaded.
ToolTexts DescribeTool() noexcept;

/// The job of the last initialize (all empty before the first). Main thread only.
[[nodiscard]] const ImageJob& CurrentJob() noexcept;

/// Hooks the frame calls on the loader's notifications. The shipped tools need nothing
/// beyond the texts, so the thread hooks do nothing; they mark where a tool would add
/// per-library or per-thread set-up.
void OnLibraryLoad() noexcept;    ///< stores the texts: name, author, version, label
void OnLibraryUnload() noexcept;  ///< called once before the library goes away
void OnThreadStart() noexcept;    ///< a thread calls into the library for the first time
void OnThreadEnd() noexcept;      ///< that thread ends

}  // namespace tavrel
