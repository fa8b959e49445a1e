// The fixed help texts: golden files for the long ones, and the layout rules
// that the texts promise.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/command_help_texts.h"
#include "cli/command_words.h"
#include "cli/help_texts.h"
#include "tests/support/golden.h"

namespace corv::cli {
namespace {

using corv::testing::expect_golden;

// Renders the fixed help texts and checks them in two ways: whole texts against golden files, and
// single rows, columns and headlines against literals. The layout tests cut a rendered text into
// lines with this helper, which drops the line ends and yields no empty last entry when the text
// ends in one. The later tests run tables of words through lookup_command_help and
// is_command_word, with words that must be known and words that must not. The tests share no
// state, so they can run in any order.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(HelpTexts, MatchTheirGoldenFiles) {
    expect_golden("cli_main_help.txt", render_main_help());
    expect_golden("cli_full_help.txt", render_full_help());
    expect_golden("cli_legacy_help.txt", render_legacy_flag_help());
    expect_golden("cli_about.txt", render_about_text());
}

TEST(HelpTexts, FullReferenceKeepsDescriptionsInColumn25) {
    std::string text = render_full_help();
    // Only the part before the jq heading is measured, so rows after it do not add to the count.
    // Without that heading, find returns npos and substr keeps the whole text.
    std::string commands = text.substr(0, text.find("=== JQ QUERIES ==="));
    const std::vector<std::string> lines = lines_of(commands);
    int rows = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Headings, blank lines and continuation lines are passed over; only a row that names a
        // command is counted.
        if (!lines[i].starts_with("  corv ")) continue;
        ++rows;
        // A name too long for the column puts its description on the next line.
        const bool name_only = lines[i].find(' ', 7) == std::string::npos;
        // The blank is searched from index 7, just behind the seven characters of "  corv ", so a
        // row with no further blank is a name alone. at() throws if such a row is the last line,
        // where plain indexing would read past the end.
        const std::string& described = name_only ? lines.at(i + 1) : lines[i];
        // This has to stop the test, because indexes 23 and 24 are read next. The message shows
        // the command row even when the line below it is the one measured.
        ASSERT_GT(described.size(), 24u) << lines[i];
        // Column 25 counted from one is index 24. Index 23 must be the blank before it and index
        // 24 the first letter of the description, so a description shifted either way fails one of
        // the two checks.
        EXPECT_EQ(described[23], ' ') << lines[i];
        EXPECT_NE(described[24], ' ') << lines[i];
    }
    // The exact count keeps the loop from passing on a text where no row matched. Adding or
    // removing a command row means changing this number.
    EXPECT_EQ(rows, 49);
}

// Every command word that answers `<word> --help` is in the full reference
// (aliases through the command they stand for).
TEST(HelpTexts, FullReferenceNamesEveryCommandWithHelp) {
    const std::string text = render_full_help();
    for (const char* word : {"agent", "watch", "occurrences", "info", "body", "plan", "prune-old-artifacts", "query",
                             "dead", "unused", "q"}) {
        // The lookup comes first, so a word without a help block stops the test before the
        // reference is searched for it.
        ASSERT_TRUE(lookup_command_help(word)) << word;
        bool named = false;
        // A plain search also hits the inside of longer words, so the loop moves on by one
        // character until a hit stands alone. For "q", the hit at the start of "query" is rejected
        // because a "u" follows.
        for (std::size_t at = text.find(word); at != std::string::npos && !named; at = text.find(word, at + 1)) {
            const std::size_t end = at + std::string_view(word).size();
            // A hyphen counts as part of a word, so "plan" is not found in a name that continues
            // with "-". The cast is needed because isalnum is undefined for negative char values.
            const auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
            // A blank must come directly before the hit, and testing at > 0 first keeps the index
            // at - 1 in range. Behind the hit, the end of the text serves as well as a character
            // outside a word.
            named = at > 0 && text[at - 1] == ' ' && (end == text.size() || !word_char(text[end]));
        }
        EXPECT_TRUE(named) << word;
    }
}

TEST(HelpTexts, LegacyReferenceLayout) {
    auto lines = lines_of(render_legacy_flag_help());
    // The highest index read below is 18, so this check keeps the plain indexing in range.
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[5], "LEGACY FLAG              -> NEW COMMAND");
    EXPECT_EQ(lines[6], std::string(43, '-'));
    // The arrow stands in the same column in the heading and in the rows, whatever the length of
    // the old form on the left.
    EXPECT_EQ(lines[7], "corv                     -> corv auto (unchanged)");
    EXPECT_EQ(lines[18], "corv slice PATH          -> corv slice PATH (unchanged)");
}

TEST(HelpTexts, EveryBlockStartsWithItsHeadlineAndHasNoFinalLineEnd) {
    // Aliases such as "unused", "q", "p" and "envtruth" are listed with the headline of the
    // command they stand for, so an alias that led to another block would fail.
    const std::vector<std::pair<std::string, std::string>> headlines = {
        {"auto", "corv auto - Full auto-scan with stack detection (default command)"},
        {"agent", "corv agent - Agent bundle JSON (shortcut for auto --agent-json)"},
        {"scan", "corv scan - Build/update snapshot for current HEAD"},
        {"watch", "corv watch - Single-instance watch loop with co-processes"},
        {"tree", "corv tree - Display LOC tree / structural overview"},
        {"slice", "corv slice - Extract file + dependencies for AI context"},
        {"context", "corv context - Emit an agent-ready ContextPack"},
        {"repo-view", "corv repo-view - Repository overview for AI agents"},
        {"find", "corv find - Semantic search for symbols and parameters"},
        {"occurrences", "corv occurrences - Literal exact-identifier scan (truth layer)"},
        {"findings", "corv findings - Emit findings JSON to stdout"},
        {"dead", "corv dead - Detect unused exports / dead code"},
        {"unused", "corv dead - Detect unused exports / dead code"},
        {"cycles", "corv cycles - Detect circular import chains"},
        {"trace", "corv trace - Trace a Tauri/IPC handler end-to-end"},
        {"commands", "corv commands - Tauri FE<->BE handler coverage analysis"},
        {"routes", "corv routes - List backend/web routes (FastAPI/Flask)"},
        {"events", "corv events - Show event flow and issues"},
        {"pipelines", "corv pipelines - Pipeline summary (events/commands/risks)"},
        {"insights", "corv insights - AI insights summary"},
        {"manifests", "corv manifests - Manifest summaries"},
        {"info", "corv info - Show snapshot metadata and project info"},
        {"lint", "corv lint - Structural lint and policy checks"},
        {"report", "corv report - Generate HTML report + cached artifacts"},
        {"prism", "corv prism - Compare task framings and score conceptual smear"},
        {"jq", "corv jq - Query snapshot with jq-style filters"},
        {"query", "corv query - Graph queries (who-imports, who-exports, etc.)"},
        {"q", "corv query - Graph queries (who-imports, who-exports, etc.)"},
        {"body", "corv body - Show the bounded source body/range of a symbol"},
        {"diff", "corv diff - Compare snapshots between branches/commits"},
        {"crowd", "corv crowd - Detect functional crowds (similar files clustering)"},
        {"tagmap", "corv tagmap - Unified search around a keyword"},
        {"twins", "corv twins - Find dead parrots (0 imports) and duplicate exports"},
        {"suppress", "corv suppress - Mark findings as false positives"},
        {"suppressions", "corv suppressions - Source-side silencer inventory"},
        {"dist", "corv dist - Verify tree-shaking from production source maps"},
        {"coverage", "corv coverage - Analyze test coverage gaps (structural coverage)"},
        {"sniff", "corv sniff - Sniff for code smells (aggregate analysis)"},
        {"impact", "corv impact - Analyze impact of modifying/removing a file"},
        {"focus", "corv focus - Extract holographic context for a directory"},
        {"hotspots", "corv hotspots - Import frequency heatmap (core vs peripheral)"},
        {"follow", "corv follow - Unified signal follower"},
        {"layoutmap", "corv layoutmap - Analyze CSS layout properties"},
        {"zombie", "corv zombie - Find all zombie code (combined analysis)"},
        {"health", "corv health - Quick health check summary"},
        {"audit", "corv audit - Full codebase audit with actionable findings"},
        {"doctor", "corv doctor - Operator-facing trust diagnostics"},
        {"plan", "corv plan - Generate architectural refactoring plan"},
        {"p", "corv plan - Generate architectural refactoring plan"},
        {"cache", "corv cache - Manage snapshot cache"},
        {"env-truth", "corv env-truth - Audit env declaration drift"},
        {"envtruth", "corv env-truth - Audit env declaration drift"},
        {"prune-old-artifacts", "corv prune-old-artifacts - Prune old per-branch snapshot directories"},
    };
    for (const auto& [word, headline] : headlines) {
        auto block = lookup_command_help(word);
        ASSERT_TRUE(block) << word;
        // The added line end makes the headline the complete first line; a longer line that merely
        // begins with it does not pass.
        EXPECT_TRUE(block->starts_with(headline + "\n")) << word;
        EXPECT_FALSE(block->ends_with("\n")) << word;
    }
    // Being a command word is not enough to have a help block: "help", "d" and "s" are command
    // words in the test below, yet the lookup gives nothing for them. "Dead" shows that case
    // matters.
    for (const char* word : {"help", "d", "s", "Dead", "version", "git"}) {
        EXPECT_FALSE(lookup_command_help(word)) << word;
    }
    EXPECT_NE(lookup_command_help("jq")->find("corv '<filter>' [OPTIONS]"), std::string_view::npos);
}

TEST(CommandWords, TheSixtyWords) {
    const std::vector<std::string> words = {
        "auto", "agent", "scan", "watch", "tree", "slice", "s", "context", "repo-view", "find", "f",
        "occurrences", "findings", "dead", "d", "unused", "cycles", "c", "trace", "commands", "events",
        "pipelines", "insights", "manifests", "info", "lint", "report", "prism", "help", "query", "q", "body",
        "diff", "crowd", "tagmap", "twins", "t", "suppress", "suppressions", "routes", "dist", "coverage",
        "sniff", "impact", "i", "focus", "hotspots", "follow", "layoutmap", "zombie", "health", "h", "audit",
        "doctor", "env-truth", "envtruth", "plan", "p", "cache", "prune-old-artifacts"};
    // The count guards the list itself, so a word dropped from it by mistake is noticed.
    EXPECT_EQ(words.size(), 60u);
    for (const std::string& word : words) EXPECT_TRUE(is_command_word(word)) << word;
    // "jq" has a help block but is not a command word. The other entries show that case, an empty
    // word and an underscore in place of the hyphen are not forgiven.
    for (const char* word : {"jq", "git", "version", "Dead", "", "env_truth"}) EXPECT_FALSE(is_command_word(word));
}

}  // namespace
}  // namespace corv::cli
