// Tavrel_Original: the tool frame plus a process that gives back the picture as opened.
#include <cstring>

#include "tavrel_tool.h"
#include "tool_frame.h"

tavrel::ToolTexts tavrel::DescribeTool() noexcept {
    return {.name = "Original", .author = "Morvane", .version = "1.0", .label = "Original"};
}

extern "C" TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
    const tavrel::ImageJob& job = tavrel::CurrentJob();
    if (job.sourceBuffer != nullptr && job.targetBuffer != nullptr && job.byteSize > 0 &&
        job.sourceBuffer != job.targetBuffer) {
        std::memcpy(job.targetBuffer, job.sourceBuffer, static_cast<std::size_t>(job.byteSize));
    }
    if (job.progress != nullptr) {
        job.progress(100);
    }
    return 0;
}
