// The impact request: severities by count and depth, cycles, repeated edges,
// "./" spellings and the dynamic-import warning.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/impact/impact_request.h"

namespace corv::lsp::impact {
namespace {

using nlohmann::json;

json impact(const std::vector<snapshot::GraphEdge>& edges, const std::string& target, bool transitive = false) {
    snapshot::Snapshot snapshot;
    snapshot.edges = edges;
    return run_impact_query(snapshot, {{"target", target}, {"transitive", transitive}, {"project", nullptr}});
}

std::vector<snapshot::GraphEdge> fan_in(int importers) {
    std::vector<snapshot::GraphEdge> edges;
    for (int index = 0; index < importers; ++index) edges.push_back({"f" + std::to_string(100 + index) + ".ts", "t.ts", "import"});
    return edges;
}

TEST(Impact, SeverityFollowsCountAndDepth) {
    const std::pair<int, std::string_view> cases[] = {{4, "low"}, {5, "medium"}, {20, "medium"}, {21, "high"}};
    for (const auto& [importers, severity] : cases) {
        const json answer = impact(fan_in(importers), "t.ts");
        EXPECT_EQ(answer["total"], importers);
        EXPECT_EQ(answer["blast_severity"], severity) << importers;
    }
    // A chain of four single importers: depth 4 makes it "high".
    const std::vector<snapshot::GraphEdge> chain = {
        {"d1.ts", "t.ts", "import"}, {"d2.ts", "d1.ts", "import"}, {"d3.ts", "d2.ts", "import"}, {"d4.ts", "d3.ts", "import"}};
    const json deep = impact(chain, "t.ts", true);
    EXPECT_EQ(deep["total"], 4);
    EXPECT_EQ(deep["blast_severity"], "high");
    EXPECT_EQ(deep["transitive"], json::parse(R"([{"depth":2,"path":"d2.ts"},{"depth":3,"path":"d3.ts"},{"depth":4,"path":"d4.ts"}])"));
    const json shallow = impact(chain, "t.ts", false);
    EXPECT_EQ(shallow["total"], 1);
    EXPECT_EQ(shallow["transitive"], json::array());
    EXPECT_EQ(shallow["blast_severity"], "low");
}

TEST(Impact, CyclesRepeatsAndDotSlash) {
    const std::vector<snapshot::GraphEdge> edges = {{"./src/b.ts", "./src/a.ts", "import"},
                                                    {"src/b.ts", "src/a.ts", "reexport"},
                                                    {"src/a.ts", "src/b.ts", "import"},
                                                    {"src/c.ts", "src/b.ts", "import"}};
    const json plain = impact(edges, "src/a.ts", true);
    EXPECT_EQ(plain["direct"], json::parse(R"([{"depth":1,"path":"src/b.ts"}])"));
    EXPECT_EQ(plain["transitive"], json::parse(R"([{"depth":2,"path":"src/c.ts"}])"));
    EXPECT_EQ(impact(edges, "./src/a.ts", true), plain);
    EXPECT_EQ(impact({}, "nowhere.ts"), json::parse(R"({"blast_severity":"low","direct":[],"total":0,"transitive":[],"warnings":[]})"));
}

TEST(Impact, DynamicImportWarningCountsDistinctImporters) {
    for (const char* label : {"dynamic", "import()", "require()", "dynamic-import", "dynamic_import"}) {
        const json answer = impact({{"x.ts", "t.ts", label}, {"y.ts", "t.ts", label}, {"z.ts", "t.ts", "import"}}, "t.ts");
        EXPECT_EQ(answer["warnings"],
                  json::array({"2 importer(s) use dynamic imports — runtime impact may differ from static analysis"}))
            << label;
    }
    // The edge that first reaches an importer decides.
    EXPECT_EQ(impact({{"x.ts", "t.ts", "import"}, {"x.ts", "t.ts", "dynamic_import"}}, "t.ts")["warnings"], json::array());
    EXPECT_EQ(impact({{"x.ts", "t.ts", "lazy_import"}}, "t.ts")["warnings"], json::array());
}

}  // namespace
}  // namespace corv::lsp::impact
