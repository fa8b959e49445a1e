/*
 * Talks to a local server over a plain IPv4 socket, one new connection per exchange. Both exchange
 * functions send through send_request and differ in when they stop reading: one at the end of the
 * connection, the other also on a wanted text or a deadline.
 */
#include "tests/support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corv::testing {

int connect_loopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

// A connection to 127.0.0.1:<port> with the request sent; -1 when nothing listens.
int send_request(std::uint16_t port, const std::string& request) {
    const int fd = connect_loopback(port);
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the test program.
    if (fd >= 0) ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    return fd;
}

}  // namespace

std::string http_exchange(std::uint16_t port, const std::string& request) {
    const int fd = send_request(port, request);
    if (fd < 0) return "connect failed";
    std::string response;
    char buffer[4096];
    // Stops at 0, when the server closes, or at an error. There is no time limit, so a server that
    // keeps the connection open blocks this loop.
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        response.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return response;
}

std::string http_read_until(std::uint16_t port, const std::string& request, std::string_view wanted,
                            std::chrono::milliseconds limit) {
    const int fd = send_request(port, request);
    if (fd < 0) return "connect failed";
    // The deadline is fixed once, so a server that trickles bytes cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string response;
    char buffer[4096];
    // The whole response is searched, so a text split over two reads is still found.
    while (response.find(wanted) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Under one millisecond truncates to 0 and counts as expired. A negative timeout must not
        // reach poll, which would wait without limit.
        if (left.count() <= 0) break;
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        response.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return response;
}

}  // namespace corv::testing
