#pragma once
// The open and save requesters: the toolkit's own file dialog with the program's pattern
// list, where it starts, and the question before a save replaces a file.

#include <array>

#include <QString>

#include "workspace/codecs/picture_codecs.h"

class QWidget;

namespace tavrel {

class TextTable;

/// One entry of the requesters' pattern list.
struct PatternEntry {
    const char* label;     ///< what the list shows
    const char* patterns;  ///< the file patterns it lists, separated by ";"
};

/// Bitmap, PNG and JPEG, in this order: the entry's index is the save format's number.
/// The open requester lists them after its entry for every picture the program reads.
inline constexpr std::array<PatternEntry, 3> kPicturePatterns{{
    {"Bitmap (*.bmp)", "*.bmp"},
    {"PNG (*.png)", "*.png"},
    {"JPEG (*.jpg, *.jpeg)", "*.jpg;*.jpeg"},
}};

/// Every file the readers take, by its usual extension: the open requester's first entry,
/// preselected, labelled with the text "requester_all_pictures". The readers go by content,
/// so a picture under another name is opened too when its name is typed.
inline constexpr const char* kReadablePatterns =
    "*.bmp;*.png;*.jpg;*.jpeg;*.tif;*.tiff;*.tga;*.j2k;*.j2c;*.jpc";

/// The save requester's entry selected when it opens: "PNG (*.png)".
inline constexpr int kPreselectedPattern = 1;

enum class RequesterKind {
    Open,  ///< the chosen file need not exist; any typed name is taken
    Save,  ///< an existing file is replaced only after the requester's own question
};

/// Where a requester starts.
struct RequesterStart {
    QString folder{};        ///< the folder shown first; empty: the toolkit's default
    QString proposedName{};  ///< Save: the name proposed, without extension; the selected
                             ///< entry's extension is added, and follows the entry
};

/// What the user chose; an empty path when the requester was cancelled. For Save, the path
/// the picture is written to and its format, SaveTargetFor applied to the typed name and
/// the entry in force.
struct RequesterChoice {
    QString path;
    PictureFormat format = static_cast<PictureFormat>(kPreselectedPattern);
};

/// Shows the file requester modally over `parent`, titled with the text "requester_open" or
/// "requester_save" of `texts`, and waits for the user. The process's working directory
/// does not change. Before a save would replace an existing file, the requester asks (the
/// texts "replace_question", "replace_button", "replace_cancel"); No keeps it open. Main
/// thread.
[[nodiscard]] RequesterChoice ShowFileRequester(QWidget* parent, RequesterKind kind,
                                                TextTable& texts, const RequesterStart& start = {});

}  // namespace tavrel
