// What `corv audit` gathers over one snapshot (strict cycles, dead exports,
// exact twins, orphan files, shadow exports, crowds, file and line counts)
// and the score its Markdown report shows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/commands/handler_helpers.h"
#include "cli/commands/structural_checks.h"
#include "cli/commands/unused_code.h"
#include "findings/crowds/crowd.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_export.h"
#include "findings/twins/exact_twins.h"
#include "snapshot/snapshot.h"

namespace corv::cli {

struct AuditFindings {
    StructuralFindings structure;
    std::vector<OrphanFile> orphans;  // largest loc first
    std::vector<ShadowExport> shadows;
    std::vector<analyzer::findings::Crowd> crowds;
    std::uint64_t file_count = 0;
    std::uint64_t total_loc = 0;
};

AuditFindings gather_audit_findings(const snapshot::Snapshot& snapshot, std::string_view root, bool include_tests,
                                    const GlobalFlags& flags);

// 100 - 10 per breaking cycle - 3 per structural one - 2 per high-confidence
// dead export (at most 20 count) and per twin group (at most 10), kept
// within 0..100.
std::uint8_t audit_health_score(std::uint64_t breaking, std::uint64_t structural, std::uint64_t high_dead,
                                std::uint64_t twin_groups);

}  // namespace corv::cli
