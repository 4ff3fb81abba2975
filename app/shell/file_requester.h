#pragma once
// The open and save requesters: the toolkit's own file dialog with the program's pattern
// list.

#include <array>

#include <QString>

class QWidget;

namespace tavrel {

/// One entry of the requesters' pattern list.
struct PatternEntry {
    const char* label;     ///< what the list shows
    const char* patterns;  ///< the file patterns it lists, separated by ";"
};

/// Bitmap, PNG and JPEG, in this order: the entry's index is the save format's number.
inline constexpr std::array<PatternEntry, 3> kPicturePatterns{{
    {"Bitmap (*.bmp)", "*.bmp"},
    {"PNG (*.png)", "*.png"},
    {"JPEG (*.jpg, *.jpeg)", "*.jpg;*.jpeg"},
}};

/// The entry selected when a requester opens: "PNG (*.png)".
inline constexpr int kPreselectedPattern = 1;

enum class RequesterKind {
    Open,  ///< the chosen file need not exist; any typed name is taken
    Save,  ///< an existing file is overwritten without a question
};

/// What the user chose: the full path, empty when the requester was cancelled, and the
/// index of the pattern entry in force when it closed.
struct RequesterChoice {
    QString path;
    int patternIndex = kPreselectedPattern;
};

/// Shows the file requester modally over `parent` with `title`, kPicturePatterns and
/// kPreselectedPattern, no preset file name and no preset folder, and waits for the user.
/// The process's working directory does not change. Main thread.
[[nodiscard]] RequesterChoice ShowFileRequester(QWidget* parent, RequesterKind kind,
                                                const QString& title);

}  // namespace tavrel
