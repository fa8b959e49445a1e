// The scan result of one root, as the scan assembles it and as the analysis
// document builder takes it over: its files in walk order, the import graph,
// the export index, barrels, command call and handler maps, ranked duplicate
// exports, the ready-made JSON members and the resolver settings.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discover/walk.h"
#include "reports/model/duplicate_records.h"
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
    WalkNotes walk_notes;
    std::string root;
    std::vector<snapshot::FileAnalysis> files;  // walk order
    // Beside `files` in an incremental scan: the text a record taken over
    // unchanged had in the previous document (this build's own rendering),
    // else empty.
    std::vector<std::string_view> reused_texts;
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

}  // namespace corv::analyzer
