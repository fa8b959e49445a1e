// The findings payload's cycles: found from the edges, or taken from the
// caller that finds them for its own use, and classified the same way.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "findings/findings_payload/findings_builder.h"

namespace corv::analyzer::findings {
namespace {

snapshot::GraphEdge edge(std::string from, std::string to, std::string label = "import") {
    return {std::move(from), std::move(to), std::move(label)};
}

std::shared_future<ImportCycles> ready(ImportCycles cycles) {
    std::promise<ImportCycles> promise;
    promise.set_value(std::move(cycles));
    return promise.get_future().share();
}

TEST(FindingsBuilder, CyclesTakenFromTheCallerOrFoundHere) {
    FindingsSources sources;
    sources.edges = {edge("a.ts", "b.ts"), edge("b.ts", "a.ts"), edge("c.ts", "d.ts"),
                     edge("d.ts", "c.ts", "lazy_import")};
    const snapshot::Snapshot snapshot;
    const FindingsReport found = build_findings_report(sources, snapshot, {});
    ASSERT_EQ(found.cycles.size(), 2U);
    EXPECT_EQ(found.cycles[0].type, "breaking");
    EXPECT_EQ(found.cycles[0].files, (std::vector<std::string>{"a.ts", "b.ts"}));
    EXPECT_EQ(found.cycles[1].type, "lazy");

    const std::shared_future<ImportCycles> same = ready(find_import_cycles(sources.edges));
    sources.cycles = &same;
    EXPECT_EQ(build_findings_report(sources, snapshot, {}).cycles, found.cycles);

    // The caller's cycles are used as they are: the edges are not searched again.
    const std::shared_future<ImportCycles> only_lazy = ready({.strict = {}, .lazy = {{"c.ts", "d.ts"}}});
    sources.cycles = &only_lazy;
    const FindingsReport taken = build_findings_report(sources, snapshot, {});
    ASSERT_EQ(taken.cycles.size(), 1U);
    EXPECT_EQ(taken.cycles[0], found.cycles[1]);
}

}  // namespace
}  // namespace corv::analyzer::findings
