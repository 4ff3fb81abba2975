#pragma once
// settings_dialog.h — the settings dialog of a tool with numeric options.

#include <span>
#include <string_view>

#include "tool_options.h"

namespace tavrel {

/// Names of the dialog's parts, for finding them: each option's number field is named
/// after the option, its slider after the option plus this suffix.
inline constexpr std::string_view kSliderNameSuffix = "_slider";

/// Shows a modal dialog titled `title` (UTF-8) with, per option, its caption, a slider and
/// a number field, and OK and Annuler. It is transient for, and centred over, the window
/// whose native handle is `mainWindow` (found among the program's own windows, else
/// taken as a foreign window; null: centred on the screen). OK stores the fields' values
/// in the options; Annuler, Escape or closing the dialog leaves them as they were.
/// Returns when the dialog is closed; at once, changing nothing, when the process has no
/// QApplication or is not on its thread. Returns whether the values were stored.
bool OpenSettingsDialog(void* mainWindow, std::string_view title,
                        std::span<ToolOption> options) noexcept;

}  // namespace tavrel
