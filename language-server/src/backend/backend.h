// The one state object of a serving language server. Every member that
// changes sits behind its own writer-preferring lock, and every snapshot
// slot behind its own; a handler takes them one at a time (the page-size
// read nested inside a slot's read access is the one nesting).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "language-server/src/concurrency/rw_lock.h"
#include "language-server/src/documents/document_stores.h"
#include "language-server/src/snapshot/diff_baselines.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::backend {

struct LoadedSnapshot {
    std::shared_ptr<const snapshot::Snapshot> snapshot;
    // The directory the snapshot was loaded for, as the loader was given it.
    std::filesystem::path root;
};

// Empty until the first load fills it; never emptied again.
struct SnapshotSlot {
    concurrency::Guarded<std::optional<LoadedSnapshot>> content;
    // Loads of one slot may overlap: each takes the next number when it
    // starts and swaps its result in only when no later-started load has
    // swapped already, so an older file never replaces a newer one.
    std::atomic<std::uint64_t> loads_started{0};
    std::uint64_t latest_swapped_load = 0;  // under `content`'s write access
};

// The sub-workspaces: root -> its own slot. Keys go through `extras_key`.
using ExtraSlots = std::map<std::filesystem::path, std::shared_ptr<SnapshotSlot>>;

// A path as a key compared component by component: "a/b/", "a//b" and
// "a/./b" are one key ("..", which only the file system can settle, stays).
std::filesystem::path extras_key(const std::filesystem::path& path);

using SharedBaselines = std::shared_ptr<concurrency::Guarded<snapshot_state::DiffBaselines>>;

// The file watcher's running task, as startup stores it: raising the flag
// stops it (a scan it is running ends first and its result is dropped).
using WatcherHandle = std::shared_ptr<concurrency::CancelFlag>;

struct WatcherConfig {
    std::vector<std::string> include_patterns;
    std::vector<std::string> exclude_patterns;
    std::chrono::milliseconds debounce{300};
    bool enabled = true;
};

inline constexpr std::uint64_t kDefaultMaxDepth = 4;
inline constexpr std::uint64_t kDefaultChunkSize = 50;

struct Backend {
    // Logs "Workspace root pinned via --root: <dir>" when a root is pinned.
    explicit Backend(std::optional<std::filesystem::path> pinned_root);

    concurrency::Guarded<std::optional<std::filesystem::path>> root;
    std::shared_ptr<SnapshotSlot> snapshot = std::make_shared<SnapshotSlot>();
    concurrency::Guarded<ExtraSlots> extras;
    // Canonical project root (the root itself when that fails) -> its
    // baselines; entries are made on first use and never removed.
    concurrency::Guarded<std::map<std::filesystem::path, SharedBaselines>> diff_baselines;
    concurrency::Guarded<WatcherConfig> watcher_config;
    concurrency::Guarded<std::uint64_t> max_depth{kDefaultMaxDepth};
    concurrency::Guarded<std::uint64_t> default_chunk_size{kDefaultChunkSize};
    // Whether the client's workspace edits may create files
    // (`workspace.workspaceEdit.resourceOperations` lists "create").
    concurrency::Guarded<bool> client_creates_files{false};
    // Whether the client opens documents on `window/showDocument`
    // (`window.showDocument.support`).
    concurrency::Guarded<bool> client_shows_documents{false};
    // Checked and stored in one write access, so only one watcher ever runs.
    concurrency::Guarded<WatcherHandle> watcher_task;
    documents::DocumentStores documents;
    // Publishes the diagnostics of every open document again; called after
    // every load that replaces a snapshot. Set once before serving.
    std::function<void()> republish_open_documents = [] {};
    // Raised by `shutdown`: start-up still running ends without a watcher.
    std::atomic<bool> shutting_down{false};
};

struct Cancelled {};

// The workspace root, copied out under its read lock.
std::variant<std::optional<std::filesystem::path>, Cancelled> workspace_root(const Backend& backend,
                                                                             const concurrency::CancelFlag* cancel);

using SnapshotReadGuard = concurrency::Guarded<std::optional<LoadedSnapshot>>::Guard<const std::optional<LoadedSnapshot>>;

// The slot's read access while it holds a snapshot; none (the lock released
// at once) when it is empty. The one way to read a slot.
std::variant<std::optional<SnapshotReadGuard>, Cancelled> read_backend_state(const SnapshotSlot& slot,
                                                                            const concurrency::CancelFlag* cancel);

// The baselines of the project at `root`, made empty on first use. Takes
// the map's write access for the lookup only.
std::variant<SharedBaselines, Cancelled> diff_baselines_for(Backend& backend, const std::filesystem::path& root,
                                                            const concurrency::CancelFlag* cancel);

}  // namespace corv::lsp::backend
