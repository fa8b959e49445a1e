#include "findings/path_index/edge_end_numbers.h"

namespace corv::analyzer::findings {

EdgeEndNumbers::EdgeEndNumbers(const std::vector<snapshot::GraphEdge>& edges)
    : edges_(&edges),
      numbers_(text::number_in_parallel(2 * edges.size(), [&edges](std::size_t end) {
          const snapshot::GraphEdge& edge = edges[end / 2];
          return std::optional<std::string_view>(end % 2 == 0 ? edge.from : edge.to);
      })) {}

std::string_view EdgeEndNumbers::text(std::uint32_t path) const {
    const std::size_t end = numbers_.first[path];
    const snapshot::GraphEdge& edge = (*edges_)[end / 2];
    return end % 2 == 0 ? edge.from : edge.to;
}

}  // namespace corv::analyzer::findings
