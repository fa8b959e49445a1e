// The refactor plan builder on hand-built snapshots: placement, risk edges,
// cycle groups, layer inference, target paths, ordering and phases.
#include "findings/refactor_plan/plan_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "findings/impact/impact.h"
#include "findings/refactor_plan/consumer_counts.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Turns short lists of files and imports into snapshots, runs the plan builder on them and checks
// the moves, phases and statistics. A file becomes a move when its layer, read from its path or
// inferred from its imports, does not fit its place under the target. Risk then comes from
// consumers, size and cycles, and decides order and phase. The last two tests check the consumer
// index behind such counts against the impact walk, which serves as the reference.
struct File {
    std::string path;
    // Ten lines is far below the 200 at which size alone raises the risk, so cases that leave this
    // out are rated by other factors.
    std::uint64_t loc = 10;
};

// "from" imports "to", so "from" is the consumer.
struct Edge {
    std::string from;
    std::string to;
};

snapshot::Snapshot repo(const std::vector<File>& files, const std::vector<Edge>& edges) {
    snapshot::Snapshot snapshot;
    for (const File& file : files) {
        snapshot::FileAnalysis analysis = new_file_analysis(file.path);
        analysis.loc = file.loc;
        snapshot.files.push_back(std::move(analysis));
    }
    // Edges may name paths that are not in the file list. The index tests rely on this and pass no
    // files at all.
    for (const Edge& edge : edges) snapshot.edges.push_back({edge.from, edge.to, "import"});
    return snapshot;
}

// `direct` importers of `target` and, above each, a chain making `transitive`
// files that reach it only through them.
void add_consumers(std::vector<File>& files, std::vector<Edge>& edges, const std::string& target, int direct,
                   int transitive) {
    for (int i = 0; i < direct; ++i) {
        // Consumers live under app/, outside the "src" target, so they raise the counts without
        // becoming moves themselves.
        files.push_back({"app/d" + std::to_string(i) + ".ts"});
        edges.push_back({"app/d" + std::to_string(i) + ".ts", target});
    }
    // The chain hangs on app/d0.ts: t0 imports d0, t1 imports t0, and so on. A transitive count
    // above zero therefore needs at least one direct importer, or nothing would link the chain to
    // the target.
    for (int i = 0; i < transitive; ++i) {
        files.push_back({"app/t" + std::to_string(i) + ".ts"});
        edges.push_back(
            {"app/t" + std::to_string(i) + ".ts", i == 0 ? "app/d0.ts" : "app/t" + std::to_string(i - 1) + ".ts"});
    }
}

struct RiskCase {
    int direct;
    int transitive;
    std::uint64_t loc;
    MoveRisk risk;
};

class MoveRiskEdges : public ::testing::TestWithParam<RiskCase> {};

TEST_P(MoveRiskEdges, RatedByConsumersAndSize) {
    const RiskCase& c = GetParam();
    std::vector<File> files = {{"src/components/Button.tsx", c.loc}};
    std::vector<Edge> edges;
    add_consumers(files, edges, "src/components/Button.tsx", c.direct, c.transitive);
    const std::optional<RefactorPlan> plan = build_refactor_plan(repo(files, edges), "src", std::nullopt).plan;
    ASSERT_TRUE(plan);
    // Stops the test before moves[0] is read from an empty list.
    ASSERT_EQ(plan->moves.size(), 1u);
    const RefactorMove& move = plan->moves[0];
    EXPECT_EQ(move.risk, c.risk);
    EXPECT_EQ(move.direct_consumers, static_cast<std::uint64_t>(c.direct));
    EXPECT_EQ(move.transitive_consumers, static_cast<std::uint64_t>(c.transitive));
}

// Medium begins at 5 direct consumers, 20 transitive ones or 200 lines; High at 10, 50 or 500. One
// factor is enough: {0, 0, 500} is High with no consumers. {4, 19, 199} stays Low because each
// value is one short of its edge.
INSTANTIATE_TEST_SUITE_P(Cases, MoveRiskEdges,
                         ::testing::Values(RiskCase{3, 10, 120, MoveRisk::Low}, RiskCase{4, 19, 199, MoveRisk::Low},
                                           RiskCase{5, 0, 10, MoveRisk::Medium}, RiskCase{1, 20, 10, MoveRisk::Medium},
                                           RiskCase{0, 0, 200, MoveRisk::Medium}, RiskCase{0, 0, 499, MoveRisk::Medium},
                                           RiskCase{10, 0, 10, MoveRisk::High}, RiskCase{1, 50, 10, MoveRisk::High},
                                           RiskCase{0, 0, 500, MoveRisk::High}));

TEST(RefactorPlanBuilder, MisplacedButtonIsOneLowMove) {
    std::vector<File> files = {{"src/components/Button.tsx", 120}};
    std::vector<Edge> edges;
    add_consumers(files, edges, "src/components/Button.tsx", 3, 10);
    const std::optional<RefactorPlan> plan = build_refactor_plan(repo(files, edges), "src", std::nullopt).plan;
    ASSERT_TRUE(plan);
    const RefactorMove& move = plan->moves.at(0);
    // The layer folder goes in right after the target and the rest of the path is kept: src/ + ui/
    // + components/Button.tsx.
    EXPECT_EQ(move.target, "src/ui/components/Button.tsx");
    EXPECT_EQ(move.reason, "Misplaced file");
    EXPECT_EQ(move.verify_cmd, "corv impact src/ui/components/Button.tsx");
    // Lists direct importers only; the ten transitive ones appear just in the counts.
    EXPECT_EQ(move.affected_files, (std::vector<std::string>{"app/d0.ts", "app/d1.ts", "app/d2.ts"}));
    ASSERT_EQ(plan->phases.size(), 1u);
    EXPECT_EQ(plan->phases[0].name, "Phase 1: LOW Risk");
    // The directory is created first because git mv does not create missing destination folders.
    EXPECT_EQ(plan->phases[0].git_script, "mkdir -p src/ui/components\ngit mv src/components/Button.tsx src/ui/components/Button.tsx");
    // Counts cover the files under the target, so the 13 consumers in app/ are missing here and in
    // total_files.
    EXPECT_EQ(plan->stats.layer_before, (RefactorCounts{{"UI", 1}}));
    EXPECT_EQ(plan->stats.by_risk, (RefactorCounts{{"LOW", 1}}));
    EXPECT_EQ(plan->stats.total_files, 1u);
}

TEST(RefactorPlanBuilder, FilesInPlaceGiveNoPlan) {
    EXPECT_FALSE(
        build_refactor_plan(repo({{"src/ui/Button.tsx"}, {"src/app/hooks/boot.ts"}}, {}), "src", std::nullopt).plan);
    // No file lies under "other", which gives no plan instead of an empty one.
    EXPECT_FALSE(build_refactor_plan(repo({{"src/ui/Button.tsx"}}, {}), "other", std::nullopt).plan);
}

TEST(RefactorPlanBuilder, CyclesMakeHighMovesAndGroups) {
    // a <-> b misplaced; x <-> y in place; s imports itself.
    const snapshot::Snapshot snapshot =
        repo({{"src/models/a.ts"}, {"src/models/b.ts"}, {"src/kernel/x.ts"}, {"src/kernel/y.ts"}, {"src/kernel/s.ts"}},
             {{"src/models/a.ts", "src/models/b.ts"},
              {"src/models/b.ts", "src/models/a.ts"},
              {"src/kernel/x.ts", "src/kernel/y.ts"},
              {"src/kernel/y.ts", "src/kernel/x.ts"},
              {"src/kernel/s.ts", "src/kernel/s.ts"}});
    const std::optional<RefactorPlan> plan = build_refactor_plan(snapshot, "src", std::nullopt).plan;
    ASSERT_TRUE(plan);
    // The groups include x and y although neither moves, as groups are reported for files in place
    // as well. s.ts, which only imports itself, forms no group. The comparison depends on order,
    // both of the groups and inside them.
    EXPECT_EQ(plan->cyclic_groups, (std::vector<std::vector<std::string>>{{"src/kernel/y.ts", "src/kernel/x.ts"},
                                                                          {"src/models/b.ts", "src/models/a.ts"}}));
    ASSERT_EQ(plan->moves.size(), 2u);
    for (const RefactorMove& move : plan->moves) {
        // Ten lines and one consumer would rate Low; being in a cycle lifts the move to High and
        // also replaces the usual reason.
        EXPECT_EQ(move.risk, MoveRisk::High);
        EXPECT_EQ(move.reason, "In cycle");
        EXPECT_EQ(move.target_layer, RefactorLayer::Kernel);
    }
}

TEST(RefactorPlanBuilder, UnknownFilesFollowTheirImports) {
    // page.ts imports two UI files and one Kernel file, so UI wins by two to one; the import of
    // src/misc/nowhere matches no file and has no say. lone.ts imports nothing and falls back to
    // Infra.
    const snapshot::Snapshot snapshot =
        repo({{"src/misc/page.ts"}, {"src/misc/lone.ts"}, {"src/ui/A.tsx"}, {"src/ui/B.tsx"}, {"src/kernel/k.ts"}},
             {{"src/misc/page.ts", "src/ui/A.tsx"},
              {"src/misc/page.ts", "src/ui/B.tsx"},
              {"src/misc/page.ts", "src/kernel/k.ts"},
              {"src/misc/page.ts", "src/misc/nowhere"}});
    const std::optional<RefactorPlan> plan = build_refactor_plan(snapshot, "src/", std::nullopt).plan;
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->moves.size(), 2u);
    // The plan keeps the target as given, with its slash, while the paths of the moves are joined
    // without doubling it.
    EXPECT_EQ(plan->target, "src/");
    EXPECT_EQ(plan->moves[0].source, "src/misc/lone.ts");
    EXPECT_EQ(plan->moves[0].target, "src/infra/misc/lone.ts");
    EXPECT_EQ(plan->moves[0].reason, "Unclassified → Infra");
    EXPECT_EQ(plan->moves[1].target, "src/ui/misc/page.ts");
    EXPECT_EQ(plan->moves[1].reason, "Unclassified → UI");
    EXPECT_EQ(plan->moves[1].current_layer, RefactorLayer::Unknown);
    // Inferred files count as Unknown before and under their new layer after. Both tallies add up
    // to the same five files.
    EXPECT_EQ(plan->stats.layer_before, (RefactorCounts{{"Kernel", 1}, {"UI", 2}, {"Unknown", 2}}));
    EXPECT_EQ(plan->stats.layer_after, (RefactorCounts{{"Infra", 1}, {"Kernel", 1}, {"UI", 3}}));
}

TEST(RefactorPlanBuilder, TargetPathsAndLayouts) {
    const snapshot::Snapshot snapshot = repo({{"src/UI/Button.tsx"}, {"src/x/components/Card.tsx"}}, {});
    const std::optional<RefactorPlan> plain = build_refactor_plan(snapshot, "src", std::nullopt).plan;
    ASSERT_TRUE(plain);
    // The in-place test is case-sensitive while the classifier is not.
    EXPECT_EQ(plain->moves[0].target, "src/ui/UI/Button.tsx");
    // A layout path replaces the layer's folder name and is joined under the target, so "src" with
    // "src/views" gives src/src/views.
    const std::optional<RefactorPlan> laid_out =
        build_refactor_plan(snapshot, "src", TargetLayout{{RefactorLayer::UI, "src/views"}}).plan;
    ASSERT_TRUE(laid_out);
    EXPECT_EQ(laid_out->moves[0].target, "src/src/views/UI/Button.tsx");
    const std::optional<RefactorPlan> everything = build_refactor_plan(snapshot, ".", std::nullopt).plan;
    ASSERT_TRUE(everything);
    // With "." as target, nothing is stripped from the source path, so its leading src/ stays
    // below the layer folder.
    EXPECT_EQ(everything->moves[1].target, "./ui/src/x/components/Card.tsx");
}

// Files of one name in different folders keep apart; a move that would
// still land on a file that stays is dropped and said; manifests, documents
// and entry points never move.
TEST(RefactorPlanBuilder, OnlyAnalysedFilesMoveAndCollisionsStay) {
    snapshot::Snapshot snapshot = repo({{"app/cart/index.jsx"},
                                        {"app/shop/index.jsx"},
                                        {"src/components/a.tsx"},
                                        {"src/ui/components/a.tsx"},
                                        {"package.json"},
                                        {"README.md"},
                                        {"src/main.rs"}},
                                       {});
    // Marks src/main.rs, which must stay last in the list above for back() to find it.
    snapshot.files.back().entry_points = {"main"};
    const PlanBuild built = build_refactor_plan(snapshot, ".", std::nullopt);
    ASSERT_TRUE(built.plan);
    std::vector<std::string> moved;
    for (const RefactorMove& move : built.plan->moves) moved.push_back(move.source + " -> " + move.target);
    // Sorted so that this check is about which files move, not about their order in the plan.
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<std::string>{"app/cart/index.jsx -> ./infra/app/cart/index.jsx",
                                               "app/shop/index.jsx -> ./infra/app/shop/index.jsx",
                                               "src/components/a.tsx -> ./ui/src/components/a.tsx"}));
    // From ".", a.tsx goes to ./ui/src/components/a.tsx, which is free, so nothing is skipped.
    EXPECT_EQ(built.skipped, (std::vector<PlanSkip>{}));
    // From "src", the same file would land on the existing src/ui/components/a.tsx. Dropping that
    // move leaves none, so there is no plan, yet the skip is still reported; a caller has to look
    // at skipped even when plan is empty.
    const PlanBuild in_src = build_refactor_plan(snapshot, "src", std::nullopt);
    EXPECT_FALSE(in_src.plan);
    EXPECT_EQ(in_src.skipped,
              (std::vector<PlanSkip>{{"src/components/a.tsx", "src/ui/components/a.tsx", "target collision"}}));
}

TEST(RefactorPlanBuilder, MovesSortedIntoPhasesByRisk) {
    std::vector<File> files = {{"src/models/a.ts", 30}, {"src/models/b.ts", 600}, {"src/models/c.ts", 20}};
    std::vector<Edge> edges;
    const std::optional<RefactorPlan> plan = build_refactor_plan(repo(files, edges), "src", std::nullopt).plan;
    ASSERT_TRUE(plan);
    std::vector<std::string> order;
    for (const RefactorMove& move : plan->moves) order.push_back(move.source);
    // Lower risk comes first, and within one risk the smaller file: c with 20 lines, a with 30,
    // then b, whose 600 lines make it High.
    EXPECT_EQ(order, (std::vector<std::string>{"src/models/c.ts", "src/models/a.ts", "src/models/b.ts"}));
    ASSERT_EQ(plan->phases.size(), 2u);
    EXPECT_EQ(plan->phases[0].name, "Phase 1: LOW Risk");
    EXPECT_EQ(plan->phases[0].moves.size(), 2u);
    // Phases are numbered by the risks present. With no Medium move, High becomes Phase 2.
    EXPECT_EQ(plan->phases[1].name, "Phase 2: HIGH Risk");
    EXPECT_EQ(plan->stats.by_risk, (RefactorCounts{{"HIGH", 1}, {"LOW", 2}}));
}

// The once-built index answers what the impact walk answers, file by file.
TEST(ConsumerIndex, MatchesTheImpactWalk) {
    // Packs the awkward shapes into one graph: c.ts imports a.ts twice, once spelled with "./";
    // a.ts imports itself; a, d and c form a loop, as do f and g. Counting must neither repeat a
    // file nor run forever.
    const snapshot::Snapshot snapshot = repo({}, {{"b.ts", "a.ts"},
                                                  {"./c.ts", "a.ts"},
                                                  {"c.ts", "a.ts"},
                                                  {"d.ts", "c.ts"},
                                                  {"a.ts", "d.ts"},
                                                  {"e.ts", "d.ts"},
                                                  {"f.ts", "e.ts"},
                                                  {"a.ts", "a.ts"},
                                                  {"g.ts", "f.ts"},
                                                  {"f.ts", "g.ts"}});
    // The index is told beforehand which paths will be asked for. zz.ts occurs in no edge and must
    // still get an answer.
    const std::vector<std::string> wanted = {"a.ts", "b.ts", "c.ts", "d.ts", "e.ts", "f.ts", "g.ts", "zz.ts"};
    const ConsumerIndex index(snapshot, wanted);
    for (const std::string& path : wanted) {
        const ImpactResult impact = analyze_impact(snapshot, path, std::nullopt);
        const ConsumerCounts counts = index.counts_for(path);
        std::vector<std::string> direct;
        for (const ImpactEntry& entry : impact.direct_consumers) direct.push_back(entry.file);
        // Compares names and order of the direct consumers, but only the number of transitive
        // ones.
        EXPECT_EQ(counts.direct, direct) << path;
        EXPECT_EQ(counts.transitive, impact.transitive_consumers.size()) << path;
    }
}

// More wanted files than one pass marks: a chain of 1100 files, each
// importing the one before, closed into a cycle in its middle.
TEST(ConsumerIndex, ManyWantedFilesInSeveralPasses) {
    std::vector<Edge> edges;
    std::vector<std::string> wanted;
    for (int i = 0; i < 1100; ++i) {
        wanted.push_back("f" + std::to_string(i) + ".ts");
        // f0 imports nothing, so f0 has the longest line of consumers above it, while the last
        // file has none.
        if (i > 0) edges.push_back({wanted[i], wanted[i - 1]});
    }
    // f520 already reaches f500 down the chain, so this edge closes files 500 to 520 into a loop.
    // It also gives f520 a second direct consumer, f500, beside f521.
    edges.push_back({wanted[500], wanted[520]});
    const snapshot::Snapshot snapshot = repo({}, edges);
    const ConsumerIndex index(snapshot, wanted);
    // Samples both ends of the chain, the edges and inside of the loop, and places well above it,
    // since the impact walk runs anew for each path.
    for (int i : {0, 1, 499, 500, 510, 520, 521, 600, 1023, 1024, 1099}) {
        const std::string& path = wanted[i];
        const ImpactResult impact = analyze_impact(snapshot, path, std::nullopt);
        const ConsumerCounts counts = index.counts_for(path);
        EXPECT_EQ(counts.direct.size(), impact.direct_consumers.size()) << path;
        EXPECT_EQ(counts.transitive, impact.transitive_consumers.size()) << path;
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
