// Why Makefile targets run although nothing imports them: targets listed in
// `.PHONY` are operator entry points, underscore targets are internal
// helpers, catalogue names take the catalogue's role; and each command a
// recipe line runs becomes a RecipeShellCall edge from that line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "passes/semantic/semantic_pass.h"

namespace corv::analyzer::semantic {

Result<void> run_make_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts);

// The command names each recipe runs, as (1-based line of the recipe line,
// name), in order; each name once per recipe line.
std::vector<std::pair<std::uint32_t, std::string>> recipe_commands(std::string_view makefile);

// The command names of one recipe text (continuations joined).
std::vector<std::string> recipe_text_commands(std::string_view recipe);

}  // namespace corv::analyzer::semantic
