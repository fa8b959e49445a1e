#include "snapshot/snapshot_store.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "common/paths/paths.h"
#include "platform/mapped_file.h"
#include "platform/stdio.h"
#include "platform/unique_fd.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "snapshot/metadata.h"
#include "snapshot/reader/snapshot_reader.h"
#include "snapshot/render_stamp.h"
#include "snapshot/rendered_records.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMigrationMarkerName = ".snapshot-migrated-to-cache";

std::string display(const fs::path& path) { return paths::from_native(path); }

// Does not follow links: a dangling link is an entry too.
bool entry_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::optional<fs::path> first_existing(const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates) {
        if (fs_utils::exists_followed(candidate)) return candidate;
    }
    return std::nullopt;
}

bool bucket_holds_snapshot(const fs::path& bucket) {
    std::error_code error;
    if (!fs::is_directory(bucket, error)) return false;
    if (fs_utils::exists_followed(bucket / snapshot_file_name)) return true;
    fs::directory_iterator entries(bucket, error);
    if (error) return false;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return false;
        if (fs_utils::exists_followed(it->path() / snapshot_file_name)) return true;
    }
    return false;
}

// The refusal of a cache entry that is not a regular file (a directory, a
// link, a FIFO): never read, so the query rescans and the save replaces it.
std::optional<Error> irregular_cache_entry(const fs::path& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || S_ISREG(entry.st_mode)) return std::nullopt;
    return Error::custom(ErrorKind::Unsupported, "cached snapshot " + display(path) + " is not a regular file");
}

bool lies_within(const fs::path& path, const fs::path& base) { return paths::starts_with(path.native(), base.native()); }

// The checks a chosen snapshot path must pass before it is read; the
// canonical path and the base it lies in.
Result<std::pair<fs::path, fs::path>> confine_snapshot_path(const fs::path& chosen, const std::vector<fs::path>& bases) {
    const std::string text = display(chosen);
    if (text.empty()) return Error::custom(ErrorKind::InvalidInput, "path is empty");
    if (text.find('\0') != std::string::npos) return Error::custom(ErrorKind::InvalidInput, "path contains NUL byte");
    if (paths::has_parent_dir_component(text)) {
        return Error::custom(ErrorKind::InvalidInput, "path contains '..' component");
    }
    std::error_code error;
    const fs::path canonical = fs::canonical(chosen, error);
    if (error) return Error::from_errno(error.value());
    for (const fs::path& base : bases) {
        if (lies_within(canonical, base)) return std::make_pair(canonical, base);
    }
    std::string allowed;
    for (const fs::path& base : bases) {
        if (!allowed.empty()) allowed += " | ";
        allowed += display(base);
    }
    return Error::custom(ErrorKind::PermissionDenied,
                         "path escapes allowed roots: " + display(canonical) + " (allowed: " + allowed + ")");
}

// The record texts a parse found in a document carrying this build's render
// stamp, kept for the save to copy when there is one for every record.
std::shared_ptr<const RenderedRecords> rendered_records(bool stamped, platform::MappedFile mapped,
                                                       std::vector<std::string_view> texts, std::size_t records) {
    if (!stamped || texts.size() != records) return nullptr;
    return std::make_shared<const RenderedRecords>(std::move(mapped), std::move(texts));
}

// The records of a document that only the full reader takes (say, a
// snapshot written as an array). The records' texts are kept with them when
// the document carries this build's render stamp.
Result<SnapshotRecords> parse_records_or_whole(platform::MappedFile mapped, bool stamped) {
    std::vector<std::string_view> texts;
    Result<SnapshotRecords> records = parse_snapshot_records_json(mapped, stamped ? &texts : nullptr);
    if (records) {
        records->rendered = rendered_records(stamped, std::move(mapped), std::move(texts), records->files.size());
        return records;
    }
    Result<Snapshot> whole = parse_snapshot_json(mapped);
    if (!whole) return whole.take_error();
    return SnapshotRecords{std::move(whole->metadata), std::move(whole->files), nullptr};
}

Result<Snapshot> parse_whole(platform::MappedFile mapped, bool) { return parse_snapshot_json(mapped); }

Result<SnapshotWithTexts> parse_whole_with_texts(platform::MappedFile mapped, bool stamped) {
    std::vector<std::string_view> texts;
    Result<Snapshot> whole = parse_snapshot_json(mapped, stamped ? &texts : nullptr);
    if (!whole) return whole.take_error();
    const std::size_t files = whole->files.size();
    return SnapshotWithTexts{std::move(*whole), rendered_records(stamped, std::move(mapped), std::move(texts), files)};
}

const SnapshotMetadata& header(const Snapshot& document) { return document.metadata; }
const SnapshotMetadata& header(const SnapshotRecords& document) { return document.metadata; }
const SnapshotMetadata& header(const SnapshotWithTexts& document) { return document.snapshot.metadata; }

// The parse of the document open at `fd`, or why it could not be mapped;
// whether it carries the render stamp is asked of the very file mapped.
template <class Document>
Result<Result<Document>> read_open_file(int fd, Result<Document> (*parse)(platform::MappedFile, bool stamped)) {
    const bool stamped = carries_render_stamp(fd);
    auto mapped = platform::map_regular_file(fd);
    if (!mapped) return mapped.take_error();
    return parse(std::move(*mapped), stamped);
}

// Opens the document confined to its base and reads it, unless `ahead` read
// that very file already.
template <class Document>
Result<Document> read_snapshot_file(const fs::path& root, const fs::path& chosen,
                                    Result<Document> (*parse)(platform::MappedFile, bool stamped),
                                    SnapshotReadAhead* ahead) {
    const std::vector<fs::path> bases = {fs_utils::canonical_or_given(project_cache_dir(root)),
                                         fs_utils::canonical_or_given(root / ".corvane")};
    auto confined = confine_snapshot_path(chosen, bases);
    if (!confined) return confined.take_error();
    auto fd = fs_utils::open_file_within_root(confined->second, confined->first);
    if (!fd) return fd.take_error();
    std::optional<Result<Document>> document;
    if constexpr (std::is_same_v<Document, SnapshotRecords>) {
        if (ahead != nullptr) document = ahead->take_if_read_from(fd->get());
    }
    if (!document) {
        auto read = read_open_file(fd->get(), parse);
        if (!read) return read.take_error();
        document.emplace(std::move(*read));
    }
    if (!*document) return Error::custom(ErrorKind::InvalidData, document->error().message);
    return std::move(*document);
}

void warn_on_foreign_schema(const SnapshotMetadata& metadata) {
    const std::string& found = metadata.schema_version;
    if (schema_major_minor(found) == schema_major_minor(schema_version_current)) return;
    platform::write_stderr("[corvane][warn] Snapshot schema version mismatch: found " + found + ", expected " +
                           std::string(schema_version_current) + ". Consider re-running `corvane`.\n");
}

Error no_snapshot(const fs::path& root) {
    return Error::custom(ErrorKind::NotFound, "No snapshot found. Run `corvane` first to create one.\nExpected: " +
                                                  display(snapshot_path(root)));
}

// Legacy snapshots refused by this process: one load after another (the
// rescan's own) would otherwise say it again.
class RefusedLegacy {
public:
    // True the first time a path is refused.
    bool add(const fs::path& legacy) {
        std::lock_guard lock(mutex_);
        return paths_.insert(legacy).second;
    }
    bool contains(const fs::path& legacy) {
        std::lock_guard lock(mutex_);
        return paths_.contains(legacy);
    }

private:
    std::mutex mutex_;
    std::set<fs::path> paths_;
};

RefusedLegacy& refused_legacy() {
    static RefusedLegacy refused;
    return refused;
}

// The legacy snapshot to read once it is in the cache. One that cannot be
// trusted is left where it is and counts as no snapshot, so the caller
// scans afresh.
Result<fs::path> migrate_or_refuse(const fs::path& root, const fs::path& legacy_hit) {
    auto migrated = migrate_legacy_snapshot(root, legacy_hit);
    if (migrated) return migrated;
    if (migrated.error().kind == ErrorKind::PermissionDenied) {
        if (refused_legacy().add(legacy_hit)) {
            platform::write_stderr("[corvane][warn] Legacy snapshot left in place and not used: " +
                                   render_display(migrated.error()) + "\n");
        }
        return no_snapshot(root);
    }
    platform::write_stderr("[corvane][warn] Failed to migrate legacy snapshot to cache, using legacy path: " +
                           render_display(migrated.error()) + "\n");
    return legacy_hit;
}

// Why a shipped snapshot does not describe this checkout as it is: it must
// record HEAD's commit (none when there is no HEAD) and every file it lists
// must exist below one of its roots with the size it records.
std::optional<std::string> legacy_staleness(const Snapshot& snapshot, const fs::path& canonical_root) {
    const std::optional<std::string> head = git_head_commit(canonical_root.string());
    const std::optional<std::string>& recorded = snapshot.metadata.git_commit;
    // Snapshots record the abbreviated id.
    const bool at_head = recorded && head ? recorded->size() >= 7 && head->starts_with(*recorded) : recorded == head;
    if (!at_head) {
        return "it records the commit " + snapshot.metadata.git_commit.value_or("(none)") + ", not HEAD's " +
               head.value_or("(none)");
    }
    for (const FileAnalysis& file : snapshot.files) {
        const bool present = std::any_of(snapshot.metadata.roots.begin(), snapshot.metadata.roots.end(),
                                         [&](const std::string& root) {
                                             std::error_code error;
                                             const std::uintmax_t size =
                                                 fs::file_size(fs::path(root) / paths::to_native(file.path), error);
                                             return !error && size == file.size;
                                         });
        if (!present) return "its file " + file.path + " is missing or not of the recorded size";
    }
    return std::nullopt;
}

// Why a snapshot shipped inside the repository cannot be taken as this
// project's: it must name the project (or places below it) as its roots,
// record only relative paths that stay below their root, and be current.
std::optional<std::string> legacy_trust_problem(const Snapshot& snapshot, const fs::path& canonical_root) {
    if (snapshot.metadata.roots.empty()) return "it names no root";
    for (const std::string& root : snapshot.metadata.roots) {
        if (!paths::is_absolute(root) || paths::has_parent_dir_component(root) ||
            !lies_within(fs_utils::canonical_or_given(root), canonical_root)) {
            return "its root " + root + " is not this project's";
        }
    }
    auto below = [](const std::string& path) { return paths::stays_below_base(path) && !path.empty(); };
    for (const FileAnalysis& file : snapshot.files) {
        if (!below(file.path)) return "it records the path " + file.path;
        for (const ImportEntry& entry : file.imports) {
            if (entry.resolved_path && !below(*entry.resolved_path)) return "it records the path " + *entry.resolved_path;
        }
    }
    for (const GraphEdge& edge : snapshot.edges) {
        if (!below(edge.from)) return "it records the path " + edge.from;
        if (!below(edge.to)) return "it records the path " + edge.to;
    }
    return legacy_staleness(snapshot, canonical_root);
}

void write_migration_marker(const fs::path& root, const fs::path& legacy, const fs::path& target) {
    const fs::path legacy_dir = root / ".corvane";
    std::error_code error;
    fs::create_directories(legacy_dir, error);
    Result<void> written;
    if (error) {
        written = Error::from_errno(error.value());
    } else if (const fs::path marker = legacy_dir / kMigrationMarkerName; !entry_exists(marker)) {
        written = fs_utils::write_file_atomic(
            marker, "legacy_snapshot=" + display(legacy) + "\ncache_snapshot=" + display(target) + "\n");
    }
    if (!written) {
        platform::write_stderr("[corvane][warn] Snapshot migrated but failed to write migration marker: " +
                               render_display(written.error()) + "\n");
    }
}

}  // namespace

std::string_view schema_major_minor(std::string_view version) {
    const std::size_t first = version.find('.');
    if (first == std::string_view::npos) return version;
    return version.substr(0, version.find('.', first + 1));
}

std::optional<fs::path> find_snapshot_root(const fs::path& start) {
    std::error_code error;
    fs::path current = fs::canonical(start, error);
    if (error) return std::nullopt;
    while (true) {
        // Links are followed: a dangling ".corvane" or ".git" link marks nothing.
        if (fs_utils::exists_followed(current / ".corvane")) return current;
        if (bucket_holds_snapshot(project_cache_dir(current))) return current;
        // A repository is a project of its own: the snapshot of a project
        // around it never answers for it.
        if (fs_utils::exists_followed(current / ".git")) return std::nullopt;
        fs::path parent = current.parent_path();
        if (parent.empty() || parent == current) return std::nullopt;
        current = std::move(parent);
    }
}

bool snapshot_exists(const fs::path& root) {
    return first_existing(cached_snapshot_path(root)) || first_existing(legacy_snapshot_path(root));
}

namespace {

template <class Document>
Result<Document> load_document(const fs::path& root, Result<Document> (*parse)(platform::MappedFile, bool stamped),
                               SnapshotReadAhead* ahead = nullptr) {
    const auto legacy_hit = first_existing(legacy_snapshot_path(root));
    if (const auto cache_hit = first_existing(cached_snapshot_path(root))) {
        // Reading writes nothing, so a read-only cache serves it; the shared
        // hold only waits out a save in progress.
        auto hold = hold_project_cache_for_reading(root);
        if (legacy_hit && !refused_legacy().contains(*legacy_hit)) {
            platform::write_stderr("[corvane][warn] Both cache and legacy snapshots found; using cache: " +
                                   display(*cache_hit) + " (legacy ignored: " + display(*legacy_hit) + ")\n");
        }
        if (std::optional<Error> irregular = irregular_cache_entry(*cache_hit)) return std::move(*irregular);
        auto document = read_snapshot_file(root, *cache_hit, parse, ahead);
        if (document) warn_on_foreign_schema(header(*document));
        return document;
    }
    if (!legacy_hit) return no_snapshot(root);

    // The migration writes into the cache: under the project lock.
    auto lock = lock_project_cache(root);
    if (!lock) return lock.take_error();
    auto chosen = migrate_or_refuse(root, *legacy_hit);
    if (!chosen) return chosen.take_error();
    auto document = read_snapshot_file(root, *chosen, parse, ahead);
    if (document) warn_on_foreign_schema(header(*document));
    return document;
}

}  // namespace

Result<Snapshot> load_snapshot(const fs::path& root) { return load_document(root, &parse_whole); }

Result<SnapshotWithTexts> load_snapshot_with_texts(const fs::path& root) {
    return load_document(root, &parse_whole_with_texts);
}

Result<SnapshotRecords> load_snapshot_records(const fs::path& root, SnapshotReadAhead* ahead) {
    return load_document(root, &parse_records_or_whole, ahead);
}

SnapshotReadAhead::SnapshotReadAhead(const fs::path& root)
    : read_(std::async(std::launch::async, [latest = project_cache_dir(root) / snapshot_file_name] {
          Read read;
          platform::UniqueFd fd(::open(latest.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
          if (!fd.valid() || ::fstat(fd.get(), &read.file) != 0) return read;
          if (auto records = read_open_file(fd.get(), &parse_records_or_whole)) read.records = std::move(*records);
          return read;
      })) {}

SnapshotReadAhead::~SnapshotReadAhead() {
    if (read_.valid()) read_.wait();
}

std::optional<Result<SnapshotRecords>> SnapshotReadAhead::take_if_read_from(int fd) {
    if (!read_.valid()) return std::nullopt;
    Read read = read_.get();
    struct stat file {};
    if (!read.records || ::fstat(fd, &file) != 0) return std::nullopt;
    const auto same_time = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    if (file.st_dev != read.file.st_dev || file.st_ino != read.file.st_ino || file.st_size != read.file.st_size ||
        !same_time(file.st_mtim, read.file.st_mtim) || !same_time(file.st_ctim, read.file.st_ctim)) {
        return std::nullopt;
    }
    return std::move(read.records);
}

Result<fs::path> migrate_legacy_snapshot(const fs::path& root, const fs::path& legacy) {
    const fs::path canonical_root = fs_utils::canonical_or_given(root);
    const fs::path canonical_legacy = fs_utils::canonical_or_given(legacy);
    const auto below_root = paths::strip_prefix(canonical_legacy.native(), canonical_root.native());
    if (!below_root) {
        return Error::custom(ErrorKind::PermissionDenied,
                             "Legacy snapshot path escapes project root: " + display(legacy));
    }
    if (paths::has_parent_dir_component(*below_root)) {
        return Error::custom(ErrorKind::PermissionDenied, "Path traversal detected in snapshot path");
    }

    // A legacy file keeps its scan-id level in the bucket.
    fs::path target = snapshot_path(root);
    if (auto rest = paths::strip_prefix(canonical_legacy.native(), (canonical_root / ".corvane").native());
        rest && paths::file_name(*rest) == snapshot_file_name) {
        target = project_cache_dir(root) / std::string(*rest);
    }
    if (fs_utils::exists_followed(target)) return target;

    // Only a document the strict reader takes whole is checked and copied:
    // one it cannot read is refused like an untrusted one, never read by
    // a more forgiving reader.
    const auto refused = [&](const std::string& problem) {
        return Error::custom(ErrorKind::PermissionDenied,
                             display(legacy) + " is not trusted: " + problem + "; scanning afresh");
    };
    auto bytes = fs_utils::read_file_within_root(canonical_root, canonical_legacy);
    if (!bytes) return refused("it cannot be read (" + render_display(bytes.error()) + ")");
    auto parsed = parse_snapshot_json(*bytes);
    if (!parsed) return refused("it is not a readable snapshot (" + parsed.error().message + ")");
    if (auto problem = legacy_trust_problem(*parsed, canonical_root)) return refused(*problem);
    if (auto made = fs_utils::create_private_dirs(target.parent_path()); !made) return made.take_error();
    if (auto written = fs_utils::write_file_atomic(target, *bytes); !written) return written.take_error();

    write_migration_marker(root, legacy, target);
    platform::write_stderr("[corvane][info] Migrated legacy snapshot to cache: " + display(legacy) + " -> " +
                           display(target) + "\n");
    return target;
}

}  // namespace corv::snapshot
