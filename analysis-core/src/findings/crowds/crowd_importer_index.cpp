/*
 * Counts the distinct files that import a path, directly, through its folder's index file or
 * through re-exports. The constructor numbers targets and importers and sorts the reversed target
 * texts, so that a search by path ending becomes a search by prefix. A count then walks from key
 * to key, taking each key's edges from a cache in a Lookups. Single counts share the index's own
 * Lookups, while the bulk count gives each block a separate one, so its tasks share only data they
 * read.
 */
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

std::string reversed(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

// The path without trailing index files: "/index.ts" as often as it ends the
// path, then "/index.tsx", then "/index.js".
std::string_view trimmed_index_path(std::string_view path) {
    // The endings are tried in one pass: "a/index.js/index.ts" becomes "a", but
    // "a/index.ts/index.js" stops at "a/index.ts", because the ".ts" turn is over by then.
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
        // The new id is the target's position in `targets_` and in `edges_by_target_`, so both
        // must grow together whenever a target is added.
        auto [target, added] = target_ids_.try_emplace(edge.to, static_cast<std::uint32_t>(targets_.size()));
        if (added) {
            targets_.push_back(edge.to);
            edges_by_target_.emplace_back();
        }
        edges_by_target_[target->second].push_back(i);
        auto importer = importer_ids.try_emplace(edge.from, importer_id_count_).first;
        // Known importers have ids below the count, so an id equal to it was inserted just now.
        if (importer->second == importer_id_count_) ++importer_id_count_;
        importer_of_edge_.push_back(importer->second);
    }
    // Has to follow the loop, when the number of importers is final. Counting raises the stamp
    // before using it, so 0 marks an importer not yet seen.
    lookups_.seen_stamp.assign(importer_id_count_, 0);
    reversed_targets_.reserve(targets_.size());
    for (std::uint32_t id = 0; id < targets_.size(); ++id) reversed_targets_.emplace_back(reversed(targets_[id]), id);
    std::sort(reversed_targets_.begin(), reversed_targets_.end());
}

void CrowdImporterIndex::add_targets_ending_with(std::string_view suffix, std::vector<std::uint32_t>& out) const {
    const std::string prefix = reversed(suffix);
    auto it = std::lower_bound(reversed_targets_.begin(), reversed_targets_.end(), prefix,
                               [](const auto& entry, const std::string& text) { return entry.first < text; });
    // Sorted entries with the same prefix are neighbours, so the first miss ends the search. The
    // ending "/b.ts" becomes "st.b/", which finds "src/b.ts" stored as "st.b/crs".
    for (; it != reversed_targets_.end() && std::string_view(it->first).starts_with(prefix); ++it) {
        out.push_back(it->second);
    }
}

std::vector<std::uint32_t> CrowdImporterIndex::targets_referring_to(std::string_view key) const {
    std::vector<std::uint32_t> ids;
    // Whole path segments only: "src/utils" is no target of "src/utils/date.js".
    const auto add_path = [&](std::string_view path) {
        if (auto exact = target_ids_.find(path); exact != target_ids_.end()) ids.push_back(exact->second);
        // The added slash makes the match start at a segment: key "utils/date.js" finds
        // "../utils/date.js" but not "myutils/date.js".
        add_targets_ending_with("/" + std::string(path), ids);
    };
    add_path(key);
    for (std::string_view suffix : kIndexFiles) {
        if (!key.ends_with(suffix)) continue;
        // An index file is also imported by its folder, so "src/ui/index.ts" looks for "src/ui" as
        // well.
        add_path(key.substr(0, key.size() - suffix.size()));
        break;
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Computes a key's edges once per Lookups and returns a reference into that cache.
const CrowdImporterIndex::KeyEdges& CrowdImporterIndex::edges_of(Lookups& lookups, const std::string& key) const {
    if (auto known = lookups.key_edges.find(key); known != lookups.key_edges.end()) return known->second;
    KeyEdges found;
    for (std::uint32_t target : targets_referring_to(key)) {
        for (std::uint32_t edge : edges_by_target_[target]) {
            // The source of a re-export is not counted for this edge; it is kept as a further key
            // whose own importers count instead.
            if (edges_[edge].label == "reexport") {
                found.forwarders.push_back(edges_[edge].from);
            } else {
                found.importers.push_back(importer_of_edge_[edge]);
            }
        }
    }
    return lookups.key_edges.emplace(key, std::move(found)).first->second;
}

// Writes to the shared `lookups_`, so two calls on one index must not run at the same time.
std::uint64_t CrowdImporterIndex::importer_count(std::string_view path) { return count_with(lookups_, path); }

std::vector<std::uint64_t> CrowdImporterIndex::importer_counts(const std::vector<std::string>& paths) const {
    constexpr std::size_t kPathsPerTask = 512;
    std::vector<std::uint64_t> counts(paths.size());
    concurrency::run_in_blocks(paths.size(), kPathsPerTask, [&](std::size_t, std::size_t begin, std::size_t end) {
        // The cache and the marks are written while counting, so each block needs its own;
        // `counts` can be shared because each task writes only its own positions.
        Lookups lookups;
        lookups.seen_stamp.assign(importer_id_count_, 0);
        for (std::size_t at = begin; at < end; ++at) counts[at] = count_with(lookups, paths[at]);
    });
    return counts;
}

std::uint64_t CrowdImporterIndex::count_with(Lookups& lookups, std::string_view path) const {
    // Marks left from earlier counts would look current once the stamp started again, so they are
    // cleared before it wraps.
    if (lookups.stamp == std::numeric_limits<std::uint32_t>::max()) {
        std::fill(lookups.seen_stamp.begin(), lookups.seen_stamp.end(), 0);
        lookups.stamp = 0;
    }
    // A new stamp makes all earlier marks stale at once, without clearing the vector for each
    // path.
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
        // Ends the walk when re-exports form a circle, and skips a key that was queued twice
        // before its first turn.
        if (!handled.insert(key).second) continue;
        if (!ends_with_source_extension(key)) {
            for (std::string_view suffix : kIndexFiles) add_pending(key + std::string(suffix));
        }
        const KeyEdges& found = edges_of(lookups, key);
        for (std::uint32_t importer : found.importers) {
            // A file that imports both "src/ui" and "src/ui/index.ts" is counted once.
            if (lookups.seen_stamp[importer] == stamp) continue;
            lookups.seen_stamp[importer] = stamp;
            ++count;
        }
        // If "src/index.ts" re-exports "src/a.ts" and three other files import only the index,
        // "src/a.ts" gets 3 through this step.
        for (std::string_view forwarder : found.forwarders) add_pending(std::string(forwarder));
    }
    return count;
}

}  // namespace corv::analyzer::findings
