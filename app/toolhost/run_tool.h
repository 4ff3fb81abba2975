#pragma once
// Running one tool over the open picture, or over any two tool buffers.

#include <functional>
#include <optional>
#include <string_view>

#include "toolhost/option_values.h"
#include "toolhost/tool_registry.h"
#include "toolhost/tool_session.h"
#include "toolhost/tool_sessions.h"
#include "workspace/document/image_document.h"

namespace tavrel {

/// The steps of a run of RunTool that belong to whoever shows it (the window).
/// Each may be left empty. All are called on the main thread, inside RunTool.
struct RunHooks {
    /// A progress value 0..100 to show; called for 0, for every report of the tool and for
    /// 100. The window sets its bar and lets one pending window message through here.
    std::function<void(int percent)> showProgress;
    /// The busy indicator on (true) before the tool is called, off (false) after its result
    /// is copied back.
    std::function<void(bool on)> setBusy;
    /// The preview redraws the working picture, at the very end.
    std::function<void()> redrawPreview;
    /// The tool has finished and its result is about to replace the working picture: the
    /// window keeps the picture as it still is, for undo.
    std::function<void()> beforeResult;
};

/// How a run ended.
enum class RunOutcome {
    Ran,           ///< the tool was called (minus any exports it lacks) and its result copied
    ToolNotFound,  ///< no library is registered under the label; only progress 0 was shown
    NoPicture,     ///< the document is not open; only progress 0 was shown
    ToolFailed,    ///< the tool's session ended before the tool finished; nothing changed
};

/// What a run gave: the outcome, and for ToolFailed how the tool's session ended.
struct RunReport {
    RunOutcome outcome = RunOutcome::Ran;
    SessionStatus end;
};

/// The job describing the open document, or nothing when the document is empty or its
/// sizes disagree, so that a tool never receives values its buffers do not bear out.
[[nodiscard]] std::optional<ToolJob> MakeToolJob(ImageDocument& document);

/// The job over two bottom-up buffers of a width × height picture that belong to no
/// document: the buffers' own addresses stand for the two pictures' identifiers (distinct
/// and non-zero, as tools are promised). Nothing when either buffer does not hold exactly
/// the picture's bytes.
[[nodiscard]] std::optional<ToolJob> MakeToolJob(const SharedPixels& source, SharedPixels& target,
                                                 int width, int height);

/// What every run does over the job's buffers, wherever they come from (the window's
/// document through RunTool, tavrel-batch's own buffers): in `tool`'s session, `options`
/// given with setToolOption (a value the tool refuses leaves its own), then initialize with
/// `job` and process, each progress report of the tool passed on to `showProgress` as a
/// value 0..100 (see ProgressPercent). Returns nothing when the tool has finished: its
/// result is in job.target, for the next run to work on. When the session ends before the
/// tool has finished (crash, exit, Stop through `wait.keepWaiting`, time-out), returns how;
/// job.target then holds whatever the tool left half-written, and the session is forgotten,
/// so the next run starts a new one. Main thread only; not re-entrant.
SessionStatus RunToolOnBuffers(const DescribedTool& tool, ToolSessions& sessions,
                               const ToolJob& job, const std::function<void(int)>& showProgress,
                               const RunnerWait& wait = {}, const OptionValues& options = {});

/// Runs the tool registered under exactly `label` over `document` in its session, in this
/// order: progress 0 (whether or not the tool is found); stop if it is not found or no
/// picture is open; busy on; RunToolOnBuffers over the document's buffers (options,
/// initialize, process); beforeResult; copy targetBuffer back into workingImage; busy off;
/// progress 100; redraw. A missing initialize or process is skipped and the rest still
/// runs. Runs compound: targetBuffer already holds the last result. When the session ends
/// before the tool has finished (crash, exit, Stop through `wait.keepWaiting`, time-out),
/// targetBuffer is restored from workingImage, the busy indicator goes off and progress
/// shows 0; the working picture is not touched and the preview not redrawn, and the next
/// run starts a new session. Main thread only; not re-entrant.
RunReport RunTool(const ToolRegistry& registry, ToolSessions& sessions, std::string_view label,
                  ImageDocument& document, const RunHooks& hooks = {}, const RunnerWait& wait = {},
                  const OptionValues& options = {});

}  // namespace tavrel
