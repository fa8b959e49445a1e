// The TypeScript suppression lint: directives, explicit `any`, columns,
// severities by path, snippets and line splitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/writer.h"
#include "lints/ts_suppression_lint.h"
#include "snapshot/json_writer.h"

namespace corv::analyzer::lint {
namespace {

// (line, column, rule, severity) of each finding, in order.
struct Found {
    std::uint64_t line;
    // Counted from 1 on the line as written, before any trimming of leading blanks.
    std::uint64_t column;
    std::string rule;
    // Compared here because it depends on the path as well as on the rule, unlike in the tables
    // that use the shared header.
    std::string severity;
    // The defaulted comparison covers all four fields, so a right position with a wrong severity
    // still fails the row.
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* out) {
    *out << "{" << f.line << ", " << f.column << ", " << f.rule << ", " << f.severity << "}";
}

// Keeps the order in which the lint reported, since the expected lists are compared element by
// element.
std::vector<Found> found(const std::vector<TsLintFinding>& findings) {
    std::vector<Found> result;
    for (const TsLintFinding& f : findings) result.push_back({f.line, f.column, f.rule, f.severity});
    return result;
}

// The path matters through its name: files such as "app.test.ts" or "Setup.ts" lower the severity
// but are still linted.
struct TsCase {
    std::string name;
    std::string path;
    std::string text;
    std::vector<Found> expected;
};

// Shows the row by name in failure output.
void PrintTo(const TsCase& c, std::ostream* out) { *out << c.name; }

class TsLintTable : public ::testing::TestWithParam<TsCase> {};

TEST_P(TsLintTable, ReportsRulesAtTheirColumns) {
    // Path first, text second; both are strings, so the compiler would not notice a swap.
    EXPECT_EQ(found(lint_typescript_suppressions(GetParam().path, GetParam().text)), GetParam().expected);
}

// The column of an explicit `any` is where the match starts, not the word itself: in "function
// f(a: any" it is the colon at 13, in "const x = y as any" the `as` at 13, and in "Map<any" the
// angle bracket. Test paths turn high into low, while an expected-error directive stays medium in
// both kinds of file. A directive repeated on one line is reported once, and a longer word such as
// "@ts-ignored" is not a directive. An invalid byte takes one column, so the colon after "\xff let
// v" is at 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, TsLintTable,
    ::testing::Values(
        TsCase{"ignore", "src/app.ts", "a();\nb();\n// @ts-ignore\nc();\n", {{3, 4, "ts/ts-ignore", "high"}}},
        TsCase{"ignore_in_test", "src/app.test.ts", "\n\n// @ts-ignore\n", {{3, 4, "ts/ts-ignore", "low"}}},
        TsCase{"expect_error", "src/app.ts", "// @ts-expect-error\n", {{1, 4, "ts/ts-expect-error", "medium"}}},
        TsCase{"expect_error_in_test", "src/__tests__/a.ts", "// @ts-expect-error\n",
               {{1, 4, "ts/ts-expect-error", "medium"}}},
        TsCase{"setup_file_is_test_support", "src/Setup.ts", "// @ts-nocheck\nlet v: any;\n",
               {{1, 4, "ts/ts-nocheck", "low"}, {2, 6, "ts/explicit-any", "low"}}},
        TsCase{"longer_word", "src/app.ts", "// @ts-ignored\n// @ts-nocheckers\n", {}},
        TsCase{"three_anys", "src/app.ts", "function f(a: any, b: any): any {\n",
               {{1, 13, "ts/explicit-any", "high"},
                {1, 21, "ts/explicit-any", "high"},
                {1, 27, "ts/explicit-any", "high"}}},
        TsCase{"as_any", "a.ts", "const x = y as any;\n", {{1, 13, "ts/explicit-any", "high"}}},
        TsCase{"any_array", "a.ts", "let list: any[] = []\n", {{1, 11, "ts/explicit-any", "high"}}},
        TsCase{"generic_any", "a.ts", "const m: Map<any, string> = x;\n", {{1, 13, "ts/explicit-any", "high"}}},
        TsCase{"generic_close_any", "a.ts", "const xs: Array<any> = [];\n", {{1, 16, "ts/explicit-any", "high"}}},
        TsCase{"any_prefix_word", "a.ts", "anyValue: string\nconst v: anything = 1;\n", {}},
        TsCase{"any_at_line_end", "a.ts", "let v: any\r\nlet w: any", {{1, 6, "ts/explicit-any", "high"},
                                                                       {2, 6, "ts/explicit-any", "high"}}},
        TsCase{"any_before_ignore", "a.ts", "let v: any; // @ts-ignore\n",
               {{1, 6, "ts/explicit-any", "high"}, {1, 16, "ts/ts-ignore", "high"}}},
        TsCase{"first_directive_per_line", "a.ts", "// @ts-ignore @ts-ignore\n", {{1, 4, "ts/ts-ignore", "high"}}},
        TsCase{"nocheck_anywhere", "a.ts", "a();\n\n/* @ts-nocheck */\n", {{3, 4, "ts/ts-nocheck", "high"}}},
        TsCase{"directive_in_string", "a.ts", "const s = '@ts-ignore';\n", {{1, 12, "ts/ts-ignore", "high"}}},
        TsCase{"invalid_utf8_text", "a.ts", "\xff let v: any; // @ts-ignore\n",
               {{1, 8, "ts/explicit-any", "high"}, {1, 18, "ts/ts-ignore", "high"}}},
        TsCase{"empty_text", "a.ts", "", {}}),
    [](const ::testing::TestParamInfo<TsCase>& info) { return info.param.name; });

TEST(TsLint, FindingCarriesMessageSnippetAndLossyPath) {
    const std::vector<TsLintFinding> findings = lint_typescript_suppressions("src/b\xff.ts", "\t  // @ts-nocheck  \n");
    ASSERT_EQ(findings.size(), 1u);
    const TsLintFinding& f = findings[0];
    EXPECT_EQ(f.file, "src/b\xEF\xBF\xBD.ts");
    // One tab, two blanks, two slashes and a blank come before the "@", which makes column 7. The
    // snippet two lines down is trimmed at both ends, so the column cannot be used as an offset
    // into it.
    EXPECT_EQ(f.column, 7u);
    EXPECT_EQ(f.message, "@ts-nocheck disables type checking for entire file");
    EXPECT_EQ(f.snippet, "// @ts-nocheck");
    // This lint fills the snippet and leaves the suggestion unset, the other way round from the
    // memory and React findings.
    EXPECT_EQ(f.suggestion, std::nullopt);
}

// Different rules on the same line each give a finding, whereas the table shows that the same
// directive twice gives one.
TEST(TsLint, Messages) {
    const std::vector<TsLintFinding> findings =
        lint_typescript_suppressions("a.ts", "x as any // @ts-ignore @ts-expect-error\n");
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].message, "Explicit `any` type weakens type safety");
    EXPECT_EQ(findings[1].message, "@ts-ignore suppresses all TypeScript errors on next line");
    EXPECT_EQ(findings[2].message, "@ts-expect-error suppresses expected error");
}

// The argument says whether the path belongs to tests. Expected-error findings are medium on both
// kinds of path, so these two values do not describe them.
TEST(TsLint, SeverityForPath) {
    EXPECT_EQ(lint_severity_for_path(true), "low");
    EXPECT_EQ(lint_severity_for_path(false), "high");
}

// Since the suggestion is unset, its key is left out rather than written as null, and the snippet
// comes last. Column 3 is the `as` in "x as any".
TEST(TsLint, JsonLayoutEndsWithSnippet) {
    const std::vector<TsLintFinding> findings = lint_typescript_suppressions("a.ts", "x as any\n");
    ASSERT_EQ(findings.size(), 1u);
    std::string text;
    json::Writer out(text, json::Style::compact);
    ASSERT_TRUE(snapshot::write_json(findings[0], out).ok());
    EXPECT_EQ(text, R"({"file":"a.ts","line":1,"column":3,"rule":"ts/explicit-any","severity":"high",)"
                    R"("message":"Explicit `any` type weakens type safety","snippet":"x as any"})");
}

}  // namespace
}  // namespace corv::analyzer::lint
