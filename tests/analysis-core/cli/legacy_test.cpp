// The older flat flag set and its value parsers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/legacy/legacy_flags.h"
#include "cli/parse/word_cursor.h"
#include "tests/support/temp_dir.h"

namespace corv::cli {
namespace {

using Args = std::vector<std::string>;

// Runs the legacy parser inside a fresh directory holding `files`.
class LegacyFlags : public ::testing::Test {
protected:
    // The parser checks relative paths such as "a.ts" against the working directory, so each test
    // moves into its own. That directory belongs to the whole process, which is why the old one is
    // kept for TearDown.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    // This runs before dir_ is destroyed, so the temporary directory is no longer the working
    // directory when it goes away.
    void TearDown() override { std::filesystem::current_path(previous_); }

    CliOptions parse(const Args& args) {
        auto options = parse_legacy_flags(args);
        // The error message is read only when parsing failed, since a successful result has no
        // error to ask for.
        EXPECT_TRUE(options.ok()) << (options.ok() ? "" : options.error().message);
        // After a refusal the test goes on with default options, so further mismatches may follow
        // the failure that counts.
        return options.ok() ? *options : CliOptions{};
    }
    // Counterpart of parse for lines that must be refused. An unexpected success gives an empty
    // message, so the caller's comparison fails too.
    std::string refusal(const Args& args) {
        auto options = parse_legacy_flags(args);
        EXPECT_FALSE(options.ok());
        return options.ok() ? "" : options.error().message;
    }

    testing::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(LegacyFlags, DefaultRootMakesTheDefaultScan) {
    // Either flag alone still leaves the root at "." and the mode at Init, and this default scan
    // turns use_gitignore on.
    for (const Args& args : {Args{"--graph"}, Args{"--tree"}}) {
        CliOptions options = parse(args);
        EXPECT_TRUE(std::holds_alternative<mode::Init>(options.mode));
        EXPECT_TRUE(options.use_gitignore);
        EXPECT_EQ(options.roots, Args{"."});
    }
    // With --summary beside it, --tree does select the tree mode. No number follows, so the limit
    // is the default 5.
    CliOptions summary = parse({"--tree", "--summary"});
    EXPECT_TRUE(std::holds_alternative<mode::Tree>(summary.mode));
    EXPECT_EQ(summary.summary_limit, 5u);
    EXPECT_EQ(parse({"--no-gitignore", "--tree", "--ext", "ts"}).use_gitignore, false);
}

TEST_F(LegacyFlags, ValuesAndCounts) {
    // Writing the file also creates src, the root named at the end of the line.
    dir_.write("src/a.ts", "");
    // Values come as the next word or joined by "=", and "+3" reads as 3. In " .TS, tsx ,," the
    // blanks, the leading dot, the capitals and the empty pieces all go, which leaves ts and tsx.
    // The root " ./src " is trimmed as well.
    CliOptions options = parse({"--json", "out.json", "--max-dead", "0", "--max-cycles=+3", "--port", "0",
                                "--summary=7", "--ext", " .TS, tsx ,,", "-I", "dist", "--focus", "src/**, lib/**",
                                "--tree", " ./src "});
    EXPECT_EQ(options.json_out, "out.json");
    // Naming a file after --json also switches the output format to JSON.
    EXPECT_EQ(options.output, output::OutputFormat::Json);
    EXPECT_EQ(options.max_dead, 0u);
    EXPECT_EQ(options.max_cycles, 3u);
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.summary_limit, 7u);
    EXPECT_EQ(options.extensions, (std::set<std::string>{"ts", "tsx"}));
    EXPECT_EQ(options.ignore_paths, Args{"dist"});
    EXPECT_EQ(options.focus_globs, (Args{"src/**", "lib/**"}));
    EXPECT_EQ(options.roots, Args{"./src"});
    EXPECT_TRUE(std::holds_alternative<mode::Tree>(options.mode));

    // A following word that is itself a flag is not taken as the file name, so json_out stays
    // empty.
    EXPECT_FALSE(parse({"--json", "--tree"}).json_out);
    // As the last word, --color has no value and means Always.
    EXPECT_EQ(parse({"--tree", "--color"}).color, ColorMode::Always);
    EXPECT_EQ(parse({"-c", "never"}).color, ColorMode::Never);
}

TEST_F(LegacyFlags, Refusals) {
    // The file must exist, so that a root or --py-root that is a file can be told from one that is
    // missing.
    dir_.write("a.ts", "");
    struct Case {
        Args args;
        std::string message;
    };
    // Some flags have one message for a missing and a bad value, as --limit does. --port has two:
    // "requires a value" when nothing follows, and the range when the number is too big, as 70000
    // is above 65535.
    const std::vector<Case> cases = {
        {{"--limit", "0"}, "--limit requires a positive integer"},
        {{"--limit"}, "--limit requires a positive integer"},
        {{"-L", "-1"}, "-L/--max-depth requires a non-negative integer"},
        {{"--max-dead="}, "--max-dead requires a non-negative integer"},
        {{"--port", "70000"}, "--port requires a port number (0-65535)"},
        {{"--port"}, "--port requires a value"},
        {{"--summary", ""}, "--summary expects a positive integer"},
        {{"--summary=0"}, "--summary expects a positive integer"},
        {{"--color", ""}, "--color expects auto|always|never"},
        {{"--json-out"}, "--json-out requires a file path"},
        {{"--editor"}, "--editor requires a value (code|cursor|windsurf|jetbrains|none)"},
        {{"--sim"}, "--check/--sim requires a query string"},
        {{"--ext"}, "--ext requires a comma-separated value"},
        {{"--ignore-symbols-preset"}, "--ignore-symbols-preset requires a name (e.g. common)"},
        {{"-I"}, "-I/--ignore requires a path argument"},
        {{"-A", "a.ts"}, "Path 'a.ts' is a file; import analyzer expects a directory."},
        {{"--py-root", "nosuch"}, "--py-root 'nosuch' does not exist. Provide a valid directory."},
        {{"--py-root=a.ts"}, "--py-root 'a.ts' is not a directory."},
        {{"git", "compare"},
         "git compare requires at least one commit reference (e.g., HEAD~1 or abc123..def456)"},
        {{"git", "blame"}, "git blame requires a file path"},
        {{"git", "history", "--limit", "3"}, "git history requires --symbol <name> or --file <path>"},
        {{"git", "when-introduced"}, "git when-introduced requires --circular, --dead, or --import"},
        {{"git", "log"}, "Unknown git subcommand 'log'. Use: compare, blame, history, or when-introduced"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.args), c.message) << ::testing::PrintToString(c.args);
}

TEST_F(LegacyFlags, ServeChecksTheRootBeforeSwitchingMode) {
    dir_.write("somefile.ts", "");
    // The same kind of root is refused after -A in the test above. Here it passes, because the
    // root is checked while the mode is not yet import analysis.
    CliOptions options = parse({"--serve", "somefile.ts"});
    EXPECT_TRUE(std::holds_alternative<mode::AnalyzeImports>(options.mode));
}

TEST_F(LegacyFlags, TauriPresetDefaults) {
    dir_.write("src-tauri/Cargo.toml", "");
    // The word "tauri" decides the mode even with --tree behind it, and it fills in the ignore
    // list, the symbol preset and the extensions.
    CliOptions options = parse({"tauri", "--tree"});
    EXPECT_TRUE(std::holds_alternative<mode::AnalyzeImports>(options.mode));
    EXPECT_TRUE(options.graph);
    EXPECT_EQ(options.roots, Args{"."});
    EXPECT_EQ(options.ignore_symbols_preset, "tauri");
    EXPECT_EQ(options.ignore_paths, (Args{"node_modules", "dist", "target", "build", "coverage", "docs/*.json"}));
    EXPECT_EQ(options.extensions->size(), 8u);
}

TEST_F(LegacyFlags, GitSubcommands) {
    // std::get throws when the mode or the subcommand is another one, which ends the test as a
    // failure.
    auto compare = [&](const Args& args) { return std::get<GitCompare>(std::get<mode::Git>(parse(args).mode).sub); };
    EXPECT_EQ(compare({"git", "compare", "HEAD~3..HEAD"}).from, "HEAD~3");
    EXPECT_EQ(compare({"git", "compare", "HEAD~3..HEAD"}).to, "HEAD");
    // A range with nothing after the dots gives an empty end, which is not the same as no end: a
    // single commit leaves "to" unset, as checked next.
    EXPECT_EQ(compare({"git", "compare", "a.."}).to, "");
    CliOptions then_json = parse({"git", "compare", "HEAD~1", "--json"});
    // The flag after the commit is not taken as a second commit.
    EXPECT_FALSE(std::get<GitCompare>(std::get<mode::Git>(then_json.mode).sub).to);
    EXPECT_EQ(then_json.output, output::OutputFormat::Json);

    // A bare word serves as the symbol. A limit that is not a number is not refused but falls back
    // to 10.
    auto history = std::get<GitHistory>(std::get<mode::Git>(parse({"git", "history", "foo", "--limit", "x"}).mode).sub);
    EXPECT_EQ(history.symbol, "foo");
    EXPECT_EQ(history.limit, 10u);
    // --import has no value here and stays unset. The line is still accepted, because --dead has
    // one.
    auto introduced = std::get<GitWhenIntroduced>(
        std::get<mode::Git>(parse({"git", "when-introduced", "--dead", "x", "--import"}).mode).sub);
    EXPECT_EQ(introduced.dead, "x");
    EXPECT_FALSE(introduced.import);
}

TEST(LegacyValueParsers, Lists) {
    // Trimming covers the wide blank U+3000 as well as ASCII blanks, and a piece that is blank
    // after trimming is dropped.
    EXPECT_EQ(split_comma_list(" a, ,b ,\u3000c\u3000"), (Args{"a", "b", "c"}));
    // When only blanks and dots are left there is no set at all, rather than an empty one.
    EXPECT_FALSE(parse_extension_set(" , ..,"));
    // Symbols are put in lower case like extensions, but a leading dot is kept.
    EXPECT_EQ(parse_ignore_symbols("Foo,.bar"), (std::set<std::string>{"foo", ".bar"}));
    EXPECT_TRUE(validate_globs({"  ", "src/**"}, "--focus").ok());
    // Zero is a valid history limit, while parse_positive_count refuses it and starts its message
    // with the flag name it was given.
    EXPECT_EQ(parse_history_limit("0"), 0u);
    EXPECT_EQ(parse_positive_count("0", "--loc").error().message, "--loc requires a positive integer");
}

}  // namespace
}  // namespace corv::cli
