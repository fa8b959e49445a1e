// The refactor plan's Markdown report and JSON on one plan with every
// section: two phases, a cycle and a shim; and two plans joined.
#include "findings/refactor_plan/plan_markdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/refactor_plan/plan_builder.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

// Feeds one small hand-made snapshot through the plan builder and compares the rendered report and
// JSON with golden files and fixed strings. The source files need not exist: the paths, line
// counts, exports and edges set here are the builder's input, and the golden texts depend on them.
// The four screens that import Button give it enough importers for a shim, and the two models that
// import each other form the cycle.
snapshot::Snapshot sample() {
    snapshot::Snapshot snapshot;
    const auto add = [&](const std::string& path, std::uint64_t loc) {
        snapshot.files.push_back(new_file_analysis(path));
        snapshot.files.back().loc = loc;
    };
    add("src/components/Button.tsx", 42);
    // The names go onto files.back(), so this has to stay directly after the add of Button.tsx;
    // below another add they would land on that file.
    for (const char* name : {"Button", "ButtonProps"}) snapshot.files.back().exports.emplace_back().name = name;
    add("src/models/a.ts", 12);
    add("src/models/b.ts", 30);
    add("src/ui/Ok.tsx", 5);
    for (int i = 0; i < 4; ++i) {
        const std::string importer = "src/app/hooks/screen" + std::to_string(i) + ".ts";
        add(importer, 3);
        snapshot.edges.push_back({importer, "src/components/Button.tsx", "import"});
    }
    snapshot.edges.push_back({"src/models/a.ts", "src/models/b.ts", "import"});
    snapshot.edges.push_back({"src/models/b.ts", "src/models/a.ts", "import"});
    return snapshot;
}

TEST(RefactorPlanMarkdown, EverySection) {
    const std::optional<RefactorPlan> plan = build_refactor_plan(sample(), "src", std::nullopt).plan;
    ASSERT_TRUE(plan);
    EXPECT_EQ(render_refactor_plan_markdown(*plan), testing::read_golden("refactor_plan.md"));
    EXPECT_EQ(refactor_plan_to_pretty_json(*plan), testing::read_golden("refactor_plan.json"));
}

TEST(RefactorPlanMarkdown, PlansJoinedWithTheirOwnClosingLines) {
    const std::optional<RefactorPlan> plan = build_refactor_plan(sample(), "src", std::nullopt).plan;
    ASSERT_TRUE(plan);
    const std::string one = render_refactor_plan_markdown(*plan);
    // The joined report is the two single reports with a rule between them; nothing is merged or
    // totalled.
    EXPECT_EQ(render_multi_target_markdown({*plan, *plan}), one + "\n\n---\n\n" + one);
    const std::string array = refactor_plans_to_pretty_json({*plan, *plan});
    EXPECT_TRUE(array.starts_with("[\n  {\n    \"target\": \"src\",\n"));
    EXPECT_TRUE(array.ends_with("\n  }\n]"));
}

TEST(RefactorPlanMarkdown, BarsStopAtTwentyBlocks) {
    RefactorPlan plan = *build_refactor_plan(sample(), "src", std::nullopt).plan;
    // One count at the cap and one just past it: both bars have 20 blocks, while the second still
    // prints its true number, 21.
    plan.stats.layer_before = {{"Infra", 20}, {"UI", 21}};
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "\u2588";
    const std::string text = render_refactor_plan_markdown(plan);
    EXPECT_NE(text.find("### Before\n- Infra: " + twenty + " 20\n- UI: " + twenty + " 21\n\n### After"),
              std::string::npos);
}

}  // namespace
}  // namespace corv::analyzer::findings
