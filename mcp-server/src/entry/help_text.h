// The help pages of corvane-mcp: `-h` shows each option's short text,
// `--help` its long one. Both come from one option table; the hidden
// `--project` alias has no line in either.
#pragma once

#include <string>

namespace corv::mcp {

std::string short_help();
std::string long_help();

}  // namespace corv::mcp
