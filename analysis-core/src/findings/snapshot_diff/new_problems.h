// The problems a target snapshot has that a base snapshot had not: dead
// exports (by file and symbol), strict import cycles (by their member set)
// and missing command handlers (by command name), each in the target's
// order. Lazy cycles and every other change are not compared.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "findings/cycles/cycles.h"
#include "findings/dead_exports/dead_export.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct NewProblems {
    std::vector<DeadExport> dead_exports;
    std::vector<Cycle> circular_imports;
    std::vector<snapshot::CommandBridge> missing_handlers;

    std::size_t total() const { return dead_exports.size() + circular_imports.size() + missing_handlers.size(); }
};

// A frontend call that no backend handler serves.
bool is_missing_handler(const snapshot::CommandBridge& bridge);

// Dead exports are found in high-confidence mode with default filters; each
// side's files are read (for the exemptions that look at them) below its
// own recorded roots.
NewProblems find_new_problems(const snapshot::Snapshot& base, const std::vector<std::filesystem::path>& base_roots,
                              const snapshot::Snapshot& target,
                              const std::vector<std::filesystem::path>& target_roots);

}  // namespace corv::analyzer::findings
