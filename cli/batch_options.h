#pragma once
// The command line of tavrel-batch.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/codecs/picture_codecs.h"

namespace tavrel {

/// One --set: an option of a tool and the value to give it, both as typed.
struct OptionSetting {
    std::string name;
    std::string value;
    bool operator==(const OptionSetting&) const = default;
};

/// What the user asked tavrel-batch to do.
struct BatchOptions {
    std::vector<std::string> tools;  ///< labels, run in this order on every input
    /// The --set values of each entry of tools, same length: a --set applies to the
    /// --tool before it.
    std::vector<std::vector<OptionSetting>> toolSettings;
    std::optional<PictureFormat> format;  ///< --format, when given
    std::vector<std::string> inputs;      ///< picture files, in the order given
    std::string output;                   ///< -o: a file (one input) or a folder
    int jobs = 0;                         ///< --jobs: files at once; 0 = one per core
    int timeoutSeconds = 0;               ///< --timeout: longest tool run; 0 = no limit
    int quality = kJpegQuality;           ///< --quality: of JPEG outputs, 1 to 100
    std::string suffix;      ///< --suffix: added to each result's name after a dash; no separator
    bool noClobber = false;  ///< -n: an output that exists is kept and its input skipped
    bool recursive = false;  ///< -r: a folder input takes the pictures of its sub-folders too
    bool listTools = false;
    bool help = false;
};

/// Either the options or the reason the command line makes no sense.
struct ParsedArguments {
    std::optional<BatchOptions> options;
    std::string error;  ///< one line, meaningful only without options
};

/// Reads the arguments that follow the program name. Options and inputs may come in any
/// order; "--" makes every later argument an input. --tool, --set, --format, --jobs (also
/// -j), --timeout, --quality, --suffix and -o take the next argument or a "=value"
/// (--tool=Edge, --format=png, --output=out.png, -oout.png). --set NAME=VALUE belongs to
/// the --tool before it; one without a --tool is an error. --jobs and --timeout (seconds)
/// are whole numbers from 1, --quality from 1 to 100; a --suffix is not empty and holds no
/// '/'. -n (--no-clobber) and -r (--recursive) take no value.
/// Without --help or --list-tools, at least one input and -o are required.
[[nodiscard]] ParsedArguments ParseBatchArguments(std::span<const std::string> arguments);

/// The format a name stands for: "bmp", "png", "jpeg" or "jpg", in any letter case.
[[nodiscard]] std::optional<PictureFormat> FormatNamed(std::string_view name);

/// The text --help prints.
[[nodiscard]] std::string BatchUsage();

}  // namespace tavrel
