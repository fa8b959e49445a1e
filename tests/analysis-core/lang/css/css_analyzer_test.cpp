// The CSS analyser on small sheets: every `@import` form, repeats, comments.
#include <gtest/gtest.h>

#include "lang/css/analyze_css_file.h"
#include "tests/analysis-core/lang/lang_test_summary.h"

namespace corv::testing {
namespace {

// Runs the CSS analyser on one small sheet per row and compares a one-line summary of each import,
// in source order, while also requiring that a sheet never yields exports.
struct CssCase {
    std::string name;
    std::string text;
    std::vector<std::string> imports;
};

class CssAnalyzer : public ::testing::TestWithParam<CssCase> {};

TEST_P(CssAnalyzer, Records) {
    const CssCase& c = GetParam();
    snapshot::FileAnalysis record = lang::css::analyze_css_file(c.text, "styles/site.css");
    EXPECT_EQ(import_summary(record), c.imports);
    EXPECT_TRUE(record.exports.empty());
}

// Quoted and `url(...)` forms give the same source text, and a media word such as `screen` is
// dropped. Repeats are not merged, and an `@import` inside a comment is still recorded. Of these
// sources, only `./local.css` is not bare.
const std::vector<CssCase> kCases = {
    {"single_quotes", "@import 'reset.css';\n", {"reset.css@- bare"}},
    {"url_with_media", "@import url(base/grid.css) screen;\n", {"base/grid.css@- bare"}},
    {"double_quotes_and_quoted_url", "@import \"a.css\";\n@import url('b.css');\n@import url(\"c.css\");\n",
     {"a.css@- bare", "b.css@- bare", "c.css@- bare"}},
    {"relative", "@import './local.css';\n", {"./local.css@-"}},
    {"repeats_kept", "@import 'a.css';\n@import 'a.css';\n", {"a.css@- bare", "a.css@- bare"}},
    {"inside_comment", "/* @import 'old.css'; */\n", {"old.css@- bare"}},
    {"several_on_one_line", "@import 'a.css'; @import 'b.css';", {"a.css@- bare", "b.css@- bare"}},
    {"none", ".a { color: red; }\n", {}},
};

// gtest builds test names from these, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sheets, CssAnalyzer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::testing
