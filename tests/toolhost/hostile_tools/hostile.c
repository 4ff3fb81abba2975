/* A tool that misbehaves in one way, chosen when it is built (HOSTILE_CASE), so that one
 * source gives every hostile library of the tests. Each is labelled "Hostile-<case>".
 * Where it does its work at all, it inverts the target, like a well-behaved tool. */
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "tavrel_tool.h"

#define CASE_CRASH 1
#define CASE_EXIT 2
#define CASE_ABORT 3
#define CASE_KILLED 4
#define CASE_ENDLESS 5
#define CASE_OVERRUN 6
#define CASE_THREAD_PROGRESS 7
#define CASE_BAD_TEXTS 8
/* Misdeeds of the code that runs when the library is loaded, before any export is called. */
#define CASE_LOAD_CRASH 9
#define CASE_LOAD_EXIT 10
#define CASE_LOAD_HANG 11
/* Starts a process of its own, which keeps the runner's socket open, then crashes. */
#define CASE_FORK_CRASH 12
/* Ends the process with the status a runner whose library does not load ends with. */
#define CASE_EXIT_THREE 13
/* Reports its progress two million times, mostly the same value again, then works. */
#define CASE_CHATTY 14
/* Makes the source buffer writable, if it can, and overwrites it; then works. */
#define CASE_SOURCE_WRITE 15
/* Takes options, and never returns from setting one. */
#define CASE_OPTION_HANG 16

#define TEXT2(x) #x
#define TEXT(x) TEXT2(x)

static uint8_t* source;
static uint8_t* target;
static int32_t size;
static ProgressCallback report;

#if HOSTILE_CASE == CASE_BAD_TEXTS
/* Longer than any text the program reads, and never ended. */
static char endless[6000];
#endif

#if HOSTILE_CASE >= CASE_LOAD_CRASH && HOSTILE_CASE <= CASE_LOAD_HANG
__attribute__((constructor)) static void onLoad(void) {
#if HOSTILE_CASE == CASE_LOAD_CRASH
    volatile uintptr_t bad = 16;
    *(volatile int*)bad = 1;
#elif HOSTILE_CASE == CASE_LOAD_EXIT
    exit(9);
#else
    for (volatile unsigned spin = 0;; ++spin) {
    }
#endif
}
#endif

TAVREL_EXPORT const char* TAVREL_CALL getToolLabel(void) {
#if HOSTILE_CASE == CASE_BAD_TEXTS
    return "Hostile-\x1b[31mbad\r\ntexts\x7f";
#else
    return "Hostile-" TEXT(HOSTILE_NAME);
#endif
}

TAVREL_EXPORT const char* TAVREL_CALL getToolName(void) {
#if HOSTILE_CASE == CASE_BAD_TEXTS
    memset(endless, 'N', sizeof endless);
    return endless;
#else
    return TEXT(HOSTILE_NAME);
#endif
}

TAVREL_EXPORT const char* TAVREL_CALL getToolVersion(void) {
#if HOSTILE_CASE == CASE_BAD_TEXTS
    return 0;
#else
    return "1";
#endif
}

TAVREL_EXPORT const char* TAVREL_CALL getToolAuthor(void) {
#if HOSTILE_CASE == CASE_BAD_TEXTS
    return "\x81\x8d\xff\x01";
#else
    return "Tests";
#endif
}

TAVREL_EXPORT int32_t TAVREL_CALL initialize(uint8_t* sourceBuffer, uint8_t* targetBuffer,
                                             int32_t maxX, int32_t maxY, int32_t pitch,
                                             int32_t byteSize, TavrelImageId originalImage,
                                             TavrelImageId workingImage,
                                             ProgressCallback progress) {
    source = sourceBuffer;
    (void)maxX;
    (void)maxY;
    (void)pitch;
    (void)originalImage;
    (void)workingImage;
    target = targetBuffer;
    size = byteSize;
    report = progress;
    return 0;
}

#if HOSTILE_CASE == CASE_OPTION_HANG
TAVREL_EXPORT const char* TAVREL_CALL getToolOptions(void) {
    return "level\t1\t0\t10\n";
}

TAVREL_EXPORT int32_t TAVREL_CALL setToolOption(const char* name, const char* value) {
    (void)name;
    (void)value;
    for (volatile unsigned spin = 0;; ++spin) {
    }
    return 0;
}
#endif

static void invert(void) {
    for (int32_t i = 0; i < size; ++i) target[i] = (uint8_t)(255 - target[i]);
}

#if HOSTILE_CASE == CASE_THREAD_PROGRESS
static void* reportFromElsewhere(void* unused) {
    (void)unused;
    for (int i = 0; i < 100; ++i) report(i);
    return 0;
}
#endif

TAVREL_EXPORT int32_t TAVREL_CALL process(void) {
    report(10);
#if HOSTILE_CASE <= CASE_OVERRUN
    /* Half the picture is already written when things go wrong. */
    for (int32_t i = 0; i < size / 2; ++i) target[i] = 0x5A;
    report(50);
#endif
#if HOSTILE_CASE == CASE_CRASH
    volatile uintptr_t bad = 16;
    *(volatile int*)bad = 1;
#elif HOSTILE_CASE == CASE_EXIT
    exit(7);
#elif HOSTILE_CASE == CASE_ABORT
    abort();
#elif HOSTILE_CASE == CASE_KILLED
    raise(SIGKILL); /* as the out-of-memory killer ends a process */
#elif HOSTILE_CASE == CASE_ENDLESS
    for (volatile unsigned spin = 0;; ++spin) {
    }
#elif HOSTILE_CASE == CASE_OVERRUN
    for (int64_t i = size; i < (int64_t)size + (64 << 20); ++i) ((volatile uint8_t*)target)[i] = 1;
#elif HOSTILE_CASE == CASE_FORK_CRASH
    if (fork() == 0) {
        /* Left alone, the child outlives the runner, and says so after a while in the file
         * the test names. */
        sleep(2);
        const char* marker = getenv("HOSTILE_MARKER");
        FILE* said = marker != NULL ? fopen(marker, "w") : NULL;
        if (said != NULL) fclose(said);
        _exit(0);
    }
    volatile uintptr_t bad = 16;
    *(volatile int*)bad = 1;
#elif HOSTILE_CASE == CASE_EXIT_THREE
    exit(3);
#elif HOSTILE_CASE == CASE_SOURCE_WRITE
    {
        const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
        uint8_t* first = (uint8_t*)((uintptr_t)source & ~(page - 1));
        if (mprotect(first, (size_t)(source + size - first), PROT_READ | PROT_WRITE) == 0) {
            memset(source, 0x77, (size_t)size);
        }
    }
#elif HOSTILE_CASE == CASE_CHATTY
    for (int32_t i = 0; i < 2000000; ++i) report(i / 20000);
#elif HOSTILE_CASE == CASE_THREAD_PROGRESS
    pthread_t other;
    pthread_create(&other, 0, reportFromElsewhere, 0);
    pthread_join(other, 0);
#endif
    invert();
    report(100);
    return 0;
}
