// The three structural finders that the quick checks (health, zombie, audit
// and the doctor's diagnostics) run over one snapshot, each with the settings
// those commands share: strict import cycles, dead exports (dead-ok globs of
// the root's ignore file, no helpers, ambient or dynamic exports) and exact
// twins (no framework conventions).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_export.h"
#include "findings/twins/exact_twins.h"
#include "snapshot/snapshot.h"

namespace corv::cli {

std::vector<analyzer::findings::DeadExport> quick_check_dead_exports(const snapshot::Snapshot& snapshot,
                                                                     std::string_view root, bool include_tests,
                                                                     const GlobalFlags& flags);

std::vector<analyzer::findings::ExactTwin> quick_check_twins(const snapshot::Snapshot& snapshot,
                                                             std::string_view root, bool include_tests);

struct CycleCounts {
    std::uint64_t breaking = 0;
    std::uint64_t structural = 0;  // diamond cycles count in neither
};
// The three finders' results (strict cycles only, the lazy ones dropped)
// with the counts every quick check shows; `dead_high` counts the dead
// exports whose confidence is exactly "high".
struct StructuralFindings {
    std::vector<analyzer::findings::CycleClassification> cycles;  // strict only
    CycleCounts cycle_kinds;
    std::vector<analyzer::findings::DeadExport> dead;
    std::uint64_t dead_high = 0;
    std::vector<analyzer::findings::ExactTwin> twins;
};

StructuralFindings run_structural_checks(const snapshot::Snapshot& snapshot, std::string_view root, bool include_tests,
                                         const GlobalFlags& flags);

}  // namespace corv::cli
