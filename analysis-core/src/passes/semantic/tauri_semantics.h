// Joins the two halves of a Tauri application that no import connects:
// frontend invoke calls with the #[tauri::command] handlers they reach
// (TauriInvoke edges, handler reachability, "frontend-orphan" and
// "dead-likely-tauri" tags), and emitted events with their listeners
// (TauriEvent edges). Works from the records alone; reads no file and cannot
// fail. The snapshot's command and event bridges are built elsewhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "passes/semantic/semantic_pass.h"

namespace corv::analyzer::semantic {

// Edges kept per event name; a name with more emits × listens keeps the
// first ones and says so on stderr.
inline constexpr std::size_t kMaxEventEdgesPerName = 1000;

void run_tauri_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts);

// The text under which calls and handlers meet: the plugin name (or ""),
// ":", and the name's `snapshot::tauri_command_form` ("getUser" and
// "get_user" give ":get_user", "get-user" stays ":get-user").
std::string command_match_key(const snapshot::CommandRef& command);
// The same for a name under a plugin (a handler's, as
// `snapshot::PluginRegistrations` places it).
std::string command_match_key(std::string_view name, const std::optional<std::string>& plugin);

}  // namespace corv::analyzer::semantic
