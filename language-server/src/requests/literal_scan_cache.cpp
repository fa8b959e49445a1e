/*
 * Answers literal searches from memory while the files on disk look unchanged. Each request first
 * fingerprints the snapshot's files with one stat per accepted path, then looks up the question
 * together with that fingerprint, and reads the texts only on a miss. A changed file is never
 * looked for explicitly: it alters the fingerprint, and the old entry ages out at the back of the
 * queue. The mutex covers only the lookup and the insertion, so two requests may scan the same
 * question at once, and the later insertion replaces the earlier.
 */
#include "language-server/src/requests/literal_scan_cache.h"

#include <sys/stat.h>

#include <algorithm>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "query/search/literal_occurrences.h"
#include "query/search/similar_symbols.h"
#include "query/search/snapshot_texts.h"
#include "support/project_files.h"

namespace corv::lsp::requests {

namespace {

namespace search = query::search;

// FNV-1a, 64 bits: enough to tell generations of one file list apart.
class Fnv64 {
public:
    // Each byte is mixed in and then multiplied, so order matters, and even a 0 byte normally
    // changes the hash.
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ULL;
        }
    }
    void byte(unsigned char value) { bytes(&value, 1); }
    // Hashes the value's bytes in the machine's own order, which is enough for a fingerprint that
    // stays in this process.
    template <class Number>
    void number(Number value) {
        bytes(&value, sizeof value);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// What the fingerprint takes in of one file on disk; none when it was not
// examined or could not be.
struct FileState {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::uint64_t nanoseconds = 0;
};

// The path is checked before it is joined to a root, so a refused path never reaches stat. Stat
// follows symbolic links, so the state is that of the link's target.
std::optional<FileState> file_state(const std::string& path, const std::vector<std::filesystem::path>& roots) {
    if (path.empty() || !paths::stays_below_base(path)) return std::nullopt;
    const std::filesystem::path* root = analyzer::recorded_root_of(roots, path);
    if (root == nullptr) return std::nullopt;
    const std::string full = root->native() + "/" + path;
    struct stat status {};
    if (::stat(full.c_str(), &status) != 0) return std::nullopt;
    return FileState{static_cast<std::uint64_t>(status.st_size), status.st_mtim.tv_sec,
                     static_cast<std::uint64_t>(status.st_mtim.tv_nsec)};
}

void add_file_state(Fnv64& hash, const std::optional<FileState>& state) {
    if (!state) {
        hash.byte(0);
        return;
    }
    hash.number(state->size);
    // 16 bytes of time, left out before the epoch: whole seconds, then nanoseconds.
    if (state->seconds >= 0) {
        hash.number(static_cast<std::uint64_t>(state->seconds));
        hash.number(state->nanoseconds);
    }
}

std::vector<std::string> root_texts(const std::vector<std::filesystem::path>& roots) {
    std::vector<std::string> texts;
    texts.reserve(roots.size());
    for (const auto& root : roots) texts.push_back(root.string());
    return texts;
}

}  // namespace

// Returns a copy made while the lock is held, so the caller can change it freely. With entries A,
// B, C, finding C leaves C, A, B.
std::optional<LiteralScan> LiteralScanCache::find(const LiteralScanKey& key) {
    std::lock_guard lock(mutex_);
    const auto hit = std::find_if(entries_.begin(), entries_.end(), [&key](const Entry& entry) {
        // The number is compared first to pass over most entries cheaply; the full key must still
        // match, since different questions share a fingerprint over the same files.
        return entry.key.files_fingerprint == key.files_fingerprint && entry.key == key;
    });
    if (hit == entries_.end()) return std::nullopt;
    if (hit != entries_.begin()) {
        // Moved out before the erase, which destroys the element and invalidates the iterator.
        Entry moved = std::move(*hit);
        entries_.erase(hit);
        entries_.push_front(std::move(moved));
    }
    return entries_.front().scan;
}

// The old entry of the same key goes first, so a key is held at most once. With capacity 16, a
// seventeenth key pushes out the entry at the back.
void LiteralScanCache::insert(LiteralScanKey key, const LiteralScan& scan) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&key](const Entry& entry) { return entry.key == key; });
    entries_.push_front(Entry{std::move(key), scan});
    while (entries_.size() > capacity_) entries_.pop_back();
}

std::uint64_t files_fingerprint(const std::vector<snapshot::FileAnalysis>& files,
                                const std::vector<std::filesystem::path>& roots) {
    // The files are examined on the worker pool, then hashed in snapshot order.
    std::vector<std::optional<FileState>> states(files.size());
    // The vector has its full size beforehand and each index fills its own slot, so the workers
    // need no lock. Hashing waits until all are done because it depends on the order.
    concurrency::run_in_blocks(files.size(), 256, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) states[i] = file_state(files[i].path, roots);
    });
    Fnv64 hash;
    for (std::size_t i = 0; i < files.size(); ++i) {
        hash.bytes(files[i].path.data(), files[i].path.size());
        // Marks the end of the path, as 0xFF does not occur in UTF-8 text; without it path bytes
        // and state bytes would run together.
        hash.byte(0xFF);
        add_file_state(hash, states[i]);
    }
    return hash.value();
}

// Counts the records and the text lengths, not spare string capacity, so it is an estimate and not
// an exact size.
std::size_t scan_footprint(const LiteralScan& scan) {
    const search::OccurrenceReport& report = scan.report;
    std::size_t bytes = sizeof scan + report.query.size();
    for (const search::LiteralOccurrence& hit : report.occurrences) {
        bytes += sizeof hit + hit.file.size() + hit.matched_text.size() + hit.context.size() + hit.source.size();
    }
    for (const search::SemanticMatch& match : scan.similar.value_or(std::vector<search::SemanticMatch>{})) {
        bytes += sizeof match + match.symbol.size() + match.file.size();
    }
    return bytes;
}

LiteralScan scan_file_occurrences(LiteralScanCache& cache, const snapshot::Snapshot& snapshot,
                                  const std::vector<std::filesystem::path>& roots, std::string_view query,
                                  bool whole_token, const std::optional<std::string>& scope, bool with_similar) {
    // The fingerprint is taken before the texts are read. A file changed in between is then stored
    // under its older state, which the next request no longer computes; the other order could keep
    // old text under the new state.
    LiteralScanKey key{std::string(query), root_texts(roots), scope, whole_token,
                       files_fingerprint(snapshot.files, roots)};
    std::optional<LiteralScan> cached = cache.find(key);
    // The key does not say whether similar names were wanted, so an entry without them is a full
    // hit only for callers that do not ask.
    if (cached && (cached->similar || !with_similar)) return std::move(*cached);
    LiteralScan scan = cached ? std::move(*cached) : LiteralScan{search::scan_literal_occurrences(
                                                         search::read_search_texts(snapshot.files, roots), query,
                                                         whole_token, scope),
                                                     std::nullopt};
    // Reached with a cached scan only when its names were missing; they are added and the
    // completed scan replaces the entry, without reading the files again.
    if (with_similar) scan.similar = search::find_similar_symbols(query, snapshot.files);
    if (scan_footprint(scan) <= kLiteralScanMaxBytes) cache.insert(std::move(key), scan);
    return scan;
}

}  // namespace corv::lsp::requests
