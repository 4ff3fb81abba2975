/* A tool whose texts are garbage: a label 64 KiB long with no NUL before its end, no name
 * at all (a null address), a version of bytes the code page leaves undefined, an option
 * list with no NUL at all. Besides the option exports it exports nothing else, so a run
 * calls nothing in it. */
#include <stdint.h>
#include <string.h>

#include "tavrel_tool.h"

static char longLabel[65536];
static const char undefinedBytes[] = "\x81\x8d\x8f\x90\x9d";
static char endlessOptions[8192];

TAVREL_EXPORT const char* TAVREL_CALL getToolLabel(void) {
    memset(longLabel, 'L', sizeof longLabel - 1);
    longLabel[sizeof longLabel - 1] = '\0';
    return longLabel;
}

TAVREL_EXPORT const char* TAVREL_CALL getToolName(void) {
    return NULL;
}

TAVREL_EXPORT const char* TAVREL_CALL getToolVersion(void) {
    return undefinedBytes;
}

/* Reading this to its end would run past the array. */
TAVREL_EXPORT const char* TAVREL_CALL getToolOptions(void) {
    memset(endlessOptions, 'o', sizeof endlessOptions);
    return endlessOptions;
}

TAVREL_EXPORT int32_t TAVREL_CALL setToolOption(const char* name, const char* value) {
    (void)name;
    (void)value;
    return 1;
}
