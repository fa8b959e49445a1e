// Bytes from the kernel's random source, for tokens and signing keys.
#pragma once

#include <cstddef>
#include <span>

#include "common/error/result.h"

namespace corv::platform {

// Fills all of `out` (the call is retried after a signal or a short read);
// the system's error when the source fails.
Result<void> fill_random_bytes(std::span<std::byte> out);

}  // namespace corv::platform
