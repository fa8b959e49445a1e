// Which snapshot an answer rests on, for an agent to cite: a content
// fingerprint that depends neither on the order of the snapshot's lists nor
// on when or where it was taken, the recorded git facts, and whether the
// work tree has moved on since (HEAD or uncommitted changes). Also the
// receipt that binds a context pack to that identity. Reads git state; writes
// nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "snapshot/git_facts.h"
#include "snapshot/snapshot.h"

namespace corv::snapshot {

inline constexpr std::string_view snapshot_fingerprint_algorithm = "sha256:corvane-snapshot-authority-v1";

struct SnapshotFingerprint {
    std::string algorithm{snapshot_fingerprint_algorithm};
    std::string value;  // 64 lower-case hexadecimal digits
    std::string schema_version;
    std::uint64_t file_count = 0;
    std::uint64_t edge_count = 0;
    std::uint64_t root_count = 0;  // duplicates counted
};

struct SnapshotStaleness {
    bool stale = false;
    bool commit_stale = false;
    std::optional<bool> dirty_worktree;  // none when git gave no answer
};

struct SnapshotIdentity {
    SnapshotFingerprint fingerprint;
    std::string generated_at;
    std::vector<std::string> roots;
    GitInfo git;
    SnapshotStaleness staleness;
};

// The digest of the snapshot's content: length-framed fields (the reuse
// fence's framing) over the metadata, then files, imports, exports, edges and
// bridges, each list in byte order.
std::string snapshot_fingerprint_value(const Snapshot& snapshot);

// The staleness is judged in the snapshot's first recorded root (a relative
// one taken against `project`), else in `project`.
SnapshotIdentity build_snapshot_identity(const Snapshot& snapshot, const std::filesystem::path& project);

nlohmann::json snapshot_identity_json(const SnapshotIdentity& identity);

// The receipt of a context pack named `pack_id`: the sections it holds
// (memory only when `memory_enabled`), the identity of its snapshot and a
// digest over the pack id, the project text, the fingerprint and the
// section names.
nlohmann::json build_context_receipt(std::string_view pack_id, std::string_view project, const Snapshot& snapshot,
                                     bool memory_enabled);

}  // namespace corv::snapshot
