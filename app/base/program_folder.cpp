/*
 * Resolves the /proc/self/exe link, which Linux points at the running executable, and drops the
 * file name; a failed read gives an empty path.
 */
#include "base/program_folder.h"

#include <system_error>

namespace tavrel {

std::filesystem::path ProgramFolder() {
#if defined(__linux__)
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path();
#else
#error "ProgramFolder: tell where the running program file lives on this platform"
#endif
}

}  // namespace tavrel
