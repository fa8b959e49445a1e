// Dead exports that semantic facts explain leave the findings, counted by why.
#include <gtest/gtest.h>

#include <string>

#include "findings/findings_payload/semantic_suppression.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::IdiomTag;
namespace classifier = snapshot::idiom_classifier;

// Makes a dead export that the facts can explain. The facts know it by file and symbol joined with
// "::", so dead("a.sh", "run") is looked up as "a.sh::run", and a test's keys must be spelled to
// match.
DeadExport dead(std::string file, std::string symbol) {
    return {.file = std::move(file), .symbol = std::move(symbol), .line = 1, .confidence = "high", .reason = "r",
            .open_url = std::nullopt, .is_test = false};
}

IdiomTag tag(snapshot::IdiomClassifier kind, std::string name = "idiom",
             snapshot::RuntimeRole role = snapshot::RuntimeRole::UserFacing) {
    return {.name = std::move(name), .classifier = std::move(kind), .runtime_role = role,
            .source = snapshot::IdiomSource::EmbeddedDefault, .reasoning = ""};
}

// The export is explained twice, by dispatch and by a tag, but is counted once, under dispatch.
// The list is changed in place, so the unexplained export is what stays.
TEST(SemanticSuppression, ReachedByDispatchWinsOverIdiomTags) {
    snapshot::SemanticFacts facts;
    facts.reachability.reached_symbols = {"a.sh::run"};
    facts.reachability.reasons = {{"a.sh::run", snapshot::reach_reason::DispatchHandler{}}};
    facts.idiom_tags = {{"a.sh::run", {tag(classifier::Metadata{})}}};
    std::vector<DeadExport> list = {dead("a.sh", "run"), dead("b.ts", "kept")};
    const SuppressionCounts counts = suppress_explained_dead_exports(list, facts);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].symbol, "kept");
    EXPECT_EQ(counts.shell_reachable_by_dispatch, 1U);
    EXPECT_EQ(counts.idiom_suppressed, 0U);
}

TEST(SemanticSuppression, MakefileMetadataAgainstOtherFiles) {
    snapshot::SemanticFacts facts;
    // Two exports share the name and the Metadata tag, so the path alone decides the count:
    // Build/GNU.mk goes to the Makefile count, src/util.ts to the idiom count. The Custom tag
    // explains nothing here, and its export stays.
    facts.idiom_tags = {{"Build/GNU.mk::all", {tag(classifier::Metadata{})}},
                        {"src/util.ts::all", {tag(classifier::Metadata{})}},
                        {"src/c.ts::only", {tag(classifier::Custom{"x"})}}};
    std::vector<DeadExport> list = {dead("Build/GNU.mk", "all"), dead("src/util.ts", "all"), dead("src/c.ts", "only")};
    const SuppressionCounts counts = suppress_explained_dead_exports(list, facts);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].file, "src/c.ts");
    // One for the suppressed export, one for the distinct Makefile among the keys.
    EXPECT_EQ(counts.make_metadata_suppressed, 2U);
    EXPECT_EQ(counts.idiom_suppressed, 1U);
}

// Neither reason belongs to a listed export, yet both are counted. In the first test one reason
// and one suppressed export give 1 and not 2, so dispatch counts are not added up the way the
// Makefile counts are.
TEST(SemanticSuppression, DispatchReasonsCountEvenWhenNothingIsSuppressed) {
    snapshot::SemanticFacts facts;
    facts.reachability.reasons = {{"x::a", snapshot::reach_reason::DispatchHandler{}},
                                  {"x::b", snapshot::reach_reason::DispatchHandler{}}};
    std::vector<DeadExport> list = {dead("y.ts", "z")};
    EXPECT_EQ(suppress_explained_dead_exports(list, facts).shell_reachable_by_dispatch, 2U);
    EXPECT_EQ(list.size(), 1U);
}

TEST(SemanticSuppression, MakefilePaths) {
    // Case is ignored, and a backslash separates folders as a slash does.
    for (std::string_view path : {"Makefile", "sub/MAKEFILE", "a\\makefile", "rules.mk", "x.Make"}) {
        EXPECT_TRUE(is_makefile_path(path)) << path;
    }
    // Near misses: a longer file name, a name without the dot, and a longer extension.
    for (std::string_view path : {"makefiles", "src/mk", "a.mkd"}) EXPECT_FALSE(is_makefile_path(path)) << path;
}

}  // namespace
}  // namespace corv::analyzer::findings
