// The whole life of a command-line process, shared by `corv` and its
// deprecated alias `corvane`: prepares the process, registers the tree-sitter
// path and the report writer, runs the front end with the program's entry
// configuration and maps how it ended to the exit status. The two programs'
// `main` functions only pick their configuration.
#pragma once

#include "cli/entry.h"

namespace corv::process_main {

int run_command_line_program(int argc, char** argv, const cli::EntryConfig& config);

}  // namespace corv::process_main
