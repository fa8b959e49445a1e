// The bounded context kept beside local symbols and usages: the helper's
// cuts (a table), and the JavaScript, Rust and Python analysers on very long
// lines, whose records must stay small however long the line is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/line_index.h"
#include "lang/context_line.h"
#include "discover/extension_set.h"
#include "lang/js/analyze_js_file.h"
#include "lang/python/analyze_python_file.h"
#include "lang/rust/analyze_rust_file.h"
#include "tests/support/temp_dir.h"

namespace corv::lang {
namespace {

// Checks the text kept as context for symbols and usages, first at the cutting helper, then
// through whole analysers. The table feeds `bounded_context` strings around its byte limit, and a
// second test picks lines out of a text by number. The remaining tests build very long source
// lines in memory, run the JavaScript, Rust or Python analyser on them and measure each context in
// the record.
const std::string kMark(context_cut_mark);

struct BoundCase {
    std::string name;
    std::string text;
    std::string expected;
};

// gtest calls this to describe a parameter. Printing the name alone keeps the long filler strings
// out of the output.
void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class BoundedContext : public ::testing::TestWithParam<BoundCase> {};
TEST_P(BoundedContext, Cuts) { EXPECT_EQ(bounded_context(GetParam().text), GetParam().expected); }

// The mark is added after the bound, so a cut context may be longer than `max_context_bytes`; a
// text of exactly that size stays unmarked. In the blank case, the bound falls just after the
// first of two blanks, and that blank is dropped so the mark touches the last "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedContext,
    ::testing::ValuesIn(std::vector<BoundCase>{
        {"short_line_trimmed", "  const a = 1;\t\r", "const a = 1;"},
        {"exactly_the_bound", std::string(max_context_bytes, 'x'), std::string(max_context_bytes, 'x')},
        {"one_byte_over", std::string(max_context_bytes + 1, 'x'), std::string(max_context_bytes, 'x') + kMark},
        {"leading_blanks_not_counted", "    " + std::string(max_context_bytes, 'y'), std::string(max_context_bytes, 'y')},
        // "é" is two bytes: the one that would straddle the bound is left out whole.
        {"character_boundary", std::string(max_context_bytes - 1, 'a') + "\xc3\xa9" + "b",
         std::string(max_context_bytes - 1, 'a') + kMark},
        {"blank_before_the_cut_dropped", std::string(max_context_bytes - 1, 'a') + "  bbb",
         std::string(max_context_bytes - 1, 'a') + kMark},
    }),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

// Numbers start at 1. Both 0 and a number past the last line give an empty context, and the last
// line needs no newline.
TEST(LineContext, TakesTheNumberedLine) {
    const std::string text = "first\n  second();  \nthird";
    const text::LineIndex lines(text);
    EXPECT_EQ(line_context(text, lines, 1), "first");
    EXPECT_EQ(line_context(text, lines, 2), "second();");
    EXPECT_EQ(line_context(text, lines, 3), "third");
    EXPECT_EQ(line_context(text, lines, 0), "");
    EXPECT_EQ(line_context(text, lines, 4), "");
}

// One line of 2,000 small functions, as a minifier writes them: every
// context is bounded and valid UTF-8, so the record grows with the file.
TEST(MinifiedFile, ContextsAreBounded) {
    std::string source;
    for (int i = 0; i < 2000; ++i) {
        source += "function f" + std::to_string(i) + "(a,b){return a+b+1}var v" + std::to_string(i) + "=f" +
                  std::to_string(i) + "(1,2);";
    }
    corv::testing::TempDir root;
    analyzer::ResolverContext resolver_context{analyzer::default_extension_set()};
    analyzer::js::CommandNameFilters filters;
    // The source is passed in as text; `bundle.min.js` is not written to the temporary folder,
    // which only supplies the paths.
    const snapshot::FileAnalysis record = analyzer::analyze_js_file(
        source, (root.path() / "bundle.min.js").string(), root.path(), resolver_context, nullptr, "bundle.min.js",
        filters, nullptr);
    // Without these two checks the loops below would pass on an empty record.
    ASSERT_FALSE(record.local_symbols.empty());
    ASSERT_FALSE(record.symbol_usages.empty());
    // Contexts start at the beginning of the line, not at the symbol, so even `f1999` gets the
    // first bytes of the file. The plain prefix is right only while it does not end in a blank:
    // `bounded_context` would drop that blank, and a changed bound could bring this about.
    const std::string expected = source.substr(0, max_context_bytes) + kMark;
    for (const auto& symbol : record.local_symbols) EXPECT_EQ(symbol.context, expected) << symbol.name;
    for (const auto& usage : record.symbol_usages) EXPECT_EQ(usage.context, expected) << usage.name;
}

// Every context of a record is within the bound; the record holds some.
void expect_bounded_contexts(const snapshot::FileAnalysis& record) {
    ASSERT_FALSE(record.local_symbols.empty());
    ASSERT_FALSE(record.symbol_usages.empty());
    // A cut context holds up to the bound plus the mark, so the limit must allow for both.
    const std::size_t most = max_context_bytes + context_cut_mark.size();
    for (const auto& symbol : record.local_symbols) EXPECT_LE(symbol.context.size(), most) << symbol.name;
    for (const auto& usage : record.symbol_usages) EXPECT_LE(usage.context.size(), most) << usage.name;
}

TEST(MinifiedFile, RustContextsAreBounded) {
    std::string source;
    for (int i = 0; i < 200; ++i) {
        // Each function calls the next, as in `fn f0(){f1()}`, which gives the record usages as
        // well as symbols.
        source += "fn f" + std::to_string(i) + "(){f" + std::to_string(i + 1) + "()} ";
    }
    source += "\n";
    expect_bounded_contexts(rust::analyze_rust_file(source, "src/lib.rs", rust::RustSettings{}));
}

TEST(LongLines, PythonContextsAreBounded) {
    std::string parameters;
    std::string calls = "total = 0";
    for (int i = 0; i < 100; ++i) {
        // The first parameter has no comma before it: `p0, p1, p2`.
        parameters += (i ? ", p" : "p") + std::to_string(i);
        calls += " + helper(" + std::to_string(i) + ")";
    }
    // The `def` line is about 500 bytes and the `total` line about 1,300, so the definition and
    // its calls both sit on long lines. The helper checks only an upper limit, so with a bound
    // above those lengths this test would pass without any cut.
    const std::string source = "def helper(" + parameters + "):\n    return 1\n" + calls + "\n";
    corv::testing::TempDir root;
    python::PythonSettings settings{.file_path = root.path() / "mod.py",
                                    .root = root.path(),
                                    .python_roots = {},
                                    .resolver = analyzer::ResolverContext{analyzer::default_extension_set()}};
    expect_bounded_contexts(python::analyze_python_file(source, "mod.py", settings));
}

}  // namespace
}  // namespace corv::lang
