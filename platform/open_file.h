// Opening a file or URL with the user's default application: `xdg-open`,
// started detached from an argument vector and not waited for.
#pragma once

#include <string>

#include "common/error/result.h"

namespace corv::platform {

// An error only when the opener could not be started.
Result<void> open_with_default_application(const std::string& target);

}  // namespace corv::platform
