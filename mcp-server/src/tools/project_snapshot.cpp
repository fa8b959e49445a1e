/*
 * Turns a requested project into its canonical root and cached snapshot, asking the guard first so
 * that a refused path does not reach the cache, and renders finished documents as text.
 */
#include "mcp-server/src/tools/project_snapshot.h"

#include "common/paths/paths.h"
#include "mcp-server/src/guard/project_guard.h"
#include "mcp-server/src/server/corvane_server.h"

namespace corv::mcp {

std::variant<ProjectSnapshot, ToolAnswer> project_snapshot(CorvaneServer& server, std::string_view project,
                                                            bool force_no_git) {
    auto guarded = resolve_project_path(project, force_no_git);
    if (auto* refused = std::get_if<GuardError>(&guarded)) return ToolAnswer::failure("Error: " + refused->message);
    auto& root = std::get<std::filesystem::path>(guarded);
    auto snapshot = server.snapshots().get_snapshot(root, SnapshotOptions{.force_no_git = force_no_git});
    if (auto* failure = std::get_if<CacheError>(&snapshot)) return ToolAnswer::failure("Error loading project: " + failure->message);
    // The text has to be made before the root is moved into the result below.
    std::string text = paths::from_native(root);
    return ProjectSnapshot{std::move(root), std::move(text), std::move(std::get<SharedSnapshot>(snapshot))};
}

std::string pretty_json_text(const nlohmann::json& document) {
    // Under its default strict handler `dump` throws on invalid UTF-8; `replace` writes U+FFFD in
    // its place.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace corv::mcp
