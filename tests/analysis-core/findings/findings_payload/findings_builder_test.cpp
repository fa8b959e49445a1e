// The findings payload's cycles and dead exports: found here, or taken from
// the caller that finds them for its own use (cycles classified the same
// way; dead exports only when judged with the payload's own settings).
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "findings/findings_payload/findings_builder.h"
#include "tests/support/temp_dir.h"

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
    const std::shared_future<ImportCycles> only_lazy = ready({.strict = {}, .lazy = {{"c.ts", "d.ts"}}, .strict_unlisted = {}, .capped = {}});
    sources.cycles = &only_lazy;
    const FindingsReport taken = build_findings_report(sources, snapshot, {});
    ASSERT_EQ(taken.cycles.size(), 1U);
    EXPECT_EQ(taken.cycles[0], found.cycles[1]);
}

TEST(FindingsBuilder, DeadExportsTakenOnlyWhenJudgedAlike) {
    testing::TempDir root;
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {root.path().string()};
    snapshot::FileAnalysis file;
    file.path = "src/a.ts";
    snapshot::ExportSymbol unused;
    unused.name = "unused";
    unused.kind = "function";
    unused.export_type = "named";
    unused.line = 3;
    file.exports.push_back(unused);
    snapshot.files.push_back(file);
    // The caller is told the final list while the report is made.
    std::vector<std::vector<DeadExport>> told;
    const std::vector<DeadExport> judged_here =
        build_findings_report({}, snapshot, {}, [&](const std::vector<DeadExport>& dead) { told.push_back(dead); })
            .dead_parrots;
    ASSERT_EQ(judged_here.size(), 1U);
    EXPECT_EQ(told, std::vector<std::vector<DeadExport>>{judged_here});

    // A list the payload would not find tells whether the caller's was taken.
    DeadExport marker = judged_here.front();
    marker.symbol = "from_the_caller";
    std::promise<std::vector<DeadExport>> promise;
    promise.set_value({marker});
    const JudgedDeadExports alike{.high_confidence = false,
                                  .config = {},
                                  .recorded_roots = {root.path()},
                                  .dead = promise.get_future().share()};
    FindingsSources sources;
    sources.judged_dead = &alike;
    EXPECT_EQ(build_findings_report(sources, snapshot, {}).dead_parrots, std::vector<DeadExport>{marker});

    const auto other = [&](auto change) {
        JudgedDeadExports judged = alike;
        change(judged);
        sources.judged_dead = &judged;
        return build_findings_report(sources, snapshot, {}).dead_parrots;
    };
    EXPECT_EQ(other([](JudgedDeadExports& judged) { judged.high_confidence = true; }), judged_here);
    EXPECT_EQ(other([](JudgedDeadExports& judged) { judged.config.dead_ok_globs = {"src/**"}; }), judged_here);
    EXPECT_EQ(other([](JudgedDeadExports& judged) { judged.config.library_mode = true; }), judged_here);
    EXPECT_EQ(other([&](JudgedDeadExports& judged) { judged.recorded_roots = {root.path() / "src"}; }), judged_here);
}

}  // namespace
}  // namespace corv::analyzer::findings
