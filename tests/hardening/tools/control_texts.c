/* A tool whose texts carry control characters: terminal escape sequences (a new window
 * title, red text, a cleared screen), a tab, line breaks and DEL. */
#include "tavrel_tool.h"

TAVREL_EXPORT const char* TAVREL_CALL getToolLabel(void) {
    return "\x1b]0;Owned\x07"
           "Esc\x1b[31mape\tTab\r\nLine";
}

TAVREL_EXPORT const char* TAVREL_CALL getToolName(void) {
    return "\x1b[2J\x1b[HClear";
}

TAVREL_EXPORT const char* TAVREL_CALL getToolVersion(void) {
    return "1.0\x7f\x08";
}

/* 0x81 is a byte the code page leaves undefined; it decodes to a control character. */
TAVREL_EXPORT const char* TAVREL_CALL getToolAuthor(void) {
    return "A\x81uthor\x1b";
}

/* Options whose values carry an escape sequence (the name must be a plain word). */
TAVREL_EXPORT const char* TAVREL_CALL getToolOptions(void) {
    return "radius\t\x1b[31m3\t1\x07\t9\n";
}

TAVREL_EXPORT int32_t TAVREL_CALL setToolOption(const char* name, const char* value) {
    (void)name;
    (void)value;
    return 0;
}
