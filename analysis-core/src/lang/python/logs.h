// Logging calls of a Python file (`log_messages`): calls on the logging
// module or on a variable bound with logging.getLogger(...), with their
// level, format string and enclosing function.
#pragma once

#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::python {

void record_log_messages(std::string_view text, snapshot::FileAnalysis& record);

}  // namespace corv::lang::python
