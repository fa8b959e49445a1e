// `corv cycles` as users run it on small fixture repositories: the default
// and older layouts, both JSON forms, --breaking-only, --path, --explain, the
// notice of a group with more cycles than listed; and the handler's
// selection and lazy section on hand-built records, since no fixture can
// produce breaking or lazy cycles yet.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "cli/commands/cycles.h"
#include "tests/analysis-core/cli/commands/cycle_fixtures.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

using analyzer::findings::CycleClassification;
using analyzer::findings::Compilability;
using analyzer::findings::CyclePattern;

// The smallest cycle, and the one pair that the default report, both JSON forms and the older
// layout are all checked against. Each file imports a value of the other, which makes the cycle
// breaking.
const std::vector<FixtureFile> kPair = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import { b } from \"./b\";\nexport function a() { return b(); }\n"},
    {"src/b.ts", "import { a } from \"./a\";\nexport function b() { return a(); }\n"},
};

// The imports run a to b to c and back to a, and no two files import each other directly, so the
// cycle is structural. That makes it the fixture for --breaking-only with nothing left to report.
const std::vector<FixtureFile> kRing = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import { b } from \"./b\";\nexport function a() { return b(); }\n"},
    {"src/b.ts", "import { c } from \"./c\";\nexport function b() { return c(); }\n"},
    {"src/c.ts", "import { a } from \"./a\";\nexport function c() { return a(); }\n"},
};

// TypeScript type-only imports both ways: nothing is imported at run time.
const std::vector<FixtureFile> kTypeOnlyPair = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import type { B } from \"./b\";\nexport interface A { b?: B }\n"},
    {"src/b.ts", "import { type A, type Other } from \"./a\";\nexport interface B { a?: A; o?: Other }\n"},
};

// A barrel passing on a type of a file that imports the barrel's values.
const std::vector<FixtureFile> kTypeReexportRing = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/index.ts", "export type { User } from \"./user\";\nexport { type Role } from \"./user\";\n"
                     "export const version = 1;\n"},
    {"src/user.ts", "import { version } from \"./index\";\nexport type User = { v: typeof version };\n"
                    "export type Role = number;\n"},
};

// A package that re-exports a module's class for type checking only, and
// the module that imports the package.
const std::vector<FixtureFile> kTypeCheckingReexport = {
    {"pyproject.toml", ""},
    {"pkg/__init__.py",
     "from typing import TYPE_CHECKING\nVERSION = 1\nif TYPE_CHECKING:\n    from .models import Model\n"},
    {"pkg/models.py", "from pkg import VERSION\nclass Model: pass\n"},
};

// The same pair with one value among the type-only names of each import.
const std::vector<FixtureFile> kPairWithValues = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import { type B, b } from \"./b\";\nexport const a = (x: B) => b(x);\n"},
    {"src/b.ts", "import { type A, a } from \"./a\";\nexport const b = (x: A) => a(x);\n"},
};

// The import goes one way only, so there is no cycle. The default and older layouts word this
// result differently: only the default one ends its notice with [OK].
const std::vector<FixtureFile> kAcyclic = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import { b } from \"./b\";\nexport function a() { return b(); }\n"},
    {"src/b.ts", "export function b() { return 1; }\n"},
};

// Two files that import each other as they load: the high-risk class.
const std::string kPairReport =
    "\nCircular Import Analysis\n\n"
    "[HIGH] Bidirectional (1) - Direct mutual imports (high risk)\n"
    "   #1 a.ts ↔ b.ts (2 files)\n      Pattern: Bidirectional reference\n      Risk: high (blocks decoupling)\n"
    "      Suggestion: Review for tight coupling\n      Chain: src/a.ts -> src/b.ts\n\n"
    "[LOW] Structural (0) - Reference pattern (low risk)\n   (none)\n\n"
    "[OK] Diamond Dependencies (0) - Shared module, not a cycle\n   (none)\n\n"
    "CYCLE RISK LEVELS:\n"
    "  HIGH (Bidirectional):  1 - Direct mutual imports (A <-> B)\n"
    "  LOW (Structural):      0 - Module organization patterns\n"
    "  NONE (Diamond):        0 - Shared dependencies, not cycles\n";

// The heading shows bare file names joined by one-way arrows, where a pair gets a two-way arrow,
// and the Chain line shows full paths. The chain does not repeat its first file, so the closing
// import from c.ts to a.ts is implied. The last two lines appear because there is a cycle but none
// of high risk; kPairReport, with one high-risk cycle, ends without them.
const std::string kRingReport =
    "\nCircular Import Analysis\n\n"
    "[HIGH] Bidirectional (0) - Direct mutual imports (high risk)\n   (none)\n\n"
    "[LOW] Structural (1) - Reference pattern (low risk)\n"
    "   #1 a.ts → b.ts → c.ts (3 files)\n      Pattern: Cross-module references (3 files)\n"
    "      Risk: low (blocks decoupling)\n      Suggestion: Review for tight coupling\n"
    "      Chain: src/a.ts -> src/b.ts -> src/c.ts\n\n"
    "[OK] Diamond Dependencies (0) - Shared module, not a cycle\n   (none)\n\n"
    "CYCLE RISK LEVELS:\n"
    "  HIGH (Bidirectional):  0 - Direct mutual imports (A <-> B)\n"
    "  LOW (Structural):      1 - Module organization patterns\n"
    "  NONE (Diamond):        0 - Shared dependencies, not cycles\n"
    "\nNo high-risk circular imports detected.\n"
    "  Structural cycles are low-risk organizational patterns.\n";

// Two pairs of files with the same names in two folders: only the Chain
// line tells them apart.
const std::vector<FixtureFile> kSameNamedPairs = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/admin/Config.jsx", "import { i } from './index.jsx';\nexport const c = () => i;\n"},
    {"src/admin/index.jsx", "import { c } from './Config.jsx';\nexport const i = () => c;\n"},
    {"src/shop/Config.jsx", "import { i } from './index.jsx';\nexport const c = () => i;\n"},
    {"src/shop/index.jsx", "import { c } from './Config.jsx';\nexport const i = () => c;\n"},
};

// A hub that twelve files import and that imports each of them: twelve
// two-file cycles in one group of mutually importing files.
std::vector<FixtureFile> hub_with_twelve_pairs() {
    std::vector<FixtureFile> files = {{"package.json", "{\"name\":\"fixture\"}\n"}};
    std::string hub;
    for (int i = 1; i <= 12; ++i) {
        // Doubled braces are fmt's escape for a literal brace, and {0} uses the number twice: for
        // i = 1 the line reads import { f1 } from './m1';.
        hub += fmt::format("import {{ f{0} }} from './m{0}';\n", i);
        // Each numbered file imports the hub and no other numbered file, so no longer cycle can
        // arise. That keeps the count at exactly twelve, in a group of 12 + 1 = 13 files, the
        // numbers the capped_group_says_so case expects.
        files.push_back({fmt::format("src/m{}.ts", i),
                         fmt::format("import {{ hub }} from './hub';\nexport const f{} = () => hub;\n", i)});
    }
    // Appended after the loop so that the hub's export follows all twelve imports. The numbered
    // files import this name, which closes each pair.
    hub += "export const hub = 1;\n";
    files.push_back({"src/hub.ts", hub});
    return files;
}

// Each imports the shared module, which imports one of them back: one ring
// of two files, while the rest is a diamond that is no cycle.
const std::vector<FixtureFile> kDiamondAndRing = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/top.ts", "import { l } from './left';\nimport { r } from './right';\nexport const t = () => l + r;\n"},
    {"src/left.ts", "import { s } from './shared';\nexport const l = () => s;\n"},
    {"src/right.ts", "import { s } from './shared';\nexport const r = () => s;\n"},
    {"src/shared.ts", "export const s = 1;\n"},
    {"src/self.ts", "import { me } from './self';\nexport const me = 1;\n"},
};

// Shortens the table entries to positional arguments. Everything is taken by value and moved on,
// so a fixture constant passed in is copied and can serve many cases. The status defaults to 0,
// which means a case that expects failure must say so, as no_scan_without_snapshot does with 1. An
// empty Expect{} is passed for a stream the case makes no demand on.
CliCase cycles_case(std::string name, std::vector<std::string> args, std::vector<FixtureFile> files, Expect out,
                    Expect err, int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = std::move(files)};
}

// Counting and listing are separate. The hub fixture reports 12 breaking cycles but lists 10, and
// the notice says so. Seven files importing each other hold 7 * 6 / 2 = 21 pairs and 2365
// elementary cycles in all; the search stops at 1000, so 979 are structural and the total is
// printed as "1000+". With --path the listing is chosen for that path: src/m12.ts shows its own
// pair, which the first ten of the group might not include. The fixtures and report texts are
// copied in during initialization, so they must be defined above.
const std::vector<CliCase> kCases = {
    cycles_case("report", {"cycles"}, kPair, Exactly(kPairReport),
                Matches("\\[OK\\] Found 1 cycle\\(s\\) \\(1 breaking, 0 structural, 0 diamond\\)\n$")),
    cycles_case("diamond_and_self_import_are_no_cycles", {"cycles"}, kDiamondAndRing,
                Exactly("No circular imports detected. [OK]\n"),
                Matches("Found 0 cycle\\(s\\) \\(0 breaking, 0 structural, 0 diamond\\)\n$")),
    cycles_case("path_file_in_a_ring", {"cycles", "--path", "src/b.ts"}, kRing,
                Matches("(?s)Structural \\(1\\).*Chain: src/a.ts -> src/b.ts -> src/c.ts\n"), Expect{}),
    // The file's own cycle is listed, not only the group's first ten.
    cycles_case("path_file_in_a_big_group", {"cycles", "--path", "./src/m12.ts"}, hub_with_twelve_pairs(),
                Matches("(?s)^\nCircular Import Analysis\n\n\\[HIGH\\] Bidirectional \\(1\\).*"
                        "Chain: src/hub.ts -> src/m12.ts\n.*HIGH \\(Bidirectional\\):  1 -[^\n]*\n[^\n]*\n[^\n]*\n$"),
                Matches("Found 1 cycle\\(s\\) \\(1 breaking, 0 structural, 0 diamond\\)")),
    cycles_case("three_file_ring_is_a_cycle", {"cycles"}, kRing, Exactly(kRingReport),
                Matches("\\[OK\\] Found 1 cycle\\(s\\) \\(0 breaking, 1 structural, 0 diamond\\)\n$")),
    cycles_case("same_named_pairs_show_their_chains", {"cycles"}, kSameNamedPairs,
                Matches("(?s)#1 Config.jsx ↔ index.jsx .*Chain: src/admin/Config.jsx -> src/admin/index.jsx\n.*"
                        "#2 Config.jsx ↔ index.jsx .*Chain: src/shop/Config.jsx -> src/shop/index.jsx\n"),
                Expect{}),
    cycles_case("capped_group_says_so", {"cycles"}, hub_with_twelve_pairs(),
                Matches("(?s)^\nCircular Import Analysis\n\n\\[HIGH\\] Bidirectional \\(12\\).*#10 hub.ts ↔ [^\n]*\n"
                        ".*HIGH \\(Bidirectional\\):  12 -.*NONE \\(Diamond\\)[^\n]*\n.*"
                        "\\[i\\] The group of 13 files around src/hub.ts holds more cycles than shown \\(10 listed\\); "
                        "`corv cycles --path <dir>` narrows the search\n$"),
                Matches("Found 12 cycle\\(s\\) \\(12 breaking, 0 structural, 0 diamond\\)")),
    cycles_case("search_capped_counts_say_so", {"cycles"}, seven_files_importing_each_other(),
                Matches("(?s)^\nCircular Import Analysis\n\n\\[HIGH\\] Bidirectional \\(21\\).*"
                        "Structural \\(979\\).*holds more cycles than shown \\(10 listed\\)"),
                Matches("Found 1000\\+ cycle\\(s\\) \\(21 breaking, 979 structural, 0 diamond\\)\n$")),
    cycles_case("path_narrows_the_search", {"cycles", "--path", "src/shop/"}, kSameNamedPairs,
                Matches("(?s)^\nCircular Import Analysis.*Bidirectional \\(1\\).*src/shop/Config.jsx"),
                Matches("Found 1 cycle\\(s\\)")),
    cycles_case("path_matching_nothing", {"cycles", "--path", "nowhere/"}, kSameNamedPairs,
                Exactly("No circular imports detected. [OK]\n"), Expect{}),
    cycles_case("explain_adds_the_reasons", {"cycles", "--explain"}, kRing,
                Matches("(?s)Chain: src/a.ts -> src/b.ts -> src/c.ts\n"
                        "      Why: every file of the cycle imports one of its files and is imported by one\n"
                        "      Why: a plain import joins its files: src/a.ts -> src/b.ts \\[import\\]\n\n"),
                Expect{}),
    cycles_case("type_only_pair_is_no_cycle", {"cycles"}, kTypeOnlyPair,
                Exactly("No circular imports detected. [OK]\n"),
                Matches("Found 0 cycle\\(s\\) \\(0 breaking, 0 structural, 0 diamond\\)\n$")),
    cycles_case("type_only_reexport_is_no_cycle", {"cycles"}, kTypeReexportRing,
                Exactly("No circular imports detected. [OK]\n"),
                Matches("Found 0 cycle\\(s\\) \\(0 breaking, 0 structural, 0 diamond\\)\n$")),
    cycles_case("type_checking_reexport_is_no_cycle", {"cycles"}, kTypeCheckingReexport,
                Exactly("No circular imports detected. [OK]\n"),
                Matches("Found 0 cycle\\(s\\) \\(0 breaking, 0 structural, 0 diamond\\)\n$")),
    cycles_case("pair_with_value_imports_is_breaking", {"cycles"}, kPairWithValues,
                Matches("(?s)\\[HIGH\\] Bidirectional \\(1\\).*Chain: src/a.ts -> src/b.ts\n"),
                Matches("Found 1 cycle\\(s\\) \\(1 breaking, 0 structural, 0 diamond\\)\n$")),
    cycles_case("none", {"cycles"}, kAcyclic, Exactly("No circular imports detected. [OK]\n"),
                Matches("\\[OK\\] Found 0 cycle\\(s\\) \\(0 breaking, 0 structural, 0 diamond\\)\n$")),
    cycles_case("json", {"--json", "cycles"}, kPair,
                Exactly("{\n  \"classifiedCycles\": [\n    {\n      \"classification\": \"hard_bidirectional\",\n"
                        "      \"compilability\": \"breaking\",\n      \"fixture\": false,\n"
                        "      \"has_wildcard\": false,\n      \"is_cfg_gated\": false,\n      \"nodes\": [\n"
                        "        \"src/a.ts\",\n        \"src/b.ts\"\n      ],\n"
                        "      \"pattern\": \"Bidirectional reference\",\n      \"risk\": \"high\",\n"
                        "      \"suggestion\": \"Review for tight coupling\"\n    }\n  ]\n}\n"),
                Expect{}),
    cycles_case("legacy", {"cycles", "--legacy"}, kPair,
                Exactly("Cycles Analysis:\n├── HardBidirectional:       1  [!]   (blocks decoupling)\n"
                        "└── Total: 1 cycles (1 actionable, 0 informational)\n\n"
                        "Cycle 1 [HardBidirectional] (2 files):\n  src/b.ts -> src/a.ts\n\n"),
                Expect{}),
    cycles_case("legacy_none", {"cycles", "--legacy"}, kAcyclic, Exactly("No circular imports detected.\n"), Expect{}),
    cycles_case("legacy_json", {"--json", "cycles", "--legacy"}, kPair,
                Exactly("{\n  \"circularImports\": [\n    [\n      \"src/a.ts\",\n      \"src/b.ts\"\n    ]\n  ]\n}\n"),
                Expect{}),
    cycles_case("breaking_only_without_breaking", {"cycles", "--breaking-only"}, kRing,
                Exactly("No circular imports detected. [OK]\n"),
                Matches("\\[OK\\] Found 0 high-risk cycle\\(s\\) \\(filtered from 1 total\\)\n$")),
    cycles_case("no_scan_without_snapshot", {"--no-scan", "cycles"}, kPair, Exactly(""),
                Exactly("[ERR] Failed to load snapshot: No snapshot found and --no-scan is set. Run 'corv' first to "
                        "create a snapshot.\n"),
                1),
};

// Runs each entry of kCases under the suite name CorvCycles. The tests below are written by hand
// because they need a path known only at run time or call the handler's functions directly.
CORV_CLI_CASES(CorvCycles, kCases);

// An absolute --path is taken from the snapshot's root.
TEST(CyclesPath, AbsolutePathOfAFileInARing) {
    // The absolute path exists only once the repository has been created, which the fixed
    // arguments of a table entry cannot express. The repository and its cache are named locals so
    // that both outlive the run, and the cache directory is handed over through the environment.
    const FixtureRepo repo(kRing, FixtureRepo::Git::None);
    const TempDir cache;
    const CliOutput out = run_cli({.args = {"cycles", "--path", (repo.path() / "src" / "b.ts").string()},
                                   .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                   .cwd = repo.path().string()});
    // The search text includes the line break, so the chain has to end at c.ts and a longer one
    // would not pass. The whole output is printed on failure.
    EXPECT_NE(out.stdout_text.find("Chain: src/a.ts -> src/b.ts -> src/c.ts\n"), std::string::npos) << out.stdout_text;
}

// Only the nodes and the compilability vary. The classification is HardBidirectional and the risk
// "low" even for a breaking record, so a selection that went by either of those fields could not
// tell the records apart and the tests below would fail.
CycleClassification record(std::vector<std::string> nodes, Compilability compilability) {
    CycleClassification r;
    r.nodes = std::move(nodes);
    r.classification = CyclePattern::HardBidirectional;
    r.compilability = compilability;
    r.pattern = "Bidirectional reference";
    r.risk = "low";
    r.suggestion = "Review for tight coupling";
    return r;
}

// Breaking records stand at positions 1 and 3 with structural ones around them, so a filter that
// took only the first match, a prefix or a suffix would be noticed. The node names are unique,
// which lets a test tell which records were kept.
std::vector<CycleClassification> two_breaking_three_structural() {
    return {record({"a", "b"}, Compilability::Structural), record({"c", "d"}, Compilability::Breaking),
            record({"e", "f"}, Compilability::Structural), record({"g", "h"}, Compilability::Breaking),
            record({"i", "j"}, Compilability::Structural)};
}

// Covers the flag with breaking cycles present. The table's breaking_only_without_breaking case
// covers the other half, where nothing remains and the command succeeds.
TEST(CyclesSelection, BreakingOnlyKeepsBreakingCyclesAndFails) {
    const cli::CyclesSelection selection = cli::select_reported_cycles(
        two_breaking_three_structural(), analyzer::findings::count_cycle_classes(two_breaking_three_structural()), true);
    // Stops the test on a wrong size, since the next lines index the first two elements. They also
    // fix the order: kept records stay in the order they came in.
    ASSERT_EQ(selection.kept.size(), 2u);
    EXPECT_EQ(selection.kept[0].nodes, std::vector<std::string>({"c", "d"}));
    EXPECT_EQ(selection.kept[1].nodes, std::vector<std::string>({"g", "h"}));
    // The 2 is what was kept and the 5 is the sum of the counts passed in, 2 breaking plus 3
    // structural.
    EXPECT_EQ(selection.summary, "Found 2 high-risk cycle(s) (filtered from 5 total)");
    // The status is what lets a script fail on breaking cycles; it is 1 here because the flag is
    // set and two such cycles remain.
    EXPECT_EQ(selection.status, 1u);
}

// The input again holds two breaking cycles, yet the status is 0: without the flag, breaking
// cycles are reported but do not fail the command.
TEST(CyclesSelection, WithoutTheFlagEverythingIsReportedAndSucceeds) {
    const cli::CyclesSelection selection = cli::select_reported_cycles(
        two_breaking_three_structural(), analyzer::findings::count_cycle_classes(two_breaking_three_structural()), false);
    EXPECT_EQ(selection.kept.size(), 5u);
    EXPECT_EQ(selection.summary, "Found 5 cycle(s) (2 breaking, 3 structural, 0 diamond)");
    EXPECT_EQ(selection.status, 0u);
}

// The counts are of every cycle found; the listed ones may be fewer.
TEST(CyclesSelection, SummaryCountsCyclesBeyondThoseListed) {
    // The counts are given by hand and do not match the five records, which shows where the
    // summary takes its numbers from: 2 + 40 + 1 = 43, not 5. With search_capped false the total
    // has no plus sign, unlike the "1000+" of the capped search in the table.
    const cli::CyclesSelection selection = cli::select_reported_cycles(
        two_breaking_three_structural(), {.breaking = 2, .structural = 40, .diamond = 1, .search_capped = false}, false);
    EXPECT_EQ(selection.kept.size(), 5u);
    EXPECT_EQ(selection.summary, "Found 43 cycle(s) (2 breaking, 40 structural, 1 diamond)");
}

// Calls the renderer directly with hand-built edges, comparing the whole section once in the older
// layout and then only the end of an empty one in the default layout.
TEST(LazyCyclesSection, HeadingLayoutAndAtMostFiveSampleEdges) {
    // A plain import between the two files of the cycle. It must not show up in the sample, which
    // takes only edges of the lazy_import kind.
    std::vector<snapshot::GraphEdge> edges = {{"x.py", "y.py", "import"}};
    // Seven lazy edges are two more than the sample shows: m0.py to m4.py are printed in the order
    // given, while m5.py and m6.py are left out without a notice.
    for (int i = 0; i < 7; ++i) edges.push_back({fmt::format("m{}.py", i), "y.py", "lazy_import"});
    // The last argument chooses the layout: true gives the tree that --legacy prints, false the
    // default one.
    const std::string section =
        cli::render_lazy_cycles_section({record({"x.py", "y.py"}, Compilability::Structural)}, edges, true);
    // The record is marked Structural but the tree counts it as HardBidirectional and actionable,
    // so this layout goes by the classification field. As in the table's legacy case, a cycle
    // given as x.py, y.py is printed starting from its second file.
    EXPECT_EQ(section,
              "\nLazy circular imports (info):\n"
              "  Detected via imports inside functions/methods; usually safe but review if init order matters.\n"
              "Cycles Analysis:\n├── HardBidirectional:       1  [!]   (blocks decoupling)\n"
              "└── Total: 1 cycles (1 actionable, 0 informational)\n\n"
              "Cycle 1 [HardBidirectional] (2 files):\n  y.py -> x.py\n\n"
              "  Lazy edges (sample):\n"
              "    m0.py -> y.py [lazy_import]\n    m1.py -> y.py [lazy_import]\n    m2.py -> y.py [lazy_import]\n"
              "    m3.py -> y.py [lazy_import]\n    m4.py -> y.py [lazy_import]\n");
    // With no cycles and no edges the sample heading is still printed, followed by nothing. Only
    // the end of the text is compared, so the heading and explanation above it are left to the
    // first check.
    EXPECT_TRUE(cli::render_lazy_cycles_section({}, {}, false).ends_with("No circular imports detected. [OK]\n"
                                                                          "  Lazy edges (sample):\n"));
}

}  // namespace
}  // namespace corv::testing
