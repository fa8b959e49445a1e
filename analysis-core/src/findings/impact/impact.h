// The impact of one file: every file that imports it, directly (the direct
// importers of direct_importers.h) or through other importers, each once at
// the smallest depth it is reached, with the import chain back to the file.
// Pure over the snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/dependents/unknown_dependents.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct ImpactEntry {
    std::string file;                // leading "./" removed
    std::string import_type;         // label of the edge to the previous file of the chain
    std::vector<std::string> chain;  // the target first, this file last; empty when left out
    std::uint64_t depth = 0;         // 1 for a direct importer
    bool operator==(const ImpactEntry&) const = default;
};

struct ImpactResult {
    std::string target;                             // as passed
    std::vector<ImpactEntry> direct_consumers;      // by file
    std::vector<ImpactEntry> transitive_consumers;  // by depth, then file
    std::uint64_t total_affected = 0;
    std::uint64_t max_depth = 0;
    // Without importers: why the graph cannot call the file safe to remove.
    std::optional<UnknownReason> dependents_unknown;
};

// Whether the entries carry their chains: the text form prints none, and a
// widely imported file has thousands of importers with long chains each.
enum class ImpactChains { built, left_out };

// `target` is a stored path (or a path under a snapshot root); files at
// `depth_limit` are listed but their importers are not followed.
ImpactResult analyze_impact(const snapshot::Snapshot& snapshot, std::string_view target,
                            std::optional<std::uint64_t> depth_limit, ImpactChains chains = ImpactChains::built);

}  // namespace corv::analyzer::findings
