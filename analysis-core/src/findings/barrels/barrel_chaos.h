// Barrel chaos: directories that many outside files import from but that
// have no index file, re-export chains that pass through two or more index
// files, and symbols imported through several different specifiers. Pure:
// a function of the snapshot's files and edges; reads and keeps nothing.
// The text block is barrel_chaos_printer.h.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct MissingBarrel {
    std::string directory;  // "" for files at the top level
    std::uint64_t file_count = 0;
    std::uint64_t external_import_count = 0;  // distinct (importer, file) pairs from other directories
};

struct ReexportChain {
    std::string symbol;              // an export of the chain's second file
    std::vector<std::string> chain;  // starting with the index file that begins it
    std::uint64_t depth = 0;         // hops: chain length - 1, at least 2
};

struct InconsistentImport {
    std::string symbol;  // the alias when there is one, else the name
    std::string canonical_path;
    std::vector<std::pair<std::string, std::uint64_t>> alternative_paths;  // (specifier, uses), most used first
};

struct BarrelChaos {
    std::vector<MissingBarrel> missing_barrels;         // most external imports first
    std::vector<ReexportChain> deep_chains;             // deepest first
    std::vector<InconsistentImport> inconsistent_paths;  // most alternatives first
};

// Directories, index files, symbols and tied specifiers come in the order of
// their first appearance (files, then edges) before the stable sorts. A
// snapshot without a JavaScript or TypeScript file has no barrel chaos.
BarrelChaos analyze_barrels(const snapshot::Snapshot& snapshot);

// Whether the path's last component begins with "index.".
bool is_index_file(std::string_view path);

}  // namespace corv::analyzer::findings
