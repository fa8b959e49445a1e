#include "cli/commands/structural_checks.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "cli/commands/snapshot_frame.h"
#include "common/concurrency/indexed_tasks.h"
#include "discover/ignore_rules.h"
#include "findings/dead_exports/dead_exports.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

namespace {

std::vector<findings::CycleClassification> strict_cycles(const snapshot::Snapshot& snapshot) {
    return findings::find_classified_cycles(snapshot.edges).strict;
}

CycleCounts count_cycles(const std::vector<findings::CycleClassification>& cycles) {
    CycleCounts counts;
    for (const findings::CycleClassification& cycle : cycles) {
        if (cycle.compilability == findings::Compilability::Breaking) ++counts.breaking;
        if (cycle.compilability == findings::Compilability::Structural) ++counts.structural;
    }
    return counts;
}

std::uint64_t count_high_confidence(const std::vector<findings::DeadExport>& dead) {
    return static_cast<std::uint64_t>(
        std::count_if(dead.begin(), dead.end(), [](const findings::DeadExport& entry) { return entry.confidence == "high"; }));
}

}  // namespace

std::vector<findings::DeadExport> quick_check_dead_exports(const snapshot::Snapshot& snapshot, std::string_view root,
                                                           bool include_tests, const GlobalFlags& flags) {
    findings::DeadFilterConfig config;
    config.dead_ok_globs = analyzer::load_ignore_patterns(fs::path(std::string(root))).dead_ok;
    config.with_tests = include_tests;
    config.library_mode = flags.library_mode;
    config.python_library = flags.python_library;
    return findings::find_dead_exports(snapshot.files, false, std::nullopt, config,
                                       snapshot::recorded_roots(snapshot, {fs::path(std::string(root))}));
}

std::vector<findings::ExactTwin> quick_check_twins(const snapshot::Snapshot& snapshot, std::string_view root,
                                                   bool include_tests) {
    return findings::find_exact_twins(snapshot.files, include_tests, {},
                                      snapshot::recorded_roots(snapshot, {fs::path(std::string(root))}));
}

// The three finders only read the snapshot: they run side by side.
StructuralFindings run_structural_checks(const snapshot::Snapshot& snapshot, std::string_view root, bool include_tests,
                                         const GlobalFlags& flags) {
    StructuralFindings found;
    const std::function<void()> finders[] = {
        [&] {
            found.cycles = strict_cycles(snapshot);
            found.cycle_kinds = count_cycles(found.cycles);
        },
        [&] {
            found.dead = quick_check_dead_exports(snapshot, root, include_tests, flags);
            found.dead_high = count_high_confidence(found.dead);
        },
        [&] { found.twins = quick_check_twins(snapshot, root, include_tests); },
    };
    concurrency::run_indexed_tasks(std::size(finders), 0, [&](std::size_t index) {
        finders[index]();
        return true;
    });
    return found;
}

}  // namespace corv::cli
