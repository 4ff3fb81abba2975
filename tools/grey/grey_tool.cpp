// Tavrel_Grey: the tool frame plus the grey filter on every core.
#include "available_cores.h"
#include "grey_filter.h"
#include "tavrel_tool.h"
#include "tool_frame.h"

tavrel::ToolTexts tavrel::DescribeTool() noexcept {
    return {.name = "Grey", .author = "Morvane", .version = "1.0", .label = "Grey"};
}

extern "C" TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
    return tavrel::RunGreyFilter(tavrel::CurrentJob(),
                                 tavrel::WorkSettings{.threadCount = tavrel::AvailableCores()});
}
