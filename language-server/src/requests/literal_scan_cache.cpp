#include "language-server/src/requests/literal_scan_cache.h"

#include <sys/stat.h>

#include <algorithm>

#include "common/paths/paths.h"
#include "query/search/literal_occurrences.h"
#include "query/search/snapshot_texts.h"
#include "support/project_files.h"

namespace corv::lsp::requests {

namespace {

namespace search = query::search;

// FNV-1a, 64 bits: enough to tell generations of one file list apart.
class Fnv64 {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ULL;
        }
    }
    void byte(unsigned char value) { bytes(&value, 1); }
    template <class Number>
    void number(Number value) {
        bytes(&value, sizeof value);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

void add_file_state(Fnv64& hash, const std::string& path, const std::vector<std::filesystem::path>& roots) {
    const std::filesystem::path* root =
        path.empty() || !paths::stays_below_base(path) ? nullptr : analyzer::recorded_root_of(roots, path);
    struct stat status {};
    if (root == nullptr || ::stat((*root / path).c_str(), &status) != 0) {
        hash.byte(0);
        return;
    }
    hash.number(static_cast<std::uint64_t>(status.st_size));
    // 16 bytes of time: whole seconds, then nanoseconds.
    if (status.st_mtim.tv_sec >= 0) {
        hash.number(static_cast<std::uint64_t>(status.st_mtim.tv_sec));
        hash.number(static_cast<std::uint64_t>(status.st_mtim.tv_nsec));
    }
}

std::vector<std::string> root_texts(const std::vector<std::filesystem::path>& roots) {
    std::vector<std::string> texts;
    texts.reserve(roots.size());
    for (const auto& root : roots) texts.push_back(root.string());
    return texts;
}

}  // namespace

std::optional<search::OccurrenceReport> LiteralScanCache::find(const LiteralScanKey& key) {
    std::lock_guard lock(mutex_);
    const auto hit = std::find_if(entries_.begin(), entries_.end(), [&key](const Entry& entry) {
        return entry.key.files_fingerprint == key.files_fingerprint && entry.key == key;
    });
    if (hit == entries_.end()) return std::nullopt;
    if (hit != entries_.begin()) {
        Entry moved = std::move(*hit);
        entries_.erase(hit);
        entries_.push_front(std::move(moved));
    }
    return entries_.front().report;
}

void LiteralScanCache::insert(LiteralScanKey key, const search::OccurrenceReport& report) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&key](const Entry& entry) { return entry.key == key; });
    entries_.push_front(Entry{std::move(key), report});
    while (entries_.size() > capacity_) entries_.pop_back();
}

std::uint64_t files_fingerprint(const std::vector<snapshot::FileAnalysis>& files,
                                const std::vector<std::filesystem::path>& roots) {
    Fnv64 hash;
    for (const snapshot::FileAnalysis& file : files) {
        hash.bytes(file.path.data(), file.path.size());
        hash.byte(0xFF);
        add_file_state(hash, file.path, roots);
    }
    return hash.value();
}

std::size_t report_footprint(const search::OccurrenceReport& report) {
    std::size_t bytes = sizeof report + report.query.size();
    for (const search::LiteralOccurrence& hit : report.occurrences) {
        bytes += sizeof hit + hit.file.size() + hit.matched_text.size() + hit.context.size() + hit.source.size();
    }
    return bytes;
}

search::OccurrenceReport scan_file_occurrences(LiteralScanCache& cache, const snapshot::Snapshot& snapshot,
                                               const std::vector<std::filesystem::path>& roots,
                                               std::string_view query, bool whole_token,
                                               const std::optional<std::string>& scope) {
    LiteralScanKey key{std::string(query), root_texts(roots), scope, whole_token,
                       files_fingerprint(snapshot.files, roots)};
    if (auto cached = cache.find(key)) return std::move(*cached);
    search::OccurrenceReport report =
        search::scan_literal_occurrences(search::read_search_texts(snapshot.files, roots), query, whole_token, scope);
    if (report_footprint(report) <= kLiteralScanMaxBytes) cache.insert(std::move(key), report);
    return report;
}

}  // namespace corv::lsp::requests
