#pragma once
// The window program's command line: `tavrel [FILE]`, --help and --version. GUI-free.

#include <span>
#include <string>

namespace tavrel {

/// What the command line asks for.
struct CommandLine {
    enum class Action {
        Run,         ///< show the window, with `file` opened when not empty
        Help,        ///< print WindowUsage() and end
        Version,     ///< print WindowVersion() and end
        UsageError,  ///< print `problem` and WindowUsage() on standard error and end
    };
    Action action = Action::Run;
    std::string file{};     ///< Run: the picture named, as given
    std::string problem{};  ///< UsageError: what is wrong
};

/// Reads the arguments after the program's name. --help (or -h) and --version anywhere
/// before "--" win over everything else; any other argument starting with "-", but "-"
/// itself, is an unknown option; the first other argument, or the first after "--", is the
/// picture to open (a file named "-x" is given as "./-x" or after "--"). Later files are
/// left alone, as an empty argument is.
[[nodiscard]] CommandLine ReadCommandLine(std::span<const std::string> arguments);

/// The text of --help, ending in a newline.
[[nodiscard]] std::string WindowUsage();

/// The text of --version, ending in a newline.
[[nodiscard]] std::string WindowVersion();

/// The exit status of a command line that cannot be followed.
inline constexpr int kUsageErrorStatus = 2;

}  // namespace tavrel
