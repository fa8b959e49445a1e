// How many distinct files import a path, directly or through files that
// re-export it, over the snapshot's graph edges. An edge refers to a key
// when its target is the key or ends with "/" + key, or, for a key naming an
// index file, is the key's directory or ends with "/" + that directory: path
// segments are never cut. The walk follows re-exports: a re-exporting file
// becomes a key itself instead of an importer.
//
// The edges are indexed once (targets by exact text and by suffix), and each
// key's referring edges are remembered, so
// that a crowd of thousands of members does not read every edge per member.
// One index serves any number of lookups on the caller's thread, or a batch
// on every core; it does not copy the edges, which must outlive it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

class CrowdImporterIndex {
public:
    explicit CrowdImporterIndex(const std::vector<snapshot::GraphEdge>& edges);

    // The number of distinct importers of `path` (the file itself is not
    // excluded; a re-exporting file counts only through its own importers).
    std::uint64_t importer_count(std::string_view path);

    // importer_count of each path, worked out on every core (each thread
    // with lookups of its own).
    std::vector<std::uint64_t> importer_counts(const std::vector<std::string>& paths) const;

private:
    struct KeyEdges {
        std::vector<std::uint32_t> importers;     // ids of importing files
        std::vector<std::string_view> forwarders;  // files that re-export the key
    };
    // What counting remembers between lookups.
    struct Lookups {
        std::unordered_map<std::string, KeyEdges> key_edges;
        std::vector<std::uint32_t> seen_stamp;  // per importer id: the lookup that last counted it
        std::uint32_t stamp = 0;
    };
    std::uint64_t count_with(Lookups& lookups, std::string_view path) const;
    const KeyEdges& edges_of(Lookups& lookups, const std::string& key) const;
    std::vector<std::uint32_t> targets_referring_to(std::string_view key) const;
    void add_targets_ending_with(std::string_view suffix, std::vector<std::uint32_t>& out) const;

    const std::vector<snapshot::GraphEdge>& edges_;
    std::vector<std::string_view> targets_;                          // distinct `to` texts
    std::vector<std::vector<std::uint32_t>> edges_by_target_;        // edge indices per target
    std::unordered_map<std::string_view, std::uint32_t> target_ids_;
    std::vector<std::pair<std::string, std::uint32_t>> reversed_targets_;  // sorted by reversed text
    std::vector<std::uint32_t> importer_of_edge_;  // id of each edge's `from`
    std::uint32_t importer_id_count_ = 0;
    Lookups lookups_;  // those of importer_count
};

}  // namespace corv::analyzer::findings
