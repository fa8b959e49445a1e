// One joined entry per Tauri command name seen on either side of the run:
// its backend handlers and frontend call sites in path and line order, the
// canonical handler, its kind, language and gap status. The analysis
// document writes them as "commands2"; the report turns them into its
// command bridges.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "artifacts/analysis_document/export_groups.h"
#include "findings/command_gaps/command_gap.h"
#include "reports/model/command_coverage_records.h"
#include "snapshot/command_sites.h"

namespace corv::analyzer {

struct GapNameSets {
    std::unordered_set<std::string_view> missing;
    std::unordered_set<std::string_view> unregistered;
    std::unordered_set<std::string_view> unused;
};

// The names of each gap list; views into the lists.
GapNameSets gap_name_sets(const std::vector<findings::CommandGap>& missing,
                          const std::vector<findings::CommandGap>& unregistered,
                          const std::vector<findings::CommandGap>& unused);

struct CommandEntry {
    std::string name{};
    std::vector<snapshot::CommandSite> backend{};// by path, then line (stable)
    std::vector<snapshot::CommandSite> calls{};    // the same order
    std::string language{};
    std::string_view status{};  // "missing_handler", "unused_handler", "unregistered_handler" or "ok"
    const snapshot::CommandSite* canonical() const { return backend.empty() ? nullptr : &backend.front(); }
    std::string_view kind() const { return backend.empty() ? "custom" : "tauri_command"; }
};

// One entry per distinct key of the two maps, in byte order of the name.
std::vector<CommandEntry> build_command_entries(const snapshot::CommandSiteMap& frontend,
                                                const snapshot::CommandSiteMap& backend, const GapNameSets& gaps);

// The report's bridges; a handler file's event emits (from `records`) make
// the bridge "invoke+emit".
std::vector<reports::CommandBridge> command_bridges(const std::vector<CommandEntry>& entries,
                                                    const RecordMap& records);

}  // namespace corv::analyzer
