// The Tools tab: one card per tool of the MCP server, from a fixed table;
// the same in every report.
#pragma once

#include <string>
#include <string_view>

#include "reports/src/html/element.h"

namespace corv::reports::components {

// The example call body of a tool: "{", the name line, the arguments line, "}".
std::string example_call_body(std::string_view name, std::string_view arguments);

html::Element render_tools_section();

}  // namespace corv::reports::components
