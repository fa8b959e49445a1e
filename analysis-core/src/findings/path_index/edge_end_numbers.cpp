#include "findings/path_index/edge_end_numbers.h"

namespace corv::analyzer::findings {

namespace {

std::string_view end_text(const std::vector<snapshot::GraphEdge>& edges, std::size_t end) {
    const snapshot::GraphEdge& edge = edges[end / 2];
    return end % 2 == 0 ? edge.from : edge.to;
}

// A file's edges mostly come together: an importer that repeats the edge
// before's is given its number afterwards rather than numbered again (it
// is never where its path first appears).
bool repeats_importer(const std::vector<snapshot::GraphEdge>& edges, std::size_t end) {
    return end % 2 == 0 && end > 0 && edges[end / 2].from == edges[end / 2 - 1].from;
}

}  // namespace

EdgeEndNumbers::EdgeEndNumbers(const std::vector<snapshot::GraphEdge>& edges)
    : numbers_(text::number_in_parallel(2 * edges.size(), [&edges](std::size_t end) -> std::optional<std::string_view> {
          if (repeats_importer(edges, end)) return std::nullopt;
          return end_text(edges, end);
      })) {
    for (std::size_t end = 2; end < numbers_.numbers.size(); end += 2) {
        std::uint32_t& number = numbers_.numbers[end];
        if (number == text::ParallelTextNumbers::kNone) number = numbers_.numbers[end - 2];
    }
    texts_.reserve(numbers_.first.size());
    for (const std::size_t end : numbers_.first) texts_.push_back(end_text(edges, end));
}

}  // namespace corv::analyzer::findings
