// POSIX shell quoting for command lines shown to users and agents, so that a
// value taken from a repository (a path, a symbol) reads as one word and
// never as shell syntax when the line is pasted into a shell.
#pragma once

#include <string>
#include <string_view>

namespace corv::text {

// A non-empty value made only of A-Z a-z 0-9 _ @ % + = : , . / - stays bare;
// anything else is wrapped in single quotes, each ' written '"'"'.
std::string shell_quote(std::string_view value);

// Always wrapped in single quotes, each ' written '\'': for generated
// scripts, where every path is quoted the same way.
std::string shell_single_quote(std::string_view value);

}  // namespace corv::text
