// The context pack's JSON form (goldens of an empty, a scoped and a
// missing-snapshot pack and of memory entries with and without their
// optional members), its full Markdown, and the shared text pieces.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "findings/context/context_pack.h"
#include "findings/context/context_pack_markdown.h"
#include "findings/context/pack_text_pieces.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

using testing::read_golden;

// On a mismatch the actual text is left beside the test for review.
void expect_golden(const std::string& actual, const std::string& name) {
    // A difference is recorded with EXPECT, so the calling test goes on after it.
    const std::string expected = read_golden(name);
    // Binary mode keeps the line ends as produced, so the written file can be compared with the
    // golden byte for byte. The name is relative, so the file lands in the directory the test runs
    // in.
    if (actual != expected) std::ofstream("actual_" + name, std::ios::binary) << actual;
    EXPECT_EQ(actual, expected) << name;
}

// A failed conversion is recorded as a test failure and gives an empty string, so the result is
// dereferenced only when it holds a value.
std::string json_of(const ContextPack& pack) {
    Result<std::string> text = context_pack_to_json(pack);
    EXPECT_TRUE(static_cast<bool>(text));
    return text ? *text : std::string();
}

TEST(ContextPackJson, EmptyPack) {
    expect_golden(json_of(new_context_pack({})), "context_pack_empty.json");
}

TEST(ContextPackJson, ScopedPackWithTask) {
    ContextPack pack = new_context_pack({.canonical_root = "/work/app",
                                         .branch = "main",
                                         .commit = "abc1234",
                                         .snapshot_id = "scan-1@main@abc1234"});
    // The scope is filled in by hand, so the test covers how the fields are written and not how
    // selectors are resolved. The counts per selector, 5 and 4, are independent of the 3 matched
    // files.
    pack.scope = ContextPackScope{.selectors = {"path:src/", "lang:ts"},
                                  .matched_files = 3,
                                  .empty = false,
                                  .fingerprint = "57981fdbdacb",
                                  .named_resolved_from = std::nullopt,
                                  .resolved_selectors = {"path:src/", "lang:ts"},
                                  .selector_match_counts = {{"path:src/", 5}, {"lang:ts", 4}}};
    pack.task = TaskHint{.text = "fix login", .mode = "ranker_within_scope"};
    // The cache scope carries the same fingerprint as the pack's scope above. Change both
    // together, along with the golden.
    pack.risk.cache_scope = snapshot_health::Scoped{"57981fdbdacb"};
    pack.risk.cache_scope_authority = Authority::CorvaneDerived;
    pack.structural.symbols.push_back(
        {.name = "login", .kind = "function", .export_type = "named", .file = "src/auth.ts", .line = std::nullopt});
    // The authority lists are filled separately from the entries they describe: setting the task
    // above adds nothing here by itself.
    pack.authority.of(Authority::SemanticGuess).push_back("task:fix login");
    expect_golden(json_of(pack), "context_pack_scoped.json");
}

TEST(ContextPackJson, MissingSnapshotAndMemoryEntries) {
    ContextPack pack = new_context_pack({});
    // Replaces the whole risk slice, so a risk field set before this line would be lost.
    pack.risk = missing_snapshot_health();
    // This entry leaves the timestamp and the retrieval members unset, while the next one sets
    // them all. One golden thus shows both forms, including a negative retrieval score.
    pack.memory.entries.push_back({.kind = "decision", .text = "keep the cache", .authority = Authority::SorrelOperator,
                                   .source_chunk = "notes/a.md", .agent = "ops", .date = "2026-12-01",
                                   .session_id = "s1", .project = "app", .relevance = 7});
    pack.memory.entries.push_back({.kind = "outcome", .text = "tests failed", .authority = Authority::SorrelFailure,
                                   .source_chunk = "notes/b.md", .agent = "bot", .date = "2026-12-02",
                                   .timestamp = "2026-12-02T10:00:00Z", .session_id = "s2", .project = "app",
                                   .relevance = 3, .retrieval_score = -5, .retrieval_label = "weak",
                                   .retrieval_mode = "hybrid", .low_lexical_match = true});
    pack.memory.source_chunks = {"notes/a.md", "notes/b.md"};
    expect_golden(json_of(pack), "context_pack_missing_snapshot.json");
}

TEST(ContextPackMarkdown, EmptyPack) {
    expect_golden(render_context_pack_markdown(new_context_pack({})), "context_pack_empty.md");
}

TEST(ContextPackMarkdown, EntriesAndFallbacks) {
    ContextPack pack = new_context_pack({.branch = "main"});
    // No line is given, and the table row must keep an empty cell in its place, or the authority
    // would move one column to the left.
    pack.structural.symbols.push_back({.name = "a", .kind = "const", .export_type = "named", .file = "src/a.ts"});
    // Without a handler file the edge still names its handler and shows unknown as the file.
    pack.runtime.dispatch_edges.push_back({.from_file = "src/app.ts", .from_line = 4, .dispatch_kind = "CliCommand",
                                           .handler_symbol = "run", .handler_file = std::nullopt});
    // A command with just a name shows None for both the handler's file and its line.
    pack.runtime.tauri_commands.push_back({.name = "save"});
    // The text holds a pipe and a line break, either of which would break the table row. The pipe
    // comes out escaped and the break as a backslash and an n. The unset authority and chunk show
    // as SorrelAgent and chunk:none.
    pack.memory.entries.push_back({.kind = "intent", .text = "a | b\nc", .agent = "ops", .date = "d", .relevance = 1});
    const std::string text = render_context_pack_markdown(pack);
    EXPECT_NE(text.find("- **Branch**: `main`\n"), std::string::npos);
    EXPECT_NE(text.find("| `src/a.ts` | `a` | const | named |  | *CorvaneDerived* |\n"), std::string::npos);
    EXPECT_NE(text.find("- `src/app.ts`:4 -> `run` (`unknown`) *CorvaneDerived*\n"), std::string::npos);
    EXPECT_NE(text.find("- `save` (Handler: None:None) *CorvaneDerived*\n"), std::string::npos);
    EXPECT_NE(text.find("| `intent` | `ops` | `d` | 1 | `a \\| b\\nc` | *SorrelAgent* | `chunk:none` |\n"), std::string::npos)
        << text;
    // Nothing was added to the files or the likely tests, yet the placeholder for empty content
    // must not appear anywhere in this document.
    EXPECT_EQ(text.find("_Empty_"), std::string::npos);
}

// The cell separators of a table row: the pipes not escaped by a backslash.
std::size_t cell_separators(std::string_view row) {
    // Each comparison adds 0 or 1. The test for index 0 comes first so that the first character
    // never looks at the one before it. For example, "| a\|b |" gives 2, because the middle pipe
    // follows a backslash.
    std::size_t count = 0;
    for (std::size_t i = 0; i < row.size(); ++i) count += row[i] == '|' && (i == 0 || row[i - 1] != '\\');
    return count;
}

// A name holding a backtick, a pipe and HTML stays one code span, and its
// table row keeps the header's column count.
TEST(ContextPackMarkdown, AHostileNameStaysOneCodeSpan) {
    // The backtick inside the name would close a span fenced by one backtick, so the expected
    // spans are fenced by two.
    const std::string name = "a`b|<img src=x>.ts";
    ContextPack pack = new_context_pack({});
    pack.structural.files.push_back({.path = name, .language = "ts", .loc = 3});
    pack.action.likely_tests.push_back(name);
    const std::string text = render_context_pack_markdown(pack);
    // Inside the table the pipe of the name is escaped, while the list item checked at the end
    // keeps it plain, since a pipe separates nothing there.
    const std::string row = "| ``a`b\\|<img src=x>.ts`` | `Target` | ts | 3 | *CorvaneDerived* |";
    EXPECT_NE(text.find("\n" + row + "\n"), std::string::npos) << text;
    // Both sides give 6, the borders of five columns. The row counted here is the expected text,
    // which the search above has already tied to the real output.
    EXPECT_EQ(cell_separators(row), cell_separators("| Path | Role | Language | LOC | Authority |"));
    EXPECT_NE(text.find("- ``a`b|<img src=x>.ts``\n"), std::string::npos) << text;
}

TEST(PackTextPieces, FixturePaths) {
    // The cases fix these rules: backslashes separate segments too, the directory may come first
    // or in the middle, case matters (Fixtures is no match), and mocks must be plural (mock is no
    // match).
    const std::vector<std::pair<std::string, bool>> cases = {
        {"src\\tests\\fixtures\\a.json", true}, {"fixtures/a.ts", true}, {"mocks/api.ts", true},
        {"src/mock/a.ts", false},              {"src/Fixtures/a.ts", false}, {"", false},
        {"pkg/__snapshots__/x.snap", true},     {"a/mocks/b.ts", true},
    };
    for (const auto& [path, fixture] : cases) EXPECT_EQ(is_fixture_path(path), fixture) << path;
}

TEST(PackTextPieces, ChunkIdsCutsAndSegments) {
    EXPECT_EQ(source_chunk_id(""), "chunk:none");
    // These are the first eight hex digits of the SHA-256 of "abc". An empty chunk is not hashed
    // but gets the fixed word none.
    EXPECT_EQ(source_chunk_id("abc"), "chunk:ba7816bf");
    // Exactly at the limit nothing is cut and no note is added.
    EXPECT_EQ(truncate_section_note("a\nb\nc\n", 3).text, "a\nb\nc\n");
    // Four lines exceed the limit of 3. The note takes one of the three places, so only a and b
    // remain, and their CRLF line ends become plain LF.
    const CutSection cut = truncate_section_note("a\r\nb\r\nc\r\nd\r\n", 3);
    EXPECT_EQ(cut.text, "a\nb\n+ section truncated, run `corv context --full` for full data\n");
    EXPECT_EQ(cut.lines, 3u);
    std::vector<std::string> lines;
    for (int i = 0; i < 25; ++i) lines.push_back("l" + std::to_string(i));
    // The note counts toward the cap here too: of 25 lines, l0 to l8 stay as nine lines, and the
    // tenth place reports the 25 - 9 = 16 others.
    const std::vector<std::string> capped = cap_lines_with_more_note(lines, 10);
    ASSERT_EQ(capped.size(), 10u);
    EXPECT_EQ(capped[8], "l8");
    EXPECT_EQ(capped[9], "+ 16 more, run `corv context --full` for full data");
    EXPECT_EQ(last_path_segment("app::module::func"), "func");
    EXPECT_EQ(last_path_segment("func"), "func");
    // A trailing separator gives an empty last segment, not the name before it.
    EXPECT_EQ(last_path_segment("a::"), "");
    // The scope's text is shown in quotes, so a quote inside it has to be escaped.
    EXPECT_EQ(display_name(SnapshotHealth{snapshot_health::Scoped{"a\"b"}}), "Scoped(\"a\\\"b\")");
}

}  // namespace
}  // namespace corv::analyzer::findings
