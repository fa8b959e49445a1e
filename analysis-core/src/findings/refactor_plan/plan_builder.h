// Builds the refactor plan of one target directory from a snapshot: every
// file of the directory is placed in a layer by its path, misplaced files
// get a move with a risk from how much depends on them, files that import
// each other are grouped, and the moves are ordered into phases by risk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/refactor_plan/layer_classifier.h"
#include "findings/refactor_plan/refactor_plan.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// A move the plan leaves out, and why.
struct PlanSkip {
    std::string source;
    std::string target;
    std::string reason;
    bool operator==(const PlanSkip&) const = default;
};

struct PlanBuild {
    // Nothing when the directory holds no snapshot file or no file needs to move.
    std::optional<RefactorPlan> plan;
    std::vector<PlanSkip> skipped;
};

// Only source files an analyser reads move, never an entry point (see
// entry_point_files.h) or a page; a move whose target another move or a
// staying file holds is skipped.
PlanBuild build_refactor_plan(const snapshot::Snapshot& snapshot, std::string_view target,
                              const std::optional<TargetLayout>& layout);

// The groups of two or more `paths` (sorted) that import each other through
// `edges` between them, in the order Tarjan's search completes them.
std::vector<std::vector<std::string>> find_cyclic_groups(const std::vector<std::string>& paths,
                                                         const std::vector<snapshot::GraphEdge>& edges);

}  // namespace corv::analyzer::findings
