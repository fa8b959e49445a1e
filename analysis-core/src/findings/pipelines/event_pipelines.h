// The pipeline summary: every event's emits joined with its listens (with
// ghost emits and orphan listeners), every Tauri command's calls joined with
// its handlers, and the orderings within one file that can make a listener
// miss its first events. It reads only the file records and the command
// maps it is given; it opens no file, prints nothing and cannot fail.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/glob/glob_set.h"
#include "snapshot/command_sites.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// A chain whose handler emits were cut to `handler_emit_limit`.
struct CutHandlerEmits {
    std::string command;
    std::size_t total = 0;  // the handler emits before the cut
};

inline constexpr std::size_t handler_emit_limit = 1000;

struct PipelineSummary {
    nlohmann::json document;                  // objects keep their keys in byte order
    std::vector<CutHandlerEmits> cut_chains;  // in command-name order
};

// Paths in scope: not matched by `exclude` (when given) and matched by
// `include` (when given). Command maps are keyed by command name; callers
// without payload knowledge pass empty payload maps.
PipelineSummary analyze_event_pipelines(const std::vector<snapshot::FileAnalysis>& files,
                                        const std::optional<glob::GlobSet>& include,
                                        const std::optional<glob::GlobSet>& exclude,
                                        const snapshot::CommandSiteMap& frontend_calls,
                                        const snapshot::CommandSiteMap& backend_handlers,
                                        const snapshot::PayloadSiteMap& call_payloads,
                                        const snapshot::PayloadSiteMap& handler_payloads);

// The summary of every file with the command maps collected from them (what
// `corv pipelines` prints).
PipelineSummary analyze_file_pipelines(const std::vector<snapshot::FileAnalysis>& files);

// "[corv][warn] pipeline summary: handler emits of '<name>' cut to 1000 of
// <n>" lines, one per cut chain.
std::string cut_chain_warnings(const std::vector<CutHandlerEmits>& cut_chains);

}  // namespace corv::analyzer::findings
