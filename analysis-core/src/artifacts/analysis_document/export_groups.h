// The root's exported names grouped by name for the analysis document: every
// place a name is exported from (test files, re-exports and default exports
// left out, one place per module), the canonical place, and how serious the
// duplication is. Pure; the texts are views into the root's records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "artifacts/analysis_document/root_scan_result.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

using RecordMap = std::unordered_map<std::string_view, const snapshot::FileAnalysis*>;
using FileIdMap = std::unordered_map<std::string_view, std::uint64_t>;

struct ExportOccurrence {
    std::optional<std::uint64_t> line;
    std::string_view path;
    std::string_view export_type;
    std::string_view kind;
    std::string_view normalized_path;  // "<module key>:<family>", held by ExportGroups::module_keys
};

struct ExportGroup {
    std::string_view name{};
    std::vector<ExportOccurrence> occurrences{};  // in scan order
    std::size_t canonical = 0;
    bool public_surface = false;
    std::uint64_t score = 0;
    std::string_view severity{};  // "low", "medium", "high"
};

struct ExportGroups {
    // One per file with a grouped export, reserved for all files up front: the
    // occurrences view them, and a move of the groups keeps them in place.
    std::vector<std::string> module_keys;
    std::vector<ExportGroup> groups;  // by name, byte order
    std::uint64_t cluster_count = 0;  // groups of two or more
    std::uint64_t largest_group = 0;
    std::vector<const ExportGroup*> top_clusters;  // at most five: largest first, then by name
};

// A plain suffix test: index.ts, index.tsx, mod.rs, lib.rs (myindex.ts too).
bool has_public_surface_path(std::string_view path);

// "single_export" for one occurrence, else "multiple_exports".
std::string_view export_group_reason(const ExportGroup& group);

// By size alone: "high" above 5, "medium" above 2, else "low".
std::string_view top_cluster_severity(std::size_t size);

ExportGroups group_exports_by_name(const std::vector<snapshot::FileAnalysis>& files, const RecordMap& records,
                                   const std::vector<RankedDup>& ranked);

}  // namespace corv::analyzer
