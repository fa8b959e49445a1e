// The reach of a file through barrels, as the context packs ask it (the
// likely tests of a target, the importers of its hubs): the files that
// import a file, a directory (its index files) or the declarers of a
// symbol, following re-exporting barrels to their own importers. The
// `query who-imports` answer is the direct importers (who_imports_answer.h).
// A single question scans the graph's edges per followed target; a context
// pack asks once per target file, so it builds an `ImporterIndex` once and
// every question answers from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/text_numbers.h"
#include "findings/query_answers/query_result.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The extensions of a folder target's index files, in the order tried.
inline constexpr std::array<std::string_view, 5> kIndexExtensions = {"ts", "tsx", "js", "astro", "svelte"};

// Whether a target is a file path by its extension (at least 3 characters,
// ending with one of the source extensions a query names files by).
bool has_source_extension(std::string_view text);

// At most this many distinct targets are followed per query, which bounds
// barrel chains and symbols declared in many files.
inline constexpr std::size_t kWhoImportsTargetCap = 51;

// The graph's edges by target, and every followed target's matching edges
// remembered once found: a folder barrel is followed again from every file
// it re-exports. Answers as the per-query scan does. Queries fill caches,
// so one index serves one thread at a time.
class ImporterIndex {
public:
    explicit ImporterIndex(const snapshot::Snapshot& snapshot);

    const snapshot::Snapshot& snapshot() const { return *snapshot_; }

    // Appends the importing edges of a query in the order the walk meets
    // them, several per file possible; nothing is sorted.
    void collect_importer_edges(std::string_view target, std::vector<std::size_t>& found) const;

    // The importing file of an edge as a number: equal files, equal
    // numbers, all below `file_count()`.
    std::uint32_t importer_file(std::size_t edge) const { return from_node_[edge]; }
    std::uint32_t file_count() const { return file_count_; }
    std::string_view importer_file_path(std::uint32_t file) const { return nodes_[file].text; }

    // Per importing file, whether the query of any of `targets` finds it.
    // Every target's walk runs as `collect_importer_edges` would, on
    // several threads once the targets they follow are worked out.
    std::vector<std::uint8_t> importer_files_of(const std::vector<std::string_view>& targets) const;

private:
    friend class IndexedWalkGraph;  // the walk's view, in who_imports.cpp
    using Node = std::uint32_t;
    struct NodeFacts {
        std::string_view text;
        std::uint32_t followed_begin = 0;
        std::uint32_t followed_end = 0;
        std::uint32_t index_files = 0;  // into index_file_nodes_, when it names a folder
        bool resolved = false;
        bool has_source_extension = false;
    };
    // Edges by the hash of a key of their target (in graph order within a
    // bucket); a bucket may hold other keys too, so a match is checked on
    // the target itself.
    struct EdgeBuckets {
        std::vector<std::uint32_t> starts;
        std::vector<std::uint32_t> edges;
        std::size_t mask = 0;
    };
    Node node(std::string_view text) const;
    // Fills in what a followed target needs the first time it is followed.
    const NodeFacts& resolved(Node node) const;
    void add_edges_to(std::string_view stem, std::vector<std::uint32_t>& out) const;
    // The matching edges of a target's text, in graph order.
    void add_followed_edges(std::string_view text, std::vector<std::uint32_t>& out) const;
    // Records a target's edges (at [begin, end) of the pool) and creates a
    // folder's index files.
    void settle(Node node, std::uint32_t begin, std::uint32_t end) const;
    const EdgeBuckets& by_name() const;
    template <class KeyOf>
    static EdgeBuckets bucket_edges(const std::vector<std::string_view>& stems, KeyOf key_of);

    const snapshot::Snapshot* snapshot_;
    std::uint32_t file_count_ = 0;
    std::vector<std::uint32_t> from_node_;
    std::vector<std::uint8_t> reexport_;
    std::vector<std::string_view> stems_;  // per edge, within its target text
    // Both sides of a match end with the same components: the last one for a
    // one-component stem, the last two for a longer one ("index.ts" alone
    // would name every barrel). Packs ask for paths, so the first chains
    // are built only when a bare name is asked for.
    mutable EdgeBuckets by_name_;
    mutable bool by_name_built_ = false;
    EdgeBuckets by_parent_and_name_;
    // Texts of targets that are not edge ends (folders, index files), in
    // blocks that never move.
    std::string_view keep_text(std::string_view text) const;
    mutable std::vector<std::unique_ptr<char[]>> text_blocks_;
    mutable std::size_t block_used_ = 0;
    mutable std::size_t block_size_ = 0;
    mutable text::TextNumbers node_numbers_;  // a target's number is its node
    mutable std::vector<NodeFacts> nodes_;
    mutable std::vector<std::uint32_t> followed_pool_;
    mutable std::vector<Node> index_file_nodes_;
    // Reused by every query.
    mutable std::vector<std::string_view> initial_;
    mutable std::vector<Node> stack_;
    mutable std::vector<Node> seen_;
};

// Importers sorted by file, one entry each ("imports via <label>" of the
// first edge found); barrels re-exporting the target are followed, never
// listed. The target is kept as given. Never fails.
QueryResult resolve_query_target(const ImporterIndex& index, std::string_view target);
// The same answer as the edges of the snapshot it came from (the first edge
// of each importing file, by file), for callers that filter it further.
std::vector<std::size_t> importer_edges(const ImporterIndex& index, std::string_view target);
QueryResult resolve_query_target(const snapshot::Snapshot& snapshot, std::string_view target);

}  // namespace corv::analyzer::findings
