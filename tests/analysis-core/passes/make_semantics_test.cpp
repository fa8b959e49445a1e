// The Make pass: command names of recipe texts, recipe lines and their
// owners, and a run over a Makefile (phony, internal and catalogue targets).
#include "passes/semantic/make_semantics.h"

#include <gtest/gtest.h>

#include "tests/analysis-core/passes/semantic_fixture.h"

namespace corv::analyzer::semantic {
namespace {

TEST(RecipeTextCommands, NamesTheCommandsARecipeRuns) {
    // A command is the first word of each part between `;`, `&&` and `||`, cut to its file name
    // and listed once. Shell keywords such as `then` and `do` are passed over. An upper-case
    // assignment is skipped, so CGO_ENABLED=0 leads to "go", but "cc=gcc make" gives nothing. The
    // `@` prefix is removed at the start of the recipe only, so "; @echo" adds no name.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"@./scripts/deploy.sh --prod && echo done", {"deploy.sh", "echo"}},
        {"-rm -f build; @echo later", {"rm"}},
        {"CGO_ENABLED=0 go build ./...", {"go"}},
        {"cc=gcc make", {}},
        {"$(MAKE) -C sub all", {}},
        {"if [ -f x ]; then ./run.sh; fi", {"run.sh"}},
        {"cd dir || exit 1", {"cd", "exit"}},
        {"for f in a b; do echo $$f; done", {"echo"}},
        {"( cd x && make )", {"cd", "make"}},
        {"\"/usr/bin/env\" python3 x.py", {"env"}},
        {"echo a; echo b", {"echo"}},
        {"${CC} -o x; # note; ./tool)", {}},
    };
    for (const auto& [recipe, names] : cases) EXPECT_EQ(recipe_text_commands(recipe), names) << recipe;
}

TEST(RecipeCommands, FollowsRulesAndContinuations) {
    const std::string makefile =
        "VAR := x\n"             // 1
        "\techo not-a-recipe\n"  // 2
        "all: dep\n"             // 3
        "\techo one\n"           // 4
        "\n"                     // 5
        "\t-rm -f out\n"         // 6
        "# comment\n"            // 7
        "\t./long.sh \\\n"       // 8
        "\t  --flag \\\n"        // 9
        "\t  && gzip out\n"      // 10
        "include other.mk\n"     // 11
        "\techo dropped\n"       // 12
        "x y: ; inline\n"        // 13
        "\tcp a b \\\n"          // 14
        "\n"                     // 15
        "\ttouch after\n"        // 16
        "\ttar c \\\n";          // 17
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {4, "echo"}, {6, "rm"}, {8, "long.sh"}, {8, "gzip"}, {14, "cp"}, {16, "touch"}, {17, "tar"}};
    EXPECT_EQ(recipe_commands(makefile), expected);
}

// The symbol list supplies the targets and the text supplies the .PHONY lists and recipes; a
// target needs both to count as phony. The `.PHONY` list runs over a continued line and stops at
// the `#`.
TEST(MakeSemantics, TagsTargetsAndRecordsRecipeEdges) {
    PassFixture fixture;
    fixture.add(record("Makefile", "makefile",
                       {{"all", "target"},
                        {"clean", "target"},
                        {"dist", "target"},
                        {"test", "target"},
                        {"_prepare", "target"},
                        {"_phony_helper", "target"},
                        {"precheck", "target"},
                        {".DEFAULT", "special_target"},
                        {"CC", "var"}}),
                ".PHONY: all clean \\\n  _phony_helper # trailing\nall:\n\t./deploy.sh\n\techo built\n"
                "clean:\n\trm -rf out\n.PHONY : dist\n");
    // The language name "make" is accepted as well as "makefile", and symbol keys use the path of
    // their own file.
    fixture.add(record("sub/rules.mk", "make", {{"build", "target"}}), "build:\n\tgo build\n");
    snapshot::SemanticFacts facts;
    ASSERT_TRUE(fixture.run(run_make_semantics, facts));

    using namespace snapshot::reach_reason;
    const auto& tags = facts.idiom_tags;
    EXPECT_EQ(tags.at("Makefile::all").size(), 1u);
    EXPECT_EQ(tags.at("Makefile::all")[0].source, snapshot::IdiomSource::InferredFromCode);
    EXPECT_EQ(tags.at("Makefile::all")[0].reasoning,
              "Target 'all' is listed in a .PHONY directive; operator-invoked make target.");
    // The leading underscore would make this an internal target, but the .PHONY listing takes
    // precedence and marks it as reached. `_prepare` below has the underscore alone and stays
    // unreached.
    EXPECT_EQ(facts.reachability.reasons.at("Makefile::_phony_helper"), snapshot::ReachReason(PhonyMakeTarget{}));
    EXPECT_EQ(tag_names(facts, "Makefile::_prepare"), std::vector<std::string>{"internal_target"});
    EXPECT_FALSE(facts.reachability.reached_symbols.contains("Makefile::_prepare"));
    // The directive is written ".PHONY : dist", with a blank before the colon, and is not picked
    // up, so `dist` has no tag at all.
    EXPECT_FALSE(tags.contains("Makefile::dist"));
    EXPECT_EQ(facts.reachability.reasons.at("Makefile::test"),
              snapshot::ReachReason(IdiomRuntimeRole{snapshot::RuntimeRole::PublicEntrypoint}));
    EXPECT_EQ(facts.reachability.reasons.at("Makefile::precheck"),
              snapshot::ReachReason(IdiomRuntimeRole{snapshot::RuntimeRole::PublicEntrypoint}));
    // A tag does not imply reachability: the special target gets its catalogue tag but is not
    // entered among the reached symbols.
    EXPECT_EQ(tag_names(facts, "Makefile::.DEFAULT"), std::vector<std::string>{".DEFAULT"});
    EXPECT_FALSE(facts.reachability.reached_symbols.contains("Makefile::.DEFAULT"));
    EXPECT_FALSE(tags.contains("Makefile::CC"));
    EXPECT_EQ(facts.reachability.reasons.at("sub/rules.mk::build"),
              snapshot::ReachReason(IdiomRuntimeRole{snapshot::RuntimeRole::PublicEntrypoint}));

    const std::vector<snapshot::DispatchEdge> expected = {
        {"Makefile", 4, snapshot::DispatchKind::RecipeShellCall, "deploy.sh", std::nullopt},
        {"Makefile", 5, snapshot::DispatchKind::RecipeShellCall, "echo", std::nullopt},
        {"Makefile", 7, snapshot::DispatchKind::RecipeShellCall, "rm", std::nullopt},
        {"sub/rules.mk", 2, snapshot::DispatchKind::RecipeShellCall, "go", std::nullopt},
    };
    EXPECT_EQ(facts.dispatch_edges, expected);
}

// The second record is added without text, so its file cannot be found when the pass wants to read
// it. The error names the path.
TEST(MakeSemantics, VanishedMakefileEndsThePass) {
    PassFixture fixture;
    fixture.add(record("Makefile", "makefile", {{"all", "target"}}), ".PHONY: all\nall:\n\ttrue\n");
    fixture.add(record("gone.mk", "makefile", {{"clean", "target"}}), std::nullopt);
    snapshot::SemanticFacts facts;
    Result<void> ran = fixture.run(run_make_semantics, facts);
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().message, "canonicalize semantic input path gone.mk");
    // Nothing is rolled back: facts from files handled before the failure remain. A caller that
    // sees an error must not assume that `facts` is unchanged.
    EXPECT_TRUE(facts.reachability.reached_symbols.contains("Makefile::all"));
    EXPECT_FALSE(facts.idiom_tags.contains("gone.mk::clean"));
}

}  // namespace
}  // namespace corv::analyzer::semantic
