/*
 * Reports where a TypeScript text gives up type checking, through an explicit `any` or a `@ts-`
 * directive comment. Two literal searches over the whole text decide whether it is split into
 * lines at all, and the same literals then decide per line which patterns run. Findings come in
 * line order, and within a line those for `any` precede those for directives, even when the
 * directive stands further left.
 */
#include "lints/ts_suppression_lint.h"

#include <string>

#include "common/regex/regex.h"
#include "common/text/needle.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/test_support.h"

namespace corv::analyzer::lint {

namespace {

// The second form is for `: any` at the line's end, as the first needs a character after it. `:
// any[]` is caught by the last form, and `: anything` by none. A match starts at its first
// character, so `let x: any;` is reported at the colon, column 6.
const regex::Regex& explicit_any() {
    return CORV_STATIC_REGEX(R"((?::\s*any\s*[;,)\]\s>]|:\s*any$|as\s+any\b|<any[,>]|\bany\[\]))");
}
// What every match of `explicit_any` and of each directive contains.
constexpr text::Needle kAnyLiteral("any");
constexpr text::Needle kDirectiveLiteral("@ts-");

const regex::Regex& ts_ignore() { return CORV_STATIC_REGEX(R"(@ts-ignore\b)"); }
const regex::Regex& ts_expect_error() { return CORV_STATIC_REGEX(R"(@ts-expect-error\b)"); }
const regex::Regex& ts_nocheck() { return CORV_STATIC_REGEX(R"(@ts-nocheck\b)"); }

// One rule reported at the first match of its directive in a line.
struct DirectiveRule {
    // The accessor function rather than the regex itself, so that setting up the table compiles no
    // pattern.
    const regex::Regex& (*pattern)();
    std::string_view id;
    bool path_severity;  // else always "medium"
    std::string_view message;
};

// The table's order is the order of the findings within a line.
const DirectiveRule directive_rules[] = {
    {ts_ignore, "ts/ts-ignore", true, "@ts-ignore suppresses all TypeScript errors on next line"},
    {ts_expect_error, "ts/ts-expect-error", false, "@ts-expect-error suppresses expected error"},
    {ts_nocheck, "ts/ts-nocheck", true, "@ts-nocheck disables type checking for entire file"},
};

}  // namespace

// Gives only the two ends of the scale; "medium" comes from the directive rules that ignore the
// path.
std::string_view lint_severity_for_path(bool is_test) { return is_test ? "low" : "high"; }

std::vector<TsLintFinding> lint_typescript_suppressions(std::string_view path, std::string_view text) {
    // Every pattern holds its literal, so a line without it is not searched.
    const bool any_possible = kAnyLiteral.in(text);
    const bool directive_possible = kDirectiveLiteral.in(text);
    if (!any_possible && !directive_possible) return {};
    const std::string_view path_severity = lint_severity_for_path(findings::is_test_support_file(path));
    const std::string file = text::from_utf8_lossy(path);
    std::vector<TsLintFinding> result;
    const std::vector<std::string_view> lines = text::split_lines(text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        const bool any_here = any_possible && kAnyLiteral.in(line);
        const bool directive_here = directive_possible && kDirectiveLiteral.in(line);
        if (!any_here && !directive_here) continue;
        // `start` counts from 0 and the column from 1. The snippet is trimmed while the column
        // refers to the untrimmed line, so the column cannot be used as a position in the snippet.
        auto report = [&](std::size_t start, std::string_view rule, std::string_view severity,
                          std::string_view message) {
            result.push_back({file, index + 1, start + 1, std::string(rule), std::string(severity),
                              std::string(message), std::nullopt, std::string(text::trim(line))});
        };
        if (any_here) {
            // Each occurrence is a finding of its own, so `(a: any, b: any)` gives two.
            for (const regex::Match& match : explicit_any().find_all(line)) {
                report(match.start, "ts/explicit-any", path_severity, "Explicit `any` type weakens type safety");
            }
        }
        if (!directive_here) continue;
        for (const DirectiveRule& rule : directive_rules) {
            // Unlike `any`, a directive repeated in the line is reported once, but different
            // directives in one line each give a finding.
            if (std::optional<regex::Match> match = rule.pattern().find(line)) {
                report(match->start, rule.id, rule.path_severity ? path_severity : "medium", rule.message);
            }
        }
    }
    return result;
}

}  // namespace corv::analyzer::lint
