// The classic path's options record built from a parsed subcommand and the
// global flags. A copy that prints nothing and cannot fail; only the default
// report path of `report` looks outside (the artifact directory in the cache,
// which depends on the root's git scan id). Of the global flags
// only json, verbose, color, library_mode, python_library and py_roots reach
// the record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"

namespace corv::cli {

CliOptions options_from_command(const AutoCommand& command, const GlobalFlags& globals);
CliOptions options_from_command(const ScanCommand& command, const GlobalFlags& globals);
CliOptions options_from_command(const TreeCommand& command, const GlobalFlags& globals);
CliOptions options_from_command(const SliceCommand& command, const GlobalFlags& globals);
CliOptions options_from_command(const FindCommand& command, const GlobalFlags& globals);
CliOptions options_from_command(const FindingsCommand& command, const GlobalFlags& globals);
CliOptions options_from_command(const InfoCommand& command, const GlobalFlags& globals);
CliOptions options_from_command(const ReportCommand& command, const GlobalFlags& globals);

// How the classic find reads the query words: an explicit pattern wins; one
// word with inner white space (and no "|") becomes an all-terms query; several
// words are joined with "|" under `--or`, else split into sub-queries.
// Returns the search pattern, if any, and fills `terms` and `mode`.
std::optional<std::string> normalize_find_queries(const std::optional<std::string>& explicit_pattern,
                                                  const FindCommand& command, std::vector<std::string>& terms,
                                                  FindQueryMode& mode);

}  // namespace corv::cli
