/*
 * Creates the project's atlas on demand, doing nothing when the manifest is present or git finds
 * no work tree. Otherwise it takes the project's lock, obtains a snapshot from the cache or a new
 * scan, composes the full context pack from it and writes that out. A failing step returns an
 * internal PackError with its cause in the message.
 */
#include "mcp-server/src/route/atlas_materialization.h"

#include <sys/stat.h>

#include <mutex>

#include "artifacts/context_atlas.h"
#include "common/paths/paths.h"
#include "findings/context/pack_assembly.h"
#include "mcp-server/src/cache/project_scan.h"
#include "mcp-server/src/cache/shared_snapshots.h"
#include "snapshot/git_state.h"

namespace corv::mcp {
namespace {

using analyzer::PackError;
using analyzer::PackErrorKind;

bool manifest_present(const std::filesystem::path& root) {
    // lstat does not follow a final symlink, so even a dangling link by this name counts as
    // present.
    struct stat status {};
    return ::lstat((root / ".corvane" / "context-atlas" / "manifest.json").c_str(), &status) == 0;
}

PackError internal(std::string message) { return PackError{PackErrorKind::internal, std::move(message)}; }

// The cached snapshot when it records HEAD and the tree is clean, else the
// one a new scan saves.
analyzer::PackResult<SharedSnapshot> current_snapshot(const std::filesystem::path& root) {
    const std::filesystem::path snapshot_root = snapshot_root_of(root, false);
    if (auto cached = load_shared_snapshot(snapshot_root)) {
        // Only Dirty rejects the cached snapshot here; any other worktree state lets it through
        // once the commit check passes.
        if (!snapshot::snapshot_commit_differs_from_head((*cached)->metadata, root) &&
            snapshot::git_worktree_dirty(root) != snapshot::WorktreeState::Dirty) {
            return *cached;
        }
    }
    if (auto scanned = run_project_scan(root, false); !scanned) {
        return internal("vevazar adara scan failed: " + render_display(scanned.error()));
    }
    // The scan's outcome is read back from the shared snapshots, not taken from its return value.
    auto loaded = load_shared_snapshot(snapshot_root);
    if (!loaded) return internal("failed to load snapshot after scan: " + render_display(loaded.error()));
    return *loaded;
}

}  // namespace

analyzer::PackResult<void> materialize_atlas_if_missing(const std::filesystem::path& root) {
    if (manifest_present(root) || !snapshot::discover_git_workdir(root)) return {};
    std::lock_guard flight(project_flight(root));
    // Another request may have written the atlas while this one waited for the lock; the second
    // look avoids a repeated scan and write.
    if (manifest_present(root)) return {};
    auto snapshot = current_snapshot(root);
    if (!snapshot) return snapshot.take_error();
    // The pack the `context` tool writes for a call that narrows nothing.
    auto pack = analyzer::findings::build_context_pack(analyzer::findings::ContextOptions{.full = true},
                                                       paths::from_native(root), **snapshot,
                                                       analyzer::findings::UnnarrowedTargets::defaults);
    if (auto* failure = std::get_if<std::string>(&pack)) return internal("failed to compose context pack: " + *failure);
    auto written = analyzer::write_context_atlas(root, std::get<analyzer::findings::ContextPack>(pack));
    if (!written) return internal("failed to materialize vevazar adara: " + render_display(written.error()));
    return {};
}

}  // namespace corv::mcp
