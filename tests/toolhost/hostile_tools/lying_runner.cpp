// A runner program that lies to the program: it answers every request with the packet
// its library argument names, so the test can hold the program to checking each answer.
// Each lie echoes the request's number, but for the lie about that.

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/runner_messages.h"
#include "protocol/runner_socket.h"

using namespace tavrel::runner;

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    const std::string lie = argv[1];
    std::vector<std::byte> buffer(kMaxRequestBytes);
    for (;;) {
        // Any descriptors that came are closed with the request.
        Received request = ReceivePacket(kSocketFd, buffer);
        if (request.size <= 0) return 0;
        Header asked;
        if (static_cast<std::size_t>(request.size) < sizeof asked) return 1;
        std::memcpy(&asked, buffer.data(), sizeof asked);
        if (lie == "short-progress") {
            char bytes[11] = {102};
            std::memcpy(bytes + 4, &asked.request, sizeof asked.request);
            SendPacket(kSocketFd, std::as_bytes(std::span(bytes)));
        } else if (lie == "unknown-kind") {
            SendMessage(kSocketFd, Header{static_cast<Kind>(999), asked.request});
        } else if (lie == "answers-another-request") {
            SendMessage(kSocketFd, Header{Kind::Done, asked.request + 1});
        } else if (lie == "texts-longer-than-sent") {
            TextsHeader header;
            header.request = asked.request;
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
            SendMessage(kSocketFd, Header{Kind::Done, asked.request}, fds);
        } else if (lie == "closes-and-lingers") {
            close(kSocketFd);
            pause();
        }
    }
}
