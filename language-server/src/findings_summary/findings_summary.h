// The dead exports, twins and cycles of one snapshot, summed up the one way
// the health and follow requests both show them: counts, and at most three
// labelled top entries each. Every switch of the structural checks is off;
// the ignore file is read at the slot's root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::lsp::findings_summary {

struct FindingsSummary {
    std::uint64_t cycles = 0;  // strict cycles only
    std::uint64_t cycles_breaking = 0;
    std::uint64_t cycles_structural = 0;
    std::uint64_t dead = 0;
    std::uint64_t dead_high = 0;  // confidence exactly "high"
    std::uint64_t twin_groups = 0;
    std::vector<std::string> top_dead_files;  // "<path> (<n> dead)"
    std::vector<std::string> top_twins;       // "<symbol> (<n> files)"
};

FindingsSummary snapshot_dead_exports(const snapshot::Snapshot& snapshot, const std::filesystem::path& root);

}  // namespace corv::lsp::findings_summary
