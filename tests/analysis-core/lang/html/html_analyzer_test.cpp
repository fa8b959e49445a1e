// The HTML analyser: finding script elements (external, inline, the shapes
// that are not scripts), merging inline scripts' findings with lines moved
// to the page, and the parse lines of broken scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/html/analyze_html_file.h"
#include "lang/html/script_blocks.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::lang::html {
namespace {

using snapshot::FileAnalysis;

// GoogleTest builds a new fixture object for each test, so the temporary root and the resolver
// context are not shared between tests. Pages are passed as text and are not written under the
// root, which is why a script such as `./app.js` finds no file there.
class HtmlFile : public ::testing::Test {
protected:
    // `warnings` may stay null for tests that look only at the record; the test of broken scripts
    // passes a vector to collect the parse lines.
    FileAnalysis analyze(const std::string& page, std::vector<std::string>* warnings = nullptr) {
        const std::string file = (root_.path() / "index.html").string();
        const HtmlSettings settings{file, root_.path(), resolver_, nullptr, filters_};
        return analyze_html_file(page, "index.html", settings, warnings);
    }

    corv::testing::TempDir root_;
    analyzer::ResolverContext resolver_;
    analyzer::js::CommandNameFilters filters_;
};

// "src" for external blocks, "inline@line: body" otherwise.
std::vector<std::string> describe_blocks(std::string_view page) {
    std::vector<std::string> out;
    for (const ScriptBlock& block : find_script_blocks(page)) {
        // A block with a source prints only that source, so a body next to it would not show up in
        // the result. For inline blocks `body_line` is the page line on which the text after the
        // tag's `>` begins, even if that text starts with a newline.
        out.push_back(block.src ? std::string(*block.src)
                                : "inline@" + std::to_string(block.body_line) + ": " + std::string(block.content));
    }
    return out;
}

TEST(HtmlScriptBlocks, Table) {
    struct Case {
        const char* name;
        const char* page;
        std::vector<std::string> blocks;
    };
    const Case cases[] = {
        {"external_double", "<script src=\"./app.js\"></script>", {"./app.js"}},
        {"external_single_trimmed", "<script type=module src=' lib.js '></script>", {"lib.js"}},
        {"data_src_counts_as_src", "<script data-src=\"lazy.js\">x()</script>", {"lazy.js"}},
        {"src_with_body_is_external_only", "<script src=\"a.js\">run()</script>", {"a.js"}},
        {"uppercase_is_not_a_script", "<SCRIPT>run()</SCRIPT>", {}},
        {"no_closing_bracket", "<script src=\"a.js\"", {}},
        {"unquoted_src_is_inline", "<script src=a.js>run()</script>", {"inline@1: run()"}},
        {"unquoted_src_empty_body", "<script src=a.js></script>", {}},
        {"spaced_equals_is_inline", "<script src = \"a.js\">go()</script>", {"inline@1: go()"}},
        {"empty_src_is_inline", "<script src=\"\">go()</script>", {"inline@1: go()"}},
        {"unclosed_quote_runs_to_tag_end", "<script src=\"a.js>", {"a.js>"}},
        {"whitespace_body", "<script>\n  \n</script>", {}},
        {"unterminated_inline", "<script>run()", {}},
        {"closed_then_unterminated", "<script>a()</script>\n<script>b()", {"inline@1: a()"}},
        {"unclosed_tag_then_script", "<script\n<p>x</p>", {}},
        {"multi_line_tag", "<p>\n<script\n  type=\"module\">\nf()</script>", {"inline@3: \nf()"}},
        {"script_inside_a_body_opens_another",
         "<script>a()\n<script>b()</script>",
         {"inline@1: a()\n<script>b()", "inline@2: b()"}},
    };
    for (const Case& c : cases) EXPECT_EQ(describe_blocks(c.page), c.blocks) << c.name;
}

// The relative path is not bare, while the full URL is. An external script has no line, and its
// resolution stays `Unknown` with no resolved path, as the temporary root holds no `app.js`.
TEST_F(HtmlFile, ExternalScriptIsASideEffectImport) {
    const FileAnalysis record =
        analyze("<html>\n<script src=\"./app.js\"></script>\n<script src=\"https://cdn.example/x.js\"></script>\n");
    ASSERT_EQ(record.imports.size(), 2u);
    const snapshot::ImportEntry& local = record.imports[0];
    EXPECT_EQ(local.source, "./app.js");
    EXPECT_EQ(local.source_raw, "./app.js");
    EXPECT_EQ(local.raw_path, "./app.js");
    EXPECT_EQ(local.kind, snapshot::ImportKind::SideEffect);
    EXPECT_EQ(local.resolution, snapshot::ImportResolution::Unknown);
    EXPECT_FALSE(local.is_bare);
    EXPECT_FALSE(local.line.has_value());
    EXPECT_FALSE(local.resolved_path.has_value());
    EXPECT_TRUE(record.imports[1].is_bare);
}

TEST_F(HtmlFile, InlineScriptFindingsMoveToPageLines) {
    const FileAnalysis record = analyze(
        "<!doctype html>\n<body>\n<script type=\"module\">\nimport { x } from './x.js';\nexport function boot() { "
        "return x; }\n</script>\n");
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].source, "./x.js");
    EXPECT_EQ(record.imports[0].line, 2u);  // within the script text
    ASSERT_EQ(record.exports.size(), 1u);
    EXPECT_EQ(record.exports[0].name, "boot");
    EXPECT_EQ(record.exports[0].line, 5u);
    EXPECT_TRUE(record.local_symbols.empty());
    EXPECT_TRUE(record.symbol_usages.empty());
}

TEST_F(HtmlFile, LinesCountEachNewlineOnce) {
    std::string page = "<html>\n<body>\n<script>\n";
    // Each variable is named after the page line it stands on, 4 to 9, so the closing tag falls on
    // 10, the paragraph on 11 and the second script on 12.
    for (int line = 4; line <= 9; ++line) page += "var v" + std::to_string(line) + " = 1;\n";
    page += "</script>\n<p>gap</p>\n<script type=\"module\">export function second() {}</script>\n";
    page += "<script\n  type=\"module\">\nexport function third() {}\n</script>\n";
    const FileAnalysis record = analyze(page);
    ASSERT_EQ(record.exports.size(), 2u);
    EXPECT_EQ(record.exports[0].name, "second");
    EXPECT_EQ(record.exports[0].line, 12u);
    EXPECT_EQ(record.exports[1].name, "third");
    EXPECT_EQ(record.exports[1].line, 15u);
}

// Constants are merged by name, so the second `EVT` replaces the first. Emits are appended, one
// per script, each with its own page line. `helper` is called in both scripts but may appear in
// `local_uses` only once.
TEST_F(HtmlFile, LaterScriptsWinEventConstantsAndUsesStayUnique) {
    const FileAnalysis record = analyze(
        "<script type=\"module\">const EVT = 'first'; emit(EVT); export function helper() {} "
        "helper();</script>\n<script type=\"module\">const EVT = 'second'; export function helper() {} helper(); "
        "emit(EVT);</script>\n");
    EXPECT_EQ(record.event_consts, (std::map<std::string, std::string>{{"EVT", "second"}}));
    ASSERT_EQ(record.event_emits.size(), 2u);
    EXPECT_EQ(record.event_emits[0].line, 1u);
    EXPECT_EQ(record.event_emits[1].line, 2u);
    EXPECT_EQ(std::count(record.local_uses.begin(), record.local_uses.end(), "helper"), 1);
}

// The `src` of an image is not an import, and a style block adds nothing. Path and language are
// filled in even when the page has no script to analyse.
TEST_F(HtmlFile, PageWithoutScriptsIsEmpty) {
    const FileAnalysis record = analyze("<html><style>a{}</style><img src=\"a.png\"></html>\n");
    EXPECT_EQ(record.path, "index.html");
    EXPECT_EQ(record.language, "html");
    EXPECT_EQ(record.kind, "");
    EXPECT_TRUE(record.imports.empty());
    EXPECT_TRUE(record.exports.empty());
    EXPECT_TRUE(record.local_uses.empty());
}

TEST_F(HtmlFile, BrokenScriptsReportParseLinesInPageOrder) {
    // The headings looked for below carry the `[debug]` tag, so the variable is set before the
    // page is analysed.
    corv::testing::ScopedEnv verbose("CORVANE_VERBOSE", "1");
    std::vector<std::string> warnings;
    analyze("<script>let a = ;</script>\n<script>ok();</script>\n<script>let b = ;</script>\n", &warnings);
    std::vector<std::size_t> headings;
    // Only the positions of the headings are collected, as a broken script may add further lines
    // below its heading. Two headings for three scripts show that the valid middle one adds none.
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        if (warnings[i].starts_with("[corvane][debug] Parser errors in ")) headings.push_back(i);
    }
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[0], 0u);
    EXPECT_NE(warnings[0].find("index.html"), std::string::npos);
    // Both headings name the page and not the script, so their text is the same.
    EXPECT_EQ(warnings[headings[0]], warnings[headings[1]]);
}

}  // namespace
}  // namespace corv::lang::html
