// The impact tool's walk: direct importers (one per file, as `corv impact`
// counts them), transitive ones, the risk levels, the cuts at 20 and 10, a
// cycle that leads back to the target, and the verdict on deleting it.
#include "mcp-server/src/tools/impact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mcp-server/graph_snapshot.h"

namespace corv::mcp {
namespace {

using namespace corv::mcp::testing;
using nlohmann::json;

// Gives edges in the form `importer>imported`. The numbers start at 100 so that each name has
// three digits and text order equals number order: a count of 3 gives src/u100.ts, src/u101.ts and
// src/u102.ts.
std::vector<std::string> importers_of(const std::string& target, int count) {
    std::vector<std::string> edges;
    for (int i = 0; i < count; ++i) edges.push_back("src/u" + std::to_string(100 + i) + ".ts>" + target);
    return edges;
}

// One graph and the answer expected for t.ts. An edge may end in a kind, as in `a.ts>t.ts:import`.
// `direct` counts importing files, not edges, and `transitive` lists the files that reach the
// target only through others.
struct Row {
    std::string name;
    std::vector<std::string> edges;
    std::string risk;
    std::size_t direct;
    std::vector<std::string> transitive;
};

class ImpactRows : public ::testing::TestWithParam<Row> {};

TEST_P(ImpactRows, CountsRiskAndTransitiveFiles) {
    const Row& row = GetParam();
    const json answer = impact_document(graph_snapshot({}, row.edges), "t.ts", "./t.ts", "P");
    EXPECT_EQ(answer["risk_level"], row.risk);
    EXPECT_EQ(answer["direct_consumers"]["count"], row.direct);
    // The list is cut at 20 but the count is not. The largest row has 11 importers, so here the
    // two agree.
    EXPECT_EQ(answer["direct_consumers"]["files"].size(), std::min<std::size_t>(row.direct, 20));
    EXPECT_EQ(answer["transitive_consumers"]["files"], json(row.transitive));
    EXPECT_EQ(answer["transitive_consumers"]["count"], row.transitive.size());
    EXPECT_EQ(answer["safe_to_delete"], row.direct == 0);
    EXPECT_EQ(answer["file"], "./t.ts");
}

// The rows sit on both sides of the risk steps: 3 direct importers are low, 4 are medium, 11 are
// high. A single direct importer is already high once another file depends on it, as b.ts does in
// "chain". In "two_edges" a.ts has two edges to the target and still counts once. In "cycle" the
// walk comes back to t.ts, which must not be listed as its own transitive consumer, so the risk
// stays low.
INSTANTIATE_TEST_SUITE_P(
    Rows, ImpactRows,
    ::testing::Values(Row{"no_importer", {"t.ts>other.ts"}, "none", 0, {}},
                      Row{"three", importers_of("t.ts", 3), "low", 3, {}},
                      Row{"four", importers_of("t.ts", 4), "medium", 4, {}},
                      Row{"eleven", importers_of("t.ts", 11), "high", 11, {}},
                      Row{"chain", {"a.ts>t.ts", "b.ts>a.ts"}, "high", 1, {"b.ts"}},
                      Row{"two_edges", {"a.ts>t.ts:import", "a.ts>t.ts:reexport", "b.ts>a.ts"}, "high", 1, {"b.ts"}},
                      Row{"cycle", {"t.ts>a.ts", "a.ts>t.ts"}, "low", 1, {}}),
    [](const auto& info) { return info.param.name; });

// Neither file has an importer, so the edges alone can't tell them apart. build.rs is refused with
// a reason, while for t.ts the `reason` member must be absent, not merely empty.
TEST(Impact, NoImportersButDependentsUnknownIsNotSafe) {
    const json answer = impact_document(graph_snapshot({"build.rs"}, {}), "build.rs", "build.rs", "P");
    EXPECT_EQ(answer["safe_to_delete"], false);
    EXPECT_EQ(answer["reason"], "build.rs is an entry point");
    EXPECT_FALSE(impact_document(graph_snapshot({"t.ts"}, {}), "t.ts", "t.ts", "P").contains("reason"));
}

TEST(Impact, ListsTheFirstTwentyDirectAndTenTransitiveInOrder) {
    std::vector<std::string> edges = importers_of("t.ts", 25);
    // The "x" keeps the second layer apart from the first. Without it the importers of src/u100.ts
    // would be src/u100.ts to src/u111.ts, which are direct importers already, and no transitive
    // file would be left to count.
    for (const std::string& more : importers_of("src/u100.ts", 12)) edges.push_back("x" + more);
    const json answer = impact_document(graph_snapshot({}, edges), "t.ts", "t.ts", "P");
    EXPECT_EQ(answer["direct_consumers"]["count"], 25);
    ASSERT_EQ(answer["direct_consumers"]["files"].size(), 20u);
    EXPECT_EQ(answer["direct_consumers"]["files"][0], "src/u100.ts");
    // The last index kept is 19, and 100 + 19 gives u119; u120 to u124 appear only in the count.
    EXPECT_EQ(answer["direct_consumers"]["files"][19], "src/u119.ts");
    EXPECT_EQ(answer["transitive_consumers"]["count"], 12);
    ASSERT_EQ(answer["transitive_consumers"]["files"].size(), 10u);
    EXPECT_EQ(answer["transitive_consumers"]["files"][0], "xsrc/u100.ts");
}

}  // namespace
}  // namespace corv::mcp
