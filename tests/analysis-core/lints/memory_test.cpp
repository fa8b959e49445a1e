// The memory lint: skipped paths, the module-cache rule and its bound words,
// subscription budgets and windows, interval and listener windows, React
// files, columns, and Windows line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/writer.h"
#include "lints/memory_lint.h"
#include "snapshot/json_writer.h"
#include "tests/analysis-core/lints/lint_found.h"

namespace corv::analyzer::lint {
namespace {

// `count` filler lines.
std::string filler(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "work();\n";
    return text;
}

// The path is as much an input as the text, since the same text is reported or skipped depending
// on it. An empty `expected` means that the lint must report nothing at all.
struct MemoryCase {
    std::string name;
    std::string path;
    std::string text;
    std::vector<Found> expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name on
// failure instead of the raw bytes of the struct.
void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class MemoryLintTable : public ::testing::TestWithParam<MemoryCase> {};

// Only line, column and rule survive `found`, and their order counts. Severity, message and
// suggestion are checked apart, in the tests after the table.
TEST_P(MemoryLintTable, ReportsRulesAtTheirLinesAndColumns) {
    EXPECT_EQ(found(lint_memory_leaks(GetParam().path, GetParam().text)), GetParam().expected);
}

// One offence per line, each of a different rule, so a skipped path has to silence all three rules
// to give an empty list.
const std::string leaky = "const cache = new Map();\nsetInterval(tick, 10);\nwindow.addEventListener('x', f);\n";
// Columns count from 1 and point at the matched text: "const cache = " is 14 bytes, so `new` sits
// at 15, and the listener is reported at the dot after `window`, column 7.
const std::vector<Found> leaky_found = {
    {1, 15, "mem/module-cache-unbounded"}, {2, 1, "mem/global-interval"}, {3, 7, "mem/global-event-listener"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryLintTable,
    ::testing::Values(
        MemoryCase{"plain_file", "src/app.ts", leaky, leaky_found},
        MemoryCase{"tests_dir", "pkg/tests/app.ts", leaky, {}},
        MemoryCase{"spec_file", "src/app.spec.ts", leaky, {}},
        MemoryCase{"sw_js", "public/sw.js", leaky, {}},
        MemoryCase{"sw_dir", "src/sw/cache.ts", leaky, {}},
        MemoryCase{"service_worker_upper", "public/Service-Worker.js", leaky, {}},
        MemoryCase{"workbox", "workbox-config.js", leaky, {}},
        MemoryCase{"cache_indented_4", "a.ts", "    let seen = new Set( );\n", {{1, 16, "mem/module-cache-unbounded"}}},
        MemoryCase{"cache_indented_4_tabs", "a.ts", "\t\t\t\tconst c = new Set();\n", {{1, 15, "mem/module-cache-unbounded"}}},
        // The indent limit counts bytes: two ideographic spaces are six.
        MemoryCase{"cache_indented_wide_spaces", "a.ts", "\u3000\u3000const c = new Set();\n", {}},
        MemoryCase{"cache_indented_8", "a.ts", "        const cache = new Map();\n", {}},
        MemoryCase{"cache_exported", "a.ts", "export const cache = new Map();\n", {{1, 22, "mem/module-cache-unbounded"}}},
        MemoryCase{"cache_with_delete", "a.ts", "const cache = new Map();\nfunction f(k) { cache.delete(k); }\n", {}},
        MemoryCase{"cache_with_lru_comment", "a.ts", "// LRU-ish\nconst cache = new Map();\n", {}},
        MemoryCase{"cache_with_entries", "a.ts", "const m = new Map([[1, 2]]);\n", {}},
        MemoryCase{"subscriptions_budget", "a.ts",
                   "a.subscribe(f);\n" + filler(60) + "b.subscribe(f);\n" + filler(60) + "c.subscribe(f);\n" +
                       filler(60) + "d.unsubscribe(x);\n",
                   {{1, 2, "mem/subscription-leak"}, {62, 2, "mem/subscription-leak"}}},
        MemoryCase{"unsubscribe_call_anywhere", "a.ts", "a.subscribe(f);\n" + filler(80) + "s.unsubscribe();\n", {}},
        MemoryCase{"unsub_call_anywhere", "a.ts", "a.subscribe(f);\nUnsub();\n", {}},
        MemoryCase{"sync_external_store", "a.ts", "a.subscribe(f);\nuseSyncExternalStore(a);\n", {}},
        MemoryCase{"unsub_on_line", "a.ts", "const unsub = store.subscribe(fn);\n", {}},
        MemoryCase{"unsubscribe_in_window", "a.ts", "x.subscribe(f);\n" + filler(48) + "x.unsubscribe(s);\ny.subscribe(g);\n",
                   {}},
        MemoryCase{"unsubscribe_past_window", "a.ts", filler(6) + "x.subscribe(f);\n" + filler(49) + "x.unsubscribe(s);\n" +
                                                          filler(6) + "y.subscribe(g);\n",
                   {{7, 2, "mem/subscription-leak"}}},
        MemoryCase{"take_until", "a.ts", "x.pipe(takeUntil(d)).subscribe(f);\n", {}},
        MemoryCase{"interval_in_react_effect", "src/Clock.tsx", "useEffect(() => {\n  setInterval(tick, 1);\n});\n", {}},
        MemoryCase{"interval_in_plain_file", "src/clock.ts", "useEffect(() => {\n  setInterval(tick, 1);\n});\n",
                   {{2, 3, "mem/global-interval"}}},
        MemoryCase{"clear_5_lines_before", "a.ts",
                   "clearInterval(old);\n" + filler(4) + "setInterval(a, 1);\nsetInterval(b, 1);\n",
                   {{7, 1, "mem/global-interval"}}},
        MemoryCase{"clear_29_lines_after", "a.ts",
                   "setInterval(a, 1);\n" + filler(28) + "clearInterval(x);\n" + filler(10) + "setInterval(b, 1);\n",
                   {{41, 1, "mem/global-interval"}}},
        MemoryCase{"clear_30_lines_after", "a.ts",
                   "setInterval(a, 1);\n" + filler(29) + "clearInterval(x);\n" + filler(10) + "setInterval(b, 1);\n",
                   {{1, 1, "mem/global-interval"}, {42, 1, "mem/global-interval"}}},
        MemoryCase{"listener_in_jsx", "src/View.jsx", "window.addEventListener('x', f);\n", {}},
        MemoryCase{"listener_removed_within_window", "a.js",
                   "w.removeEventListener('x', f);\nw.addEventListener('x', f);\n" + filler(10) +
                       "w.addEventListener('y', g);\n",
                   {{13, 2, "mem/global-event-listener"}}},
        // The React test reads the path as given: upper-case extensions are plain files.
        MemoryCase{"listener_in_upper_case_jsx", "src/View.JSX", "window.addEventListener('x', f);\n",
                   {{1, 7, "mem/global-event-listener"}}},
        MemoryCase{"listener_balanced_far_apart", "a.js",
                   "window.addEventListener('x', f);\n" + filler(100) + "window.removeEventListener('x', f);\n", {}},
        MemoryCase{"windows_line_ends", "src/app.ts",
                   "const cache = new Map();\r\nsetInterval(tick, 10);\r\nwindow.addEventListener('x', f);\r\n",
                   leaky_found},
        MemoryCase{"invalid_utf8_text", "a.ts", "const cache = new Map(); // \xff\xfe\n\xc3setInterval(f, 1);\n",
                   {{1, 15, "mem/module-cache-unbounded"}, {2, 2, "mem/global-interval"}}},
        MemoryCase{"empty", "a.ts", "", {}}),
    [](const ::testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

// Covers the fields that the table drops, with one finding from each of the four rules.
TEST(MemoryLint, FindingCarriesSeverityMessageAndSuggestion) {
    const std::vector<MemoryLintFinding> findings = lint_memory_leaks("src/a\xff.ts", leaky + "s.subscribe(f);\n");
    // Stops the test here when the count differs, because the lines below index up to 3 and would
    // read past the end.
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].file, "src/a\xEF\xBF\xBD.ts");
    EXPECT_EQ(findings[0].severity, "medium");
    EXPECT_EQ(findings[0].message, "Module-level Map/Set without size limit can grow unbounded");
    EXPECT_EQ(findings[0].suggestion, "Consider using LRU cache with max size, or implement eviction logic");
    EXPECT_EQ(findings[1].rule, "mem/subscription-leak");
    EXPECT_EQ(findings[1].severity, "high");
    EXPECT_EQ(findings[1].suggestion, "Store subscription and call .unsubscribe() when done, or use takeUntil pattern");
    EXPECT_EQ(findings[2].severity, "high");
    EXPECT_EQ(findings[2].message, "setInterval in non-React file without cleanup mechanism");
    EXPECT_EQ(findings[3].severity, "medium");
    EXPECT_EQ(findings[3].message, "addEventListener outside React lifecycle - ensure cleanup exists");
    // This lint leaves the snippet unset, which is also why the JSON test below has no such key.
    EXPECT_EQ(findings[3].snippet, std::nullopt);
}

// The word test looks at whole words: "deleteAll" contains "delete", which is enough in the
// cache_with_delete row, yet it does not count as a bound here.
TEST(MemoryLint, CacheBoundWordsIgnoreCase) {
    EXPECT_TRUE(has_cache_bound_words("const MAXSIZE = 3"));
    EXPECT_TRUE(has_cache_bound_words("m.clear()"));
    EXPECT_FALSE(has_cache_bound_words("m.deleteAll()"));
}

TEST(MemoryLint, JsonLayoutEndsWithSuggestion) {
    const std::vector<MemoryLintFinding> findings = lint_memory_leaks("a.ts", "const c = new Set();\n");
    ASSERT_EQ(findings.size(), 1u);
    std::string text;
    // The writer puts its output into `text`, so the string has to be declared first and outlive
    // it.
    json::Writer out(text, json::Style::compact);
    ASSERT_TRUE(snapshot::write_json(findings[0], out).ok());
    // An exact comparison, so the order of the keys and the absence of a snippet key are part of
    // the layout being held. Column 11 follows from the ten bytes of "const c = ".
    EXPECT_EQ(text,
              R"({"file":"a.ts","line":1,"column":11,"rule":"mem/module-cache-unbounded","severity":"medium",)"
              R"("message":"Module-level Map/Set without size limit can grow unbounded",)"
              R"("suggestion":"Consider using LRU cache with max size, or implement eviction logic"})");
}

}  // namespace
}  // namespace corv::analyzer::lint
