// Tavrel_Edge: the tool frame plus the edge filter.
#include "available_cores.h"
#include "edge_filter.h"
#include "tavrel_tool.h"
#include "tick_count.h"
#include "tool_frame.h"

tavrel::ToolTexts tavrel::DescribeTool() noexcept {
    return {.name = "Edge", .author = "Morvane", .version = "1.0", .label = "Edge"};
}

// C linkage keeps the exported name unmangled, so a host can look it up as plain "process"; the
// filter's result, always 0, is passed straight back.
extern "C" TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
    const tavrel::EdgeSettings settings{.tick = &tavrel::TickCount,
                                        .threadCount = tavrel::AvailableCores()};
    return tavrel::RunEdgeFilter(tavrel::CurrentJob(), settings);
}
