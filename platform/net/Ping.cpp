/*
 * Sends one ICMP echo request from the constructor and lets the caller poll for the answer with
 * isDone(), which never blocks. The constructor prefers a datagram ICMP socket and falls back to a
 * raw one; the raw flag then decides who fills in the id and checksum and how replies are parsed.
 * Replies are matched by sequence number, and done stays set once reached.
 */
#include "platform/net/Ping.h"

#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace platform::net {

namespace {

std::atomic<std::uint16_t> nextSequence{1};

// Adds big-endian 16-bit words, folds the carries back in and inverts. With id 0x1234 and sequence
// 1: 0x0800 + 0x1234 + 0x0001 = 0x1A35, giving 0xE5CA. The checksum field must still be zero here.
std::uint16_t checksum(const void* data, std::size_t size) {
    std::uint32_t sum = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i + 1 < size; i += 2) sum += std::uint32_t(bytes[i] << 8 | bytes[i + 1]);
    if (size % 2) sum += std::uint32_t(bytes[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return htons(std::uint16_t(~sum));
}

} // namespace

Ping::Ping(const std::string& ip, std::chrono::milliseconds limit) : timeout(limit) {
    const std::optional<Endpoint> to = Endpoint::parse(ip, 0);
    if (to) fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    // Where unprivileged ICMP sockets are switched off, a raw socket serves a process allowed one.
    if (to && fd < 0 && (fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP)) >= 0) raw = true;
    if (fd < 0) {
        done = true;
        return;
    }
    sequence = nextSequence++;
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.un.echo.sequence = htons(sequence);  // a datagram socket: the kernel fills in id and checksum
    if (raw) {
        request.un.echo.id = htons(std::uint16_t(::getpid()));
        request.checksum = checksum(&request, sizeof request);
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(to->address);
    sent = std::chrono::steady_clock::now();
    if (::sendto(fd, &request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) < 0) done = true;
}

Ping::~Ping() {
    if (fd >= 0) ::close(fd);
}

// Drains every queued packet before checking the time limit, so a reply already waiting counts
// even when the call comes late. The round trip runs until this call reads the reply, so rare
// polling lengthens it.
bool Ping::isDone() {
    if (done) return true;
    std::array<std::uint8_t, 256> reply{};
    for (;;) {
        const ssize_t n = ::recv(fd, reply.data(), reply.size(), 0);
        if (n <= 0) break;
        // A raw socket hands over the IP header too.
        const std::size_t skip = raw ? std::size_t(reply[0] & 0x0F) * 4 : 0;
        // A first byte of 0x45 gives 5 * 4 = 20 bytes to skip, so a raw packet needs at least 28.
        if (std::size_t(n) < skip + sizeof(icmphdr)) continue;
        icmphdr header;
        std::memcpy(&header, reply.data() + skip, sizeof header);
        // A raw socket also receives replies meant for other processes, hence the id check.
        const bool ours = !raw || ntohs(header.un.echo.id) == std::uint16_t(::getpid());
        if (header.type == ICMP_ECHOREPLY && ours && ntohs(header.un.echo.sequence) == sequence) {
            roundTripMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count());
            done = true;
            return true;
        }
    }
    if (std::chrono::steady_clock::now() - sent > timeout) done = true;
    return done;
}

} // namespace platform::net
