/*
 * Describes one screen in a temporary JSON file and names it in QT_QPA_PLATFORM, which Qt reads
 * when the QApplication is constructed, so the call must come first.
 */
#include "offscreen_desktop.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace tavrel::bench {

std::filesystem::path UseOffscreenDesktop() {
    if (std::getenv("QT_QPA_PLATFORM") != nullptr) return {};
    // The process id keeps benchmarks running at once from sharing a file.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() /
        ("tavrel-bench-screen-" + std::to_string(getpid()) + ".json");
    // The unnamed stream closes as this statement ends, so the file is complete before Qt reads
    // it.
    std::ofstream(config) << R"({"screens": [{"name": "desktop", "x": 0, "y": 0, )"
                          << R"("width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})";
    const std::string platform = "offscreen:configfile=" + config.string();
    setenv("QT_QPA_PLATFORM", platform.c_str(), 0);
    return config;
}

}  // namespace tavrel::bench
