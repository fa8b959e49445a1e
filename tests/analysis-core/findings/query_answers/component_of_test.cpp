// component-of answers and the printed forms every query kind shares.
#include <gtest/gtest.h>

#include "findings/query_answers/component_of.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Runs component-of queries on a hand-built snapshot and then checks the text and JSON renderers
// on a result written out by hand. A query first yields the barrels whose targets match and then
// the files whose edges lead to the target. The renderers take any QueryResult, so the second test
// needs no snapshot.
TEST(ComponentOf, BarrelsThenImporters) {
    snapshot::Snapshot snapshot;
    // The context's count of 4 comes from reexport_count, not from the two listed targets.
    snapshot.barrels.push_back({.path = "src/index.ts", .module_id = "src:ts", .reexport_count = 4,
                                .targets = {"src/utils:ts", "src/zeta:ts"}});
    // src/b.ts has two edges to the target and is listed twice, as entries are not merged by file.
    // src/futils.ts also ends in "utils.ts", but a match must start at a path segment, so src/c.ts
    // stays out.
    snapshot.edges = {{"src/a.ts", "src/utils.ts", "import"},
                      {"src/b.ts", "src/utils.ts", "import"},
                      {"src/b.ts", "src/utils.ts", "dynamic"},
                      {"src/c.ts", "src/futils.ts", "import"}};
    const QueryResult result = query_component_of(snapshot, "utils.ts");
    EXPECT_EQ(result.kind, "component-of");
    EXPECT_EQ(result.results, (std::vector<QueryEntry>{{"src/index.ts", std::nullopt, "barrel with 4 re-exports"},
                                                       {"src/a.ts", std::nullopt, "parent module"},
                                                       {"src/b.ts", std::nullopt, "parent module"},
                                                       {"src/b.ts", std::nullopt, "parent module"}}));
    EXPECT_EQ(render_query_text(query_component_of(snapshot, "nothing.ts")), "component-of 'nothing.ts':\n  (no results)\n");
}

TEST(QueryResultRender, TextAndJson) {
    const QueryResult result{.kind = "where-symbol",
                             .target = "alpha",
                             .results = {{"src/a.ts", 3, "export const alpha"}, {"src/b.ts", std::nullopt, std::nullopt}}};
    // An absent line drops the ":3" part and an absent context drops the " - " part, leaving the
    // bare path.
    EXPECT_EQ(render_query_text(result), "where-symbol 'alpha':\n  src/a.ts:3 - export const alpha\n  src/b.ts\n");
    // JSON keeps absent values as null, and unlike the text form it ends without a newline.
    EXPECT_EQ(render_query_json(result),
              "{\n  \"kind\": \"where-symbol\",\n  \"target\": \"alpha\",\n  \"results\": [\n    {\n"
              "      \"file\": \"src/a.ts\",\n      \"line\": 3,\n      \"context\": \"export const alpha\"\n    },\n"
              "    {\n      \"file\": \"src/b.ts\",\n      \"line\": null,\n      \"context\": null\n    }\n  ]\n}");
}

}  // namespace
}  // namespace corv::analyzer::findings
