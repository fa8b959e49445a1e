// Resolving the declaration under a cursor over a hand-made snapshot: the
// cursor's line, a name hint, an import (aliased or not), path matching at
// a "/" boundary, and what is left out when nothing is found.
#include <gtest/gtest.h>

#include "language-server/src/requests/symbol_context.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::requests {
namespace {

snapshot::Snapshot sample() {
    snapshot::Snapshot snapshot;
    snapshot::FileAnalysis lib;
    lib.path = "src/lib/b.ts";
    // "zero" and "lineless" have no line that can be turned into one counted from 0: for the
    // first, 0 - 1 would wrap in an unsigned type. Both are still found by name, without a range.
    lib.exports = {{"run", "function", "named", 10, {}, ""}, {"zero", "const", "named", 0, {}, ""},
                   {"lineless", "const", "named", std::nullopt, {}, ""}};
    snapshot::ImplMethod method;
    method.name = "go";
    method.line = 12;
    // Public visibility makes the method count as exported.
    method.visibility = snapshot::impl_visibility::Public{};
    lib.impl_methods = {method};
    lib.local_symbols = {{"helper", "function", 14, "", false}};
    snapshot::FileAnalysis club;
    // "club.ts" ends in both "b.ts" and "ub.ts" and stands first in the list. A suffix match that
    // ignored the "/" boundary would pick it for either.
    club.path = "club.ts";
    club.exports = {{"club", "const", "named", 1, {}, ""}};
    snapshot::FileAnalysis user;
    user.path = "app/main.ts";
    snapshot::ImportEntry plain;
    plain.source = "../src/lib/b";
    plain.resolved_path = "src/lib/b.ts";
    // "run" is imported under its own name and "helper" as "h", so a use of "h" has to be led back
    // to "helper".
    plain.symbols = {{"run", std::nullopt, false}, {"helper", "h", false}};
    // No resolved path is set, so a use of "ext" leads to no file and the answer has an empty
    // symbol.
    snapshot::ImportEntry unresolved;
    unresolved.source = "pkg";
    unresolved.symbols = {{"ext", std::nullopt, false}};
    user.imports = {plain, unresolved};
    user.symbol_usages = {{"h", 3, "h()"}, {"run", 4, "run()"}, {"ext", 5, "ext()"}};
    // Files that share a name: the exact path wins, a suffix only when it is unique.
    snapshot::FileAnalysis nested_util;
    nested_util.path = "lib/util.ts";
    nested_util.exports = {{"u", "const", "named", 7, {}, ""}};
    snapshot::FileAnalysis util;
    util.path = "util.ts";
    util.exports = {{"u", "const", "named", 2, {}, ""}};
    snapshot::FileAnalysis dup_x;
    dup_x.path = "x/dup.ts";
    dup_x.exports = {{"d", "const", "named", 1, {}, ""}};
    // The same export under a second path: "dup.ts" now fits two files, and neither is chosen.
    snapshot::FileAnalysis dup_y = dup_x;
    dup_y.path = "y/dup.ts";
    snapshot.files = {club, lib, user, nested_util, util, dup_x, dup_y};
    return snapshot;
}

// The file, line and hint are the question; the fields after them are the expected answer. An
// empty optional means that the answer must leave that field out, not that it goes unchecked.
struct Row {
    const char* name;
    std::string file;
    std::uint32_t line;
    std::optional<std::string> hint;
    std::string symbol;
    std::optional<std::string> kind;
    std::optional<bool> exported;
    std::optional<std::string> defined_in;
    std::optional<std::uint64_t> range_line;
};

class Resolution : public ::testing::TestWithParam<Row> {};

TEST_P(Resolution, FindsTheDeclaration) {
    const Row& row = GetParam();
    // The directory has no files, so what the rows find comes from the snapshot alone.
    corv::testing::TempDir empty;
    LiteralScanCache scans;
    documents::LiveDocuments live;
    const SymbolContextSources sources{empty.path(), {empty.path()}, scans, live, std::nullopt};
    const auto result = answer_symbol_context(sample(), sources, {.file = row.file, .line = row.line, .symbol = row.hint});
    EXPECT_EQ(result.symbol, row.symbol);
    EXPECT_EQ(result.kind, row.kind);
    EXPECT_EQ(result.exported, row.exported);
    // The opposite of exported when a declaration was found, and absent together with it
    // otherwise.
    EXPECT_EQ(result.internal, row.exported ? std::optional(!*row.exported) : std::nullopt);
    EXPECT_EQ(result.defined_in, row.defined_in);
    EXPECT_EQ(result.range ? std::optional(result.range->start.line) : std::nullopt, row.range_line);
    if (result.range) {
        // The largest 32-bit unsigned value, so the end takes in the whole line whatever its
        // length.
        EXPECT_EQ(result.range->end.character, 4294967295u);
    }
    // The path comes back as it was asked, "./" or leading "/" included, not as the snapshot
    // spells it.
    EXPECT_EQ(result.file, row.file);
    EXPECT_EQ(result.parent_context.source, "unavailable");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Resolution,
    ::testing::Values(
        Row{"export_on_the_line", "src/lib/b.ts", 9, {}, "run", "function", true, {}, 9},
        Row{"tail_of_the_path", "b.ts", 9, {}, "run", "function", true, {}, 9},
        Row{"leading_dot_slash", "./src/lib/b.ts", 9, {}, "run", "function", true, {}, 9},
        Row{"leading_slash", "/src/lib/b.ts", 9, {}, "run", "function", true, {}, 9},
        Row{"no_match_inside_a_name", "ub.ts", 0, {}, "", {}, {}, {}, {}},
        Row{"no_match_for_the_empty_file", "", 9, {}, "", {}, {}, {}, {}},
        Row{"public_impl_method", "b.ts", 11, {}, "go", "method", true, {}, 11},
        Row{"local_symbol", "b.ts", 13, {}, "helper", "function", false, {}, 13},
        Row{"hint_on_another_line", "b.ts", 9, "helper", "helper", "function", false, {}, 13},
        Row{"line_zero_gives_no_range", "b.ts", 40, "zero", "zero", "const", true, {}, {}},
        Row{"no_line_gives_no_range", "b.ts", 40, "lineless", "lineless", "const", true, {}, {}},
        Row{"usage_of_an_import", "app/main.ts", 3, {}, "run", "function", true, "src/lib/b.ts", 9},
        Row{"usage_of_an_alias", "app/main.ts", 2, {}, "helper", "function", false, "src/lib/b.ts", 13},
        Row{"hint_through_an_import", "app/main.ts", 0, "run", "run", "function", true, "src/lib/b.ts", 9},
        Row{"unresolved_import", "app/main.ts", 4, {}, "", {}, {}, {}, {}},
        Row{"hint_found_nowhere", "app/main.ts", 0, "nothing", "nothing", {}, {}, {}, {}},
        Row{"empty_line", "b.ts", 0, {}, "", {}, {}, {}, {}},
        Row{"exact_path_before_a_suffix", "util.ts", 0, "u", "u", "const", true, {}, 1},
        Row{"the_nested_file_by_its_path", "lib/util.ts", 0, "u", "u", "const", true, {}, 6},
        Row{"an_ambiguous_suffix_names_no_file", "dup.ts", 0, {}, "", {}, {}, {}, {}},
        Row{"a_unique_suffix", "x/dup.ts", 0, {}, "d", "const", true, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SymbolContext, OccurrencePagingAndBodies) {
    corv::testing::TempDir root;
    std::string text = "export function run() {\n  return 1;\n}\n";
    // With the declaration this makes 120 hits in a.ts; the one in b.ts brings the total to 121.
    for (int i = 0; i < 119; ++i) text += "run();\n";
    root.write("a.ts", text);
    root.write("b.ts", "run();\n");
    snapshot::Snapshot snapshot;
    snapshot::FileAnalysis a;
    a.path = "a.ts";
    a.exports = {{"run", "function", "named", 1, {}, ""}};
    snapshot::FileAnalysis b;
    b.path = "b.ts";
    snapshot.files = {a, b};
    LiteralScanCache scans;
    documents::LiveDocuments live;
    const SymbolContextSources sources{root.path(), {root.path()}, scans, live, root.path()};

    // A limit of 0 gives a page of 50, not an empty one.
    auto result = answer_symbol_context(snapshot, sources, {.file = "a.ts", .line = 0, .occurrence_limit = 0});
    EXPECT_EQ(result.occurrences.total, 121u);
    EXPECT_EQ(result.occurrences.same_file_total, 120u);
    EXPECT_EQ(result.occurrences.returned.size(), 50u);
    EXPECT_EQ(result.occurrences.next_offset, 50u);
    ASSERT_TRUE(result.body);
    // Counted from 1: the closing brace is on the third line.
    EXPECT_EQ(result.body->end_line, 3u);

    // The filter narrows the page but not the total: 120 hits less the offset of 100 leave 20,
    // while the total stays 121.
    result = answer_symbol_context(snapshot, sources, {.file = "a.ts", .line = 0, .same_file_only = true, .offset = 100});
    EXPECT_EQ(result.occurrences.total, 121u);
    EXPECT_EQ(result.occurrences.returned.size(), 20u);
    EXPECT_FALSE(result.occurrences.has_more);
    EXPECT_FALSE(result.occurrences.next_offset);
    // An offset past the end gives an empty page and no error.
    result = answer_symbol_context(snapshot, sources, {.file = "a.ts", .line = 0, .offset = 500});
    EXPECT_TRUE(result.occurrences.returned.empty());
    EXPECT_FALSE(result.occurrences.has_more);

    // Declared elsewhere than the file asked about: no body, and why.
    result = answer_symbol_context(snapshot, sources, {.file = "b.ts", .line = 0, .symbol = "run"});
    EXPECT_FALSE(result.body);
    EXPECT_EQ(result.body_error, "not_found_in_file");
    result = answer_symbol_context(snapshot, sources, {.file = "b.ts", .line = 0, .symbol = "absent"});
    // No declaration was found anywhere, so there is no missing body to explain.
    EXPECT_FALSE(result.body_error);
    EXPECT_EQ(result.occurrences.total, 0u);
}

}  // namespace
}  // namespace corv::lsp::requests
