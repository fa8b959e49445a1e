/*
 * Sets a server up in a fixed order: bind a listener, ask it for its real port, draw a token,
 * build and publish the base URL, then move everything into the configuration of a detached
 * thread. Until the listener is released into that configuration, its UniqueFd closes it on an
 * early return. The published URL is the one piece of state kept here between calls, under
 * base_mutex.
 */
#include "open_server/open_server.h"

#include <array>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

#include "common/hash/hex.h"
#include "open_server/open_requests.h"
#include "platform/loopback_socket.h"
#include "platform/random_bytes.h"
#include "platform/unique_fd.h"

namespace corv::open_server {

namespace {

constexpr std::uint16_t kDefaultPort = 5075;
constexpr int kBacklog = 128;
constexpr std::size_t kTokenBytes = 16;

std::mutex base_mutex;
std::optional<std::string> open_base;

void publish_open_base(const std::string& url) {
    std::lock_guard lock(base_mutex);
    if (!open_base) open_base = url;
}

// 128 bits from the kernel's random source, as hex.
std::optional<std::string> random_token() {
    std::array<char, kTokenBytes> bytes{};
    if (!platform::fill_random_bytes(std::as_writable_bytes(std::span(bytes)))) return std::nullopt;
    return hash::encode_hex(std::string_view(bytes.data(), bytes.size()));
}

}  // namespace

std::optional<OpenServerHandle> start_open_server(std::vector<std::filesystem::path> roots, EditorSettings editor,
                                                  std::optional<std::filesystem::path> report,
                                                  std::optional<std::uint16_t> port) {
    // A given port gets no fallback; otherwise port 0 lets the system pick a free one when the
    // default cannot be bound.
    const std::vector<std::uint16_t> candidates =
        port ? std::vector<std::uint16_t>{*port} : std::vector<std::uint16_t>{kDefaultPort, 0};
    platform::UniqueFd listener;
    for (std::uint16_t candidate : candidates) {
        listener = platform::listen_on_loopback(candidate, kBacklog);
        if (listener.valid()) break;
    }
    if (!listener.valid()) return std::nullopt;
    // The candidate may have been 0, so the port for the URL and the Host check has to come from
    // the socket.
    const std::optional<std::uint16_t> bound = platform::bound_port(listener.get());
    std::optional<std::string> token = random_token();
    if (!bound || !token) return std::nullopt;

    // Built before the token is moved into the configuration below; the other way round the URL
    // would lose it.
    OpenServerHandle handle{
        .base_url = "http://127.0.0.1:" + std::to_string(*bound) + "/" + *token,
        .port = *bound,
    };
    publish_open_base(handle.base_url);
    OpenServerConfig config{
        .roots = std::move(roots),
        .editor = std::move(editor),
        .report_path = std::move(report),
        .token = std::move(*token),
        .port = *bound,
        .listener = listener.release(),
    };
    try {
        std::thread(serve_open_requests, std::move(config)).detach();
    } catch (const std::system_error&) {
        throw std::runtime_error("failed to spawn thread");
    }
    return handle;
}

std::optional<std::string> published_open_base() {
    // The lock is held until the copy for the caller is made.
    std::lock_guard lock(base_mutex);
    return open_base;
}

}  // namespace corv::open_server
