// The user's directories: home, cache, and the process's current directory.
#pragma once

#include <optional>
#include <string>

#include "common/error/result.h"

namespace corv::platform {

// HOME when set and non-empty, else the home field of the current user's
// password entry (by real user id); nothing when neither gives a directory.
std::optional<std::string> home_dir();

// XDG_CACHE_HOME when it is an absolute path, else <home>/.cache; nothing
// without a home directory.
std::optional<std::string> user_cache_dir();

Result<std::string> current_dir();

}  // namespace corv::platform
