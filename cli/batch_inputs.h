#pragma once
// The picture files a tavrel-batch command line names, its folders opened.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "workspace/codecs/format_sniffer.h"

namespace tavrel {

/// One file to work on.
struct BatchInput {
    std::string path;  ///< as named, or the named folder joined with the file's place in it
    /// Where the file lies below the folder it was found in (empty for a file named on the
    /// command line and for the files of a named folder itself), recreated under -o.
    std::filesystem::path subfolder;
    SourceFormat format = SourceFormat::Unknown;  ///< judged by content
    bool named = false;  ///< named on the command line rather than found in a folder
    bool operator==(const BatchInput&) const = default;
};

/// The inputs in the order named. A named file is taken as it is, picture or not, so that
/// what is wrong with it is reported. A named folder gives the files in it that start like
/// a picture Tavrel reads, in natural name order; with `recursive`, then the pictures of
/// its sub-folders, each sub-folder in natural order, depth first. Names starting with a
/// dot are passed over, and so are links to folders (a link may lead back up the tree)
/// and `skippedFolder`, where the results go, so a second run does not take the results
/// of the first for inputs.
[[nodiscard]] std::vector<BatchInput> CollectBatchInputs(
    std::span<const std::string> named, bool recursive,
    const std::filesystem::path& skippedFolder = {});

}  // namespace tavrel
