// The analysis of one root of a scan: walk it, analyse (or reuse) every
// accepted file on a pool of worker threads, and derive within the root the
// import graph, the export index, barrels, command call and handler maps,
// ranked duplicate exports, resolver settings and tsconfig diagnostics.
// Results, warnings included, are assembled in walk order, so the output is
// the same whatever the number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/error/result.h"
#include "discover/walk.h"
#include "reports/model/duplicate_records.h"
#include "scan/scan_context.h"
#include "snapshot/command_sites.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// Call and handler sites, keyed by the command name without a trailing
// "_command" or "_cmd".
using snapshot::CommandSite;
using snapshot::CommandSiteMap;
using snapshot::PayloadSite;
using snapshot::PayloadSiteMap;

// The base URL and path aliases of a root's TypeScript configuration.
struct TsResolverSettings {
    std::optional<std::string> base_url;
    std::map<std::string, std::vector<std::string>> paths;
};

// One name exported by several files, ranked for the duplicate report.
using reports::DupLocation;
using reports::RankedDup;

struct RootScanResult {
    WalkSettings walk_settings;
    std::string root;
    std::vector<snapshot::FileAnalysis> files;  // walk order
    std::vector<snapshot::GraphEdge> edges;
    std::map<std::string, std::vector<std::string>> export_index;  // name -> exporting files
    std::vector<snapshot::BarrelFile> barrels;                     // by path
    std::set<std::string> languages;
    std::map<std::string, std::uint64_t> line_counts;                    // path -> loc
    std::vector<std::pair<std::string, std::string>> reexport_cascades;  // (file, re-exporting target)
    std::vector<std::pair<std::string, std::vector<std::string>>> dynamic_imports;
    std::vector<RankedDup> ranked_duplicates;
    CommandSiteMap frontend_commands;  // calls by name
    PayloadSiteMap frontend_payloads;
    CommandSiteMap backend_commands;  // handlers by name
    PayloadSiteMap backend_payloads;
    std::vector<nlohmann::json> typed_calls;       // {"name", "path", "line", "genericType"}
    std::vector<nlohmann::json> renamed_handlers;  // {"path", "line", "name", "exposedName"}
    nlohmann::json tsconfig_diagnostics;
    std::optional<TsResolverSettings> ts_resolver;  // none without a tsconfig
    std::vector<std::string> py_roots;
};

// Fails when the root cannot be walked, a file cannot be read for a reason
// other than being binary, not UTF-8 or gone, or the focus and exclude-report
// globs overlap. `threads` 0 means one per core.
Result<RootScanResult> analyze_root(const std::filesystem::path& root, const ScanContext& context,
                                    std::size_t threads = 0);

// The command key of a call or handler name: without one trailing
// "_command", else without one trailing "_cmd".
std::string command_key(std::string_view name);

}  // namespace corv::analyzer
