// `corv find` by name and literally, as users run it on small fixture
// repositories: the JSON shapes, split and AND modes, refusals before any
// scan, and the exact literal listing with its paging.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Runs `corv find` on small repositories and compares its output, mostly to the byte. The table
// covers name searches and literal searches, each run on the fixture its case names; the last test
// makes two searches over one cache to see when a scan happens. Literal results give line and
// column counted from 1: four spaces and `let mut ` take 12 columns, so `counter` is at 2:13.
// Changing a fixture's text or spacing therefore changes expected positions.
const std::vector<FixtureFile> kRust = {
    {"Cargo.toml", "[package]\nname = \"fixture\"\nversion = \"0.1.0\"\n"},
    {"src/a.rs", "fn f() {\n    let mut counter = 0;\n    counter += 1;\n}\n"},
};

// props.ts alone holds both `Props` and `Options`, which makes it the single intersection file of
// the AND search; `Foo` lives elsewhere.
const std::vector<FixtureFile> kScript = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/props.ts", "export interface ButtonProps { size: number }\nexport function useOptions(opts: Options) {}\n"},
    {"src/other.ts", "export const Foo = 1;\n"},
};

// Keys stand in alphabetical order at every level, and empty sections are still printed. A name
// that was not found has `is_dead` false, so `is_exported` or `found` must be read along with it.
const std::string kNoHitsJson =
    "{\n  \"cross_matches\": [],\n  \"dead_status\": {\n    \"dead_in_files\": [],\n    \"is_dead\": false,\n"
    "    \"is_exported\": false\n  },\n  \"param_matches\": [],\n  \"query\": \"zzzNothing\",\n"
    "  \"semantic_matches\": [],\n  \"suppression_matches\": [],\n  \"symbol_matches\": {\n    \"files\": [],\n"
    "    \"found\": false,\n    \"total_matches\": 0\n  }\n}\n";

// 120 lines each holding the word `hit`.
std::vector<FixtureFile> many_hits() {
    // Every line holds one hit, so the total equals the line count and an offset maps straight to
    // a line.
    std::string text;
    for (int i = 0; i < 120; ++i) text += "hit\n";
    return {{"package.json", "{}\n"}, {"src/notes.ts", text}};
}

std::string hit_lines(int first, int count) {
    std::string out;
    for (int i = first; i < first + count; ++i) out += "  src/notes.ts:" + std::to_string(i + 1) + ":1  [identifier]  hit\n";
    return out;
}

// The helper is called by `run`, so it is in use without being an export.
const std::vector<FixtureFile> kPrivatePython = {
    {"pyproject.toml", "[project]\nname = \"tool\"\n"},
    {"tool.py", "def _private_helper():\n    return 1\n\ndef run():\n    return _private_helper()\n"},
};

// Two arguments search separately (split), while one argument with a space asks for both terms
// (AND). Split does not merge repeated terms: `Foo Foo` counts as 2 queries, yet yields no
// cross-match. For paging, 120 hits at offset 100 with limit 50 leave 20 and end the listing;
// limit 0 also reports a final page, so a caller paging until the end stops. In the JSON case the
// inner query is trimmed to `counter` while the outer one keeps its leading space, and limit 1 of
// 2 hits gives `has_more` with `next_offset` 1.
const std::vector<CliCase> kCases = {
    // Its definition is no export: the status says so instead of "used".
    {.name = "dead_status_of_a_private_function", .args = {"find", "--dead", "_private_helper"},
     .expect_stdout = Exactly("Search results for: _private_helper\n\n=== Dead Code Status ===\n"
                              "  Symbol not found as export.\n\n"),
     .files = kPrivatePython},
    {.name = "json_nothing_found", .args = {"--json", "find", "zzzNothing"}, .expect_stdout = Exactly(kNoHitsJson),
     .files = kScript},
    {.name = "split_same_term", .args = {"find", "Foo", "Foo"},
     .expect_stdout = Matches("^Search mode: split \\(2 queries\\)\n\n=== Cross-Match Files \\(0\\) ===\n"
                              "  No files matched 2\\+ queries\\.\n\n"),
     .files = kScript},
    {.name = "split_json", .args = {"--json", "find", "Foo", "Foo"},
     .expect_stdout = Matches("(?s)^\\{\n  \"cross_files\": \\[\\],\n  \"mode\": \"split\",\n  \"queries\": \\[\n"
                              "    \"Foo\",\n    \"Foo\"\n  \\],\n  \"results\": .*\"type\": \"search_multi\"\n\\}\n$"),
     .files = kScript},
    {.name = "and_json", .args = {"--json", "find", "Props Options"},
     .expect_stdout = Matches("(?s)^\\{\n  \"intersection_files\": \\[\n    \"src/props.ts\"\n  \\],\n"
                              "  \"mode\": \"and\",\n  \"results\": .*\"terms\": \\[\n    \"Props\",\n"
                              "    \"Options\"\n  \\],\n  \"type\": \"search_multi\"\n\\}\n$"),
     .files = kScript},
    {.name = "and_text_nothing", .args = {"find", "zzz yyy"},
     .expect_stdout = Exactly("Search mode: AND (2 terms)\n\nTerms: zzz & yyy\n\n=== Intersection Files (0) ===\n"
                              "  No files matched all terms.\n\n"),
     .files = kScript},
    {.name = "single_text", .args = {"find", "ButtonProps"},
     .expect_stdout = Matches("^Search results for: ButtonProps\n\n=== Symbol Matches \\(\\d+\\) ===\n"),
     .files = kScript},
    {.name = "query_refused_before_scan", .args = {"--json", "find", "--file", "src/a.ts"},
     .expect_stdout = Exactly(""), .expect_stderr = Matches("find requires a query, e\\.g\\.: corv find MySymbol"),
     .expect_status = 1, .files = kScript},
    {.name = "literal_exact", .args = {"find", "--literal", "counter"},
     .expect_stdout = Exactly("=== Literal Matches (2 in 1 file(s)) [source: literal] ===\n"
                              "  src/a.rs:2:13  [definition_like]      let mut counter = 0;\n"
                              "  src/a.rs:3:5  [mutation_like]      counter += 1;\n"),
     .files = kRust},
    // A blank query is the parser's usage error; none at all is the literal find's.
    {.name = "literal_blank_query", .args = {"find", "--literal", "   "}, .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("Error: Query cannot be empty\n"), .expect_status = 1, .files = kRust},
    {.name = "literal_without_query", .args = {"find", "--literal", "--file", "src/a.rs"}, .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][error] 'find --literal' requires a query. Usage: corv find --literal <query>\n"),
     .expect_status = 1, .files = kRust},
    {.name = "literal_symbol_option", .args = {"find", "--literal", "--symbol", "counter", "--file", "./src/a.rs"},
     .expect_stdout = Contains("=== Literal Matches (2 in 1 file(s)) [source: literal] ===\n"), .files = kRust},
    {.name = "literal_absent", .args = {"find", "--literal", "zzzNothing"},
     .expect_stdout = Exactly("=== Literal Matches (0 in 0 file(s)) [source: literal] ===\n"
                              "  (not found — literal absence is trustworthy)\n"),
     .files = kRust},
    {.name = "literal_final_page", .args = {"find", "--literal", "hit", "--limit", "50", "--offset", "100"},
     .expect_stdout = Exactly("=== Literal Matches (120 in 1 file(s)) [source: literal] ===\n"
                              "  page: offset=100, limit=50, returned=20 (final page)\n" + hit_lines(100, 20)),
     .files = many_hits()},
    {.name = "literal_limit_zero_ends", .args = {"find", "--literal", "hit", "--limit", "0"},
     .expect_stdout = Exactly("=== Literal Matches (120 in 1 file(s)) [source: literal] ===\n"
                              "  page: offset=0, limit=0, returned=0 (final page)\n"),
     .files = many_hits()},
    {.name = "literal_count_only_grouped", .args = {"find", "--literal", "hit", "--count-only", "--group-by-file"},
     .expect_stdout = Exactly("=== Literal Matches (120 in 1 file(s)) [source: literal] ===\n  by file:\n"
                              "      120  src/notes.ts\n  (occurrence list suppressed — count_only/slim)\n"),
     .files = many_hits()},
    {.name = "literal_json", .args = {"--json", "find", "--literal", " counter", "--limit", "1"},
     .expect_stdout = Matches("(?s)^\\{\n  \"fuzzy_suggestions\": \\[\\],\n  \"literal_matches\": \\{\n"
                              "    \"files_matched\": 1,\n    \"occurrences\": \\[\n      \\{\n        \"column\": 13,.*"
                              "\"page\": \\{\n      \"has_more\": true,\n      \"limit\": 1,\n      \"next_offset\": 1,\n"
                              "      \"offset\": 0,\n      \"returned\": 1\n    \\},\n    \"query\": \"counter\",\n"
                              "    \"source\": \"literal\",\n    \"total\": 2\n  \\},\n  \"mode\": \"literal\",\n"
                              "  \"query\": \" counter\"\n\\}\n$"),
     .files = kRust},
};

CORV_CLI_CASES(Find, kCases);

// The first search scans (and says so on stderr); the next one reuses the
// snapshot silently.
TEST(FindSnapshot, ScansOnceThenReuses) {
    // Starts empty, which is what forces the scan in the first search.
    const TempDir cache;
    const FixtureRepo repo({{"src/a.ts", "export const alpha = 1;\n"}}, FixtureRepo::Git::Commit);
    // Both calls go through this helper so that they share the cache and the working directory;
    // with a different cache the second search would have to scan again.
    auto corv = [&](std::vector<std::string> args) {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = repo.path().string()});
    };
    const CliOutput first = corv({"--json", "find", "alpha"});
    // The notice goes to stderr, so stdout stays pure JSON for a caller that parses it.
    EXPECT_EQ(first.stderr_text, "[corv] No snapshot found, running initial scan...\n");
    EXPECT_NE(first.stdout_text.find("\"found\": true"), std::string::npos) << first.stdout_text;
    // Asks for verbose output on purpose: even then, reusing the snapshot must add nothing to
    // stderr.
    const CliOutput second = corv({"--verbose", "find", "alpha"});
    EXPECT_EQ(second.stderr_text, "");
    EXPECT_EQ(second.status, 0);
}

}  // namespace
}  // namespace corv::testing
