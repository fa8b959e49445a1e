// The generation stamp of a root's analysis document: an RFC 3339 UTC time
// with a fraction only when the sub-second part is not zero; the empty
// text for a year that RFC 3339 cannot write (before 0 or after 9999).
#pragma once

#include <chrono>
#include <string>

namespace corv::analyzer {

// 2026-01-02T03:04:05Z, 2026-01-02T03:04:05.5Z, 2026-01-02T03:04:05.000000001Z
std::string rfc3339_stamp(std::chrono::system_clock::time_point time);

}  // namespace corv::analyzer
