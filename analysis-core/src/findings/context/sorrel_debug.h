// The debug lines of the outside context tool's bridge: written to standard
// error only while CORV_DEBUG holds a non-empty value (read at every call).
#pragma once

#include <string_view>

namespace corv::analyzer::findings {

void sorrel_debug_log(std::string_view message);

}  // namespace corv::analyzer::findings
