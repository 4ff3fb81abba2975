/* A tool that holds the host to the job it sends: process checks that the nine values
 * agree with each other, then reads every byte of both buffers and writes every byte of
 * the target (each inverted), so a buffer smaller than byteSize shows under the
 * sanitizers. It reports progress far outside 0..100. */
#include <stdint.h>

#include "tavrel_tool.h"

static uint8_t* source;
static uint8_t* target;
static int32_t lastX, lastY, rowBytes, totalBytes;
static ProgressCallback report;
static int consistent;

TAVREL_EXPORT const char* TAVREL_CALL getToolLabel(void) {
    return "BufferChecker";
}

TAVREL_EXPORT int32_t TAVREL_CALL initialize(uint8_t* sourceBuffer, uint8_t* targetBuffer,
                                             int32_t maxX, int32_t maxY, int32_t pitch,
                                             int32_t byteSize, TavrelImageId originalImage,
                                             TavrelImageId workingImage,
                                             ProgressCallback progress) {
    (void)originalImage;
    (void)workingImage;
    source = sourceBuffer;
    target = targetBuffer;
    lastX = maxX;
    lastY = maxY;
    rowBytes = pitch;
    totalBytes = byteSize;
    report = progress;
    return 0;
}

TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
    consistent = source != 0 && target != 0 && source != target && lastX >= 0 && lastY >= 0 &&
                 (int64_t)rowBytes == 4 * ((int64_t)lastX + 1) &&
                 (int64_t)totalBytes == (int64_t)rowBytes * ((int64_t)lastY + 1);
    if (!consistent) return 0;
    report(INT32_MIN);
    unsigned sum = 0;
    for (int32_t i = 0; i < totalBytes; ++i) sum += source[i];
    for (int32_t i = 0; i < totalBytes; ++i) target[i] = (uint8_t)(255 - target[i]);
    report(INT32_MAX);
    return (int32_t)(sum & 0);
}

/* Whether the last process found the job consistent (test-only export). */
TAVREL_EXPORT int fixtureJobWasConsistent(void) {
    return consistent;
}
