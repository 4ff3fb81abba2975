/*
 * Appends the suffix to the looked-up caption unchanged, adding no separator.
 */
#include "shell/label_text.h"

namespace tavrel {

std::string ComposeLabel(TextTable& table, std::string_view key, std::string_view suffix) {
    std::string text = table.LookupText(key);
    text += suffix;
    return text;
}

}  // namespace tavrel
