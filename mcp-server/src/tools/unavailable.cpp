/*
 * Puts the tool's name into a fixed error sentence, returned as plain text.
 */
#include "mcp-server/src/tools/unavailable.h"

namespace corv::mcp {

std::string unavailable_tool_text(std::string_view tool) {
    return "Error: the " + std::string(tool) + " tool is not available in this build";
}

}  // namespace corv::mcp
