#include "findings/path_index/edge_end_numbers.h"

namespace corv::analyzer::findings {

namespace {

std::string_view end_text(const std::vector<snapshot::GraphEdge>& edges, std::size_t end) {
    const snapshot::GraphEdge& edge = edges[end / 2];
    return end % 2 == 0 ? edge.from : edge.to;
}

}  // namespace

EdgeEndNumbers::EdgeEndNumbers(const std::vector<snapshot::GraphEdge>& edges)
    : numbers_(text::number_in_parallel(2 * edges.size(), [&edges](std::size_t end) {
          return std::optional<std::string_view>(end_text(edges, end));
      })) {
    texts_.reserve(numbers_.first.size());
    for (const std::size_t end : numbers_.first) texts_.push_back(end_text(edges, end));
}

}  // namespace corv::analyzer::findings
