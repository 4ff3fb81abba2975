#pragma once
// The question asked before a modified picture would be lost: save, give up, or cancel.

#include <QString>

#include "shell/text_table.h"

class QWidget;

namespace tavrel {

enum class UnsavedWorkAnswer {
    Save,     ///< save first, then go on
    Discard,  ///< go on, the changes are lost
    Cancel,   ///< do nothing
};

/// Asks modally over `parent` what becomes of the changes to the picture opened from
/// `fileName` (its name alone is shown). "Enregistrer" is the default answer; Escape and
/// closing the question cancel.
[[nodiscard]] UnsavedWorkAnswer AskAboutUnsavedWork(QWidget* parent, TextTable& texts,
                                                    const QString& fileName);

}  // namespace tavrel
