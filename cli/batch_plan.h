#pragma once
// What tavrel-batch does: the tools it runs, where each input is written and in which
// format.

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_options.h"

namespace tavrel {

/// One input and the file its result goes to.
struct BatchItem {
    std::string input;
    std::filesystem::path output;  ///< the exact path written (suffix rule applied)
    PictureFormat format = PictureFormat::Png;
    /// The output existed when the batch was planned: with -n it is left as it is and the
    /// input is skipped; otherwise it is replaced, and the summary counts it.
    bool skip = false;
    bool replaces = false;
};

/// One --tool: the tool's label and the option values it gets before every run.
struct ToolStep {
    std::string label;
    std::vector<OptionSetting> settings;
};

/// The steps and items of a run, or why there can be none.
struct BatchPlan {
    std::vector<ToolStep> steps;  ///< run in this order on every input
    std::vector<BatchItem> items;
    /// When set, the results go into this folder, made if it does not exist.
    std::filesystem::path folder;
    std::string error;     ///< one line; set when the output cannot serve the inputs
    int jpegQuality = 90;  ///< --quality, for the JPEG outputs
};

/// Plans the steps, as the --tool and --set options give them, and the outputs. With one
/// input that is a file, -o names the file to write unless it is an existing folder or ends
/// in a separator; its format is --format, else the one its extension names, else PNG; an
/// extension naming that format in any spelling (.jpeg, .JPG) is kept, any other gets the
/// format's suffix added; a --suffix is refused there, the name being the user's own.
/// Otherwise -o is a folder: the inputs are collected as CollectBatchInputs says (with -r
/// each result goes to the sub-folder its input came from), and each result is named after
/// its input's stem, "-" and the --suffix when given, and the suffix of its format: --format,
/// else the input's own when Tavrel writes it (JPEG, PNG, BMP, judged by content), else PNG.
/// A -o that is no folder yet and ends in a picture extension ("out.png") is refused, as are
/// folders that hold no picture at all. A file found in a folder that is the existing output
/// of another input (a result written beside its input with the suffix) is left out. An output that
/// exists is skipped with -n and marked as replaced without it.
[[nodiscard]] BatchPlan PlanBatch(const BatchOptions& options);

}  // namespace tavrel
