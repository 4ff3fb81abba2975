// Tavrel_Sharpen: the tool frame plus an unsharp mask whose amount, radius and threshold
// are set through setToolOption (the program's settings dialog calls it). The mask is defined
// exactly in unsharp_mask.h.
#include <array>
#include <cmath>
#include <span>

#include "available_cores.h"
#include "tavrel_tool.h"
#include "tool_frame.h"
#include "tool_options.h"
#include "unsharp_mask.h"

namespace {

// Kept for the session only.
std::array<tavrel::ToolOption, 3> options{{
    {.name = "amount",
     .caption = "Quantité (%)",
     .defaultValue = 100,
     .minimum = 0,
     .maximum = 500,
     .decimals = 0},
    {.name = "radius",
     .caption = "Rayon (pixels)",
     .defaultValue = 1,
     .minimum = tavrel::kMinSigma,
     .maximum = tavrel::kMaxSharpenRadius,
     .decimals = 2,
     .logarithmic = true},
    {.name = "threshold",
     .caption = "Seuil",
     .defaultValue = 0,
     .minimum = 0,
     .maximum = 255,
     .decimals = 0},
}};

}  // namespace

tavrel::ToolTexts tavrel::DescribeTool() noexcept {
    return {.name = "Sharpen", .author = "Morvane", .version = "1.0", .label = "Sharpen"};
}

std::span<tavrel::ToolOption> tavrel::ToolOptions() noexcept {
    return options;
}

// The mask's blur reaches floor(3 * radius) pixels each way (gaussian_blur.h).
extern "C" TAVREL_EXPORT int32_t TAVREL_CALL getToolMargin(void) {
    return static_cast<int32_t>(std::floor(3 * tavrel::OptionValue(options, "radius")));
}

extern "C" TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
    const tavrel::UnsharpMaskSettings mask{.amount = tavrel::OptionValue(options, "amount"),
                                           .radius = tavrel::OptionValue(options, "radius"),
                                           .threshold = tavrel::OptionValue(options, "threshold")};
    return tavrel::RunUnsharpMask(tavrel::CurrentJob(), mask,
                                  tavrel::WorkSettings{.threadCount = tavrel::AvailableCores()});
}
