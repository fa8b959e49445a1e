// The answer of a tool whose body is not part of this build: said plainly,
// never a made-up result.
#pragma once

#include <string>
#include <string_view>

namespace corv::mcp {

std::string unavailable_tool_text(std::string_view tool);

}  // namespace corv::mcp
