/*
 * Sends the queued datagrams in order with sendmmsg, then empties the queue; one that fails is
 * logged and skipped.
 */
#include "BatchSocket.h"

namespace relaysocket {

void BatchSocket::Flush() {
    std::array<iovec, batch> vec{};
    std::array<mmsghdr, batch> msg{};
    for (std::size_t i = 0; i < queued.size(); ++i) {
        vec[i] = {out.data() + queued[i].offset, queued[i].size};
        msg[i].msg_hdr = {&queued[i].to, sizeof(sockaddr_in), &vec[i], 1, nullptr, 0, 0};
    }
    // If 3 of 5 go out, the next call starts at the fourth.
    for (std::size_t done = 0; done < queued.size();) {
        const int n = ::sendmmsg(fd, msg.data() + done, unsigned(queued.size() - done), 0);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (errno == EINTR) continue;
        // The first of the rest failed: say so and go on with the next.
        platform::log("sendto " + FromSockaddr(queued[done].to).toString() + " failed: " + std::strerror(errno));
        ++done;
    }
    queued.clear();
    // Clearing keeps the capacity, which Send uses as the arena's limit.
    out.clear();
}

} // namespace relaysocket
