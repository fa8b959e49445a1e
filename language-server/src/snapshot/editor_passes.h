// The loaded snapshot as the editor features read it, with the passes they
// filter: the strict import cycles as the cycle findings class them, the exact twins and the
// very-high-confidence dead exports. Each pass runs once per loaded
// snapshot (the dead exports again only when the root's ignore file
// changes, by its size or modification time) and is shared by every later
// call, since a didChange would otherwise rerun all three over the whole
// snapshot.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/twins/exact_twins.h"
#include "language-server/src/backend/backend.h"
#include "language-server/src/snapshot/import_site.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::snapshot_state {

class EditorPasses;

struct EditorSnapshot {
    std::shared_ptr<const snapshot::Snapshot> snapshot;
    std::filesystem::path root;
    std::shared_ptr<EditorPasses> passes;
};

// Copied out under the slot's read access, which is released before it
// returns (the passes run without it); none while the slot is empty.
std::optional<EditorSnapshot> editor_snapshot(const backend::SnapshotSlot& slot);

// The same for a snapshot in hand.
EditorSnapshot editor_snapshot(std::shared_ptr<const snapshot::Snapshot> snapshot, std::filesystem::path root);

struct IgnoreFileStamp {
    std::optional<std::filesystem::path> path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool operator==(const IgnoreFileStamp&) const = default;
};

// Reached only through an `EditorSnapshot`, which keeps the snapshot alive.
class EditorPasses {
public:
    EditorPasses(const snapshot::Snapshot& snapshot, std::filesystem::path root);

    const FileNameIndex& file_names() const { return names_; }
    const std::vector<analyzer::findings::CycleClassification>& cycles();
    const std::vector<analyzer::findings::ExactTwin>& twins();
    // With the dead-ok globs of the root's ignore file as it is now.
    std::shared_ptr<const std::vector<analyzer::findings::DeadExport>> dead_exports();

    const snapshot::Snapshot& snapshot() const { return snapshot_; }
    const std::filesystem::path& root() const { return root_; }

private:
    const snapshot::Snapshot& snapshot_;
    std::filesystem::path root_;
    std::vector<std::filesystem::path> recorded_roots_;
    FileNameIndex names_;

    std::once_flag cycles_once_;
    std::vector<analyzer::findings::CycleClassification> cycles_;
    std::once_flag twins_once_;
    std::vector<analyzer::findings::ExactTwin> twins_;
    std::once_flag usage_once_;
    std::optional<analyzer::findings::DeadExportUsage> usage_;
    std::mutex dead_mutex_;
    std::optional<IgnoreFileStamp> dead_stamp_;
    std::shared_ptr<const std::vector<analyzer::findings::DeadExport>> dead_;
};

}  // namespace corv::lsp::snapshot_state
