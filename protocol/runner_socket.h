#pragma once
// Packets with, at times, file descriptors, over the socket between the program and a
// tool runner.

#include <cstddef>
#include <span>
#include <vector>

#include "base/unique_fd.h"

namespace tavrel::runner {

/// Sends one packet with `fds` attached. Returns false when the other side is gone.
bool SendPacket(int socket, std::span<const std::byte> packet, std::span<const int> fds = {});

/// What one receive gave.
struct Received {
    /// Bytes in the packet; 0 when the other side closed (or went); -1 on a failure or a packet
    /// larger than the buffer (cut off, so not to be believed).
    long size = -1;
    std::vector<UniqueFd> fds;  ///< descriptors that came with it, close-on-exec, now ours
};

/// Receives one packet into `buffer`, waiting for it.
[[nodiscard]] Received ReceivePacket(int socket, std::span<std::byte> buffer);

/// Sends a message struct as one packet.
template <typename Message>
bool SendMessage(int socket, const Message& message, std::span<const int> fds = {}) {
    return SendPacket(socket, std::as_bytes(std::span(&message, 1)), fds);
}

}  // namespace tavrel::runner
