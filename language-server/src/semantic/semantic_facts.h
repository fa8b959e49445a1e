// The semantic facts of a file or a project as `corvane/semantic` shows
// them: the seven lists of the runtime section, narrowed to the kinds asked
// for, merged over files without repeats, and written with their fixed row
// members.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "findings/context/context_pack.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::semantic {

using SemanticFacts = analyzer::findings::RuntimeSlice;

inline constexpr std::array<std::string_view, 7> kSemanticKinds{
    "idiom_tags", "dispatch_edges", "reachability", "env_contracts", "tauri_commands", "tauri_events", "framework_hints"};

// The distinct names of `kinds`; all seven when it is null or empty.
std::set<std::string, std::less<>> wanted_semantic_kinds(const nlohmann::json& kinds);

// The section with every list whose name is not wanted emptied.
SemanticFacts collect_semantic_facts(SemanticFacts section, const std::set<std::string, std::less<>>& wanted);

// The facts of one file (a stored path or one under a snapshot root).
SemanticFacts file_semantic_facts(const snapshot::Snapshot& snapshot, const std::string& file,
                                  const std::set<std::string, std::less<>>& wanted);

// Each list without its later repeats, by that list's key; order kept.
void drop_repeated_facts(SemanticFacts& facts);

nlohmann::json semantic_row(const analyzer::findings::PackIdiomTag& tag);
nlohmann::json semantic_row(const analyzer::findings::PackDispatchEdge& edge);
nlohmann::json semantic_row(const analyzer::findings::PackReachability& entry);
nlohmann::json semantic_row(const analyzer::findings::PackEnvContract& contract);
nlohmann::json semantic_row(const analyzer::findings::PackTauriCommand& command);
nlohmann::json semantic_row(const analyzer::findings::PackTauriEvent& event);
nlohmann::json semantic_row(const analyzer::findings::PackFrameworkHint& hint);

// The `data` object: every list written, empty or not.
nlohmann::json semantic_data_json(const SemanticFacts& facts);

}  // namespace corv::lsp::semantic
