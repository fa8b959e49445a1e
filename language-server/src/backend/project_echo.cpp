/*
 * Builds a JSON block pairing the project as requested with the identity of the snapshot that
 * answered; the resolved path comes from the snapshot's own root, not from the request.
 */
#include "language-server/src/backend/project_echo.h"

#include <string>

#include "common/paths/paths.h"
#include "language-server/src/protocol/snapshot_identity.h"

namespace corv::lsp::backend {

namespace {

// Absent and empty text stay distinct: none gives null, an empty string stays an empty string.
nlohmann::ordered_json text_or_null(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json project_echo(std::optional<std::string_view> requested, const LoadedSnapshot& answering) {
    // Dereferences `answering.snapshot` unchecked, so it must not be null.
    const auto& metadata = answering.snapshot->metadata;
    return {
        {"requested_project", requested ? nlohmann::ordered_json(std::string(*requested)) : nlohmann::ordered_json(nullptr)},
        {"resolved_project", paths::from_native(answering.root)},
        {"branch", text_or_null(metadata.git_branch)},
        {"commit", text_or_null(metadata.git_commit)},
        {"snapshot_id", protocol::snapshot_identity(metadata)},
        {"scan_id", text_or_null(metadata.git_scan_id)},
        {"repo", text_or_null(metadata.git_repo)},
        {"owner_repo", text_or_null(metadata.git_owner_repo)},
    };
}

}  // namespace corv::lsp::backend
