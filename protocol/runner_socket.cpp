/*
 * Moves single packets over a socket, with up to two descriptors riding along as SCM_RIGHTS
 * control data. Sending folds every outcome into a bool, receiving into one signed size plus the
 * descriptors that arrived. Both sides retry when a signal interrupts them, and neither keeps
 * state between calls.
 */
#include "protocol/runner_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavrel::runner {
namespace {

constexpr std::size_t kMaxFds = 2;

}  // namespace

bool SendPacket(int socket, std::span<const std::byte> packet, std::span<const int> fds) {
    if (fds.size() > kMaxFds) return false;
    iovec part{const_cast<std::byte*>(packet.data()), packet.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)]{};
    if (!fds.empty()) {
        message.msg_control = control;
        // The buffer length includes the padding after the descriptors, while cmsg_len below must
        // leave it out.
        message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    }
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a closed peer could raise SIGPIPE and end the process;
        // this way it comes back as an error.
        const ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent >= 0) return static_cast<std::size_t>(sent) == packet.size();
        if (errno != EINTR) return false;
    }
}

Received ReceivePacket(int socket, std::span<std::byte> buffer) {
    Received received;
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)]{};
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    ssize_t size = -1;
    do {
        size = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    } while (size < 0 && errno == EINTR);
    // Every descriptor that came is ours to close, whatever else is wrong with the packet.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        // CMSG_LEN(0) is the control header alone, so with four-byte ints a payload of 8 bytes
        // gives two descriptors.
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            received.fds.emplace_back(fd);
        }
    }
    // The other side went away with our last request unread: as good as closed.
    if (size < 0 && errno == ECONNRESET) size = 0;
    // Either the bytes or the descriptors may have been cut. Both make the packet a failure, but
    // descriptors already collected still travel in the result and are closed with it.
    const bool cutOff = (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0;
    received.size = cutOff ? -1 : size;
    return received;
}

}  // namespace tavrel::runner
