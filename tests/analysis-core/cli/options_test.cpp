// The classic path's options built from parsed subcommands and global flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artifacts/analysis_artifacts.h"
#include "cli/options_from_command.h"
#include "cli/parse_command_line.h"
#include "common/paths/paths.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::cli {
namespace {

using Args = std::vector<std::string>;

// Parses a whole command line and converts the command it names.
CliOptions options_for(const Args& args) {
    // Only lines that name a subcommand fit here. std::get throws for a usage error or a legacy
    // line, and the test then fails.
    ParsedCommand parsed = std::get<ParsedCommand>(parse_cli_command(args));
    // visit calls the lambda with the concrete command type, so overload resolution picks the
    // conversion for that command.
    return std::visit(
        [&parsed](const auto& command) -> CliOptions {
            // The check is made at compile time for each command type. Without it, a single type
            // that has no options_from_command overload would keep the whole visit from compiling.
            if constexpr (requires { options_from_command(command, parsed.globals); }) {
                return options_from_command(command, parsed.globals);
            } else {
                // At run time this is reached when a test names a command without a conversion.
                // The failure is recorded and default options are returned.
                ADD_FAILURE() << "no classic options for this command";
                return {};
            }
        },
        parsed.command);
}

TEST(OptionsFromCommand, DefaultScan) {
    // An empty command line becomes the default scan of the current directory, so these are the
    // values a user gets without any flag.
    CliOptions options = options_for({});
    EXPECT_TRUE(std::holds_alternative<mode::Init>(options.mode));
    EXPECT_EQ(options.roots, Args{"."});
    EXPECT_TRUE(options.command_run);
    EXPECT_TRUE(options.use_gitignore);
    EXPECT_EQ(options.limit, 8u);
    EXPECT_EQ(options.top_dead_symbols, 20u);
}

TEST(OptionsFromCommand, AgentForms) {
    CliOptions json = options_for({"auto", "--agent-json"});
    EXPECT_TRUE(std::holds_alternative<mode::ForAi>(json.mode));
    EXPECT_EQ(json.output, output::OutputFormat::Json);
    EXPECT_TRUE(json.for_ai && json.agent_json && json.agent_mode);
    // command_run is set for the plain scan above but not for the agent bundle.
    EXPECT_FALSE(json.command_run);
    // The feed form differs in its output: one JSON value per line instead of a single document.
    EXPECT_EQ(options_for({"auto", "--for-agent-feed"}).output, output::OutputFormat::Jsonl);
}

TEST(OptionsFromCommand, OnlySomeGlobalFlagsArrive) {
    // The flags stand before the command word, which shows that they reach the options through the
    // globals and not through the tree command.
    CliOptions options = options_for({"--json", "-q", "--fresh", "-v", "--library-mode", "--python-library",
                                      "--color", "never", "--py-root", "py", "tree"});
    EXPECT_EQ(options.output, output::OutputFormat::Json);
    EXPECT_TRUE(options.verbose && options.library_mode && options.python_library);
    EXPECT_EQ(options.color, ColorMode::Never);
    EXPECT_EQ(options.py_roots, Args{"py"});
    EXPECT_TRUE(std::holds_alternative<mode::Tree>(options.mode));
}

TEST(OptionsFromCommand, Tree) {
    CliOptions top = options_for({"tree", "--top"});
    EXPECT_TRUE(top.summary && top.tree_top);
    // Without a number, --top turns the summary on with a limit of 50. The line threshold keeps
    // its default of 1000.
    EXPECT_EQ(top.summary_limit, 50u);
    EXPECT_EQ(top.loc_threshold, 1000u);
    CliOptions full = options_for({"tree", "-L", "2", "--loc", "300", "--match", "src/.*", "--files", "-H", "a"});
    EXPECT_EQ(full.max_depth, 2u);
    EXPECT_EQ(full.loc_threshold, 300u);
    EXPECT_EQ(full.tree_match, "src/.*");
    EXPECT_TRUE(full.tree_files && full.show_hidden);
    EXPECT_EQ(full.roots, Args{"a"});
}

TEST(OptionsFromCommand, SliceFindingsInfoReport) {
    // The file goes to slice_target and the root comes from --root alone. The value of --depth
    // does not arrive in max_depth, which stays unset.
    CliOptions slice = options_for({"slice", "a.ts", "--root", "r", "-c", "--depth", "3"});
    EXPECT_EQ(slice.roots, Args{"r"});
    EXPECT_EQ(slice.slice_target, "a.ts");
    EXPECT_TRUE(slice.consumers);
    EXPECT_FALSE(slice.max_depth);
    CliOptions findings = options_for({"findings", "--summary", "src"});
    EXPECT_TRUE(std::holds_alternative<mode::FindingsSummary>(findings.mode));
    EXPECT_EQ(findings.roots, Args{"src"});
    // Findings are JSON even though --json was not given.
    EXPECT_EQ(findings.output, output::OutputFormat::Json);
    // Two roots are given and the last one is kept.
    EXPECT_EQ(options_for({"info", "a", "b"}).roots, Args{"b"});
    CliOptions report = options_for({"report", "-o", "out.html", "--serve", "--port", "9000", "src"});
    EXPECT_TRUE(std::holds_alternative<mode::AnalyzeImports>(report.mode));
    EXPECT_EQ(report.html_report, "out.html");
    EXPECT_TRUE(report.serve && report.command_run);
    EXPECT_EQ(report.port, 9000);
    EXPECT_EQ(report.roots, Args{"src"});
}

TEST(OptionsFromCommand, ReportWithoutOutputWritesNextToTheArtifacts) {
    corv::testing::TempDir cache;
    corv::testing::TempDir project;
    // The variable must be set before the options are built, since the report path is worked out
    // from it during the conversion. Declared after cache, it is restored before that directory is
    // removed.
    corv::testing::ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    CliOptions report = options_for({"report", project.path().string(), "other"});
    // The optional is dereferenced below, so an unset path has to stop the test here.
    ASSERT_TRUE(report.html_report);
    // The first root decides where the report goes; "other" has no part in it.
    EXPECT_EQ(*report.html_report,
              paths::from_native(analyzer::artifact_dir_for_root(project.path()) / "report.html"));
    // The added slash keeps a sibling directory whose name merely begins the same from passing.
    EXPECT_TRUE(report.html_report->starts_with(cache.path().string() + "/")) << *report.html_report;
}

TEST(OptionsFromCommand, FindQueries) {
    struct Case {
        Args args;
        std::optional<std::string> query;
        Args terms;
        FindQueryMode mode;
    };
    // One argument with a blank in it is split into terms that must all match, while separate
    // arguments give the Split mode. A "|" keeps the argument whole, so "a|b c" stays a single
    // query, and --or joins Props and Options with "|". A value from --symbol takes the place of
    // the bare words.
    const std::vector<Case> cases = {
        {{"find", "Props Options"}, std::nullopt, {"Props", "Options"}, FindQueryMode::AllTerms},
        {{"find", "Props|Options"}, "Props|Options", {}, FindQueryMode::Single},
        {{"find", "a|b c"}, "a|b c", {}, FindQueryMode::Single},
        {{"find", " Props "}, "Props", {}, FindQueryMode::Single},
        {{"find", "Props", "Options"}, std::nullopt, {"Props", "Options"}, FindQueryMode::Split},
        {{"find", "Props", "Options", "--or"}, "Props|Options", {}, FindQueryMode::Single},
        {{"find", "Props", "Options", "--symbol", "Foo"}, "Foo", {}, FindQueryMode::Single},
        {{"find", "--impact", "a.ts"}, "a.ts", {}, FindQueryMode::Single},
        {{"find"}, std::nullopt, {}, FindQueryMode::Single},
    };
    for (const Case& c : cases) {
        CliOptions options = options_for(c.args);
        // In these rows the query is either in search_query or in find_queries, not in both, and a
        // bare find fills neither.
        EXPECT_EQ(options.search_query, c.query) << ::testing::PrintToString(c.args);
        EXPECT_EQ(options.find_queries, c.terms) << ::testing::PrintToString(c.args);
        EXPECT_EQ(options.find_query_mode, c.mode) << ::testing::PrintToString(c.args);
        EXPECT_EQ(options.roots, Args{"."});
    }
    CliOptions carried = options_for({"find", "x", "--dead", "--exported", "--lang", "ts", "--limit", "4"});
    EXPECT_TRUE(carried.dead_only && carried.exported_only);
    EXPECT_EQ(carried.find_lang, "ts");
    EXPECT_EQ(carried.find_limit, 4u);
}

}  // namespace
}  // namespace corv::cli
