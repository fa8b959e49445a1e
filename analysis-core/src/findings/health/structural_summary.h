// The structural quick checks that health, zombie, audit and the doctor run
// over one snapshot: strict import cycles, dead exports (dead-ok globs of the
// root's ignore file, no helpers, ambient or dynamic exports) and exact twins
// (no framework conventions), each with the settings those commands share;
// and the summary of their results that the health views show. Computes
// only: no terminal escaping, no output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_export.h"
#include "findings/twins/exact_twins.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct StructuralChecksConfig {
    std::string root;  // as typed; the ignore file and recorded roots are read from it
    bool include_tests = false;
    bool library_mode = false;
    bool python_library = false;
};

std::vector<DeadExport> quick_check_dead_exports(const snapshot::Snapshot& snapshot,
                                                 const StructuralChecksConfig& config);

std::vector<ExactTwin> quick_check_twins(const snapshot::Snapshot& snapshot, const StructuralChecksConfig& config);

using CycleCounts = CycleClassCounts;

// The three finders' results (strict cycles only, the lazy ones dropped)
// with the counts every quick check shows; `dead_high` counts the dead
// exports whose confidence is exactly "high".
struct StructuralFindings {
    std::vector<CycleClassification> cycles;  // strict only, those listed
    CycleCounts cycle_kinds;                   // of every strict cycle found
    std::vector<DeadExport> dead;
    std::uint64_t dead_high = 0;
    std::vector<ExactTwin> twins;
};

// The three finders run side by side (they only read the snapshot).
StructuralFindings run_structural_checks(const snapshot::Snapshot& snapshot, const StructuralChecksConfig& config);

struct CountedName {
    std::string name;
    std::uint64_t count = 0;
    bool operator==(const CountedName&) const = default;
};

// Count descending, then name in byte order.
void sort_counted_names(std::vector<CountedName>& names);

// How a dead file is named in the summary: by its path, or by its last
// component (the whole path when that is no plain name). Either way the
// files are ranked by count, then path.
enum class DeadFileLabel { path, last_component };

struct StructuralSummary {
    std::uint64_t cycles = 0;  // every strict cycle found
    CycleCounts cycle_kinds;
    std::uint64_t dead = 0;
    std::uint64_t dead_high = 0;
    std::uint64_t twin_groups = 0;
    std::vector<CountedName> top_dead_files;  // at most three: dead exports per file
    std::vector<CountedName> top_twins;       // at most three: distinct files per twin name
    bool operator==(const StructuralSummary&) const = default;
};

StructuralSummary summarize_structural_findings(const StructuralFindings& found, DeadFileLabel label);

}  // namespace corv::analyzer::findings
