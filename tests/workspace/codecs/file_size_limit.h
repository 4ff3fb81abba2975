#pragma once
// A limit on the size of the files the test process writes, so that a write fails part-way
// for real (EFBIG), as on a full disk.

#include <sys/resource.h>

#include <csignal>

namespace tavrel::test {

/// Limits the files the process writes to `bytes` for as long as it lives; a write past
/// the limit fails with EFBIG rather than killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = before_;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit before_ {};
    void (*previous_)(int) = nullptr;
};

}  // namespace tavrel::test
