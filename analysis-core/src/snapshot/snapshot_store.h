// Finding and loading a project's snapshot: the climb to the directory that
// has one, the existence check, and the load, which moves a snapshot left
// inside the repository by earlier releases (legacy) into the cache once,
// under the project lock, when it can be trusted, and warns about a foreign
// schema version.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string_view>

#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::snapshot {

// The nearest directory from `start` upwards that holds a `.corvane` entry or
// has a snapshot in its cache bucket; the climb ends without a result at the
// file-system root or at the first directory holding `.git` (after its own
// checks: never above a repository's root). Links are followed, so a
// dangling `.corvane` or `.git` link counts as absent. Takes no lock.
std::optional<std::filesystem::path> find_snapshot_root(const std::filesystem::path& start);

// Whether a cache or legacy snapshot exists for the root. Takes no lock.
bool snapshot_exists(const std::filesystem::path& root);

// The root's snapshot. A cache snapshot is read under a shared hold of the
// project lock when the lock file can be opened for reading (never created),
// else without one: reading writes nothing. A legacy one is migrated under
// the exclusive lock; one that cannot be trusted is left in place, said so
// on stderr, and counts as none. NotFound means that none exists yet; every
// other kind is a failure (a damaged document is InvalidData with the
// reader's text; a cache entry that is not a regular file is never opened
// and is Unsupported, "cached snapshot {path} is not a regular file").
// Prints its notices on stderr.
Result<Snapshot> load_snapshot(const std::filesystem::path& root);

// A snapshot with the texts of its file records, when the document is this
// build's own rendering (rendered_records.h).
struct SnapshotWithTexts {
    Snapshot snapshot;
    std::shared_ptr<const RenderedRecords> rendered;
};

// The root's snapshot, loaded as `load_snapshot` loads it, keeping its
// records' texts: for a reader that may go on to rescan, whose incremental
// scan then takes the records as they are instead of loading them again.
Result<SnapshotWithTexts> load_snapshot_with_texts(const std::filesystem::path& root);

// The header and file records of the snapshot a rescan of a root most likely
// loads, the project's latest document, read on a thread of its own while the
// git questions that name the snapshot's directory are asked. The load takes
// them only when they were read from the very file it opens; otherwise they
// are dropped. The read prints nothing and writes nothing.
class SnapshotReadAhead {
public:
    explicit SnapshotReadAhead(const std::filesystem::path& root);
    SnapshotReadAhead(const SnapshotReadAhead&) = delete;
    SnapshotReadAhead& operator=(const SnapshotReadAhead&) = delete;
    // Waits for the read.
    ~SnapshotReadAhead();

    // What reading the file open at `fd` gives, when the read ahead was of
    // that file (the same file, size, and modification and change times) and
    // nothing took it before.
    std::optional<Result<SnapshotRecords>> take_if_read_from(int fd);

private:
    struct Read {
        struct stat file {};
        std::optional<Result<SnapshotRecords>> records;  // none: nothing to read
    };
    std::future<Read> read_;
};

// The header and file records of the root's snapshot, loaded as
// `load_snapshot` loads it: for an incremental scan, which reads nothing
// else of it. The records come from `ahead` when it read the file chosen.
Result<SnapshotRecords> load_snapshot_records(const std::filesystem::path& root, SnapshotReadAhead* ahead = nullptr);

// Copies a legacy snapshot into the bucket (same scan-id level), writes the
// migration marker once and returns the cache path; an existing cache copy is
// returned untouched. Only a snapshot whose roots are the project's (the root
// or below it) and whose recorded paths (files, resolved imports, edges) are
// all relative and stay below their root is copied; any other, and one that
// cannot be read or that the strict reader does not take whole, is refused
// with PermissionDenied naming the reason. Takes no lock: `load_snapshot`
// calls it under its own.
Result<std::filesystem::path> migrate_legacy_snapshot(const std::filesystem::path& root,
                                                      const std::filesystem::path& legacy);

// A version text up to its second "." ("0.11.0" -> "0.11", "1" -> "1").
std::string_view schema_major_minor(std::string_view version);

}  // namespace corv::snapshot
