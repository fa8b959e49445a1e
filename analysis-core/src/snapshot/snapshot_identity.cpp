/*
 * Turns a snapshot into a citable identity and binds a context pack to it. The fingerprint comes
 * from the snapshot alone: its lists are sorted through pointers and fed, field by field, into one
 * SHA-256 hasher. The identity joins that value to recorded metadata and to a staleness judged by
 * asking git when it is built, so two calls on one snapshot can differ in staleness but not in
 * fingerprint. The receipt builds the identity first, because its own digest takes in the
 * fingerprint.
 */
#include "snapshot/snapshot_identity.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "snapshot/git_state.h"
#include "snapshot/reuse_fence.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// Keeps an absent line apart from any number, 0 included: 12 gives "Some(12)", none gives "None".
// The text is hashed, so a new spelling changes the fingerprint of every snapshot with an import
// or export.
std::string optional_line(const std::optional<std::uint64_t>& line) {
    return line ? "Some(" + std::to_string(*line) + ")" : "None";
}

std::string_view flag(bool value) { return value ? "true" : "false"; }

// Pointers to `items` sorted by `key` (a tuple of references), so that no
// record is copied.
template <class T, class Key>
std::vector<const T*> sorted_by(const std::vector<T>& items, Key key) {
    // The pointers lead into `items`, which must outlive the result and not be resized while it is
    // in use.
    std::vector<const T*> sorted;
    sorted.reserve(items.size());
    for (const T& item : items) sorted.push_back(&item);
    std::sort(sorted.begin(), sorted.end(), [&](const T* a, const T* b) { return key(*a) < key(*b); });
    return sorted;
}

// Field names, their order and the number formatting are all part of the digest. A member of the
// record that is not fed here can change without changing the fingerprint.
void feed_file(hash::Sha256Hasher& hasher, const FileAnalysis& file) {
    feed_fence_field(hasher, "file_path", file.path);
    feed_fence_field(hasher, "file_language", file.language);
    feed_fence_field(hasher, "file_kind", file.kind);
    feed_fence_field(hasher, "file_loc", std::to_string(file.loc));
    feed_fence_field(hasher, "file_size", std::to_string(file.size));
    // An absent line sorts first, as an absent optional does.
    for (const ImportEntry* entry : sorted_by(file.imports, [](const ImportEntry& e) {
             // The key holds every field fed below, so entries that compare equal feed the same
             // bytes and the unstable std::sort cannot alter the digest. Lines compare as numbers:
             // 9 comes before 10.
             return std::tie(e.source, e.source_raw, e.line);
         })) {
        feed_fence_field(hasher, "import_source", entry->source);
        feed_fence_field(hasher, "import_raw", entry->source_raw);
        feed_fence_field(hasher, "import_line", optional_line(entry->line));
    }
    for (const ExportSymbol* symbol : sorted_by(file.exports, [](const ExportSymbol& e) {
             return std::tie(e.name, e.kind, e.export_type, e.line);
         })) {
        feed_fence_field(hasher, "export_name", symbol->name);
        feed_fence_field(hasher, "export_kind", symbol->kind);
        feed_fence_field(hasher, "export_type", symbol->export_type);
        feed_fence_field(hasher, "export_line", optional_line(symbol->line));
    }
}

// Only the first root is consulted. With project "/work/app", root "src" gives "/work/app/src",
// while root "/data/repo" is used as it is.
std::filesystem::path staleness_reference(const Snapshot& snapshot, const fs::path& project) {
    if (snapshot.metadata.roots.empty()) return project;
    const fs::path first(snapshot.metadata.roots.front());
    return first.is_absolute() ? first : project / first;
}

// The order here is the order in the receipt's list and in its digest, so moving or renaming a
// section changes the sha256 of every receipt.
constexpr std::array<std::string_view, 6> pack_sections{"identity", "risk",       "action",
                                                        "authority", "structural", "runtime"};

}  // namespace

// `generated_at`, `export_index`, `barrels` and `semantic_facts` are not fed, so a change in them
// alone leaves the value as it was.
std::string snapshot_fingerprint_value(const Snapshot& snapshot) {
    const SnapshotMetadata& metadata = snapshot.metadata;
    hash::Sha256Hasher hasher;
    feed_fence_field(hasher, "schema_version", metadata.schema_version);
    // The set sorts the roots and drops repeats: "b", "a", "b" feeds "a", then "b".
    for (const std::string& root : std::set<std::string>(metadata.roots.begin(), metadata.roots.end())) {
        feed_fence_field(hasher, "root", root);
    }
    for (const std::string& language : metadata.languages) feed_fence_field(hasher, "language", language);
    feed_fence_field(hasher, "metadata_file_count", std::to_string(metadata.file_count));
    feed_fence_field(hasher, "metadata_total_loc", std::to_string(metadata.total_loc));
    // An absent git fact is fed as an empty value, not skipped, so absent and empty hash alike.
    feed_fence_field(hasher, "git_repo", metadata.git_repo.value_or(""));
    feed_fence_field(hasher, "git_owner_repo", metadata.git_owner_repo.value_or(""));
    feed_fence_field(hasher, "git_branch", metadata.git_branch.value_or(""));
    feed_fence_field(hasher, "git_commit", metadata.git_commit.value_or(""));
    feed_fence_field(hasher, "git_scan_id", metadata.git_scan_id.value_or(""));
    for (const FileAnalysis* file : sorted_by(snapshot.files, [](const FileAnalysis& f) { return std::tie(f.path); })) {
        feed_file(hasher, *file);
    }
    for (const GraphEdge* edge :
         sorted_by(snapshot.edges, [](const GraphEdge& e) { return std::tie(e.from, e.to, e.label); })) {
        feed_fence_field(hasher, "edge_from", edge->from);
        feed_fence_field(hasher, "edge_to", edge->to);
        feed_fence_field(hasher, "edge_label", edge->label);
    }
    for (const CommandBridge* bridge :
         sorted_by(snapshot.command_bridges, [](const CommandBridge& b) { return std::tie(b.name); })) {
        feed_fence_field(hasher, "command", bridge->name);
        feed_fence_field(hasher, "command_has_handler", flag(bridge->has_handler));
        feed_fence_field(hasher, "command_is_called", flag(bridge->is_called));
    }
    for (const EventBridge* bridge :
         sorted_by(snapshot.event_bridges, [](const EventBridge& b) { return std::tie(b.name); })) {
        feed_fence_field(hasher, "event", bridge->name);
        // Only the numbers of emits and listens count: an event with two emits and one listen
        // feeds "2" and "1", wherever those places are.
        feed_fence_field(hasher, "event_emit_count", std::to_string(bridge->emits.size()));
        feed_fence_field(hasher, "event_listen_count", std::to_string(bridge->listens.size()));
    }
    return hash::encode_hex(hash::digest_bytes(hasher.finish()));
}

SnapshotIdentity build_snapshot_identity(const Snapshot& snapshot, const fs::path& project) {
    const SnapshotMetadata& metadata = snapshot.metadata;
    SnapshotIdentity identity;
    identity.fingerprint.value = snapshot_fingerprint_value(snapshot);
    identity.fingerprint.schema_version = metadata.schema_version;
    // Counted from the lists themselves, whereas the digest takes in the file count that the
    // metadata recorded.
    identity.fingerprint.file_count = snapshot.files.size();
    identity.fingerprint.edge_count = snapshot.edges.size();
    identity.fingerprint.root_count = metadata.roots.size();
    identity.generated_at = metadata.generated_at;
    identity.roots = metadata.roots;
    identity.git = GitInfo{metadata.git_repo, metadata.git_owner_repo, metadata.git_branch, metadata.git_commit,
                           metadata.git_scan_id};
    const fs::path reference = staleness_reference(snapshot, project);
    SnapshotStaleness& staleness = identity.staleness;
    staleness.commit_stale = snapshot_commit_differs_from_head(metadata, reference);
    switch (git_worktree_dirty(reference)) {
        case WorktreeState::Clean: staleness.dirty_worktree = false; break;
        case WorktreeState::Dirty: staleness.dirty_worktree = true; break;
        // `dirty_worktree` stays empty, which the JSON shows as null rather than as false.
        case WorktreeState::Undetermined: break;
    }
    // An unknown work tree counts as not dirty here: with the commit unchanged, `stale` is false
    // although git gave no answer. A reader who needs certainty must look at `dirty_worktree` too.
    staleness.stale = staleness.commit_stale || staleness.dirty_worktree.value_or(false);
    return identity;
}

nlohmann::json snapshot_identity_json(const SnapshotIdentity& identity) {
    // Absent facts become null, so the keys under "git" are present in every result.
    const auto text_or_null = [](const std::optional<std::string>& text) {
        return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
    };
    const SnapshotFingerprint& fingerprint = identity.fingerprint;
    const SnapshotStaleness& staleness = identity.staleness;
    return {{"fingerprint",
             {{"algorithm", fingerprint.algorithm},
              {"value", fingerprint.value},
              {"schema_version", fingerprint.schema_version},
              {"file_count", fingerprint.file_count},
              {"edge_count", fingerprint.edge_count},
              {"root_count", fingerprint.root_count}}},
            {"generated_at", identity.generated_at},
            {"roots", identity.roots},
            {"git",
             {{"repo", text_or_null(identity.git.repo)},
              {"owner_repo", text_or_null(identity.git.owner_repo)},
              {"branch", text_or_null(identity.git.branch)},
              {"commit", text_or_null(identity.git.commit)},
              {"scan_id", text_or_null(identity.git.scan_id)}}},
            {"staleness",
             {{"stale", staleness.stale},
              {"commit_stale", staleness.commit_stale},
              {"dirty_worktree", staleness.dirty_worktree ? nlohmann::json(*staleness.dirty_worktree)
                                                          : nlohmann::json(nullptr)}}}};
}

nlohmann::json build_context_receipt(std::string_view pack_id, std::string_view project, const Snapshot& snapshot,
                                     bool memory_enabled) {
    // Copied into strings because "memory" may follow; it then comes last, both in the list and in
    // the digest.
    std::vector<std::string> loaded(pack_sections.begin(), pack_sections.end());
    if (memory_enabled) loaded.emplace_back("memory");
    const SnapshotIdentity identity = build_snapshot_identity(snapshot, fs::path(std::string(project)));
    std::string bound;
    // The order is fixed: pack id, project text, fingerprint, then section names. Staleness is not
    // in this text, so a work tree turning dirty changes the "snapshot" block but not "sha256".
    bound.append(pack_id).append(project).append(identity.fingerprint.value);
    for (const std::string& section : loaded) bound += section;
    // The explicit json::array keeps "sections_skipped" a list in both cases: empty with memory
    // enabled, else holding the one name "memory".
    return {{"sections_loaded", loaded},
            {"sections_skipped", memory_enabled ? nlohmann::json::array() : nlohmann::json::array({"memory"})},
            {"sorrel", memory_enabled ? "enabled" : "disabled"},
            {"snapshot", snapshot_identity_json(identity)},
            {"sha256", hash::sha256_hex(bound)}};
}

}  // namespace corv::snapshot
