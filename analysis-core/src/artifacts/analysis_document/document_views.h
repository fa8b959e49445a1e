// The analysis document's prepared views of one root: re-export chains in a
// fixed order, the barrels that look suspicious, and the dead exported names
// grouped by name. Pure except for the dead-export pass, which reads the
// roots' ignore files for their dead-ok globs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "artifacts/analysis_document/export_groups.h"
#include "findings/dead_exports/dead_exports.h"
#include "snapshot/bridges.h"

namespace corv::analyzer {

// The cascades as [from, to] chains, sorted (stably) by the compact JSON
// text of each chain.
std::vector<std::pair<std::string, std::string>> build_chain_items(
    const std::vector<std::pair<std::string, std::string>>& cascades);

struct SuspiciousBarrel {
    const snapshot::BarrelFile* barrel = nullptr;
    std::uint64_t duplicates_in_cluster = 0;  // groups of two or more with an occurrence in the barrel
};

// Barrels with 20 or more re-exports or 12 or more targets, by path. The
// scan's barrels are never mixed.
std::vector<SuspiciousBarrel> find_suspicious_barrels(const std::vector<snapshot::BarrelFile>& barrels,
                                                      const ExportGroups& groups);

struct DeadSymbol {
    std::string name;
    std::vector<std::string> paths;  // sorted, unique
    bool public_surface = false;
};

struct DeadSymbols {
    std::vector<findings::DeadExport> exports;  // as the pass returned them
    std::vector<DeadSymbol> symbols;            // by name, cut to the limit
    std::uint64_t count = 0;                    // before the cut
};

// The high-confidence dead exports of the files of `usage` grouped by name;
// the dead-ok globs of every root's ignore file join `config`.
DeadSymbols group_dead_symbols(const findings::DeadExportUsage& usage, findings::DeadFilterConfig config,
                               const std::vector<std::filesystem::path>& roots,
                               const std::optional<std::string>& open_base, std::uint64_t limit);

// Groups already found dead, by name, cut to `limit`.
DeadSymbols group_dead_exports(std::vector<findings::DeadExport> exports, std::uint64_t limit);

}  // namespace corv::analyzer
