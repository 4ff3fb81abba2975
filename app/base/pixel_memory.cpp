#include "pixel_memory.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tavrel {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Small blocks come from the ordinary heap; only big ones are worth a mapping of their own.
bool worthMapping(std::size_t size) {
    return size >= kHugePage;
}

}  // namespace

PixelMemory::PixelMemory(std::size_t size) {
    if (size == 0) return;
#if defined(__linux__)
    if (worthMapping(size)) {
        // Over-map by one huge page so the block can start on a 2 MiB boundary; the
        // unused head and tail are returned at once. Fresh mappings are already zero.
        // The block keeps whole huge pages, so the over-mapping is counted from the
        // rounded size: counted from `size`, the block could end past the mapping and its
        // release would unmap a neighbour's memory.
        std::size_t usable = (size + kHugePage - 1) & ~(kHugePage - 1);
        std::size_t mapped = usable + kHugePage;
        void* raw =
            mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return;
        auto base = reinterpret_cast<std::uintptr_t>(raw);
        std::uintptr_t aligned = (base + kHugePage - 1) & ~(kHugePage - 1);
        std::size_t head = aligned - base;
        if (head != 0) munmap(raw, head);
        std::size_t tail = mapped - head - usable;
        if (tail != 0) munmap(reinterpret_cast<void*>(aligned + usable), tail);
        madvise(reinterpret_cast<void*>(aligned), usable, MADV_HUGEPAGE);
        block_ = Block(reinterpret_cast<std::uint8_t*>(aligned), Release{usable});
        size_ = size;
        return;
    }
#endif
    auto* p = static_cast<std::uint8_t*>(std::calloc(size, 1));
    if (p == nullptr) return;
    block_ = Block(p, Release{0});
    size_ = size;
}

PixelMemory::PixelMemory(const PixelMemory& other) : PixelMemory(other.size_) {
    if (size_ == other.size_ && size_ != 0) std::memcpy(data(), other.data(), size_);
}

PixelMemory& PixelMemory::operator=(const PixelMemory& other) {
    if (this != &other) *this = PixelMemory(other);
    return *this;
}

void PixelMemory::Release::operator()(std::uint8_t* p) const {
#if defined(__linux__)
    if (mappedSize != 0) {
        munmap(p, mappedSize);
        return;
    }
#endif
    std::free(p);
}

}  // namespace tavrel
