/*
 * Turns the arguments into a CommandLine in one pass and supplies the texts for --help and
 * --version.
 */
#include "shell/command_line.h"

namespace tavrel {

// Help and version return at once with a fresh result, dropping a file or problem found earlier:
// "--bad --help" gives Help, while "--bad a.png" gives UsageError with file still set to "a.png".
CommandLine ReadCommandLine(std::span<const std::string> arguments) {
    CommandLine line;
    bool onlyFiles = false;
    for (const std::string& argument : arguments) {
        if (onlyFiles || argument == "-" || !argument.starts_with('-')) {
            // An empty argument leaves the field empty, so the next file name still gets its turn.
            if (line.file.empty()) line.file = argument;
        } else if (argument == "--") {
            onlyFiles = true;
        } else if (argument == "--help" || argument == "-h") {
            return {.action = CommandLine::Action::Help};
        } else if (argument == "--version") {
            return {.action = CommandLine::Action::Version};
        } else if (line.problem.empty()) {
            // Keeps the first unknown option only; the loop goes on because a later --help or
            // --version still wins.
            line.problem = "unknown option '" + argument + "'";
        }
    }
    if (!line.problem.empty()) line.action = CommandLine::Action::UsageError;
    return line;
}

std::string WindowUsage() {
    return R"(Usage: tavrel [FILE]
       tavrel --help
       tavrel --version

Shows the Tavrel window, with the picture FILE open in it when one is given.
FILE may be a BMP, PNG, JPEG, JPEG 2000 codestream, TIFF or TGA file, recognised
by its content.

  -h, --help     show this text
  --version      show the program's version
  --             the next argument is the file, even one starting with '-'

The window also takes the toolkit's own options, such as -platform or -display.
)";
}

std::string WindowVersion() {
    return std::string("tavrel ") + TAVREL_VERSION + "\n";
}

}  // namespace tavrel
