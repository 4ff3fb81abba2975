// Tavrel_Invert: the tool frame plus the invert filter on every core.
#include "available_cores.h"
#include "invert_filter.h"
#include "tavrel_tool.h"
#include "tool_frame.h"

tavrel::ToolTexts tavrel::DescribeTool() noexcept {
    return {.name = "Invert", .author = "Morvane", .version = "1.0", .label = "Invert"};
}

extern "C" TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
    return tavrel::RunInvertFilter(tavrel::CurrentJob(),
                                   tavrel::WorkSettings{.threadCount = tavrel::AvailableCores()});
}
