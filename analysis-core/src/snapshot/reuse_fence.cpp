#include "snapshot/reuse_fence.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "common/hash/hex.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_state.h"
#include "snapshot/new_snapshot.h"
#include "support/canonical_folders.h"
#include "support/folder_files.h"
#include "support/fs_utils.h"
#include "support/path_confinement.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAlgorithm = "sha256:corvane-reuse-fence-v1";
constexpr std::string_view kHeaderPrefix = "[REUSE_FENCE] ";
constexpr std::string_view kFilePrefix = "[FILE] ";

void feed_u64(hash::Sha256Hasher& hasher, std::uint64_t value) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    hasher.update(std::string_view(bytes, sizeof bytes));
}

fs::path stored_file_path(const fs::path& root, std::string_view stored_path) { return root / std::string(stored_path); }

// Lines split at "\n", a "\r" before it dropped.
std::vector<std::string_view> fence_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

std::optional<std::string_view> find_header(const std::vector<std::string_view>& lines) {
    for (std::string_view line : lines) {
        const std::string_view trimmed = text::trim(line);
        if (trimmed.size() >= kHeaderPrefix.size() && trimmed.starts_with(kHeaderPrefix)) return trimmed;
    }
    return std::nullopt;
}

std::unordered_map<std::string, std::string> stored_states(const std::vector<std::string_view>& lines) {
    std::unordered_map<std::string, std::string> states;
    for (std::string_view line : lines) {
        if (!line.starts_with(kFilePrefix)) continue;
        const std::string_view rest = line.substr(kFilePrefix.size());
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos) continue;
        states[std::string(rest.substr(tab + 1))] = std::string(rest.substr(0, tab));
    }
    return states;
}

// A recorded commit id that can stand as a revision: hexadecimal digits
// only, so that it can never read as an option or a range.
bool is_commit_id(std::string_view text) {
    return text.size() >= 4 && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The paths (from the repository's top) that differ between `commit` and
// HEAD, both sides of a rename included; nothing when git cannot tell (the
// commit is unknown or ambiguous, say, after a rewritten history).
std::optional<std::vector<std::string>> committed_paths_since(const fs::path& root, std::string_view commit) {
    if (!is_commit_id(commit)) return std::nullopt;
    auto output = run_git(root, {"diff", "--name-only", "-z", "--no-renames", "--no-relative", std::string(commit),
                                 "HEAD", "--"});
    if (!output) return std::nullopt;
    std::vector<std::string> paths;
    for (std::string_view rest = *output; !rest.empty();) {
        const std::size_t end = rest.find('\0');
        if (end != 0) paths.push_back(text::from_utf8_lossy(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return paths;
}

// The changed paths below the root, relative to it, without the tool's own
// files: those of the work tree (from `status`, what `git status` reported
// for the root) and, when the snapshot's commit is not HEAD, those committed
// since; nothing when git cannot answer. A clean tree alone would not do
// after a commit: the commit may have changed an analysed file.
std::optional<std::vector<std::string>> changed_paths_below_root(const Snapshot& snapshot, const fs::path& root,
                                                                 const std::optional<std::vector<GitStatusEntry>>& status) {
    if (!status) return std::nullopt;
    auto prefix_output = run_git(root, {"rev-parse", "--show-prefix"});
    if (!prefix_output) return std::nullopt;
    std::string_view prefix = *prefix_output;
    while (prefix.ends_with('\n') || prefix.ends_with('\r')) prefix.remove_suffix(1);
    std::vector<std::string> changed;
    for (const GitStatusEntry& entry : *status) {
        changed.push_back(entry.path);
        if (entry.source) changed.push_back(*entry.source);
    }
    if (snapshot_commit_differs_from_head(snapshot.metadata, root)) {
        auto committed = committed_paths_since(root, *snapshot.metadata.git_commit);
        if (!committed) return std::nullopt;
        changed.insert(changed.end(), std::make_move_iterator(committed->begin()),
                       std::make_move_iterator(committed->end()));
    }

    std::vector<std::string> below_root;
    for (const std::string& path : changed) {
        const auto relative = prefix.empty() ? std::optional<std::string_view>(path) : paths::strip_prefix(path, prefix);
        if (!relative || relative->empty() || is_tool_state_path(*relative)) continue;
        // strip_prefix drops a trailing "/"; a directory entry keeps it.
        std::string entry(*relative);
        if (path.ends_with('/') && !entry.ends_with('/')) entry += '/';
        below_root.push_back(std::move(entry));
    }
    std::sort(below_root.begin(), below_root.end());
    below_root.erase(std::unique(below_root.begin(), below_root.end()), below_root.end());
    return below_root;
}

// Whether the scan of the snapshot passed over `path` as unreadable, as a
// scan now would: it cannot be opened for reading now, and its status (its
// owner, mode, content and name included) last changed before the snapshot
// was generated. Git reports such a file changed, since it cannot read it
// either; the snapshot holds no record of it.
bool unreadable_since_the_scan(const fs::path& root, std::string_view path, std::string_view generated_at) {
    const fs::path file = stored_file_path(root, path);
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const std::string changed =
        format_generated_at(info.st_ctim.tv_sec, static_cast<std::uint32_t>(info.st_ctim.tv_nsec));
    if (changed == "unknown" || changed.size() != generated_at.size() || changed >= generated_at) return false;
    const platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    return !fd.valid() && (errno == EACCES || errno == EPERM);
}

Result<bool> dirty_paths_match_fence(const Snapshot& snapshot, const fs::path& root,
                                     const std::vector<std::string>& dirty,
                                     const std::vector<std::string_view>& lines, const WouldScanFile& would_scan) {
    const auto states = stored_states(lines);
    std::unordered_set<std::string_view> snapshot_paths;
    for (const FileAnalysis& file : snapshot.files) snapshot_paths.insert(file.path);

    for (const std::string& path : dirty) {
        if (snapshot_paths.contains(path)) {
            const auto stored = states.find(path);
            if (stored == states.end()) return false;
            auto state = hash_fence_file(root, path);
            if (!state) return state.take_error();
            if (*state != stored->second) return false;
            continue;
        }
        if (!path.ends_with('/') && would_scan(path) &&
            !unreadable_since_the_scan(root, path, snapshot.metadata.generated_at)) {
            return false;
        }
    }
    return true;
}

// A snapshot file's content as the fence records it: its size and digest,
// or nothing when the file does not exist.
struct FileFingerprint {
    std::optional<std::pair<std::uint64_t, hash::Sha256Digest>> present;
};

// A fenced file opened through its folder, found and opened once for the
// neighbouring files; a file that is a link (or one the folder cannot vouch
// for) is resolved whole, with the errors that gives.
Result<platform::UniqueFd> open_fenced_file(const analyzer::RootConfinement& confinement,
                                            analyzer::FolderFiles& opened, const fs::path& path) {
    const fs::path name = path.filename();
    if (!name.empty() && name != "." && name != "..") {
        if (std::optional<Result<platform::UniqueFd>> fd =
                opened.open(confinement, path.parent_path().native(), name.native())) {
            return std::move(*fd);
        }
    }
    return confinement.open(path);
}

// Hashed piece by piece: a file of any size costs no more memory than a small one.
// `confinement` holds `root`, canonicalised once for all the files of a run,
// and `opened` the folder of the files before.
Result<FileFingerprint> fingerprint_file(const analyzer::RootConfinement& confinement, analyzer::FolderFiles& opened,
                                         const fs::path& root, std::string_view stored_path) {
    hash::Sha256Hasher hasher;
    Result<std::uint64_t> size = [&]() -> Result<std::uint64_t> {
        Result<platform::UniqueFd> fd = open_fenced_file(confinement, opened, stored_file_path(root, stored_path));
        if (!fd) return fd.take_error();
        return platform::read_regular_file_in_pieces(fd->get(), [&](std::string_view piece) { hasher.update(piece); });
    }();
    if (!size) {
        if (size.error().kind == ErrorKind::NotFound) return FileFingerprint{};
        return size.take_error();
    }
    return FileFingerprint{std::make_pair(*size, hasher.finish())};
}

std::string fence_state(const FileFingerprint& fingerprint) {
    if (!fingerprint.present) return "missing";
    return "present:" + hash::encode_hex(hash::digest_bytes(fingerprint.present->second));
}

// What an earlier fence says about each file, and when it was written: a
// file that has not been modified since (by size and modification time,
// against the snapshot's record) keeps the digest recorded then instead of
// being read and hashed again. Files modified within two seconds before the
// fence was written are always hashed: a same-size edit within the same
// second as the fence's own reads would otherwise go unseen.
struct PriorFence {
    std::unordered_map<std::string, std::string> states;
    std::int64_t written_at = 0;  // seconds since the epoch
};

constexpr std::int64_t kRacyWindowSeconds = 2;

std::optional<PriorFence> read_prior_fence(const fs::path& fence_path, std::string_view text) {
    struct stat fence_stat {};
    if (::stat(fence_path.c_str(), &fence_stat) != 0) return std::nullopt;
    PriorFence prior;
    prior.states = stored_states(fence_lines(text));
    prior.written_at = fence_stat.st_mtim.tv_sec;
    return prior;
}

std::optional<hash::Sha256Digest> digest_from_hex(std::string_view hex) {
    hash::Sha256Digest digest{};
    if (hex.size() != digest.size() * 2) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = nibble(hex[2 * i]);
        const int low = nibble(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}

// The earlier fence's fingerprint of `file` when the file on disk is, by its
// size and modification time, the one the snapshot recorded and unmodified
// since well before that fence was written; nothing means "read it".
std::optional<FileFingerprint> unchanged_fingerprint(const fs::path& root, const FenceFile& file,
                                                     const PriorFence& prior) {
    if (file.mtime == 0 || !paths::stays_below_base(file.path)) return std::nullopt;
    const auto stored = prior.states.find(file.path);
    constexpr std::string_view kPresent = "present:";
    if (stored == prior.states.end() || !std::string_view(stored->second).starts_with(kPresent)) return std::nullopt;
    struct stat current {};
    if (::lstat(stored_file_path(root, file.path).c_str(), &current) != 0 || !S_ISREG(current.st_mode)) {
        return std::nullopt;
    }
    const std::int64_t modified = current.st_mtim.tv_sec;
    if (static_cast<std::uint64_t>(current.st_size) != file.size || modified < 0 ||
        static_cast<std::uint64_t>(modified) != file.mtime || modified >= prior.written_at - kRacyWindowSeconds) {
        return std::nullopt;
    }
    const auto digest = digest_from_hex(std::string_view(stored->second).substr(kPresent.size()));
    if (!digest) return std::nullopt;
    return FileFingerprint{std::make_pair(static_cast<std::uint64_t>(current.st_size), *digest)};
}

// The input's files (by path, see `FenceInput`), each with its fingerprint;
// a file is read once, on a pool (in blocks of neighbouring files, which
// share their folders), unless the earlier fence still vouches for it. The
// first read error in that order ends it.
Result<std::vector<std::pair<const FenceFile*, FileFingerprint>>> fingerprint_files(
    const FenceInput& input, const fs::path& root, const std::optional<PriorFence>& prior = std::nullopt) {
    std::vector<std::pair<const FenceFile*, FileFingerprint>> files;
    files.reserve(input.files.size());
    for (const FenceFile& file : input.files) files.emplace_back(&file, FileFingerprint{});
    std::vector<std::optional<Error>> errors(files.size());
    const analyzer::RootConfinement confinement(root);
    analyzer::CanonicalFolders folders;
    constexpr std::size_t kFilesPerTask = 16;
    concurrency::run_indexed_tasks(concurrency::block_count(files.size(), kFilesPerTask), 0, [&](std::size_t task) {
        analyzer::FolderFiles opened(folders);
        const std::size_t end = std::min(files.size(), (task + 1) * kFilesPerTask);
        for (std::size_t i = task * kFilesPerTask; i < end; ++i) {
            if (prior) {
                if (auto unchanged = unchanged_fingerprint(root, *files[i].first, *prior)) {
                    files[i].second = std::move(*unchanged);
                    continue;
                }
            }
            auto fingerprint = fingerprint_file(confinement, opened, root, files[i].first->path);
            if (!fingerprint) {
                errors[i] = fingerprint.take_error();
                return false;
            }
            files[i].second = std::move(*fingerprint);
        }
        return true;
    });
    for (std::optional<Error>& error : errors) {
        if (error) return std::move(*error);
    }
    return files;
}

std::string fence_digest(const FenceInput& input,
                         const std::vector<std::pair<const FenceFile*, FileFingerprint>>& files) {
    hash::Sha256Hasher hasher;
    feed_fence_field(hasher, "algorithm", kAlgorithm);
    feed_fence_field(hasher, "schema_version", input.schema_version);
    for (const auto& [file, fingerprint] : files) {
        feed_fence_field(hasher, "file", file->path);
        if (fingerprint.present) {
            feed_fence_field(hasher, "state", "present");
            feed_u64(hasher, fingerprint.present->first);
            hasher.update(hash::digest_bytes(fingerprint.present->second));
        } else {
            feed_fence_field(hasher, "state", "missing");
        }
    }
    const hash::Sha256Digest digest = hasher.finish();
    return std::string(kAlgorithm) + ":" + hash::encode_hex(hash::digest_bytes(digest));
}

}  // namespace

void feed_fence_field(hash::Sha256Hasher& hasher, std::string_view name, std::string_view value) {
    feed_u64(hasher, name.size());
    hasher.update(name);
    feed_u64(hasher, value.size());
    hasher.update(value);
}

Result<std::string> hash_fence_file(const fs::path& root, std::string_view stored_path) {
    analyzer::CanonicalFolders folders;
    analyzer::FolderFiles opened(folders);
    auto fingerprint = fingerprint_file(analyzer::RootConfinement(root), opened, root, stored_path);
    if (!fingerprint) return fingerprint.take_error();
    return fence_state(*fingerprint);
}

FenceInput fence_input(const Snapshot& snapshot) {
    FenceInput input{.schema_version = snapshot.metadata.schema_version, .files = {}};
    input.files.reserve(snapshot.files.size());
    for (const FileAnalysis& file : snapshot.files) input.files.push_back({file.path, file.size, file.mtime});
    std::stable_sort(input.files.begin(), input.files.end(),
                     [](const FenceFile& a, const FenceFile& b) { return a.path < b.path; });
    return input;
}

Result<std::string> compute_reuse_fence_digest(const Snapshot& snapshot, const fs::path& root) {
    const FenceInput input = fence_input(snapshot);
    auto files = fingerprint_files(input, root);
    if (!files) return files.take_error();
    return fence_digest(input, *files);
}

Result<std::string> render_reuse_fence(const FenceInput& input, const fs::path& root,
                                       const fs::path& snapshot_directory) {
    const fs::path fence_path = snapshot_directory / reuse_fence_file_name;
    std::optional<PriorFence> prior;
    if (auto earlier = analyzer::check_file_within_root(snapshot_directory, fence_path)) {
        prior = read_prior_fence(fence_path, *earlier);
    }
    // One read of each file serves both the digest and the per-file lines.
    auto files = fingerprint_files(input, root, prior);
    if (!files) return files.take_error();

    std::string text = std::string(kHeaderPrefix) + fence_digest(input, *files) + "\n";
    // By path in byte order, a repeated path once.
    for (std::size_t i = 0; i < files->size(); ++i) {
        const auto& [file, fingerprint] = (*files)[i];
        if (i > 0 && (*files)[i - 1].first->path == file->path) continue;
        text += std::string(kFilePrefix) + fence_state(fingerprint) + "\t" + file->path + "\n";
    }
    return text;
}

// Not flushed: a crash of the machine may leave the fence without its data,
// and a fence without its header refuses reuse as a missing one does. A
// flush would not decide which fence a crash leaves either: the rename
// itself is not flushed. For readers the replacement stays atomic.
Result<void> write_rendered_reuse_fence(const fs::path& snapshot_directory, std::string_view text) {
    if (auto made = fs_utils::create_private_dirs(snapshot_directory); !made) return made;
    return fs_utils::write_file_atomic(snapshot_directory / reuse_fence_file_name, text, 0600,
                                       fs_utils::Flush::in_cache);
}

Result<void> write_reuse_fence(const Snapshot& snapshot, const fs::path& root, const fs::path& snapshot_directory) {
    auto text = render_reuse_fence(fence_input(snapshot), root, snapshot_directory);
    if (!text) return text.take_error();
    return write_rendered_reuse_fence(snapshot_directory, *text);
}

fs::path reuse_fence_path(const SnapshotMetadata& metadata, const fs::path& root) {
    const std::optional<std::string>& scan_id = metadata.git_scan_id;
    if (scan_id && is_plain_name(*scan_id)) return snapshot_dir(root, scan_id) / reuse_fence_file_name;
    return snapshot_path(root).parent_path() / reuse_fence_file_name;
}

fs::path reuse_fence_path(const Snapshot& snapshot, const fs::path& root) {
    return reuse_fence_path(snapshot.metadata, root);
}

void unstamp_records_unvouched_by_fence(SnapshotRecords& records, const fs::path& root) {
    // The fence names each file by its path from the project root: it
    // speaks for the records of a snapshot of that root alone.
    const fs::path canonical_root = fs_utils::canonical_or_given(root);
    if (records.metadata.roots.size() != 1 ||
        fs_utils::canonical_or_given(fs::path(records.metadata.roots.front())) != canonical_root) {
        return;
    }
    const fs::path fence_path = reuse_fence_path(records.metadata, root);
    std::optional<PriorFence> fence;
    if (auto text = analyzer::check_file_within_root(project_cache_dir(root), fence_path)) {
        if (find_header(fence_lines(*text))) fence = read_prior_fence(fence_path, *text);
    }
    const analyzer::RootConfinement confinement(root);
    analyzer::CanonicalFolders folders;
    analyzer::FolderFiles opened(folders);
    // The fence's digest stands for a file it recorded unmodified since well
    // before it was written (its own rule); a file modified close to it is
    // hashed now and compared with that digest.
    const auto vouched = [&](const FileAnalysis& file) {
        if (!fence || file.mtime == 0 || !paths::stays_below_base(file.path)) return false;
        const auto stored = fence->states.find(file.path);
        constexpr std::string_view kPresent = "present:";
        if (stored == fence->states.end() || !std::string_view(stored->second).starts_with(kPresent)) return false;
        if (static_cast<std::int64_t>(file.mtime) < fence->written_at - kRacyWindowSeconds) return true;
        auto now = fingerprint_file(confinement, opened, root, file.path);
        return now && now->present && now->present->first == file.size && fence_state(*now) == stored->second;
    };
    for (FileAnalysis& file : records.files) {
        if (!vouched(file)) file.mtime = 0;
    }
}

Result<bool> check_reuse_fence(const Snapshot& snapshot, const fs::path& root, const WouldScanFile& would_scan,
                               const std::optional<std::vector<GitStatusEntry>>& status) {
    const fs::path fence_path = reuse_fence_path(snapshot, root);
    auto fence = analyzer::check_file_within_root(project_cache_dir(root), fence_path);
    if (!fence) {
        if (fence.error().kind == ErrorKind::NotFound) return false;
        return fence.take_error();
    }
    const std::vector<std::string_view> lines = fence_lines(*fence);
    const auto header = find_header(lines);
    if (!header) return false;

    if (auto dirty = changed_paths_below_root(snapshot, root, status)) return dirty_paths_match_fence(snapshot, root, *dirty, lines, would_scan);

    // Without git, the whole content decides; files the fence still vouches
    // for are not read again.
    const FenceInput input = fence_input(snapshot);
    auto files = fingerprint_files(input, root, read_prior_fence(fence_path, *fence));
    if (!files) return files.take_error();
    return *header == std::string(kHeaderPrefix) + fence_digest(input, *files);
}

}  // namespace corv::snapshot
