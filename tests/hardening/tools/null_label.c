/* A tool whose label is a null address and whose name is only control characters. */
#include <stddef.h>

#include "tavrel_tool.h"

TAVREL_EXPORT const char* TAVREL_CALL getToolLabel(void) {
    return NULL;
}

TAVREL_EXPORT const char* TAVREL_CALL getToolName(void) {
    return "\x1b\x07";
}
