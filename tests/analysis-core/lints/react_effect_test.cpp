// The React effect lint: which files and calls it judges, the body tests of
// each rule, the counting cleanup return, positions, and nested effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lints/react_effect_lint.h"
#include "tests/analysis-core/lints/lint_found.h"

namespace corv::analyzer::lint {
namespace {

// One effect inside a component: the effect call starts at line 2, column 3.
std::string in_component(const std::string& effect) { return "function C() {\n  " + effect + "\n}\n"; }

// Spelled out here rather than read from the rule table, so that renaming a rule in the lint makes
// these tests fail.
const std::string async_rule = "react/async-effect-no-cleanup";
const std::string timeout_rule = "react/settimeout-no-cleanup";
const std::string interval_rule = "react/setinterval-no-cleanup";
const std::string listener_rule = "react/eventlistener-no-cleanup";

// The extension in `path` decides whether the text is judged at all: the same effect is reported
// in a .tsx file and ignored in .mjs, .vue and upper-case .TSX files.
struct ReactCase {
    std::string name;
    std::string path;
    std::string text;
    std::vector<Found> expected;
};

// Keeps failure output to the row's name, as GoogleTest would otherwise dump the struct.
void PrintTo(const ReactCase& c, std::ostream* out) { *out << c.name; }

class ReactLintTable : public ::testing::TestWithParam<ReactCase> {};

TEST_P(ReactLintTable, JudgesEffectBodies) {
    // The text comes first and the path second, the reverse of the memory lint, and swapping two
    // strings would still compile. The third argument is the path to put into findings; `found`
    // drops it, so the "out/" prefix has no effect on this comparison.
    EXPECT_EQ(found(lint_react_effects(GetParam().text, GetParam().path, "out/" + GetParam().path)),
              GetParam().expected);
}

// Awaits inside an effect that returns no cleanup, which is the plain positive case for the async
// rule. Rows that expect nothing from this same text therefore show that the path or a syntax
// error silenced it.
const std::string async_effect = "useEffect(() => { (async () => { setData(await load()) })() }, []);";
const std::string listener_effect = "useEffect(() => { window.addEventListener('resize', onResize) });";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReactLintTable,
    ::testing::Values(
        ReactCase{"async_without_cleanup", "src/App.tsx", in_component(async_effect), {{2, 3, async_rule}}},
        ReactCase{"mjs_not_linted", "src/app.mjs", in_component(async_effect), {}},
        ReactCase{"vue_not_linted", "src/App.vue", in_component(async_effect), {}},
        ReactCase{"no_effect_word", "src/app.ts", "(async () => { await x })();\n", {}},
        ReactCase{"syntax_error_anywhere", "src/App.tsx", in_component(async_effect) + "const = ;\n", {}},
        ReactCase{"promise_then_only", "src/app.js", in_component("useEffect(() => { fetchData().then(setData) }, []);"),
                  {}},
        ReactCase{"cancelled_flag", "src/app.ts",
                  in_component("useEffect(() => { let cancelled = false; (async () => { await load() })() }, []);"),
                  {}},
        ReactCase{"abort_controller", "src/app.ts",
                  in_component("useEffect(() => { const ctrl = new AbortController(); (async () => { await load() })() });"),
                  {}},
        ReactCase{"arrow_cleanup", "src/app.ts",
                  in_component("useEffect(() => { (async () => { await load() })(); return () => { ignore = true } });"),
                  {}},
        ReactCase{"timeout_cleared", "src/app.ts",
                  in_component("useEffect(() => { const t = setTimeout(f, 100); return () => clearTimeout(t) }, []);"),
                  {}},
        ReactCase{"timeout_without_return", "src/app.ts",
                  in_component("useEffect(() => { const t = setTimeout(f, 100) }, []);"), {{2, 3, timeout_rule}}},
        ReactCase{"timeout_counting_return_line", "src/app.ts",
                  in_component("useEffect(() => {\n    setTimeout(f, 100);\n    return cleanup;\n  }, []);"), {}},
        ReactCase{"timeout_return_null_line", "src/app.ts",
                  in_component("useEffect(() => {\n    setTimeout(f, 100);\n    return null;\n  }, []);"),
                  {{2, 3, timeout_rule}}},
        ReactCase{"timeout_return_sharing_line", "src/app.ts",
                  in_component("useEffect(() => {\n    setTimeout(f, 100); return cleanup;\n  }, []);"),
                  {{2, 3, timeout_rule}}},
        ReactCase{"timeout_in_comment", "src/app.ts", in_component("useEffect(() => {\n    // no setTimeout here\n  });"),
                  {{2, 3, timeout_rule}}},
        ReactCase{"interval_despite_cleanup", "src/app.ts",
                  in_component("useEffect(() => { const id = setInterval(tick, 1000); return () => stop(id) });"),
                  {{2, 3, interval_rule}}},
        ReactCase{"listener", "src/app.jsx", in_component(listener_effect), {{2, 3, listener_rule}}},
        ReactCase{"listener_removed", "src/app.jsx",
                  in_component("useEffect(() => { window.addEventListener('resize', onResize); return () => "
                               "window.removeEventListener('resize', onResize) });"),
                  {}},
        ReactCase{"expression_body", "src/app.ts", in_component("useEffect(() => setInterval(f, 1), []);"),
                  {{2, 3, interval_rule}}},
        ReactCase{"async_callback", "src/app.ts", in_component("useEffect(async () => { await load() }, []);"),
                  {{2, 3, async_rule}}},
        // Columns count bytes: "é" takes two.
        ReactCase{"byte_column", "src/app.ts", "/* é */ useEffect(() => { setInterval(f) });\n", {{1, 10, interval_rule}}},
        ReactCase{"upper_case_extension", "src/App.TSX", in_component(async_effect), {}},
        ReactCase{"named_callback", "src/app.ts", in_component("useEffect(handleResize, []);"), {}},
        ReactCase{"member_callee", "src/app.ts", in_component("React.useEffect(() => { setInterval(f, 1) });"), {}},
        ReactCase{"function_expression", "src/app.ts",
                  in_component("useLayoutEffect(function () { setInterval(f, 1) });"), {{2, 3, interval_rule}}},
        ReactCase{"several_rules_one_position", "src/app.ts",
                  in_component("useEffect(() => { setTimeout(f); setInterval(g); window.addEventListener('x', h) });"),
                  {{2, 3, timeout_rule}, {2, 3, interval_rule}, {2, 3, listener_rule}}},
        ReactCase{"nested_effects_in_source_order", "src/app.tsx",
                  "useEffect(() => {\n  useEffect(() => { setInterval(f, 1) });\n  setTimeout(g);\n});\n",
                  {{1, 1, timeout_rule}, {1, 1, interval_rule}, {2, 3, interval_rule}}},
        ReactCase{"windows_line_ends", "src/app.ts",
                  "function C() {\r\n  useEffect(() => {\r\n    setTimeout(f, 100);\r\n    return cleanup;\r\n  });\r\n}\r\n",
                  {}}),
    [](const ::testing::TestParamInfo<ReactCase>& info) { return info.param.name; });

TEST(ReactLint, FindingCarriesRuleTexts) {
    // The second path, ending in .tsx, selects the file for linting, and the third is the one that
    // findings carry. They differ here so that mixing them up shows in the `file` check.
    const std::vector<ReactLintFinding> findings =
        lint_react_effects(in_component(listener_effect), "src/App.tsx", "finding/App.tsx");
    // The accesses to `findings[0]` below need exactly this one element, hence the assertion that
    // ends the test.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].file, "finding/App.tsx");
    EXPECT_EQ(findings[0].severity, "medium");
    EXPECT_EQ(findings[0].message, "useEffect with addEventListener but no removeEventListener in cleanup");
    EXPECT_EQ(findings[0].suggestion, "Add cleanup: return () => element.removeEventListener(...);");
    // No snippet is set by this lint; the suggestion is what a reader of the finding gets.
    EXPECT_EQ(findings[0].snippet, std::nullopt);
}

// Pins the table by position: index 2 is the interval rule and index 3 the listener rule. The
// table rows above expect findings at one position in the same relative order, timeout, interval,
// listener.
TEST(ReactLint, RuleTable) {
    EXPECT_EQ(REACT_LINT_RULES[0].severity, "high");
    EXPECT_EQ(REACT_LINT_RULES[1].severity, "medium");
    EXPECT_EQ(REACT_LINT_RULES[2].message, "useEffect with setInterval but no clearInterval in cleanup - memory leak");
    EXPECT_EQ(REACT_LINT_RULES[3].rule, "react/eventlistener-no-cleanup");
}

TEST(ReactLint, DeeplyNestedCodeDoesNotOverflow) {
    std::string text = "useEffect(() => { setInterval(f) });\nconst x = ";
    for (int i = 0; i < 20000; ++i) text += "[";
    // As many closing as opening brackets, because the text has to stay valid: a syntax error
    // anywhere makes the lint report nothing, as a row above shows.
    for (int i = 0; i < 20000; ++i) text += "]";
    text += ";\n";
    // The parentheses around the vector are needed: the preprocessor does not treat braces as
    // grouping, so the commas inside would split the macro's arguments.
    EXPECT_EQ(found(lint_react_effects(text, "deep.ts", "deep.ts")), (std::vector<Found>{{1, 1, interval_rule}}));
}

}  // namespace
}  // namespace corv::analyzer::lint
