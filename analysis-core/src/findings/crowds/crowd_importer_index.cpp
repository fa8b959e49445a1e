#include "findings/crowds/crowd_importer_index.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <unordered_set>

#include "common/concurrency/indexed_tasks.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::array<std::string_view, 3> kIndexFiles{"/index.ts", "/index.tsx", "/index.js"};

bool ends_with_source_extension(std::string_view key) {
    return key.size() >= 3 && (key.ends_with(".ts") || key.ends_with(".tsx") || key.ends_with(".js"));
}

std::uint32_t trigram_at(std::string_view text, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[at])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 1])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 2]));
}

std::string reversed(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

// The path without trailing index files: "/index.ts" as often as it ends the
// path, then "/index.tsx", then "/index.js".
std::string_view trimmed_index_path(std::string_view path) {
    for (std::string_view suffix : kIndexFiles) {
        while (path.ends_with(suffix)) path.remove_suffix(suffix.size());
    }
    return path;
}

}  // namespace

CrowdImporterIndex::CrowdImporterIndex(const std::vector<snapshot::GraphEdge>& edges) : edges_(edges) {
    std::unordered_map<std::string_view, std::uint32_t> importer_ids;
    importer_ids.reserve(edges.size());
    target_ids_.reserve(edges.size());
    targets_.reserve(edges.size());
    edges_by_target_.reserve(edges.size());
    importer_of_edge_.reserve(edges.size());
    for (std::uint32_t i = 0; i < edges.size(); ++i) {
        const snapshot::GraphEdge& edge = edges[i];
        auto [target, added] = target_ids_.try_emplace(edge.to, static_cast<std::uint32_t>(targets_.size()));
        if (added) {
            targets_.push_back(edge.to);
            edges_by_target_.emplace_back();
        }
        edges_by_target_[target->second].push_back(i);
        auto importer = importer_ids.try_emplace(edge.from, importer_id_count_).first;
        if (importer->second == importer_id_count_) ++importer_id_count_;
        importer_of_edge_.push_back(importer->second);
    }
    lookups_.seen_stamp.assign(importer_id_count_, 0);
    reversed_targets_.reserve(targets_.size());
    // (piece << 32 | id), sorted and made unique, then split per piece. The
    // postings are bucketed by the piece's first byte, which orders the
    // buckets, so that each bucket sorts on a core of its own.
    std::vector<std::vector<std::uint64_t>> buckets(256);
    for (std::uint32_t id = 0; id < targets_.size(); ++id) {
        reversed_targets_.emplace_back(reversed(targets_[id]), id);
        const std::string_view target = targets_[id];
        for (std::size_t at = 0; at + 3 <= target.size(); ++at) {
            const std::uint32_t piece = trigram_at(target, at);
            buckets[piece >> 16].push_back(static_cast<std::uint64_t>(piece) << 32 | id);
        }
    }
    concurrency::run_indexed_tasks(buckets.size() + 1, 0, [&](std::size_t task) {
        if (task == buckets.size()) {
            std::sort(reversed_targets_.begin(), reversed_targets_.end());
            return true;
        }
        std::vector<std::uint64_t>& postings = buckets[task];
        std::sort(postings.begin(), postings.end());
        postings.erase(std::unique(postings.begin(), postings.end()), postings.end());
        return true;
    });
    // A piece's postings are side by side: its range is entered once, when
    // the next piece (or the end) closes it.
    std::size_t posting_count = 0;
    for (const std::vector<std::uint64_t>& postings : buckets) posting_count += postings.size();
    trigram_ids_.reserve(posting_count);
    std::optional<std::uint32_t> open_piece;
    std::uint32_t open_at = 0;
    const auto close_piece = [&] {
        if (!open_piece) return;
        trigram_ranges_.emplace(*open_piece, std::pair(open_at, static_cast<std::uint32_t>(trigram_ids_.size())));
    };
    for (const std::vector<std::uint64_t>& postings : buckets) {
        for (std::uint64_t posting : postings) {
            const auto piece = static_cast<std::uint32_t>(posting >> 32);
            if (piece != open_piece) {
                close_piece();
                open_piece = piece;
                open_at = static_cast<std::uint32_t>(trigram_ids_.size());
            }
            trigram_ids_.push_back(static_cast<std::uint32_t>(posting & 0xFFFFFFFFU));
        }
    }
    close_piece();
}

void CrowdImporterIndex::add_targets_ending_with(std::string_view suffix, std::vector<std::uint32_t>& out) const {
    const std::string prefix = reversed(suffix);
    auto it = std::lower_bound(reversed_targets_.begin(), reversed_targets_.end(), prefix,
                               [](const auto& entry, const std::string& text) { return entry.first < text; });
    for (; it != reversed_targets_.end() && std::string_view(it->first).starts_with(prefix); ++it) {
        out.push_back(it->second);
    }
}

void CrowdImporterIndex::add_targets_containing(std::string_view text, std::vector<std::uint32_t>& out) const {
    if (text.size() < 3) {
        for (std::uint32_t id = 0; id < targets_.size(); ++id) {
            if (targets_[id].find(text) != std::string_view::npos) out.push_back(id);
        }
        return;
    }
    // Candidates hold the key's two rarest three-byte pieces (both id lists
    // are in id order, so they merge); the real test decides.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces;
    for (std::size_t at = 0; at + 3 <= text.size(); ++at) {
        auto found = trigram_ranges_.find(trigram_at(text, at));
        if (found == trigram_ranges_.end()) return;
        pieces.push_back(found->second);
    }
    const auto by_length = [](const auto& a, const auto& b) { return a.second - a.first < b.second - b.first; };
    std::partial_sort(pieces.begin(), pieces.begin() + std::min<std::ptrdiff_t>(2, std::ssize(pieces)), pieces.end(),
                      by_length);
    const std::pair<std::uint32_t, std::uint32_t> rarest = pieces[0];
    const std::pair<std::uint32_t, std::uint32_t> next = pieces.size() > 1 ? pieces[1] : pieces[0];
    std::uint32_t other = next.first;
    for (std::uint32_t at = rarest.first; at < rarest.second; ++at) {
        const std::uint32_t id = trigram_ids_[at];
        while (other < next.second && trigram_ids_[other] < id) ++other;
        if (other == next.second) return;
        if (trigram_ids_[other] != id) continue;
        if (targets_[id].find(text) != std::string_view::npos) out.push_back(id);
    }
}

std::vector<std::uint32_t> CrowdImporterIndex::targets_referring_to(std::string_view key) const {
    std::vector<std::uint32_t> ids;
    if (auto exact = target_ids_.find(key); exact != target_ids_.end()) ids.push_back(exact->second);
    add_targets_ending_with("/" + std::string(key), ids);
    if (key.find('/') != std::string_view::npos) add_targets_containing(key, ids);
    for (std::string_view suffix : kIndexFiles) {
        if (!key.ends_with(suffix)) continue;
        // Ending with the directory also covers being the directory.
        add_targets_ending_with(key.substr(0, key.size() - suffix.size()), ids);
        break;
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

const CrowdImporterIndex::KeyEdges& CrowdImporterIndex::edges_of(Lookups& lookups, const std::string& key) const {
    if (auto known = lookups.key_edges.find(key); known != lookups.key_edges.end()) return known->second;
    KeyEdges found;
    for (std::uint32_t target : targets_referring_to(key)) {
        for (std::uint32_t edge : edges_by_target_[target]) {
            if (edges_[edge].label == "reexport") {
                found.forwarders.push_back(edges_[edge].from);
            } else {
                found.importers.push_back(importer_of_edge_[edge]);
            }
        }
    }
    return lookups.key_edges.emplace(key, std::move(found)).first->second;
}

std::uint64_t CrowdImporterIndex::importer_count(std::string_view path) { return count_with(lookups_, path); }

std::vector<std::uint64_t> CrowdImporterIndex::importer_counts(const std::vector<std::string>& paths) const {
    constexpr std::size_t kPathsPerTask = 512;
    std::vector<std::uint64_t> counts(paths.size());
    concurrency::run_in_blocks(paths.size(), kPathsPerTask, [&](std::size_t, std::size_t begin, std::size_t end) {
        Lookups lookups;
        lookups.seen_stamp.assign(importer_id_count_, 0);
        for (std::size_t at = begin; at < end; ++at) counts[at] = count_with(lookups, paths[at]);
    });
    return counts;
}

std::uint64_t CrowdImporterIndex::count_with(Lookups& lookups, std::string_view path) const {
    if (lookups.stamp == std::numeric_limits<std::uint32_t>::max()) {
        std::fill(lookups.seen_stamp.begin(), lookups.seen_stamp.end(), 0);
        lookups.stamp = 0;
    }
    const std::uint32_t stamp = ++lookups.stamp;
    std::uint64_t count = 0;
    std::unordered_set<std::string> handled;
    std::vector<std::string> pending{std::string(path)};
    if (const std::string_view trimmed = trimmed_index_path(path); trimmed != path) pending.emplace_back(trimmed);
    auto add_pending = [&](std::string key) {
        if (!handled.contains(key)) pending.push_back(std::move(key));
    };
    while (!pending.empty()) {
        std::string key = std::move(pending.back());
        pending.pop_back();
        if (!handled.insert(key).second) continue;
        if (!ends_with_source_extension(key)) {
            for (std::string_view suffix : kIndexFiles) add_pending(key + std::string(suffix));
        }
        const KeyEdges& found = edges_of(lookups, key);
        for (std::uint32_t importer : found.importers) {
            if (lookups.seen_stamp[importer] == stamp) continue;
            lookups.seen_stamp[importer] = stamp;
            ++count;
        }
        for (std::string_view forwarder : found.forwarders) add_pending(std::string(forwarder));
    }
    return count;
}

}  // namespace corv::analyzer::findings
