// TCP on the loopback interface, for the program's local servers: a
// listener bound to 127.0.0.1 only, connections taken from loopback peers
// only, and bounded reads and whole writes on a connection (never SIGPIPE).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace corv::platform {

// A close-on-exec socket listening on 127.0.0.1:`port` (0: a free port the
// system picks), address reuse allowed; invalid when any step fails.
UniqueFd listen_on_loopback(std::uint16_t port, int backlog);

// The port the listener is bound to.
std::optional<std::uint16_t> bound_port(int listener);

// Waits for the next connection and returns it when its peer is a loopback
// address (127.0.0.0/8, ::1, IPv4-mapped loopback); any other peer is closed
// unread. Invalid after a failed accept (after a short pause when the
// failure is not an interruption, so a caller's loop does not spin).
UniqueFd accept_loopback_connection(int listener);

// Appends what arrives to `bytes` until `complete(bytes)`, end of stream,
// `limit` bytes or `time` has passed. False on a read error, on time-out
// and when the limit is reached before `complete` holds.
bool read_until(int connection, std::string& bytes, std::size_t limit, std::chrono::milliseconds time,
                const std::function<bool(std::string_view)>& complete);

// Writes everything by `deadline`; false when the peer went away, writing
// failed or the deadline passed (a peer that stops reading holds no one).
bool send_all(int connection, std::string_view bytes, std::chrono::steady_clock::time_point deadline);

}  // namespace corv::platform
