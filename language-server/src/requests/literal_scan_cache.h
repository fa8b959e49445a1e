// The literal occurrence scans of find and symbol context, kept across
// requests: a small most-recently-used cache of whole scan results, keyed by
// the question and a fingerprint of the scanned files' sizes and
// modification times, so paging over an unchanged repository reads no file
// twice. Each caller gets its own copy. In memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/search/occurrence_records.h"
#include "query/search/search_records.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::requests {

inline constexpr std::size_t kLiteralScanEntries = 16;
// A larger result is answered but not kept.
inline constexpr std::size_t kLiteralScanMaxBytes = std::size_t{64} << 20;

struct LiteralScanKey {
    std::string query;
    std::vector<std::string> roots;
    std::optional<std::string> scope;
    bool whole_token = false;
    std::uint64_t files_fingerprint = 0;
    bool operator==(const LiteralScanKey&) const = default;
};

// A scan's occurrences and, once a caller asked for them, the snapshot's
// names that resemble the query (they depend on the same question).
struct LiteralScan {
    query::search::OccurrenceReport report;
    std::optional<std::vector<query::search::SemanticMatch>> similar;
    bool operator==(const LiteralScan&) const = default;
};

class LiteralScanCache {
public:
    explicit LiteralScanCache(std::size_t capacity = kLiteralScanEntries) : capacity_(capacity) {}

    // A copy of the entry, which moves to the front.
    std::optional<LiteralScan> find(const LiteralScanKey& key);
    // At the front, replacing an entry of the same key; the least recently
    // used entries leave beyond the capacity.
    void insert(LiteralScanKey key, const LiteralScan& scan);

private:
    struct Entry {
        LiteralScanKey key;
        LiteralScan scan;
    };
    std::mutex mutex_;
    std::deque<Entry> entries_;
    std::size_t capacity_;
};

// 64 bits over each file's stored path and the size and modification time
// of the file the scan reads for it (the path under the recorded root it
// belongs to); a path the scan refuses (absolute, leaving its root) or a
// file that cannot be examined adds a 0 byte instead.
std::uint64_t files_fingerprint(const std::vector<snapshot::FileAnalysis>& files,
                                const std::vector<std::filesystem::path>& roots);

// Bytes a result holds, roughly: what decides whether it is kept.
std::size_t scan_footprint(const LiteralScan& scan);

// The occurrences of `query` (trimmed by the caller) in the current texts of
// the snapshot's files, read under `roots` (`snapshot::recorded_roots`),
// only `scope`'s file when given; unpaged, as the scanner gives them. With
// `with_similar`, also the names that resemble the query.
LiteralScan scan_file_occurrences(LiteralScanCache& cache, const snapshot::Snapshot& snapshot,
                                  const std::vector<std::filesystem::path>& roots, std::string_view query,
                                  bool whole_token, const std::optional<std::string>& scope, bool with_similar = false);

}  // namespace corv::lsp::requests
