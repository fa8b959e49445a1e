/*
 * Lists the project buckets of the snapshot cache with the data of one chosen snapshot each, and
 * purges a bucket's snapshots. The listing first collects the real directories under `projects`,
 * then describes them one by one: gather snapshot files with their times, pick the newest, read
 * its metadata, add the size on disk. Any error while describing a bucket ends the whole listing.
 * The purge takes the bucket's lock before it looks inside and holds it until it returns; the
 * listing takes no lock.
 */
#include "artifacts/cache_identity.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "artifacts/artifact_walk.h"
#include "common/text/utf8.h"
#include "support/file_text.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_repository.h"
#include "snapshot/git_status_index.h"
#include "snapshot/reader/metadata_reader.h"
#include "snapshot/reuse_fence.h"
#include "support/fs_utils.h"

namespace corv::cache_identity {

namespace fs = std::filesystem;

namespace {

// Keeps the kind of the cause, so callers can still branch on it, and puts the context in front of
// the cause's text: "read X" over "denied" gives "read X: denied".
Error with_context(std::string message, const Error& cause) {
    return Error::custom(cause.kind, std::move(message) + ": " + render_display(cause));
}

Error from_code(const std::error_code& code) { return Error::from_errno(code.value()); }

struct Candidate {
    fs::path path;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
};

// Nothing when the path is no regular file (a link is none); an error when
// its time cannot be read.
Result<std::optional<Candidate>> regular_file_candidate(const fs::path& path) {
    struct stat info {};
    // lstat looks at the entry itself, so a link standing in the file's place fails the
    // regular-file test below instead of being followed.
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOTDIR arises when a parent such as `latest` is itself a plain file; the snapshot is
        // then just as absent as with ENOENT.
        if (errno == ENOENT || errno == ENOTDIR) return std::optional<Candidate>{};
        return Error::from_errno(errno);
    }
    if (!S_ISREG(info.st_mode)) return std::optional<Candidate>{};
    return std::optional<Candidate>{Candidate{path, info.st_mtim.tv_sec, info.st_mtim.tv_nsec}};
}

std::string trimmed(std::string_view text) {
    // Compares with the six ASCII blanks directly, so the locale has no say and the bytes of
    // multi-byte UTF-8 characters are kept. Text made only of blanks comes back empty, which
    // describe_bucket takes as no root.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Looks exactly one level below the bucket; candidates_of calls it only when both fixed places are
// without a snapshot.
Result<std::vector<Candidate>> scan_id_candidates(const std::string& id, const fs::path& bucket) {
    std::vector<Candidate> found;
    std::error_code error;
    fs::directory_iterator it(bucket, error);
    if (error) return with_context("read cache project " + id + " directory " + bucket.string(), from_code(error));
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return with_context("read cache project " + id + " entry under " + bucket.string(), from_code(error));
        std::error_code type_error;
        const fs::file_status status = it->symlink_status(type_error);
        if (type_error) {
            return with_context("read file type for cache project " + id + " entry " + it->path().string(),
                                from_code(type_error));
        }
        if (!fs::is_directory(status)) continue;
        Result<std::optional<Candidate>> candidate = regular_file_candidate(it->path() / snapshot::snapshot_file_name);
        // A directory without a snapshot, or with one whose time cannot be read, is passed over
        // here, while candidates_of turns an unreadable time into an error.
        if (candidate && *candidate) found.push_back(**candidate);
    }
    // A failed increment makes the iterator equal to the end and so leaves the loop; this check
    // keeps a partial list from passing as a complete one.
    if (error) return with_context("read cache project " + id + " entry under " + bucket.string(), from_code(error));
    return found;
}

Result<std::vector<Candidate>> candidates_of(const std::string& id, const fs::path& bucket) {
    std::vector<Candidate> found;
    for (const fs::path& path : {bucket / "latest" / snapshot::snapshot_file_name, bucket / snapshot::snapshot_file_name}) {
        Result<std::optional<Candidate>> candidate = regular_file_candidate(path);
        if (!candidate) {
            return with_context("read mtime for cache project " + id + " snapshot " + path.string(), candidate.error());
        }
        if (*candidate) found.push_back(**candidate);
    }
    // One hit in the fixed places settles it: a newer file in a scan-id directory does not compete
    // with an older one in `latest`.
    if (!found.empty()) return found;
    return scan_id_candidates(id, bucket);
}

// A bucket without any snapshot is no error: its entry has the id and the size, and the root,
// branch, commit and time stay empty. When the chosen snapshot cannot be read or parsed, there is
// no fallback to the next newest.
Result<CachedProject> describe_bucket(const std::string& id, const fs::path& bucket) {
    CachedProject entry;
    entry.project_id = id;
    Result<std::vector<Candidate>> candidates = candidates_of(id, bucket);
    if (!candidates) return candidates.take_error();
    if (!candidates->empty()) {
        // Compares seconds, then nanoseconds, then the path: 100 s 5 ns beats 99 s 900 ns. The
        // path settles equal times, so the choice does not depend on the order in which the
        // directory was read.
        const Candidate& chosen = *std::max_element(candidates->begin(), candidates->end(),
                                                    [](const Candidate& a, const Candidate& b) {
                                                        return std::tie(a.seconds, a.nanoseconds, a.path) <
                                                               std::tie(b.seconds, b.nanoseconds, b.path);
                                                    });
        Result<std::string> bytes = analyzer::read_file_bytes(chosen.path);
        if (!bytes) return with_context("read cache project " + id + " snapshot " + chosen.path.string(), bytes.error());
        Result<snapshot::SnapshotMetadata> metadata = snapshot::read_metadata_envelope(*bytes);
        if (!metadata) {
            return with_context("parse cache project " + id + " snapshot " + chosen.path.string(), metadata.error());
        }
        // Roots of "  " and " /work/app " give "/work/app"; when all are blank the root stays
        // empty.
        for (const std::string& root : metadata->roots) {
            if (std::string text = trimmed(root); !text.empty()) {
                entry.canonical_root = std::move(text);
                break;
            }
        }
        entry.last_scan_branch = metadata->git_branch;
        entry.last_scan_commit = metadata->git_commit;
        // Only the whole seconds go into the text; the nanoseconds serve the comparison above.
        entry.last_scan_mtime = snapshot::format_commit_date(chosen.seconds);
    }
    entry.cache_size_bytes = artifact_walk::directory_size(bucket);
    return entry;
}

fs::path projects_dir() { return fs_utils::cache_base_dir() / "projects"; }

}  // namespace

Result<std::vector<CachedProject>> list_cache_entries(const std::optional<std::string>& filter) {
    const fs::path projects = projects_dir();
    std::error_code error;
    if (!fs::is_directory(projects, error)) return std::vector<CachedProject>{};
    fs::directory_iterator it(projects, error);
    if (error) return with_context("read cache projects directory " + projects.string(), from_code(error));
    std::vector<std::pair<std::string, fs::path>> buckets;
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return with_context("read cache project entry under " + projects.string(), from_code(error));
        std::error_code type_error;
        const fs::file_status status = it->symlink_status(type_error);
        if (type_error) return with_context("read file type for cache entry " + it->path().string(), from_code(type_error));
        if (!fs::is_directory(status)) continue;
        // The id and the filter use the name as valid UTF-8, while the path keeps the raw bytes,
        // so a directory with an invalid name can still be opened.
        std::string name = text::from_utf8_lossy(it->path().filename().string());
        if (filter && name != *filter) continue;
        buckets.emplace_back(std::move(name), it->path());
    }
    if (error) return with_context("read cache project entry under " + projects.string(), from_code(error));

    std::vector<CachedProject> entries;
    for (const auto& [name, bucket] : buckets) {
        Result<CachedProject> entry = describe_bucket(name, bucket);
        if (!entry) return entry.take_error();
        entries.push_back(std::move(*entry));
    }
    // Directory iteration has no defined order, so the ids are sorted here; strings compare by
    // unsigned byte, which puts "B" before "a".
    std::sort(entries.begin(), entries.end(),
              [](const CachedProject& a, const CachedProject& b) { return a.project_id < b.project_id; });
    return entries;
}

namespace {

// A file already gone counts as removed, so a purge that stopped half way can be run again.
Result<void> remove_if_present(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return with_context("remove " + path.string(), from_code(error));
    }
    return success();
}

// The directories that may hold a snapshot of the bucket: the bucket, then
// each real subdirectory (`latest` and the scan ids).
Result<std::vector<fs::path>> snapshot_directories(const fs::path& bucket) {
    std::vector<fs::path> directories{bucket};
    std::error_code error;
    fs::directory_iterator it(bucket, error);
    // A missing bucket still yields its own path; the removals in the purge then find nothing and
    // succeed.
    if (error == std::errc::no_such_file_or_directory) return directories;
    if (error) return with_context("read " + bucket.string(), from_code(error));
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return with_context("read " + bucket.string(), from_code(error));
        std::error_code type_error;
        // An entry whose type cannot be read is left out, so the purge does not touch what is in
        // it.
        if (fs::is_directory(it->symlink_status(type_error)) && !type_error) directories.push_back(it->path());
    }
    if (error) return with_context("read " + bucket.string(), from_code(error));
    return directories;
}

}  // namespace

Result<void> purge_cached_snapshot(std::string_view project_id) {
    const fs::path bucket = projects_dir() / std::string(project_id);
    // The lock stays in this local until the function returns, so it covers the directory scan and
    // every removal. An error means that locking failed; an empty optional means that it is held
    // elsewhere.
    Result<std::optional<snapshot::ProjectCacheLock>> lock = snapshot::try_lock_bucket(project_id);
    if (!lock) return with_context("lock cache project " + std::string(project_id), lock.error());
    if (!*lock) {
        return Error::custom(ErrorKind::WouldBlock,
                             "cache project " + std::string(project_id) + " is in use by another process");
    }
    Result<std::vector<fs::path>> directories = snapshot_directories(bucket);
    if (!directories) return directories.take_error();
    for (const fs::path& directory : *directories) {
        for (std::string_view name : {snapshot::snapshot_file_name, snapshot::reuse_fence_file_name}) {
            if (Result<void> removed = remove_if_present(directory / std::string(name)); !removed) return removed;
        }
    }
    snapshot::remove_status_index_copies(bucket);
    // Directories left empty go too (the bucket last), so that a purged
    // project reads as not scanned rather than as a bucket without a root.
    for (auto it = directories->rbegin(); it != directories->rend(); ++it) {
        std::error_code not_empty;
        // fs::remove deletes a directory only when it is empty. Its error is dropped, so a
        // directory with other files in it stays and the purge still succeeds.
        fs::remove(*it, not_empty);
    }
    return success();
}

}  // namespace corv::cache_identity
