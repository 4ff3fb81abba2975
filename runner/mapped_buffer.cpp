/*
 * Places a shared file's pages in the middle of a larger inaccessible reservation and switches
 * access to them on and off. Map reuses the current mapping when it still matches or builds a new
 * one, Revoke keeps the mapping but blocks access, and Release returns to the empty state that a
 * new mapping starts from.
 */
#include "mapped_buffer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel::runner {
namespace {

std::size_t pageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t roundUpToPage(std::size_t size) {
    const std::size_t page = pageSize();
    // With 4096-byte pages, 5000 becomes 8192, and 8192 stays as it is.
    return (size + page - 1) / page * page;
}

}  // namespace

bool MappedBuffer::Map(UniqueFd fd, std::size_t size, bool writable) {
    struct stat file {};
    // Touching mapped pages wholly past the end of the file would raise SIGBUS, so a short file is
    // refused first.
    if (fstat(fd.get(), &file) != 0 || file.st_size < 0 ||
        static_cast<std::size_t>(file.st_size) < size || size == 0) {
        Release();
        return false;
    }
    const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    // Descriptor numbers say nothing about the file behind them; device and inode do.
    if (data_ != nullptr && file.st_dev == device_ && file.st_ino == inode_ && size == size_ &&
        writable == writable_) {
        if (!revoked_) return true;
        // If access cannot be restored, control falls through to a fresh mapping.
        revoked_ = mprotect(data_, roundUpToPage(size_), protection) != 0;
        if (!revoked_) return true;
    }
    Release();
    const std::size_t page = pageSize();
    const std::size_t mappedSize = roundUpToPage(size);
    void* reserved = mmap(nullptr, mappedSize + 2 * page, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return false;
    // For 5000 bytes and 4096-byte pages, 16384 are reserved and the file takes offsets 4096 to
    // 12287. MAP_FIXED replaces just that middle part, leaving a guard on each side.
    auto* start = static_cast<std::uint8_t*>(reserved) + page;
    // The program has already touched every page: map them all now rather than fault
    // them in one by one while the tool runs.
    void* mapped =
        mmap(start, mappedSize, protection, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd.get(), 0);
    if (mapped == MAP_FAILED) {
        munmap(reserved, mappedSize + 2 * page);
        return false;
    }
    reserved_ = static_cast<std::uint8_t*>(reserved);
    reservedSize_ = mappedSize + 2 * page;
    data_ = start;
    size_ = size;
    writable_ = writable;
    device_ = file.st_dev;
    inode_ = file.st_ino;
    return true;
}

void MappedBuffer::Revoke() {
    if (data_ == nullptr || revoked_) return;
    // Should the pages stay accessible, no mapping is better than a writable one.
    revoked_ = true;
    if (mprotect(data_, roundUpToPage(size_), PROT_NONE) != 0) Release();
}

void MappedBuffer::Release() {
    // One call removes guards and file pages together; the null test makes repeated calls
    // harmless.
    if (reserved_ != nullptr) munmap(reserved_, reservedSize_);
    reserved_ = data_ = nullptr;
    reservedSize_ = size_ = 0;
    revoked_ = false;
}

}  // namespace tavrel::runner
