// A bare HTTP exchange for tests of local servers: one connection to
// 127.0.0.1, the request bytes as given, everything read until the server
// closes.
#pragma once

#include <cstdint>
#include <string>

namespace corv::testing {

// "connect failed" when nothing listens on the port.
std::string http_exchange(std::uint16_t port, const std::string& request);

}  // namespace corv::testing
