// The pieces of the pipeline summary, shared by its sections only.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/glob/glob_set.h"
#include "findings/pipelines/event_pipelines.h"
#include "snapshot/command_sites.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings::pipeline_parts {

struct PathScope {
    const std::optional<glob::GlobSet>& include;
    const std::optional<glob::GlobSet>& exclude;

    bool contains(std::string_view path) const {
        if (exclude && exclude->matches(path)) return false;
        return !include || include->matches(path);
    }
};

struct EventOccurrence {
    std::string normalized;
    std::string written_name;  // the name as written at the call, else the recorded name
    std::string path;
    std::optional<std::string> payload;
    std::uint64_t line = 0;
    bool awaited = false;
    bool literal = false;  // the name is a string literal at the call
    bool dynamic = false;  // the name is a template with placeholders
};

using EmitsByFile = std::unordered_map<std::string, std::vector<EventOccurrence>>;

inline nlohmann::json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// The `events` member; the "name_mismatch" risks are appended to `risks` in
// pipeline order (normalised names in byte order). Fills `emits_by_file`.
nlohmann::json event_section(const std::vector<snapshot::FileAnalysis>& files, const PathScope& scope,
                             EmitsByFile& emits_by_file, nlohmann::json& risks);

// Appends the in-file ordering risks, file by file.
void append_ordering_risks(const std::vector<snapshot::FileAnalysis>& files, const PathScope& scope,
                           nlohmann::json& risks);

// The `commands` member. A call whose pairing form `registered` holds
// (`snapshot::registered_handler_forms`), or a plugin's call, is answered.
nlohmann::json command_section(const snapshot::CommandSiteMap& frontend_calls,
                               const snapshot::CommandSiteMap& backend_handlers,
                               const snapshot::PayloadSiteMap& call_payloads,
                               const snapshot::PayloadSiteMap& handler_payloads, const PathScope& scope,
                               const EmitsByFile& emits_by_file, const std::unordered_set<std::string>& registered,
                               std::vector<CutHandlerEmits>& cut_chains);

}  // namespace corv::analyzer::findings::pipeline_parts
