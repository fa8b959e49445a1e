/*
 * Builds the JSON that tells whether the atlas on disk belongs to the current snapshot. The
 * identity from git and the one recorded in the receipt are compared as plain text, and the result
 * selects one of three statuses with its note and message. Receipt problems all collapse into an
 * empty optional, so the caller of atlas_freshness_json sees a status and not an error.
 */
#include "artifacts/atlas_freshness.h"

#include <optional>
#include <string>
#include <system_error>

#include "artifacts/atlas_file_read.h"
#include "common/paths/paths.h"
#include "snapshot/git_facts.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// The receipt's snapshot id; nothing when the receipt is missing, leaves the
// project, is too large, is no JSON or names no snapshot.
std::optional<std::string> receipt_snapshot(const fs::path& project, const fs::path& receipt) {
    // The extra byte reveals an oversized file without reading all of it: a receipt of 1048576
    // bytes is accepted, one of 1048577 is not.
    Result<std::string> text = fs_utils::read_file_head_within_root(project, receipt, max_atlas_receipt_bytes + 1);
    if (!text || text.value().size() > max_atlas_receipt_bytes) return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value, which the object check
    // then turns away.
    const nlohmann::json document = nlohmann::json::parse(text.value(), nullptr, false);
    if (!document.is_object()) return std::nullopt;
    const auto snapshot = document.find("snapshot");
    if (snapshot == document.end() || !snapshot->is_string()) return std::nullopt;
    return snapshot->get<std::string>();
}

// Gives "main@abc123", for example, with "unknown" standing in for whichever half git does not
// supply.
std::string current_snapshot_id(const fs::path& project) {
    const snapshot::GitInfo git = snapshot::collect_git_info(fs_utils::canonical_or_given(project));
    return git.branch.value_or("unknown") + "@" + git.commit.value_or("unknown");
}

}  // namespace

nlohmann::json atlas_freshness_json(const fs::path& project) {
    const fs::path atlas = atlas_directory_of(project);
    const fs::path manifest = atlas / "manifest.md";
    std::error_code error;
    // The error overload makes a manifest that cannot be examined count as absent, so this too
    // gives JSON null.
    if (!fs::exists(manifest, error)) return nullptr;

    const std::string current = current_snapshot_id(project);
    const std::optional<std::string> recorded = receipt_snapshot(project, atlas / "receipt.json");
    std::string status;
    std::string note;
    std::string message;
    if (!recorded) {
        status = "atlas_unknown_freshness";
        note = "Atlas exists but receipt.json is missing or unreadable. Call `context` to refresh it.";
    } else if (*recorded != current) {
        // Equality is exact, so a new commit on the same branch is as stale as a switch of branch.
        status = "atlas_stale";
        note = "Atlas was materialized against a different snapshot. Call `context` to refresh the cards "
               "before relying on them.";
    } else {
        status = "atlas_available";
        note = "Atlas matches current snapshot.";
        message = "This repo has a materialized Vevazar Adara. Read manifest.md, then core/structural/runtime cards "
                  "before broad architectural decisions.";
    }
    // Only the matching case has set a message; the other two extend their note with a warning.
    if (message.empty()) message = note + " Cards may misrepresent current code state until refreshed.";
    return {{"protocol", "corvane.context_atlas.v1"},
            {"status", status},
            {"atlas_dir", paths::from_native(atlas)},
            {"manifest", paths::from_native(manifest)},
            {"recommended_start", paths::from_native(atlas / "00-core-map.md")},
            {"atlas_snapshot", recorded ? nlohmann::json(*recorded) : nlohmann::json(nullptr)},
            {"current_snapshot", current},
            {"freshness_note", note},
            {"message", message}};
}

}  // namespace corv::analyzer
