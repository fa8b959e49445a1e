// The silencer scanner: what each family's patterns record (kind, line, rule
// id), the Rust lexer keeping strings and comments out, the unsafe-block
// look-ahead, and the kind filter.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "findings/silencers/silencer_scanner.h"

namespace corv::analyzer::findings {
namespace {

using Kind = SilencerKind;

// Checks the silencer scanner on small source texts and the Rust line lexer on single lines. The
// scanner picks its patterns by file extension; for Rust, the lexer's state keeps matches inside
// strings and block comments from being recorded. This struct holds the three parts of a record
// that the tables compare, and its defaulted equality lets whole result lists be checked at once.
struct Found {
    Kind kind;
    std::uint32_t line;
    std::optional<std::string> rule_id;
    bool operator==(const Found&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Found. A
// record without a rule id prints as "[-]".
void PrintTo(const Found& found, std::ostream* out) {
    *out << name_of(found.kind) << "@" << found.line << "[" << found.rule_id.value_or("-") << "]";
}

// Runs the scanner under a dummy file name and drops the file and snippet, which have a test of
// their own. The default empty filter lets all kinds through.
std::vector<Found> scan(std::string_view content, std::string_view extension, const SilencerFilter& filter = {}) {
    std::vector<SilencerRecord> records;
    scan_file_silencers("f", content, extension, filter, records);
    std::vector<Found> found;
    for (const SilencerRecord& record : records) found.push_back({record.kind, record.line, record.rule_id});
    return found;
}

TEST(SilencerScanner, FindsWhatEachFamilyRecords) {
    struct Case {
        const char* content;
        const char* extension;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        {"#[allow(dead_code, unused_imports)]\n", "rs",
         {{Kind::DeadCode, 1, "allow(dead_code)"}, {Kind::Allow, 1, "allow(unused_imports)"}}},
        {"#[allow(clippy::dead_code)]", "rs", {{Kind::DeadCode, 1, "allow(clippy::dead_code)"}}},
        {"#![allow(dead_code)]\n#[cfg_attr(test, allow(dead_code))]\n", "rs", {}},
        {"#[deny(warnings)]", "rs", {{Kind::Allow, 1, "deny(warnings)"}}},
        {"let s = \"#[allow(x)]\";", "rs", {}},
        {"// unsafe { }\n/// #[allow(x)]\n// nosemgrep\n", "rs", {{Kind::Nosemgrep, 3, std::nullopt}}},
        {"f(); // #[allow(x)]\n", "rs", {}},
        {"/*\n#[allow(x)]\nunsafe { f(); }\n*/\n", "rs", {}},
        {"let s = r#\"\nunsafe { f(); }\n\"#;\n", "rs", {}},
        {"unsafe fn f() {}\nunsafe impl Send for X {}\n", "rs", {}},
        {"#[test]\n#[ignore]\nfn slow() {}\n", "rs", {{Kind::Ignore, 2, std::nullopt}}},
        {"unsafe { f(); }\nstd::env::set_var(\"A\", \"1\");\n", "rs", {{Kind::UnsafeEnvVar, 1, std::nullopt}}},
        {"unsafe {\n    a();\n    env::remove_var(\"A\");\n}\n", "rs", {{Kind::UnsafeEnvVar, 1, std::nullopt}}},
        {"unsafe {\n    a();\n}\nenv::set_var(\"A\", \"1\");\n", "rs", {{Kind::Unsafe, 1, std::nullopt}}},
        {"let c = '\"'; unsafe { f() }", "rs", {{Kind::Unsafe, 1, std::nullopt}}},
        {"fn f<'a>(x: &'a str) { unsafe { g() } }", "rs", {{Kind::Unsafe, 1, std::nullopt}}},
        {"x = 1  # noqa\n# noqa: E501, W291\n", "py", {{Kind::Noqa, 1, std::nullopt}, {Kind::Noqa, 2, "E501, W291"}}},
        {"x.y  # type: ignore[attr-defined]", "py", {{Kind::TypeIgnore, 1, "attr-defined"}}},
        {"# pylint: disable=invalid-name\n# mypy: ignore-errors\n", "pyi",
         {{Kind::PylintDisable, 1, "invalid-name"}, {Kind::MypyIgnore, 2, "ignore-errors"}}},
        {"// eslint-disable-next-line no-console\n/* eslint-disable */\n", "ts",
         {{Kind::EslintDisable, 1, "no-console"}, {Kind::EslintDisable, 2, std::nullopt}}},
        {"// @ts-ignore\n// @ts-expect-error\n// @ts-nocheck\n", "tsx",
         {{Kind::TsIgnore, 1, std::nullopt}, {Kind::TsExpectError, 2, std::nullopt}, {Kind::TsNocheck, 3, std::nullopt}}},
        {"const s = \"// nosemgrep", "js", {}},
        {"f(); // nosemgrep: rust.actix.path-traversal\r\n", "js", {{Kind::Nosemgrep, 1, "rust.actix.path-traversal"}}},
        {"# nosemgrep and more\n", "py", {}},
        {"# shellcheck disable=SC2086,SC2046\n", "sh", {{Kind::Shellcheck, 1, "SC2086,SC2046"}}},
        {"#[allow(dead_code)]\n", "RS", {}},
        {"// @ts-ignore\n", "md", {}},
    };
    for (const Case& test : cases) {
        // Extensions are matched with their case, so "RS" finds nothing although the same
        // attribute counts under "rs"; "md" has no patterns for the comment given.
        EXPECT_EQ(scan(test.content, test.extension), test.expected) << test.extension << ": " << test.content;
    }
}

TEST(SilencerScanner, FilterDecidesTheKindFirst) {
    const std::string_view text = "unsafe { env::set_var(\"A\", \"1\"); }\nunsafe { f(); }\n";
    EXPECT_EQ(scan(text, "rs", {Kind::Unsafe}), (std::vector<Found>{{Kind::Unsafe, 2, std::nullopt}}));
    EXPECT_EQ(scan(text, "rs", {Kind::UnsafeEnvVar}), (std::vector<Found>{{Kind::UnsafeEnvVar, 1, std::nullopt}}));
}

TEST(SilencerScanner, KeepsTheTrimmedLineAsSnippet) {
    std::vector<SilencerRecord> records;
    // The line opens with U+3000, the ideographic space, so the snippet is trimmed of Unicode
    // white space and not of ASCII blanks alone.
    scan_file_silencers("src/a.py", "\u3000  x = 1  # noqa \t\n", "py", {}, records);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].file, "src/a.py");
    EXPECT_EQ(records[0].snippet, "x = 1  # noqa");
}

TEST(RustLexer, JudgesTheColumnByTheStateThere) {
    using Mode = RustLexState::Mode;
    const RustLexState code;
    struct Case {
        const char* line;
        // The state carried over from the line before. The scan's own end state goes into the next
        // line in the same way, which is how multi-line strings and comments are followed.
        RustLexState start;
        std::size_t column;
        bool in_code;
        RustLexState after;
    };
    const Case cases[] = {
        {"a \"b\" c", code, 6, true, code},
        {"a \"b\" c", code, 3, false, code},
        {"x // y", code, 0, true, code},
        {"x // y", code, 5, false, code},
        {"/* a /* b */ c", code, 13, false, {Mode::BlockComment, 1}},
        {"*/ x", {Mode::BlockComment, 1}, 3, true, code},
        {"br##\"a\"#b\"## c", code, 13, true, code},
        {"r#\"open", code, 0, true, {Mode::RawString, 1}},
        {"\"esc \\\" still", code, 12, false, {Mode::String, 0}},
        {"'\\u{1F600}' x", code, 12, true, code},
        {"", {Mode::String, 0}, 0, false, {Mode::String, 0}},
        {"done\"", {Mode::String, 0}, 9, true, code},
    };
    for (const Case& test : cases) {
        const RustLineScan scan = rust_scan_line(test.line, test.start, test.column);
        EXPECT_EQ(scan.column_in_code, test.in_code) << test.line << " @" << test.column;
        EXPECT_EQ(scan.after, test.after) << test.line;
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
