// A runner program that lies to the program: it answers every request with the packet
// its library argument names, so the test can hold the program to checking each answer.

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/runner_messages.h"
#include "protocol/runner_socket.h"

using namespace tavrel::runner;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string lie = argv[1];
    std::vector<std::byte> buffer(kMaxRequestBytes);
    for (;;) {
        // Any descriptors that came are closed with the request.
        Received request = ReceivePacket(kSocketFd, buffer);
        if (request.size <= 0) return 0;
        if (lie == "short-progress") {
            const char bytes[7] = {102};
            SendPacket(kSocketFd, std::as_bytes(std::span(bytes)));
        } else if (lie == "unknown-kind") {
            SendMessage(kSocketFd, Header{static_cast<Kind>(999)});
        } else if (lie == "texts-longer-than-sent") {
            TextsHeader header;
            header.exports = kHasLabel;
            header.lengths[0] = 4000;
            header.lengths[1] = header.lengths[2] = header.lengths[3] = header.lengths[4] = 0;
            std::vector<char> packet(sizeof header + 10, 'x');
            std::memcpy(packet.data(), &header, sizeof header);
            SendPacket(kSocketFd, std::as_bytes(std::span(packet)));
        } else if (lie == "huge-packet") {
            std::vector<char> packet(100000, 'x');  // more than any answer may hold
            SendPacket(kSocketFd, std::as_bytes(std::span(packet)));
        } else if (lie == "sends-descriptor") {
            const int fds[1] = {0};
            SendMessage(kSocketFd, Header{Kind::Done}, fds);
        } else if (lie == "closes-and-lingers") {
            close(kSocketFd);
            pause();
        }
    }
}
