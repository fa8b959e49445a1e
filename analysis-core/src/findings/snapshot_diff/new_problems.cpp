/*
 * Finds what is wrong in the target snapshot but was not yet wrong in the base. Each of the three
 * kinds follows the same path: the base's problems are reduced to a set of keys, then the target's
 * problems are kept when their key is not in it. Both sides go through the same detection, so a
 * difference comes from the snapshots and their roots, not from the settings.
 */
#include "findings/snapshot_diff/new_problems.h"

#include <set>
#include <string>
#include <utility>

#include "findings/dead_exports/dead_exports.h"

namespace corv::analyzer::findings {

namespace {

std::vector<DeadExport> high_confidence_dead_exports(const snapshot::Snapshot& snapshot,
                                                     const std::vector<std::filesystem::path>& roots) {
    return find_dead_exports(snapshot.files, true, std::nullopt, DeadFilterConfig{}, roots);
}

}  // namespace

// A command that has no handler but is never called is not a problem.
bool is_missing_handler(const snapshot::CommandBridge& bridge) { return !bridge.has_handler && bridge.is_called; }

NewProblems find_new_problems(const snapshot::Snapshot& base, const std::vector<std::filesystem::path>& base_roots,
                              const snapshot::Snapshot& target,
                              const std::vector<std::filesystem::path>& target_roots) {
    NewProblems found;

    std::set<std::pair<std::string, std::string>> known_dead;
    for (DeadExport& dead : high_confidence_dead_exports(base, base_roots)) {
        known_dead.emplace(std::move(dead.file), std::move(dead.symbol));
    }
    for (DeadExport& dead : high_confidence_dead_exports(target, target_roots)) {
        // The line is not part of the key, so a dead export that moved within its file is not new.
        if (!known_dead.contains({dead.file, dead.symbol})) found.dead_exports.push_back(std::move(dead));
    }

    std::set<std::string> known_cycles;
    // Looping over the strict member keeps the whole temporary result alive until the loop ends.
    for (const Cycle& cycle : find_import_cycles(base.edges).strict) known_cycles.insert(cycle_set_key(cycle));
    for (Cycle& cycle : find_import_cycles(target.edges).strict) {
        if (!known_cycles.contains(cycle_set_key(cycle))) found.circular_imports.push_back(std::move(cycle));
    }

    std::set<std::string> known_missing;
    for (const snapshot::CommandBridge& bridge : base.command_bridges) {
        if (is_missing_handler(bridge)) known_missing.insert(bridge.name);
    }
    for (const snapshot::CommandBridge& bridge : target.command_bridges) {
        // A command that had a handler in the base and lost it counts as new, since known_missing
        // holds only commands already missing there.
        if (is_missing_handler(bridge) && !known_missing.contains(bridge.name)) found.missing_handlers.push_back(bridge);
    }
    return found;
}

}  // namespace corv::analyzer::findings
