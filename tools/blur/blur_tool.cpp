// Tavrel_Blur: the tool frame plus a Gaussian blur of a radius set through setToolOption
// (the program's settings dialog calls it). The blur is defined exactly in gaussian_blur.h.
#include <array>
#include <cmath>
#include <span>

#include "available_cores.h"
#include "gaussian_blur.h"
#include "tavrel_tool.h"
#include "tool_frame.h"
#include "tool_options.h"

namespace {

// The radius in pixels, which is the Gaussian's sigma. Kept for the session only.
std::array<tavrel::ToolOption, 1> options{{
    {.name = "radius",
     .caption = "Rayon (pixels)",
     .defaultValue = 2,
     .minimum = tavrel::kMinSigma,
     .maximum = tavrel::kMaxSigma,
     .decimals = 2,
     .logarithmic = true},
}};

}  // namespace

tavrel::ToolTexts tavrel::DescribeTool() noexcept {
    return {.name = "Blur", .author = "Morvane", .version = "1.0", .label = "Blur"};
}

std::span<tavrel::ToolOption> tavrel::ToolOptions() noexcept {
    return options;
}

// The kernel is cut at floor(3 * sigma) pixels each way (gaussian_blur.h).
extern "C" TAVREL_EXPORT int32_t TAVREL_CALL getToolMargin(void) {
    return static_cast<int32_t>(std::floor(3 * tavrel::OptionValue(options, "radius")));
}

extern "C" TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
    return tavrel::RunGaussianFilter(tavrel::CurrentJob(), tavrel::OptionValue(options, "radius"),
                                     tavrel::WorkSettings{.threadCount = tavrel::AvailableCores()});
}
