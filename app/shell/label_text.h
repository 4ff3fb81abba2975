#pragma once
// The start-up texts of the labels: a caption from the text table and a fixed suffix.
// The texts written after an open or a tool choice are composed by the document's
// info-label rules (workspace/document/info_labels.h) from the same captions.

#include <string>
#include <string_view>

#include "shell/text_table.h"

namespace tavrel {

/// Between every caption and its value: blank, colon, blank.
inline constexpr std::string_view kLabelSeparator = " : ";
/// Shown after a caption before a tool's information is known.
inline constexpr std::string_view kUnknownValue = " : ...";
/// The zoom shown before a picture is open.
inline constexpr std::string_view kStartZoom = " : 100%";

/// LookupText(key) followed by `suffix` (UTF-8).
[[nodiscard]] std::string ComposeLabel(TextTable& table, std::string_view key,
                                       std::string_view suffix);

}  // namespace tavrel
