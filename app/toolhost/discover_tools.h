#pragma once
// Finding the tools beside the program.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_folder.h"
#include "toolhost/description_cache.h"
#include "toolhost/tool_registry.h"
#include "toolhost/tool_sessions.h"

namespace tavrel {

/// The file-name suffix of a dynamic library on this platform (".so", ".dll", ".dylib").
#if defined(_WIN32)
inline constexpr std::string_view kToolLibrarySuffix = ".dll";
#elif defined(__APPLE__)
inline constexpr std::string_view kToolLibrarySuffix = ".dylib";
#else
inline constexpr std::string_view kToolLibrarySuffix = ".so";
#endif

/// How long a session may take to load a library and read its texts at discovery.
/// Loading a shipped tool (with its toolkit libraries, from a cold disk cache, on a busy
/// machine) takes well under a second; a library that takes longer is taken to hang in
/// its load-time code, and every one of them delays start-up by this much.
inline constexpr std::chrono::seconds kDiscoveryTimeout{5};

/// Describes every library `<programFolder>/tools/*<suffix>` into `registry`, in the
/// order of their file names (byte order, so the result does not depend on the file
/// system), each in a session of its own (`sessions`, a runner: the program never loads
/// a tool itself) which reads its texts and exports and ends. Only regular files (also
/// reached through links) are opened: folders, named pipes, devices, links that lead
/// nowhere or in a loop are noted in the registry as skipped, with what they are. A library that
/// does not load, whose load-time code crashes, ends the process or does not finish within
/// `timeout` is skipped; a library without getToolLabel is kept but not listed; the registry notes
/// both with the reason. Every other library is listed under its label (its file name when the
/// label is empty) and registered under it, so with two libraries of the same label both are listed
/// and the later one is registered. Returns the listed labels in that order. A missing folder lists
/// nothing.
///
/// The libraries are read by runners side by side, with the same findings as one after the
/// other. With a `cache`, a library whose file has not changed since a runner of the same
/// runner program described it is not read again, and the cache learns the findings that
/// depend on the file alone: a description, or that the file is no library of this machine.
std::vector<std::string> DiscoverTools(ToolRegistry& registry,
                                       const std::filesystem::path& programFolder,
                                       const ToolSessions& sessions,
                                       std::chrono::milliseconds timeout = kDiscoveryTimeout,
                                       const DescriptionCache* cache = nullptr);

}  // namespace tavrel
