// The frame shared by every tool: load and unload hooks, the four text exports and
// initialize. A tool adds its texts (DescribeTool) and its own process.
#include "tool_frame.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "tavrel_tool.h"

namespace tavrel {
namespace {

struct StoredTexts {
    std::string name;
    std::string author;
    std::string version;
    std::string label;
};

// Trivially destructible on purpose: a thread-local with a destructor would keep the
// library mapped for as long as any thread that ever asked for a text lives.
struct ScratchText {
    std::array<char, kMaxFrameTextBytes + 1> bytes;
    bool threadStarted;
};

StoredTexts storedTexts;
ImageJob currentJob;
thread_local ScratchText scratch{};

// Emulates the per-thread notifications that ELF loaders do not give: a key whose
// destructor runs when a thread that called into the library ends.
pthread_key_t threadKey;
bool threadKeyMade = false;

void EndThread(void*) noexcept {
    OnThreadEnd();
}

void StartThreadOnce() noexcept {
    if (scratch.threadStarted) {
        return;
    }
    scratch.threadStarted = true;
    if (threadKeyMade) {
        static int marker = 0;
        pthread_setspecific(threadKey, &marker);
    }
    OnThreadStart();
}

const char* ScratchCopy(const std::string& text) noexcept {
    StartThreadOnce();
    const std::size_t length = std::min(text.size(), kMaxFrameTextBytes);
    std::memcpy(scratch.bytes.data(), text.data(), length);
    scratch.bytes[length] = '\0';
    return scratch.bytes.data();
}

// Runs the load hook when the loader maps the library, the unload hook when it unmaps it.
struct LibraryLifetime {
    LibraryLifetime() noexcept {
        threadKeyMade = pthread_key_create(&threadKey, EndThread) == 0;
        OnLibraryLoad();
    }
    ~LibraryLifetime() {
        OnLibraryUnload();
        // No thread may run EndThread once the code is gone.
        if (threadKeyMade) {
            pthread_key_delete(threadKey);
        }
    }
    LibraryLifetime(const LibraryLifetime&) = delete;
    LibraryLifetime& operator=(const LibraryLifetime&) = delete;
};

// Declared after the storage it fills, so it is built after and destroyed before it.
LibraryLifetime libraryLifetime;

}  // namespace

void OnLibraryLoad() noexcept {
    const ToolTexts texts = DescribeTool();
    try {
        storedTexts.name.assign(texts.name);
        storedTexts.author.assign(texts.author);
        storedTexts.version.assign(texts.version);
        storedTexts.label.assign(texts.label);
    } catch (...) {
        // Out of memory while loading: the texts that did not fit stay empty.
    }
}

void OnLibraryUnload() noexcept {}
void OnThreadStart() noexcept {}
void OnThreadEnd() noexcept {}

const ImageJob& CurrentJob() noexcept {
    return currentJob;
}

}  // namespace tavrel

// The exports. Each body calls only noexcept code: nothing can be thrown into the caller.
extern "C" {

TAVREL_EXPORT const char* TAVREL_CALL getToolLabel(void) {
    return tavrel::ScratchCopy(tavrel::storedTexts.label);
}

TAVREL_EXPORT const char* TAVREL_CALL getToolName(void) {
    return tavrel::ScratchCopy(tavrel::storedTexts.name);
}

TAVREL_EXPORT const char* TAVREL_CALL getToolVersion(void) {
    return tavrel::ScratchCopy(tavrel::storedTexts.version);
}

TAVREL_EXPORT const char* TAVREL_CALL getToolAuthor(void) {
    return tavrel::ScratchCopy(tavrel::storedTexts.author);
}

TAVREL_EXPORT int32_t TAVREL_CALL initialize(uint8_t* sourceBuffer, uint8_t* targetBuffer,
                                             int32_t maxX, int32_t maxY, int32_t pitch,
                                             int32_t byteSize, TavrelImageId originalImage,
                                             TavrelImageId workingImage,
                                             ProgressCallback progress) {
    tavrel::currentJob = tavrel::ImageJob{sourceBuffer, targetBuffer,  maxX,         maxY,    pitch,
                                          byteSize,     originalImage, workingImage, progress};
    return 0;
}

}  // extern "C"
