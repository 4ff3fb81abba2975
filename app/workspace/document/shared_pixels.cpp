#include "shared_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tavrel {

SharedPixels::SharedPixels(std::size_t size) {
    if (size == 0) return;
    const int fd = memfd_create("tavrel-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return;
    // Sealed at its size: a runner that truncated the file would make our own reads fault.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        close(fd);
        return;
    }
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return;
    }
    // Where the system lends huge pages to shared memory, the first touch is much cheaper.
    madvise(mapped, size, MADV_HUGEPAGE);
    data_ = static_cast<std::uint8_t*>(mapped);
    size_ = size;
    fd_ = fd;
}

SharedPixels& SharedPixels::operator=(SharedPixels&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void SharedPixels::release() {
    if (data_ != nullptr) munmap(data_, size_);
    if (fd_ >= 0) close(fd_);
    data_ = nullptr;
    size_ = 0;
    fd_ = -1;
}

}  // namespace tavrel
