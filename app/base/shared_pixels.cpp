#include "base/shared_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace tavrel {

SharedPixels::SharedPixels(std::size_t size) {
    if (size == 0) return;
    UniqueFd fd(memfd_create("tavrel-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd) return;
    // Sealed at its size: a runner that truncated the file would make our own reads fault.
    if (ftruncate(fd.get(), static_cast<off_t>(size)) != 0 ||
        fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        return;
    }
    // Opened afresh through its name in /proc: a description of its own, for reading only.
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    UniqueFd readOnly(::open(self.c_str(), O_RDONLY | O_CLOEXEC));
    if (!readOnly) return;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
    if (mapped == MAP_FAILED) return;
    // Where the system lends huge pages to shared memory, the first touch is much cheaper.
    madvise(mapped, size, MADV_HUGEPAGE);
    data_ = static_cast<std::uint8_t*>(mapped);
    size_ = size;
    fd_ = std::move(fd);
    readOnlyFd_ = std::move(readOnly);
}

SharedPixels& SharedPixels::operator=(SharedPixels&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fd_ = std::move(other.fd_);
        readOnlyFd_ = std::move(other.readOnlyFd_);
    }
    return *this;
}

void SharedPixels::release() {
    if (data_ != nullptr) munmap(data_, size_);
    fd_.reset();
    readOnlyFd_.reset();
    data_ = nullptr;
    size_ = 0;
}

}  // namespace tavrel
