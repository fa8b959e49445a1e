// Small pure helpers that several command handlers share: a coloured count,
// the entry-file and test-path rules that decide which unimported files are
// orphans, the orphan selection, the audit's quick-win lines and the per-file
// degree entries of the hotspots view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_export.h"
#include "snapshot/file_analysis.h"

namespace corv::cli {

struct OrphanFile {
    std::string path;
    std::uint64_t loc = 0;
    bool operator==(const OrphanFile&) const = default;
};

struct HotspotEntry {
    std::string path;
    std::uint64_t in_degree = 0;
    std::uint64_t out_degree = 0;
    bool operator==(const HotspotEntry&) const = default;
};

using CountByPath = std::unordered_map<std::string, std::uint64_t>;

// The digits, wrapped in bright cyan when `colored`.
std::string cyan_count(std::uint64_t count, bool colored);

// lib.rs, main.rs, main.ts, index.ts, or a path ending in a conventional
// entry file name after a "/".
bool is_entry_file_path(std::string_view path);

// Under a test directory, a test file suffix, or a "test_" name.
bool is_orphan_test_path(std::string_view path);

// Files nothing imports, other than entry files (and test code unless
// `include_tests`), in the map's order (callers sort).
std::vector<OrphanFile> select_orphan_files(const CountByPath& importers,
                                            const std::vector<snapshot::FileAnalysis>& files, bool include_tests);

// At most five lines: up to three directories with more than two "high"
// dead exports, then up to two breaking cycles. Equal counts keep directory
// byte order.
std::vector<std::string> audit_quick_wins(const std::vector<analyzer::findings::DeadExport>& dead,
                                          const std::vector<analyzer::findings::CycleClassification>& cycles);

// One entry per in-degree element, its out-degree or 0.
std::vector<HotspotEntry> hotspot_entries(const CountByPath& in_degree, const CountByPath& out_degree);

}  // namespace corv::cli
