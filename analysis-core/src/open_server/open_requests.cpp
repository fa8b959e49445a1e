/*
 * Accepts connections in an endless loop and answers them on detached threads. serve_open_requests
 * takes a place in ConnectionSlots, accepts, and starts a thread that runs handle_connection and
 * gives the place back. In answer_request the Host and method checks come first, then below_token
 * strips the secret segment, and the rest leads to a redirect, to open_route or to
 * serve_report_file. The threads share one configuration, which none of them changes, and the slot
 * counter, which has its own mutex.
 */
#include "open_server/open_requests.h"

#include <charconv>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "open_server/editor_launch.h"
#include "open_server/http_exchange.h"
#include "open_server/percent_codec.h"
#include "open_server/report_files.h"
#include "open_server/responses.h"
#include "platform/loopback_socket.h"

namespace corv::open_server {

namespace fs = std::filesystem;

namespace {

Answer plain(std::string_view status_line, std::string_view body) {
    return Answer{status_line, kTextPlain, std::string(body)};
}

// Equal texts, compared in time that does not depend on where they differ.
bool same_secret(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

// The port is part of the match: with port 5075, "LocalHost:5075" passes, while "localhost" alone
// or a missing Host does not.
bool host_names_this_server(const std::optional<std::string>& host, std::uint16_t port) {
    if (!host) return false;
    const std::string lowered = text::ascii_lower(*host);
    const std::string suffix = ":" + std::to_string(port);
    return lowered == "127.0.0.1" + suffix || lowered == "localhost" + suffix;
}

// "1" for an empty, malformed, overflowing or zero value; "+" allowed.
std::uint64_t parse_line(std::string_view value) {
    if (value.starts_with('+')) value.remove_prefix(1);
    std::uint64_t line = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), line);
    // The whole value must be digits: "12a" stops early and gives 1, "+7" gives 7, "++7" gives 1.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || line == 0) return 1;
    return line;
}

bool lies_within(const fs::path& path, const fs::path& root) {
    return paths::starts_with(paths::from_native(path), paths::from_native(root));
}

std::optional<fs::path> canonical_or_none(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (error) return std::nullopt;
    return canonical;
}

// An absolute file is resolved once and may lie in any root; a relative one is tried below each
// root in order, and the first that exists and stays inside wins.
std::optional<fs::path> resolve_in_roots(const std::string& file, const std::vector<fs::path>& roots) {
    if (file.starts_with('/')) {
        std::optional<fs::path> canonical = canonical_or_none(paths::to_native(file));
        if (!canonical) return std::nullopt;
        for (const fs::path& root : roots) {
            if (lies_within(*canonical, root)) return canonical;
        }
        return std::nullopt;
    }
    for (const fs::path& root : roots) {
        std::optional<fs::path> canonical = canonical_or_none(root / paths::to_native(file));
        // Checked after resolving: with roots /a and /b, "../b/x.ts" leaves /a and is passed over
        // there, but is accepted below /b if it exists.
        if (canonical && lies_within(*canonical, root)) return canonical;
    }
    return std::nullopt;
}

Answer open_route(const OpenServerConfig& config, std::string_view query) {
    std::optional<std::string> file;
    std::uint64_t line = 1;
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const std::size_t equals = piece.find('=');
        // Only keys of one letter are looked at; the value then starts at index 2, and the last of
        // repeated keys wins.
        if (equals == 1) {
            const std::string_view value = piece.substr(2);
            if (piece[0] == 'l') line = parse_line(value);
            // A value that does not decode empties file, even after an earlier good one, and ends
            // in "missing file" unless another f follows.
            if (piece[0] == 'f') file = percent_decode(value);
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    if (!file) return plain(kBadRequest, "missing file");
    const std::optional<fs::path> resolved = resolve_in_roots(*file, config.roots);
    if (!resolved) return plain(kNotFound, "not found");
    if (!open_in_editor(text::from_utf8_lossy(resolved->native()), line, config.editor)) {
        return plain(kServerError, "failed to open in editor");
    }
    return plain(kOk, "opened");
}

// The target without the "/<token>" segment that starts the base URL's
// routes; nothing when it does not start with it. The rest is empty or a
// query for the bare base URL.
std::optional<std::string_view> below_token(std::string_view target, std::string_view token) {
    if (!target.starts_with('/')) return std::nullopt;
    const std::string_view rest = target.substr(1);
    // For token "abc", "/abc/open?f=x" leaves "/open?f=x", "/abc?x" leaves "?x" and "/abc" leaves
    // an empty text.
    const std::size_t end = rest.find_first_of("/?");
    if (!same_secret(rest.substr(0, end), token)) return std::nullopt;
    return end == std::string_view::npos ? std::string_view() : rest.substr(end);
}

void handle_connection(const OpenServerConfig& config, int connection) {
    const std::optional<RequestHead> request = read_request_head(connection);
    if (!request) return;
    write_response(connection, answer_request(config, *request));
}

constexpr std::size_t kMaxConnections = 32;

// The number of connections being served, and the wait for a free place.
class ConnectionSlots {
public:
    void take() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return busy_ < kMaxConnections; });
        ++busy_;
    }
    void give_back() {
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        // One wake-up is enough, as only the accepting loop waits; it comes after the inner block
        // so that the loop does not wake to a held mutex.
        freed_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t busy_ = 0;
};

}  // namespace

Answer answer_request(const OpenServerConfig& config, const RequestHead& request) {
    if (request.repeated_host) return plain(kBadRequest, "more than one Host");
    const std::string method = text::ascii_lower(request.method);
    if (method != "get" && method != "head") return plain(kMethodNotAllowed, "method not allowed");
    const bool head_only = method == "head";
    // One lambda holds the routes so that a HEAD request loses its body in a single place below,
    // whichever answer comes out.
    Answer answer = [&] {
        if (!host_names_this_server(request.host, config.port)) return plain(kForbidden, "forbidden");
        const std::optional<std::string_view> routed = below_token(request.target, config.token);
        if (!routed) return plain(kNotFound, "not found");
        // The page's relative script addresses need the base URL's slash.
        if (!routed->starts_with('/')) {
            Answer moved = plain(kPermanentRedirect, "moved");
            // Here routed is empty or starts with "?", so "/abc?x" moves to "/abc/?x".
            moved.location = "/" + config.token + "/" + std::string(*routed);
            return moved;
        }
        if (routed->starts_with("/open?")) {
            // HEAD must have no effect, and this route starts an editor.
            if (head_only) return plain(kMethodNotAllowed, "method not allowed");
            return open_route(config, routed->substr(6));
        }
        FileAnswer file = serve_report_file(config.report_path, routed->substr(0, routed->find('?')));
        return Answer{file.status_line, file.content_type, std::move(file.body)};
    }();
    answer.include_body = !head_only;
    return answer;
}

void serve_open_requests(OpenServerConfig config) {
    struct Served {
        OpenServerConfig config;
        ConnectionSlots slots;
    };
    // Each strand holds the state as long as it runs.
    const auto served = std::make_shared<Served>(std::move(config));
    while (true) {
        // Taken before accepting: with every place in use the loop stops here, and further clients
        // wait in the listener's queue.
        served->slots.take();
        platform::UniqueFd connection = platform::accept_loopback_connection(served->config.listener);
        if (!connection.valid()) {
            // No thread will return this place, so a failed accept must, or repeated failures
            // would use up all 32.
            served->slots.give_back();
            continue;
        }
        try {
            // The lambda owns the connection, which closes when the lambda is destroyed, and its
            // copy of served keeps the slots alive for give_back.
            std::thread([served, connection = std::move(connection)] {
                handle_connection(served->config, connection.get());
                served->slots.give_back();
            }).detach();
        } catch (const std::system_error&) {
            served->slots.give_back();  // no thread: the connection closes unanswered
        }
    }
}

}  // namespace corv::open_server
