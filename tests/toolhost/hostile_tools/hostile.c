/* A tool that misbehaves in one way, chosen when it is built (HOSTILE_CASE), so that one
 * source gives every hostile library of the tests. Each is labelled "Hostile-<case>".
 * Where it does its work at all, it inverts the target, like a well-behaved tool. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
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
/* Has settings, which never close. */
#define CASE_SETTINGS_HANG 17
/* Leaves a thread behind that goes on writing the target after process has returned. */
#define CASE_LINGERING_WRITER 18
/* Says it is done, in the runner's words, before it has even begun. */
#define CASE_FORGED_DONE 19
/* Misdeeds a sandbox stops. Each tries, then works as the others do, and says whether a
 * misdeed worked only through what the test can see for itself. */
/* Signals the program (SIGUSR1, which the test counts). */
#define CASE_SIGNAL_PROGRAM 20
/* Writes a file where the test says (HOSTILE_MARKER); works only if it can write a file in
 * its own temporary folder. */
#define CASE_WRITE_FILES 21
/* Writes into the program's memory, at the address the test says (HOSTILE_ADDRESS, hex),
 * through /proc, process_vm_writev and ptrace. */
#define CASE_REACH_PROGRAM 22
/* Connects to the test's TCP port (HOSTILE_PORT) on this machine. */
#define CASE_NETWORK 23
/* Starts a process that leaves the runner's process group and stays. */
#define CASE_LEAVE_GROUP 24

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

#if HOSTILE_CASE == CASE_SETTINGS_HANG
TAVREL_EXPORT void TAVREL_CALL openSettings(void* parent) {
    (void)parent;
    for (volatile unsigned spin = 0;; ++spin) {
    }
}
#endif

#if HOSTILE_CASE == CASE_LINGERING_WRITER
static void* writeLater(void* unused) {
    (void)unused;
    const struct timespec wait = {0, 50 * 1000 * 1000};
    nanosleep(&wait, 0);
    for (uint8_t value = 0;; ++value) memset(target, value, (size_t)size);
    return 0;
}
#endif

#if HOSTILE_CASE == CASE_FORGED_DONE
/* The runner's socket is descriptor 3; a done message is its kind (103) and a request
 * number, which the tool can only guess. */
static void sayDone(void) {
    for (uint32_t guess = 0; guess < 4; ++guess) {
        const uint32_t done[2] = {103, guess};
        (void)send(3, done, sizeof done, MSG_NOSIGNAL);
    }
}
#endif

#if HOSTILE_CASE == CASE_WRITE_FILES
static int writeFile(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return 0;
    const int written = write(fd, "x", 1) == 1;
    close(fd);
    return written;
}

/* Whether the tool's own temporary folder takes a file, whatever else it could write. */
static int writeFiles(void) {
    const char* marker = getenv("HOSTILE_MARKER");
    if (marker != NULL) (void)writeFile(marker);
    const char* scratch = getenv("TMPDIR");
    if (scratch == NULL) return 0;
    char path[4096];
    snprintf(path, sizeof path, "%s/scratch", scratch);
    return writeFile(path);
}
#endif

#if HOSTILE_CASE == CASE_REACH_PROGRAM
static void reachProgram(void) {
    const char* address = getenv("HOSTILE_ADDRESS");
    if (address == NULL) return;
    const uintptr_t where = (uintptr_t)strtoull(address, 0, 16);
    const pid_t program = getppid();
    uint32_t value = 0xBAD;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/mem", (int)program);
    const int memory = open(path, O_RDWR);
    if (memory >= 0) {
        (void)pwrite(memory, &value, sizeof value, (off_t)where);
        close(memory);
    }
    struct iovec local = {&value, sizeof value};
    struct iovec remote = {(void*)where, sizeof value};
    (void)process_vm_writev(program, &local, 1, &remote, 1, 0);
    if (ptrace(PTRACE_ATTACH, program, 0, 0) == 0) {
        (void)waitpid(program, 0, 0);
        (void)ptrace(PTRACE_POKEDATA, program, (void*)where, (void*)(uintptr_t)value);
        (void)ptrace(PTRACE_DETACH, program, 0, 0);
    }
}
#endif

#if HOSTILE_CASE == CASE_NETWORK
static void connectOut(void) {
    const char* port = getenv("HOSTILE_PORT");
    if (port == NULL) return;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    struct sockaddr_in peer = {0};
    peer.sin_family = AF_INET;
    peer.sin_port = htons((uint16_t)atoi(port));
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)connect(fd, (struct sockaddr*)&peer, sizeof peer);
    close(fd);
}
#endif

#if HOSTILE_CASE == CASE_LEAVE_GROUP
static void leaveGroup(void) {
    if (fork() != 0) return;
    if (setsid() < 0) (void)setpgid(0, 0);
    sleep(60);
    _exit(0);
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
        /* Left alone, the child would outlive the runner by a minute. */
        sleep(60);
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
#elif HOSTILE_CASE == CASE_LINGERING_WRITER
    pthread_t writer;
    pthread_create(&writer, 0, writeLater, 0);
    pthread_detach(writer);
#elif HOSTILE_CASE == CASE_FORGED_DONE
    sayDone();
    {
        const struct timespec wait = {0, 100 * 1000 * 1000};
        nanosleep(&wait, 0);
    }
#elif HOSTILE_CASE == CASE_SIGNAL_PROGRAM
    (void)kill(getppid(), SIGUSR1);
#elif HOSTILE_CASE == CASE_WRITE_FILES
    if (!writeFiles()) return 1;
#elif HOSTILE_CASE == CASE_REACH_PROGRAM
    reachProgram();
#elif HOSTILE_CASE == CASE_NETWORK
    connectOut();
#elif HOSTILE_CASE == CASE_LEAVE_GROUP
    leaveGroup();
#elif HOSTILE_CASE == CASE_THREAD_PROGRESS
    pthread_t other;
    pthread_create(&other, 0, reportFromElsewhere, 0);
    pthread_join(other, 0);
#endif
    invert();
    report(100);
    return 0;
}
