// The shell-script patterns, each compiled once per process on first use and
// shared read-only by every scan thread. They carry no multi-line flag: the
// analyser matches them against one line at a time.
#pragma once

#include "common/regex/regex.h"

namespace corv::lang::shell {

// A name of letters, digits and "_" between (ASCII) word boundaries.
const regex::Regex& shell_identifier();
// Group 1: the first word inside "$( ... )".
const regex::Regex& shell_command_substitution();
// Group 1: the first variable of an "export" or "declare -x" line.
const regex::Regex& shell_export();
// Group 1: the name of "function name"; group 2: the name of "name()".
const regex::Regex& shell_function();
// Group 1: the file read by "source file" or ". file", without quotes.
const regex::Regex& shell_source();

}  // namespace corv::lang::shell
