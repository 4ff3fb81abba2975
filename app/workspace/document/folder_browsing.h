#pragma once
// Stepping through the pictures of the open picture's folder, in the order a person reads
// file names. GUI-free.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/codecs/format_sniffer.h"

namespace tavrel {

/// Where a browsing key leads within the folder.
enum class BrowseStep { Next, Previous, First, Last };

/// The natural order of file names, total over distinct names (bytes, as the file system
/// spells them):
/// 1. the names are compared piece by piece, a piece being a whole run of digits or one
///    other byte: two digit runs by their value ("2" before "10", any length), two other
///    bytes with ASCII letters folded to lower case, and a digit run against another byte
///    as the digit '0' would be (so "a.png" comes before "a1.png");
/// 2. names still equal ("img01" and "img1", "IMG3" and "img3") are ordered by their bytes.
[[nodiscard]] bool NaturalNameLess(std::string_view a, std::string_view b);

/// The format the first bytes of the file at `path` carry a signature of, as the open
/// path's sniffer judges them; Unknown for a file that cannot be opened or read, or is
/// not a regular file.
[[nodiscard]] SourceFormat SniffedFileFormat(const std::filesystem::path& path);

/// Whether the first bytes of the file at `path` carry the signature of a picture format
/// Tavrel reads (what the open path's sniffer recognises; a JP2 container, which it only
/// names, does not count). A file that cannot be opened or read, or is not a regular file,
/// does not; one that starts like a picture but is broken does.
[[nodiscard]] bool StartsLikePicture(const std::filesystem::path& path);

/// The names of the regular files in `folder` (symbolic links to regular files included,
/// sub-folders and other kinds left out), in natural order. Entries that cannot be examined
/// are left out; a folder that cannot be read gives none.
[[nodiscard]] std::vector<std::string> FolderFileNames(const std::filesystem::path& folder);

/// The picture `step` leads to from the file `from`, in from's folder: the next or the
/// previous file in natural order that starts like a picture, or the first or the last
/// one. Next and Previous are placed by from's name, so they work when `from` is not
/// (any longer) in the folder. Nothing when there is no such picture: the steps do not
/// wrap around at either end. The result is from's folder joined with the name. Only the
/// files passed over on the way are read, each for its first bytes.
[[nodiscard]] std::optional<std::filesystem::path> BrowseTarget(const std::filesystem::path& from,
                                                                BrowseStep step);

}  // namespace tavrel
