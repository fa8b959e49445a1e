// The handler trace: for one Tauri command handler, where the Rust backend
// defines it, whether it is registered, which frontend code invokes it and
// where else the frontend mentions it, ending with a verdict and a
// suggestion. Works on freshly analysed files and the scan's frontend-call
// map; renders as text or as JSON in declared member order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/command_sites.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

struct BackendDefinition {
    std::string file;
    std::uint64_t line = 0;
    std::string function_name;
    std::optional<std::string> exposed_name;
    bool is_registered = false;
};

struct FrontendMention {
    std::string file;
    std::uint64_t line = 0;
    std::string context;  // "invoke" or "export/allowlist"
    bool is_invoke = false;
    std::optional<std::string> snippet;  // "export: <name>" for an export
};

struct TraceResult {
    std::string handler_name;  // the query as typed
    std::vector<std::string> search_variations;
    std::optional<BackendDefinition> backend;
    std::vector<FrontendMention> frontend_invokes;
    std::vector<FrontendMention> frontend_mentions;
    std::uint64_t files_searched = 0;
    std::string verdict;
    std::string suggestion;
};

// Letters and digits only (any script), lower-cased: toggle_assistant,
// toggleAssistant and Toggle-Assistant all give "toggleassistant".
std::string trace_match_key(std::string_view text);

// The query, its snake form, its camel form (each when new), then the query
// without "_command" when it ends so, else with it.
std::vector<std::string> search_variations(std::string_view query);

// `frontend_calls`: command name -> call sites, as the scan gathers them.
TraceResult trace_handler(std::string_view query, const std::vector<snapshot::FileAnalysis>& files,
                          const snapshot::CommandSiteMap& frontend_calls);

// Pretty JSON with two-space indentation and a final line feed.
std::string trace_result_json(const TraceResult& result);
std::string trace_result_text(const TraceResult& result);

}  // namespace corv::analyzer::findings
