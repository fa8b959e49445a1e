// Why shell functions that no import reaches still run: catalogue names
// (usage, die, main...), functions a `case` branch calls, every function of a
// script another script sources, and the upper-case environment variables a
// script reads. Reads each script again; comments and heredoc bodies are
// blanked first, keeping line numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "passes/semantic/semantic_pass.h"

namespace corv::analyzer::semantic {

Result<void> run_shell_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts);

// The script with comments removed and heredoc bodies (and terminators)
// blanked; one line per line of the script.
std::string clean_shell_text(std::string_view text);

// The first shell word of a `source` argument, outer quotes removed; empty
// for nothing, "." or "..".
std::string first_source_word(std::string_view argument);

// The file part a sourced word names once variables and command
// substitutions are dropped ("$(dirname "$0")/lib/a.sh" gives "/lib/a.sh").
std::string source_candidate(std::string_view word);

// The command word of each `case` branch line that calls one, as
// (1-based line, word), in line order.
std::vector<std::pair<std::uint32_t, std::string>> case_branch_calls(std::string_view cleaned);

}  // namespace corv::analyzer::semantic
