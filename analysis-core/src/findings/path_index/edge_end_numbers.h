// The ends of an edge list numbered by path, in the order first met (an
// edge's importer before its target), worked out once on every core: the
// passes over one run's edges (cycles, barrels, the SARIF log's counts, the
// graph data) share one numbering instead of each hashing and comparing
// every end again. It refers to the edges' own texts, so it lives no longer
// than they do and describes only that list of edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/text/parallel_text_numbers.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

class EdgeEndNumbers {
public:
    explicit EdgeEndNumbers(const std::vector<snapshot::GraphEdge>& edges);

    std::size_t edge_count() const { return numbers_.numbers.size() / 2; }
    std::uint32_t from(std::size_t edge) const { return numbers_.numbers[2 * edge]; }
    std::uint32_t to(std::size_t edge) const { return numbers_.numbers[2 * edge + 1]; }

    // The number of distinct paths, and the path of a number.
    std::size_t size() const { return texts_.size(); }
    std::string_view text(std::uint32_t path) const { return texts_[path]; }

    // The number of `path` when some edge end is `path`.
    std::optional<std::uint32_t> find(std::string_view path) const { return numbers_.find(path); }

private:
    text::ParallelTextNumbers numbers_;  // by end: the importer of edge i at 2i, its target at 2i + 1
    std::vector<std::string_view> texts_;  // by number
};

}  // namespace corv::analyzer::findings
