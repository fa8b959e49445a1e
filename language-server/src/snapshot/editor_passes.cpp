/*
 * Pairs a snapshot with analysis results that are computed on demand and shared between callers.
 * `editor_snapshot` copies the snapshot out of a slot, or takes one in hand, and `passes_for`
 * finds its `EditorPasses` in a process-wide cache or creates it. Cycles and twins are filled once
 * under their own flags, while dead exports are also checked against a stamp of the ignore file.
 */
#include "language-server/src/snapshot/editor_passes.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "discover/ignore_rules.h"
#include "snapshot/project_root.h"

namespace corv::lsp::snapshot_state {

namespace findings = analyzer::findings;
namespace fs = std::filesystem;

namespace {

// Failed readings become fixed values, size 0 and the default time, so two failures in a row
// compare equal and do not force a new pass. With no ignore file `path` stays empty, so creating
// or deleting the file changes the stamp too.
IgnoreFileStamp stamp_ignore_file(const fs::path& root) {
    IgnoreFileStamp stamp;
    stamp.path = analyzer::find_ignore_file(root);
    if (!stamp.path) return stamp;
    std::error_code failed;
    stamp.size = fs::file_size(*stamp.path, failed);
    if (failed) stamp.size = 0;
    stamp.modified = fs::last_write_time(*stamp.path, failed);
    if (failed) stamp.modified = {};
    return stamp;
}

// The weak pointer lets the snapshot die while it is cached. `passes` refers to that snapshot
// without owning it, so it may be used only while somebody else holds the snapshot.
struct CachedPasses {
    std::weak_ptr<const snapshot::Snapshot> snapshot;
    const snapshot::Snapshot* address = nullptr;
    std::string root;
    std::shared_ptr<EditorPasses> passes;
};

// One entry per snapshot still alive somewhere; the others go at the next
// lookup.
std::shared_ptr<EditorPasses> passes_for(const std::shared_ptr<const snapshot::Snapshot>& snapshot,
                                         const fs::path& root) {
    static std::mutex mutex;
    static std::vector<CachedPasses> cached;
    std::lock_guard lock(mutex);
    // Expired entries go before the search, so an address match means the very snapshot asked for
    // and not a dead one whose address was used again.
    std::erase_if(cached, [](const CachedPasses& entry) { return entry.snapshot.expired(); });
    const auto found = std::find_if(cached.begin(), cached.end(), [&](const CachedPasses& entry) {
        return entry.address == snapshot.get() && entry.root == root.native();
    });
    if (found != cached.end()) return found->passes;
    auto passes = std::make_shared<EditorPasses>(*snapshot, root);
    cached.push_back({snapshot, snapshot.get(), root.native(), passes});
    return passes;
}

}  // namespace

std::optional<EditorSnapshot> editor_snapshot(const backend::SnapshotSlot& slot) {
    std::shared_ptr<const snapshot::Snapshot> snapshot;
    fs::path root;
    {
        const auto state = backend::read_backend_state(slot, nullptr);
        const auto* guard = std::get_if<0>(&state);
        if (!guard || !*guard) return std::nullopt;
        const std::optional<backend::LoadedSnapshot>& loaded = ***guard;
        snapshot = loaded->snapshot;
        root = loaded->root;
    }
    if (!snapshot) return std::nullopt;
    return editor_snapshot(std::move(snapshot), std::move(root));
}

EditorSnapshot editor_snapshot(std::shared_ptr<const snapshot::Snapshot> snapshot, fs::path root) {
    // Must come before the moves below, which give both arguments away.
    auto passes = passes_for(snapshot, root);
    return {std::move(snapshot), std::move(root), std::move(passes)};
}

EditorPasses::EditorPasses(const snapshot::Snapshot& snapshot, fs::path root)
    : snapshot_(snapshot),
      root_(std::move(root)),
      recorded_roots_(snapshot::recorded_roots(snapshot, {root_})),
      names_(snapshot.files) {}

const std::vector<findings::CycleClassification>& EditorPasses::cycles() {
    // Concurrent callers wait for the first one. If the pass throws, the flag stays unset and the
    // next call tries again.
    std::call_once(cycles_once_, [this] { cycles_ = findings::find_classified_cycles(snapshot_.edges).strict; });
    return cycles_;
}

const std::vector<findings::ExactTwin>& EditorPasses::twins() {
    std::call_once(twins_once_,
                   [this] { twins_ = findings::find_exact_twins(snapshot_.files, false, {}, recorded_roots_); });
    return twins_;
}

std::shared_ptr<const std::vector<findings::DeadExport>> EditorPasses::dead_exports() {
    // The usage table depends on the snapshot alone, so it outlives changes of the ignore file.
    std::call_once(usage_once_, [this] { usage_.emplace(snapshot_.files); });
    // Taken before the patterns are read: if the file changes in between, the result is stored
    // under the older stamp and the next call computes it again.
    IgnoreFileStamp stamp = stamp_ignore_file(root_);
    std::lock_guard lock(dead_mutex_);
    if (dead_ && dead_stamp_ == stamp) return dead_;
    findings::DeadFilterConfig filter;
    filter.dead_ok_globs = analyzer::load_ignore_patterns(root_).dead_ok;
    // A new list replaces the pointer and leaves the old list untouched, so callers still holding
    // that one can go on reading it.
    dead_ = std::make_shared<const std::vector<findings::DeadExport>>(
        findings::find_dead_exports(*usage_, true, std::nullopt, filter, recorded_roots_));
    dead_stamp_ = std::move(stamp);
    return dead_;
}

}  // namespace corv::lsp::snapshot_state
