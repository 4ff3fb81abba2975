#pragma once
// Finding and loading the tools beside the program.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_folder.h"
#include "tool_registry.h"

namespace tavrel {

/// The file-name suffix of a dynamic library on this platform (".so", ".dll", ".dylib").
#if defined(_WIN32)
inline constexpr std::string_view kToolLibrarySuffix = ".dll";
#elif defined(__APPLE__)
inline constexpr std::string_view kToolLibrarySuffix = ".dylib";
#else
inline constexpr std::string_view kToolLibrarySuffix = ".so";
#endif

/// Loads every library `<programFolder>/tools/*<suffix>` into `registry`, in the order of
/// their file names (byte order, so the result does not depend on the file system).
/// Folders are left out. Files that do not load are skipped, and a library without
/// getToolLabel stays loaded but is not listed; the registry notes both with the reason.
/// Every other library is listed under its label (its file name when the label is empty)
/// and registered under it, so with two libraries of the same label both are listed and
/// the later one is registered. Returns the listed labels in that order. A missing folder
/// lists nothing.
std::vector<std::string> DiscoverTools(ToolRegistry& registry,
                                       const std::filesystem::path& programFolder);

/// How long a runner may take to load a library and read its texts at discovery. Loading
/// a shipped tool (with its toolkit libraries, from a cold disk cache, on a busy machine)
/// takes well under a second; a library that takes longer is taken to hang in its
/// load-time code, and every one of them delays start-up by this much.
inline constexpr std::chrono::seconds kDiscoveryTimeout{5};

/// DiscoverTools with each library loaded by a runner (`runnerProgram`), one at a time,
/// which reads its texts and exports and ends; the program never loads a tool itself. A
/// library whose load-time code crashes, ends the process or does not finish within
/// `timeout` is skipped with the reason, as is one the runner cannot load. The registry
/// keeps the described tools, none of them loaded; the same labels, in the same order.
std::vector<std::string> DiscoverTools(ToolRegistry& registry,
                                       const std::filesystem::path& programFolder,
                                       const std::filesystem::path& runnerProgram,
                                       std::chrono::milliseconds timeout = kDiscoveryTimeout);

}  // namespace tavrel
