#pragma once
// pixel_kit.h — reading pixels of a job's buffers, the way every tool reads them.

#include <cstdint>

#include "clamp.h"
#include "image_job.h"

namespace tavrel {

/// Offsets and brightness of pixels in the buffers of one job. Holds a copy of the job's
/// layout and addresses; the buffers themselves stay the program's.
class PixelKit {
public:
    /// Passed as the buffer of Luma to read the job's sourceBuffer.
    static const std::uint8_t* SourceBufferMarker() noexcept {
        return reinterpret_cast<const std::uint8_t*>(~std::uintptr_t{0});
    }

    explicit PixelKit(const ImageJob& job) noexcept : job_(job) {}

    /// Byte offset of pixel (x, y), y counted from the top, in a bottom-up buffer of the
    /// job: (maxY - y) * pitch + 4 * x, pulled into [0, offset of the top-right pixel].
    /// Every pixel inside the picture keeps its own offset.
    [[nodiscard]] std::int32_t PixelOffset(std::int32_t x, std::int32_t y) const noexcept;

    /// Brightness 0..255 of pixel (x, y) of buffer (or of sourceBuffer when buffer is
    /// SourceBufferMarker()). Coordinates outside the picture read the nearest edge pixel.
    /// Alpha is ignored.
    [[nodiscard]] std::int32_t Luma(std::int32_t x, std::int32_t y,
                                    const std::uint8_t* buffer) const noexcept;

    /// Brightness of one pixel's first three bytes (blue, green, red): blue * 0.3 +
    /// green * 0.59 + red * 0.11, each product rounded to a double, summed left to right,
    /// rounded half to even. The 0.3 weight is the double 0x3FD3333333333334, one unit
    /// above the double nearest 0.3; this changes the result for some colours.
    [[nodiscard]] static std::int32_t LumaOfBytes(std::uint8_t blue, std::uint8_t green,
                                                  std::uint8_t red) noexcept;

private:
    ImageJob job_;
};

}  // namespace tavrel
