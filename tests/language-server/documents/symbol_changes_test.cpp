// The comparison of a document's declarations with its previous parse.
#include <gtest/gtest.h>

#include "language-server/src/documents/live_languages.h"
#include "language-server/src/documents/symbol_changes.h"
#include "syntax-extractors/src/parsed_source.h"

namespace corv::lsp::documents {
namespace {

// Parses the text as typescript and compares it under the fixed key "x.ts", which is why ids begin
// with "x.ts::". The result holds the changes and the table for the next comparison.
DeclarationComparison compare(const DeclarationTable& previous, std::string_view text) {
    auto parsed = syntax::parse_source(text, *extractor_for_name("typescript"));
    const auto declarations = collect_live_declarations(*parsed->tree, parsed->source, "typescript");
    return compare_declarations(previous, "x.ts", declarations);
}

// Writes "kind id from to; " per change, with "-" for a missing span.
std::string describe(const std::vector<SymbolChange>& changes) {
    std::string out;
    const auto span = [](const std::optional<SymbolSpan>& s) {
        if (!s) return std::string("-");
        return "[" + std::to_string(s->byte_range.first) + "," + std::to_string(s->byte_range.second) + "]@" +
               std::to_string(s->line);
    };
    for (const auto& change : changes) {
        out += std::string(change.kind) + " " + change.id + " " + span(change.from) + " " + span(change.to) + "; ";
    }
    return out;
}

struct ComparisonCase {
    const char* name;
    const char* before;
    const char* after;
    const char* changes;
};

// Silence is the rule for a shift alone and for an edit that keeps the start byte. A declaration
// has moved when both start and text differ: f goes from [0,19] to [1,23]. A rewrite needs an id
// that was unknown before; b taking over a's old range is already known, so a is simply removed.
// Of two declarations with one name, the later is kept.
class DeclarationComparisonRows : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(DeclarationComparisonRows, ReportsTheChanges) {
    // Comparing with an empty table reports each declaration as added. Those changes are dropped
    // here and the table alone is kept as the starting point.
    const DeclarationTable previous = compare({}, GetParam().before).table;
    EXPECT_EQ(describe(compare(previous, GetParam().after).changes), GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeclarationComparisonRows,
    ::testing::Values(
        ComparisonCase{"first_parse_adds", "", "function foo() {}\n", "added x.ts::foo - [0,17]@0; "},
        ComparisonCase{"line_above_shifts_only", "function foo() {}\n", "\nfunction foo() {}\n", ""},
        ComparisonCase{"body_edit_in_place", "function foo() { a; }", "function foo() { a; b; }", ""},
        ComparisonCase{"same_range_new_text", "function foo() { a; }", "function foo() { b; }", ""},
        ComparisonCase{"rename_in_place", "\nfunction foo() {}\n", "\nfunction bar() {}\n",
                       "rewritten x.ts::bar [1,18]@0 [1,18]@1; "},
        ComparisonCase{"delete", "\nfunction bar() {}\n", "\n", "removed x.ts::bar [1,18]@0 -; "},
        ComparisonCase{"shift_and_edit_moves", "function f() { a; }", "\nfunction f() { a; b; }",
                       "moved x.ts::f [0,19]@0 [1,23]@1; "},
        ComparisonCase{"same_name_later_wins", "", "function d() {}\nfunction d() { x; }",
                       "added x.ts::d - [16,35]@1; "},
        ComparisonCase{"insert_above_existing", "function a() {}\n", "function n() {}\nfunction a() {}\n",
                       "added x.ts::n - [0,15]@0; "},
        ComparisonCase{"unchanged_sends_nothing", "function a() {}\nclass K {}", "function a() {}\nclass K {}", ""},
        ComparisonCase{"renamed_to_an_existing_id_is_no_rewrite", "function a() {}\nfunction b() {}",
                       "function b() {}\n", "removed x.ts::a [0,15]@0 -; "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SymbolChangedParams, WriteTheMembersInOrder) {
    const std::vector<SymbolChange> changes = {{"x.ts::a", "added", std::nullopt, SymbolSpan{{0, 15}, 2}},
                                               {"x.ts::b", "removed", SymbolSpan{{3, 4}, 0}, std::nullopt}};
    // Comparing the dumped text checks member order too, which comparing plain json objects would
    // not. An absent from or to is left out instead of written as null.
    EXPECT_EQ(symbol_changes_json("file:///w/x.ts", -1, changes).dump(),
              R"({"uri":"file:///w/x.ts","version":-1,"changes":[{"id":"x.ts::a","kind":"added","to":{"byte_range":[0,15],"line":2}},)"
              R"({"id":"x.ts::b","kind":"removed","from":{"byte_range":[3,4],"line":0}}]})");
}

}  // namespace
}  // namespace corv::lsp::documents
