// The path of the running program, for starting itself again.
#pragma once

#include <string>

#include "common/error/result.h"

namespace corv::platform {

Result<std::string> current_exe();

}  // namespace corv::platform
