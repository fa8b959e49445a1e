// A bare HTTP exchange for tests of local servers: one connection to
// 127.0.0.1, the request bytes as given, everything read until the server
// closes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace corv::testing {

// A bare connection to 127.0.0.1:<port>, nothing sent; -1 when nothing
// listens. The caller closes it.
int connect_loopback(std::uint16_t port);

// "connect failed" when nothing listens on the port.
std::string http_exchange(std::uint16_t port, const std::string& request);

// For answers that stay open (event streams): reads until `wanted` has come,
// the server closes, or `limit` has passed; what came.
std::string http_read_until(std::uint16_t port, const std::string& request, std::string_view wanted,
                            std::chrono::milliseconds limit);

}  // namespace corv::testing
