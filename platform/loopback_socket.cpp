#include "platform/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace corv::platform {

namespace {

using Clock = std::chrono::steady_clock;

bool is_loopback_peer(const sockaddr_storage& peer) {
    if (peer.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
        return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
    }
    if (peer.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
        if (IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr) && v6.sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// Waits until `connection` is ready for `events`; false once the deadline
// has passed or polling failed (an interruption waits again).
bool wait_until_ready(int connection, short events, Clock::time_point deadline) {
    while (true) {
        // The cast truncates: 0.9 ms left becomes 0 and counts as expired. Measuring again after
        // an interruption keeps signals from stretching the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd watched{connection, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // A hang-up or socket error also counts as ready; the recv or send that follows then
        // reports it.
        return ready > 0;
    }
}

}  // namespace

UniqueFd listen_on_loopback(std::uint16_t port, int backlog) {
    UniqueFd socket_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket_fd.valid()) return {};
    const int yes = 1;
    if (::setsockopt(socket_fd.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0) return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    if (::listen(socket_fd.get(), backlog) != 0) return {};
    return socket_fd;
}

// Needed after listening on port 0, when the kernel has picked the number.
std::optional<std::uint16_t> bound_port(int listener) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::nullopt;
    return ntohs(address.sin_port);
}

UniqueFd accept_loopback_connection(int listener) {
    sockaddr_storage peer{};
    socklen_t peer_size = sizeof peer;
    UniqueFd connection(::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peer_size, SOCK_CLOEXEC));
    if (!connection.valid()) {
        // Out of descriptors and the like: pause rather than spin.
        if (errno != EINTR && errno != ECONNABORTED) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return {};
    }
    if (!is_loopback_peer(peer)) return {};
    return connection;
}

bool read_until(int connection, std::string& bytes, std::size_t limit, std::chrono::milliseconds time,
                const std::function<bool(std::string_view)>& complete) {
    const Clock::time_point deadline = Clock::now() + time;
    char buffer[8192];
    // Bytes already present are tested before anything is read, so left-over input can satisfy the
    // call.
    while (!complete(bytes)) {
        if (bytes.size() >= limit) return false;
        if (!wait_until_ready(connection, POLLIN, deadline)) return false;
        // Never reads past `limit`: with a limit of 10000 and 8192 bytes held, room is 1808.
        const std::size_t room = std::min(sizeof buffer, limit - bytes.size());
        const ssize_t got = ::recv(connection, buffer, room, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // End of stream gives true even if `complete` does not hold, so a caller that needs whole
        // input has to test `bytes` itself.
        if (got == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

bool send_all(int connection, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        if (!wait_until_ready(connection, POLLOUT, deadline)) return false;
        // POLLOUT promises some room, not enough for everything; without MSG_DONTWAIT a large send
        // could block past the deadline.
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace corv::platform
