#pragma once
// The nine values a tool's initialize receives.

#include <cstdint>

#include "tavrel_tool.h"

namespace tavrel {

/// One run's job, in the order initialize takes it. Both buffers hold byteSize bytes,
/// rows bottom-up; they belong to the image document and stay valid for the run only.
struct ImageJob {
    std::uint8_t* sourceBuffer = nullptr;
    std::uint8_t* targetBuffer = nullptr;
    std::int32_t maxX = 0;      ///< width − 1
    std::int32_t maxY = 0;      ///< height − 1
    std::int32_t pitch = 0;     ///< bytes per row: 4 × width
    std::int32_t byteSize = 0;  ///< bytes in each buffer: pitch × height
    TavrelImageId originalImage = 0;
    TavrelImageId workingImage = 0;
    ProgressCallback progress = nullptr;
};

}  // namespace tavrel
