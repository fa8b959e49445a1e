// Building the findings payload of one scan: the dead exports that semantic
// facts do not explain, import cycles, duplicate exports, barrel problems,
// the per-file lints, then quick wins, counts, the health score and the lint
// summaries. Reads the roots' ignore files and the lints' source files;
// nothing else leaves memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "findings/barrels/barrel_chaos.h"
#include "findings/cycles/cycles.h"
#include "findings/path_index/edge_end_numbers.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/findings_payload/findings_report.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct FindingsOptions {
    std::vector<std::string> library_example_globs;
    bool high_confidence = false;  // `--confidence high`
    bool library_mode = false;
    bool python_library = false;
};

// Dead exports a caller judges anyway (for its dead.json, say) over the
// dead-export usage it hands the payload, with no open base and these
// settings.
struct JudgedDeadExports {
    bool high_confidence = false;
    DeadFilterConfig config;
    std::vector<std::filesystem::path> recorded_roots;
    std::shared_future<std::vector<DeadExport>> dead;
};

// What the payload needs of the scan beyond its snapshot: every root's edges
// (root order), its ranked duplicates already turned into findings, and the
// number of re-export cascades.
struct FindingsSources {
    std::vector<snapshot::GraphEdge> edges;
    std::vector<DuplicateFinding> duplicates;
    std::uint64_t reexport_cascades = 0;
    // The numbering of `edges`' ends when the caller makes it for its own
    // passes over them too; made here otherwise.
    const std::shared_future<EdgeEndNumbers>* edge_ends = nullptr;
    // The import cycles of `edges` when the caller finds them too (for its
    // SARIF log, say), waited for beside the other passes; found here otherwise.
    const std::shared_future<ImportCycles>* cycles = nullptr;
    // The dead-export usage of the snapshot's files when the caller builds it
    // too (for its dead.json, say); built here otherwise.
    const std::shared_future<DeadExportUsage>* dead_usage = nullptr;
    // The barrel analysis of the snapshot's files and edges when the caller
    // makes it too (for its analysis document, say); made here otherwise.
    const std::shared_future<BarrelChaos>* barrels = nullptr;
    // Taken as the payload's own dead exports when judged with its settings.
    const JudgedDeadExports* judged_dead = nullptr;
};

// Told the report's dead parrots once they are final, on the thread that
// found them, while the other parts of the report are still found.
using DeadParrotsFound = std::function<void(const std::vector<DeadExport>& dead_parrots)>;

// The scan's file analyses are the snapshot's `files`. A distribution
// report, when the caller has one, is moved in as the payload's `dist` and
// digested in its summary.
FindingsReport build_findings_report(const FindingsSources& sources, const snapshot::Snapshot& snapshot,
                                     const FindingsOptions& options, const DeadParrotsFound& found = nullptr,
                                     std::optional<reports::DistReport> dist = std::nullopt);

}  // namespace corv::analyzer::findings
