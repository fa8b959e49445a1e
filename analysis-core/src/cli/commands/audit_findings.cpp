/*
 * Collects the results of the separate checks over one snapshot into a single value, and turns
 * four of its counts into a score. The checks are independent except that shadow exports are
 * derived from the twins, so the structural checks must run first.
 */
#include "cli/commands/audit_findings.h"

#include <algorithm>

#include "findings/crowds/detect_crowds.h"

namespace corv::cli {

AuditFindings gather_audit_findings(const snapshot::Snapshot& snapshot, std::string_view root, bool include_tests,
                                    const GlobalFlags& flags) {
    AuditFindings found;
    found.structure = analyzer::findings::run_structural_checks(snapshot, structural_checks_config(root, include_tests, flags));
    found.orphans = sorted_orphan_files(snapshot, include_tests);
    found.shadows = find_shadow_exports(found.structure.twins, snapshot.files, include_tests);
    found.crowds = analyzer::findings::detect_crowds(snapshot.files, nullptr);
    found.file_count = snapshot.files.size();
    for (const snapshot::FileAnalysis& file : snapshot.files) found.total_loc += file.loc;
    return found;
}

std::uint8_t audit_health_score(std::uint64_t breaking, std::uint64_t structural, std::uint64_t high_dead,
                                std::uint64_t twin_groups) {
    // Counts are capped before the arithmetic so that no count can wrap it.
    const auto capped = [](std::uint64_t count, std::int64_t cap) {
        // The first cap, in unsigned arithmetic, makes the cast to a signed type harmless for huge
        // counts; the second applies the limit of the category.
        return std::min<std::int64_t>(static_cast<std::int64_t>(std::min<std::uint64_t>(count, 1000)), cap);
    };
    // With 1 breaking cycle, 2 structural ones, 25 dead exports and 3 twin groups this is 100 - 10
    // - 6 - 2 * (20 + 3) = 38.
    const std::int64_t score = 100 - 10 * capped(breaking, 1000) - 3 * capped(structural, 1000) -
                               2 * (capped(high_dead, 20) + capped(twin_groups, 10));
    // The sum can fall far below zero, so it is clamped before it is narrowed to 8 bits.
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(score, 0, 100));
}

}  // namespace corv::cli
