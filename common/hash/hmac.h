// HMAC-SHA-256 (RFC 2104) for signed tokens, and the constant-time comparison
// that checking such a signature needs.
#pragma once

#include <string_view>

#include "common/hash/sha256.h"

namespace corv::hash {

Sha256Digest hmac_sha256(std::string_view key, std::string_view message);

// Equality that takes the same time wherever the first difference lies
// (lengths are not secret).
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace corv::hash
