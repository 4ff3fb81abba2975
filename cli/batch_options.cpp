/*
 * Turns the argument list into BatchOptions or a single error line, and holds the help text.
 * ParseBatchArguments runs an ArgumentReader once: Read hands each argument to readOne, which sets
 * a flag, stores an input or asks valueOf for an option's value. Both Read and valueOf advance
 * next_, so a value taken from the following argument is not read again as an input. The first
 * call to fail ends the reading, and options filled in up to then are not returned.
 */
#include "cli/batch_options.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tavrel {
namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // The characters pass through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 can be where char is signed.
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

constexpr int kMostJobs = 4096;
constexpr int kMostTimeoutSeconds = 4096;
constexpr int kBestQuality = 100;

// The whole number from 1 to `most` that `text` spells, or 0 when it spells none of them.
// No more digits than `most` has, leading zeros included.
int wholeNumberUpTo(const std::string& text, int most) {
    // Checking the length first keeps std::stoi in range: with a limit of 4096 at most four digits
    // get through, so 9999 is the largest number converted. The digit test turns away signs,
    // blanks and points, such as "+5" or "1.5".
    if (text.empty() || text.size() > std::to_string(most).size() ||
        !std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return 0;
    }
    const int number = std::stoi(text);
    // With a limit of 100, "007" gives 7, while "101" has few enough digits but is too large and
    // gives 0. A typed "0" gives 0 as well, so callers can treat 0 as refused.
    return number <= most ? number : 0;
}

// Reads the command line one argument at a time.
class ArgumentReader {
public:
    explicit ArgumentReader(std::span<const std::string> arguments) : arguments_(arguments) {}

    // next_ is moved past an argument before readOne sees it, so valueOf finds a separate value at
    // next_.
    ParsedArguments Read() {
        while (next_ < arguments_.size() && error_.empty()) readOne(arguments_[next_++]);
        // Checked only after every argument was read without error, since the output or an input
        // may come last.
        if (error_.empty()) checkComplete();
        if (!error_.empty()) return {std::nullopt, error_};
        return {options_, {}};
    }

private:
    void readOne(const std::string& argument) {
        // After "--" even "-n" is an input. A lone "-" is one too, unless valueOf has already
        // taken it as an option's value.
        if (onlyInputs_ || argument == "-" || !argument.starts_with('-')) {
            options_.inputs.push_back(argument);
        } else if (argument == "--") {
            onlyInputs_ = true;
        } else if (argument == "--help" || argument == "-h") {
            options_.help = true;
        } else if (argument == "--list-tools") {
            options_.listTools = true;
        } else if (argument == "-n" || argument == "--no-clobber") {
            options_.noClobber = true;
        } else if (argument == "-r" || argument == "--recursive") {
            options_.recursive = true;
        } else if (std::optional<std::string> label = valueOf(argument, "--tool", "")) {
            options_.tools.push_back(*label);
            // Each --tool adds an empty list here, which keeps toolSettings as long as tools and
            // makes its last entry belong to the latest tool.
            options_.toolSettings.emplace_back();
        } else if (std::optional<std::string> setting = valueOf(argument, "--set", "")) {
            readSetting(*setting);
        } else if (std::optional<std::string> name = valueOf(argument, "--format", "")) {
            // An unknown name leaves the format empty, which is also the state of an option not
            // given; the error is what tells the two apart.
            options_.format = FormatNamed(*name);
            if (!options_.format) fail("unknown format '" + *name + "' (bmp, png or jpeg)");
        } else if (std::optional<std::string> jobs = valueOf(argument, "--jobs", "-j")) {
            // In BatchOptions 0 jobs means one per core, but a refused number cannot pass for
            // that: the error set next keeps the options from being returned. The same holds for
            // the timeout, where 0 means no limit.
            options_.jobs = wholeNumberUpTo(*jobs, kMostJobs);
            if (options_.jobs == 0) fail("--jobs needs a whole number from 1, not '" + *jobs + "'");
        } else if (std::optional<std::string> seconds = valueOf(argument, "--timeout", "")) {
            options_.timeoutSeconds = wholeNumberUpTo(*seconds, kMostTimeoutSeconds);
            if (options_.timeoutSeconds == 0) {
                fail("--timeout needs a whole number of seconds from 1, not '" + *seconds + "'");
            }
        } else if (std::optional<std::string> quality = valueOf(argument, "--quality", "")) {
            options_.quality = wholeNumberUpTo(*quality, kBestQuality);
            if (options_.quality == 0) {
                fail("--quality needs a whole number from 1 to 100, not '" + *quality + "'");
            }
        } else if (std::optional<std::string> suffix = valueOf(argument, "--suffix", "")) {
            readSuffix(*suffix);
        } else if (std::optional<std::string> output = valueOf(argument, "--output", "-o")) {
            // A repeated --jobs, --format or --suffix replaces the earlier value, whereas a second
            // output is refused.
            if (!options_.output.empty()) fail("-o given twice");
            options_.output = *output;
        } else if (error_.empty()) {
            // valueOf returns nothing both for an option that does not match and for one that
            // lacks its value. The latter has already set error_, so only a true mismatch is
            // reported as unknown.
            fail("unknown option '" + argument + "'");
        }
    }

    // The suffix becomes part of a file name in the output folder, never a path of its own.
    void readSuffix(const std::string& suffix) {
        if (suffix.empty()) {
            fail("--suffix needs a text");
        } else if (suffix.find('/') != std::string::npos) {
            fail("--suffix '" + suffix + "' holds a '/'; it is part of a file name");
        } else {
            options_.suffix = suffix;
        }
    }

    void readSetting(const std::string& setting) {
        // Only the first '=' splits, so "A=b=c" sets A to "b=c".
        const std::size_t equals = setting.find('=');
        // Refuses "=5", "Radius" and "Radius=": both the name and the value need at least one
        // character.
        if (equals == 0 || equals == std::string::npos || equals + 1 == setting.size()) {
            fail("--set needs NAME=VALUE, not '" + setting + "'");
        } else if (options_.tools.empty()) {
            fail("--set " + setting + " comes before any --tool");
        } else {
            // The branch above has ruled out an empty tools list, without which back() would have
            // no element to return.
            options_.toolSettings.back().push_back(
                {setting.substr(0, equals), setting.substr(equals + 1)});
        }
    }

    // The value of option `longName` (or `shortName`) when `argument` is that option,
    // taken from "=value", a glued short value or the next argument.
    std::optional<std::string> valueOf(const std::string& argument, std::string_view longName,
                                       std::string_view shortName) {
        std::string_view given = argument;
        std::string_view name;
        // An exact match takes the next argument whatever it looks like: in "-o -n" the output is
        // named "-n" and no flag is set.
        if (given == longName || (!shortName.empty() && given == shortName)) {
            if (next_ >= arguments_.size()) {
                fail(std::string(given) + " needs a value");
                return std::nullopt;
            }
            return arguments_[next_++];
        }
        // The '=' must follow the name directly, so "--toolbox=x" is not taken for --tool. The
        // length is compared first to keep the index inside the text. "--tool=" gives an empty
        // value, not a missing one.
        if (given.starts_with(longName) && given.size() > longName.size() &&
            given[longName.size()] == '=') {
            return std::string(given.substr(longName.size() + 1));
        }
        // Options without a short name pass an empty one, which has to be ruled out here because
        // every text starts with the empty text. "-j4" and "-j=4" both give "4".
        if (!shortName.empty() && given.starts_with(shortName) && given.size() > shortName.size()) {
            std::string_view value = given.substr(shortName.size());
            if (value.starts_with('=')) value.remove_prefix(1);
            return std::string(value);
        }
        return std::nullopt;
    }

    void checkComplete() {
        // Help and the tool list need neither input nor output. A mistake found earlier still
        // wins, as Read does not get here once an error is set.
        if (options_.help || options_.listTools) return;
        if (options_.inputs.empty()) {
            fail("no input file");
        } else if (options_.output.empty()) {
            fail("no output: give -o FILE or -o FOLDER");
        }
    }

    // Keeps the first message, so a later failure cannot hide the one that came before it.
    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

    // A view of the caller's strings, which must outlive the reader; what goes into options_ is
    // copied.
    std::span<const std::string> arguments_;
    std::size_t next_ = 0;
    bool onlyInputs_ = false;
    BatchOptions options_;
    // Empty as long as nothing is wrong; Read uses it as its stop signal.
    std::string error_;
};

}  // namespace

ParsedArguments ParseBatchArguments(std::span<const std::string> arguments) {
    return ArgumentReader(arguments).Read();
}

// The name comes without a dot: "png" is known, ".png" is not. The batch plan passes file
// extensions through here as well, so a spelling added for --format also changes which output
// extensions are kept.
std::optional<PictureFormat> FormatNamed(std::string_view name) {
    std::string lower = lowerCase(name);
    if (lower == "bmp") return PictureFormat::Bmp;
    if (lower == "png") return PictureFormat::Png;
    if (lower == "jpeg" || lower == "jpg") return PictureFormat::Jpeg;
    return std::nullopt;
}

// The longest timeout is put in from the constant that wholeNumberUpTo is given, so text and check
// agree. Other figures, such as the quality range and its default, are typed out and have to be
// changed by hand along with the code. Inside the raw strings, a closing parenthesis directly
// followed by a double quote would end the text early.
std::string BatchUsage() {
    return R"(Usage: tavrel-batch [--tool LABEL [--set NAME=VALUE]...]... [--format bmp|png|jpeg]
                    [--quality N] [--suffix TEXT] [-n] [-r] INPUT... -o OUTPUT
       tavrel-batch --list-tools
       tavrel-batch --help

Runs Tavrel's tools over picture files, exactly as the Tavrel window does, and saves
the results.

  --tool LABEL     run the tool listed under LABEL; give it several times to run
                   several tools, in that order (none: the picture is only converted)
  --set NAME=VALUE give option NAME of the --tool before it the value VALUE (a number
                   with '.' as the point); its other options keep their defaults.
                   The values are those of the tool's settings dialog in the window;
                   the values the window remembers are not read: the results depend
                   on the command line alone
  --format FORMAT  save as bmp, png or jpeg
  --quality N      the quality of JPEG results, 1 to 100 (default 90, as the window)
  --suffix TEXT    name each result after its input with "-TEXT" added
                   (photo.jpg -> photo-TEXT.jpg); with it, the inputs' own folder
                   can be the output folder, and a later run there with the same
                   suffix leaves those results out
  -n, --no-clobber keep a result that exists already and skip its input
  -r, --recursive  take the pictures in the sub-folders of a folder input too, and
                   write their results into the same sub-folders of OUTPUT
  -j, --jobs N     work on N files at once (default: one per core, never more than
                   there are files); --jobs 1 needs the least memory
  --timeout SECONDS
                   end a tool that runs longer than SECONDS on one file (at most
                   )" +
           std::to_string(kMostTimeoutSeconds) +
           R"(); that file fails and the others go on
  -o, --output OUTPUT
                   with one input file: the file to write, or a folder to write into;
                   with several inputs or a folder: the folder to write into (made if
                   missing)
  --list-tools     list the tools beside the program: label, name, version, author,
                   and the options of each with their defaults and ranges
  -h, --help       show this text
  --               every later argument is an input

Inputs may be BMP, PNG, JPEG, JPEG 2000 codestream, TIFF or TGA files, recognised by
their content. An input that is a folder gives the pictures in it, in name order
(img2 before img10); files that are not pictures and names starting with a dot are
passed over there, while a file named on the command line that is no picture fails.

In a folder each result is named after its input with its format's suffix. Without
--format a JPEG stays JPEG, a PNG stays PNG and a BMP stays BMP, judged by content;
other inputs become PNG (photo.tif -> photo.png). With one input file and -o naming a
file, the format follows that file's extension (.bmp, .png, .jpg or .jpeg, in any
letter case), else PNG; an extension that names the format is kept as it is (-o
k.jpeg writes k.jpeg), any other gets the format's suffix appended (-o k.txt writes
k.txt.png). A result that exists already is replaced unless -n is given.

Every output is checked before any file is read: one that would replace an input
(under any name or link), two inputs with the same output, and a folder that is not
writable or cannot be made are all reported, one line each, and nothing is done.

Each file holds about four copies of its picture in memory while it is worked on, and
each job runs its tools in processes of its own, which hold their own working memory:
with N jobs a run needs about N times what one file needs (about 300 MB for
12 megapixels through Blur); lower --jobs to need less.

On a terminal one line on standard error, never wider than the terminal, counts the
files done ("3 of 24"), gives the share of the work done, the time taken and the time
left, and names the files in work with the tool running on each; otherwise standard
output gets one line per file. A closing line on standard output counts the files
written (and how many replaced a file), failed and skipped, and gives the time taken.

Each tool runs in a process of its own: a tool that crashes, exits or is ended by
--timeout fails the file it worked on, with the reason, and the others are still
processed. A file that fails is reported on standard error and the others go on.
Exit status: 0 when every file was written, 1 when some file failed, 2 when the
command line is wrong, names an unknown tool, gives a value a tool refuses or an
output that cannot be written (then no file is read).
)";
}

}  // namespace tavrel
