/* A tool whose texts are garbage: a label 64 KiB long with no NUL before its end, no name
 * at all (a null address), a version of bytes the code page leaves undefined. It exports
 * nothing else, so a run calls nothing in it. */
#include <stdint.h>
#include <string.h>

#include "tavrel_tool.h"

static char longLabel[65536];
static const char undefinedBytes[] = "\x81\x8d\x8f\x90\x9d";

TAVREL_EXPORT const char *TAVREL_CALL getToolLabel(void) {
  memset(longLabel, 'L', sizeof longLabel - 1);
  longLabel[sizeof longLabel - 1] = '\0';
  return longLabel;
}

TAVREL_EXPORT const char *TAVREL_CALL getToolName(void) { return NULL; }

TAVREL_EXPORT const char *TAVREL_CALL getToolVersion(void) { return undefinedBytes; }
