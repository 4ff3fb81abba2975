/* A library with tool texts but without getToolLabel, so not a tool. */
#include "tavrel_tool.h"

TAVREL_EXPORT const char* TAVREL_CALL getToolName(void) {
    return "Name only";
}
