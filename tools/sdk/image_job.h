#pragma once
// image_job.h — the nine values a tool receives from initialize, kept for process.

#include <cstdint>

#include "tavrel_tool.h"

namespace tavrel {

/// One run's picture as the program hands it over. The buffers belong to the program and
/// are valid only while process runs; rows are bottom-up (see tavrel_tool.h).
struct ImageJob {
    std::uint8_t* sourceBuffer = nullptr;  ///< the picture as opened; read only
    std::uint8_t* targetBuffer = nullptr;  ///< input of the run and place of its result
    std::int32_t maxX = 0;                 ///< width - 1
    std::int32_t maxY = 0;                 ///< height - 1
    std::int32_t pitch = 0;                ///< bytes from one row to the next
    std::int32_t byteSize = 0;             ///< bytes in each buffer
    TavrelImageId originalImage = 0;       ///< opaque to tools
    TavrelImageId workingImage = 0;        ///< opaque to tools
    ProgressCallback progress = nullptr;   ///< the program's progress callback
};

}  // namespace tavrel
