// What the analysis document builder reads besides one root's scan result:
// its own options (filled by the caller from the command line) and the
// run-wide context shared by every root of the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/agent_report/quick_wins.h"
#include "findings/command_gaps/command_gap.h"
#include "findings/barrels/barrel_chaos.h"
#include "findings/crowds/crowd.h"
#include "findings/cycles/cycles.h"
#include "findings/dead_exports/dead_export.h"
#include "findings/dead_exports/dead_exports.h"
#include "output/output_format.h"
#include "snapshot/command_sites.h"
#include "snapshot/git_facts.h"

namespace corv::analyzer {

inline constexpr std::uint64_t kDefaultTopItems = 5;
inline constexpr std::uint64_t kDefaultTopDeadSymbols = 20;

struct AnalysisOptions {
    output::OutputFormat output_mode = output::OutputFormat::Human;
    bool ai_payload = false;  // the short agent payload instead of the full document
    std::uint64_t top_items = kDefaultTopItems;
    std::uint64_t top_dead_symbols = kDefaultTopDeadSymbols;
    std::uint64_t analyze_limit = 0;  // items of the console's top lists
    bool no_duplicates = false;
    bool no_dynamic_imports = false;
    bool skip_dead_symbols = false;  // no dead-export pass and no twins data
    std::vector<std::filesystem::path> roots;  // whose ignore files give the dead-ok globs
    // The dead-export settings; the builder fills `dead_ok_globs` itself.
    findings::DeadFilterConfig dead_filter;
    bool graph = false;
    std::optional<std::filesystem::path> html_report;
    std::optional<std::uint64_t> max_nodes;
    std::optional<std::uint64_t> max_edges;
    bool report_data = false;  // report data even without an HTML report path
    bool serve = false;
    // The base address of the local open server, when one is running.
    std::optional<std::string> open_server_base;
};

struct AnalysisInputs {
    snapshot::CommandSiteMap frontend_commands;  // every frontend call of the run, by command name
    snapshot::CommandSiteMap backend_commands;   // every backend handler of the run
    std::vector<findings::CommandGap> missing_handlers;
    std::vector<findings::CommandGap> unregistered_handlers;
    std::vector<findings::CommandGap> unused_handlers;
    nlohmann::json pipeline;  // the event-pipeline summary of the run
    std::string schema_name = "corvane-json";
    std::string schema_version;
    std::optional<snapshot::GitInfo> git;
    // The run's import cycles when the run has one root: found over that
    // root's recorded edges (while the document is built), so its document
    // takes them as they are.
    const std::shared_future<findings::ImportCycles>* only_root_cycles = nullptr;
    // The numbering of the run's edge ends when the run has one root: they
    // are that root's recorded edges.
    const std::shared_future<findings::EdgeEndNumbers>* only_root_edge_ends = nullptr;
    // The barrel findings of the run's files and edges when the run has one
    // root, for its document when it reads all the run's files (it is handed
    // them as shared files): its root's edges are then the run's.
    const std::shared_future<findings::BarrelChaos>* only_root_barrels = nullptr;
    // The dead-export usage of the run's files, for a document that reads
    // them all (it is handed them as shared files).
    const std::shared_future<findings::DeadExportUsage>* run_dead_usage = nullptr;
    // The quick wins' facts of the run's files, for a document that reads
    // them all.
    const std::shared_future<QuickWinRecordFacts>* run_quick_win_facts = nullptr;
    // The crowds of the run's files and edges when the run has one root that
    // holds them all, found from the start of the run's writing; its
    // document takes them once, when it reads all the run's files over its
    // recorded edges.
    std::future<std::vector<findings::Crowd>>* only_root_crowds = nullptr;
    // The run's semantic facts: the dead exports they explain leave the
    // health score's count, as they leave the findings payload's.
    const snapshot::SemanticFacts* semantic_facts = nullptr;
};

}  // namespace corv::analyzer
