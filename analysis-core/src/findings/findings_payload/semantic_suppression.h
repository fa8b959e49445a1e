// Dead exports that the semantic facts explain (reached through a dispatch,
// a phony make target, an idiom) leave the findings; three counters say how
// many went and why.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "findings/dead_exports/dead_export.h"
#include "snapshot/bridges.h"

namespace corv::analyzer::findings {

struct SuppressionCounts {
    std::uint32_t idiom_suppressed = 0;
    std::uint32_t make_metadata_suppressed = 0;
    std::uint32_t shell_reachable_by_dispatch = 0;
};

// Removes the explained exports from `dead` (the others keep their order).
SuppressionCounts suppress_explained_dead_exports(std::vector<DeadExport>& dead, const snapshot::SemanticFacts& facts);

// How many of `dead` the facts (when there are any) leave: the dead exports
// the findings list and every health score counts.
std::uint64_t count_unexplained_dead_exports(const std::vector<DeadExport>& dead, const snapshot::SemanticFacts* facts);

// "makefile", ".../makefile", "...\makefile", "*.mk" or "*.make", any case.
bool is_makefile_path(std::string_view path);

}  // namespace corv::analyzer::findings
