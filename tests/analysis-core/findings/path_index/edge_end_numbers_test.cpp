// Edge ends numbered by path in the order first met, an edge's importer
// before its target, however the importers repeat; each path found by text.
#include "findings/path_index/edge_end_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corv::analyzer::findings {
namespace {

snapshot::GraphEdge edge(std::string from, std::string to) {
    return snapshot::GraphEdge{std::move(from), std::move(to), "import"};
}

TEST(EdgeEndNumbers, NumbersPathsInTheOrderFirstMet) {
    // An importer repeating the edge before's, one met again later, a target that imports, an empty end.
    const std::vector<snapshot::GraphEdge> edges = {edge("a", "b"), edge("a", "c"), edge("a", "a"), edge("c", "b"),
                                                    edge("a", ""),  edge("", "d")};
    const EdgeEndNumbers numbered(edges);
    ASSERT_EQ(numbered.edge_count(), edges.size());
    ASSERT_EQ(numbered.size(), 5U);
    std::vector<std::string> texts;
    for (std::uint32_t path = 0; path < numbered.size(); ++path) texts.emplace_back(numbered.text(path));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "", "d"}));
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{0, 1}, {0, 2}, {0, 0},
                                                                           {2, 1}, {0, 3}, {3, 4}};
    for (std::size_t at = 0; at < edges.size(); ++at) {
        EXPECT_EQ(std::make_pair(numbered.from(at), numbered.to(at)), expected[at]) << "edge " << at;
    }
    EXPECT_EQ(numbered.find("c"), 2U);
    EXPECT_EQ(numbered.find(""), 3U);
    EXPECT_EQ(numbered.find("e"), std::nullopt);
}

TEST(EdgeEndNumbers, NoEdgesNoPaths) {
    const std::vector<snapshot::GraphEdge> none;
    const EdgeEndNumbers numbered(none);
    EXPECT_EQ(numbered.edge_count(), 0U);
    EXPECT_EQ(numbered.size(), 0U);
    EXPECT_EQ(numbered.find("a"), std::nullopt);
}

}  // namespace
}  // namespace corv::analyzer::findings
