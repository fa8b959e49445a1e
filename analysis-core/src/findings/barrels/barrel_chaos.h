// Barrel chaos: directories that many outside files import from but that
// have no index file, re-export chains that pass through two or more index
// files, and symbols imported through several different specifiers. Pure:
// a function of the snapshot's files and edges; reads and keeps nothing.
// The text block is barrel_chaos_printer.h.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "findings/path_index/edge_end_numbers.h"
#include "findings/report_rules.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The records double as the report's barrel findings: one description each.
struct MissingBarrel {
    static constexpr std::string_view record_name = "MissingBarrel";
    std::string directory;  // "" for files at the top level
    std::uint64_t file_count = 0;
    std::uint64_t external_import_count = 0;  // distinct (importer, file) pairs from other directories
    bool operator==(const MissingBarrel&) const = default;
};
template <class V>
void describe(V& v, MissingBarrel& r) {
    namespace rules = reports::rules;
    v("directory", r.directory, rules::required);
    v("file_count", r.file_count, rules::required);
    v("external_import_count", r.external_import_count, rules::required);
}

struct ReexportChain {
    static constexpr std::string_view record_name = "ReexportChain";
    std::string symbol;              // an export of the chain's second file
    std::vector<std::string> chain;  // starting with the index file that begins it
    std::uint64_t depth = 0;         // hops: chain length - 1, at least 2
    bool operator==(const ReexportChain&) const = default;
};
template <class V>
void describe(V& v, ReexportChain& r) {
    namespace rules = reports::rules;
    v("symbol", r.symbol, rules::required);
    v("chain", r.chain, rules::required);
    v("depth", r.depth, rules::required);
}

struct InconsistentImport {
    static constexpr std::string_view record_name = "InconsistentImport";
    std::string symbol;  // the alias when there is one, else the name
    std::string canonical_path;
    std::vector<std::pair<std::string, std::uint64_t>> alternative_paths;  // (specifier, uses), most used first
    bool operator==(const InconsistentImport&) const = default;
};
template <class V>
void describe(V& v, InconsistentImport& r) {
    namespace rules = reports::rules;
    v("symbol", r.symbol, rules::required);
    v("canonical_path", r.canonical_path, rules::required);
    v("alternative_paths", r.alternative_paths, rules::required);
}

struct BarrelChaos {
    static constexpr std::string_view record_name = "BarrelChaos";
    std::vector<MissingBarrel> missing_barrels;          // most external imports first
    std::vector<ReexportChain> deep_chains;              // deepest first
    std::vector<InconsistentImport> inconsistent_paths;  // most alternatives first
    bool operator==(const BarrelChaos&) const = default;
};
template <class V>
void describe(V& v, BarrelChaos& r) {
    namespace rules = reports::rules;
    v("missing_barrels", r.missing_barrels, rules::required);
    v("deep_chains", r.deep_chains, rules::required);
    v("inconsistent_paths", r.inconsistent_paths, rules::required);
}

// Directories, index files, symbols and tied specifiers come in the order of
// their first appearance (files, then edges) before the stable sorts. A
// snapshot without a JavaScript or TypeScript file has no barrel chaos.
BarrelChaos analyze_barrels(const snapshot::Snapshot& snapshot);
// The same from the records and the import edges alone.
BarrelChaos analyze_barrels(const std::vector<snapshot::FileAnalysis>& files,
                            const std::vector<snapshot::GraphEdge>& edges);
// The same with the numbering of `edges`' ends made by the caller, waited
// for only by the parts over the edges.
BarrelChaos analyze_barrels(const std::vector<snapshot::FileAnalysis>& files,
                            const std::vector<snapshot::GraphEdge>& edges,
                            const std::shared_future<EdgeEndNumbers>& numbered);

// Whether the path's last component begins with "index.".
bool is_index_file(std::string_view path);

}  // namespace corv::analyzer::findings
