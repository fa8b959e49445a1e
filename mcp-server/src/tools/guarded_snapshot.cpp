/*
 * Loads a project's snapshot in two steps, first the path guard and then the server's snapshot
 * store, and turns a failure of either into a readable text.
 */
#include "mcp-server/src/tools/guarded_snapshot.h"

#include "mcp-server/src/guard/project_guard.h"
#include "mcp-server/src/server/corvane_server.h"
#include "mcp-server/src/tools/error_documents.h"

namespace corv::mcp {

std::variant<GuardedSnapshot, std::string> guarded_snapshot(CorvaneServer& server, std::string_view project,
                                                            bool force_no_git) {
    // The guard comes first, so a refused path never reaches the snapshot store.
    auto guarded = resolve_project_path(project, force_no_git);
    if (auto* refused = std::get_if<GuardError>(&guarded)) return "Error: " + refused->message;
    auto& path = std::get<std::filesystem::path>(guarded);
    auto snapshot = server.snapshots().get_snapshot(path, SnapshotOptions{.force_no_git = force_no_git});
    if (auto* failure = std::get_if<CacheError>(&snapshot)) return "Error loading project: " + failure->message;
    // The path is moved out just now because get_snapshot above still needed it.
    return GuardedSnapshot{std::move(path), std::move(std::get<SharedSnapshot>(snapshot))};
}

// A failure comes back as ordinary text, so a caller can tell it from a document just by its
// prefix.
std::string pretty_text_or_serialization_error(const nlohmann::json& document) {
    Result<std::string> text = write_json(document, 2);
    return text ? std::move(text.value()) : "Serialization error: " + text.error().message;
}

}  // namespace corv::mcp
