// What zombie and audit report beside dead exports: orphan files (nothing
// imports them) and shadow exports (a twin name whose locations are partly
// imported by nobody).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands/handler_helpers.h"
#include "findings/twins/exact_twins.h"
#include "snapshot/snapshot.h"

namespace corv::cli {

// Every file with 0, then one per edge under its `to` path (every label
// counts; a target that is no file gets an entry of its own).
CountByPath count_importers(const snapshot::Snapshot& snapshot);

// The orphan files, largest `loc` first, equal `loc` by path.
std::vector<OrphanFile> sorted_orphan_files(const snapshot::Snapshot& snapshot, bool include_tests);

std::uint64_t total_loc(const std::vector<OrphanFile>& orphans);

struct ShadowExport {
    std::string name;
    std::uint64_t total_locations = 0;
    std::uint64_t dead_locations = 0;
};

// Twin groups, in their order, of which at least one but not every location
// is an indexed export with no importer.
std::vector<ShadowExport> find_shadow_exports(const std::vector<analyzer::findings::ExactTwin>& twins,
                                              const std::vector<snapshot::FileAnalysis>& files, bool include_tests);

// "\nShadow Exports (N):\n" and a line per shadow export (or "  (none)").
std::string shadow_exports_text(const std::vector<ShadowExport>& shadows);

}  // namespace corv::cli
