// The agent report's bundle: lists merged over sections without repeats, the
// duplicate ranking, the specifier split, the largest files, cycles with
// their fixture flag, and the two lints over the project's sources.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "artifacts/agent_report/for_ai_bundle.h"
#include "findings/findings_payload/file_lints.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using reports::ReportSection;

reports::CommandBridge bridge(std::string name, std::string status) {
    reports::CommandBridge made;
    made.name = std::move(name);
    made.status = std::move(status);
    made.fe_locations = {{"src/a.ts", 3}};
    return made;
}

// Two files are listed in the group, which is where the entry's files count of 2 comes from
// further down. canonical_line stays unset unless a test assigns it.
reports::RankedDup dup(std::string name, std::string canonical, std::uint64_t score,
                       reports::DupSeverity severity = reports::DupSeverity::SamePackage) {
    reports::RankedDup group;
    group.name = std::move(name);
    group.canonical = std::move(canonical);
    group.score = score;
    group.severity = severity;
    group.files = {"a.ts", "b.ts"};
    return group;
}

// The default of one line suits tests where size doesn't matter; the largest-files test passes its
// own counts.
snapshot::FileAnalysis record(std::string path, std::uint64_t loc = 1) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.loc = loc;
    return file;
}

// The two sections share the names save and load. The repeated save must give one missing entry,
// and load must give none: its first bridge says ok, so the missing_handler status in the second
// section comes too late to count.
TEST(ForAiBundle, FirstBridgeOfANameDecides) {
    ReportSection first;
    first.command_bridges = {bridge("save", "missing_handler"), bridge("load", "ok"), bridge("drop", "unused_handler")};
    // The third part of the triple is empty here, and the bundle is expected to turn that into an
    // absent value, not into an empty string. The reg bridge below has the text reg_cmd in that
    // place and keeps it.
    first.command_bridges[2].be_location = reports::HandlerTriple{"src-tauri/lib.rs", 8, ""};
    ReportSection second;
    second.command_bridges = {bridge("save", "missing_handler"), bridge("load", "missing_handler"),
                              bridge("reg", "unregistered_handler")};
    // This name occurs in the second section alone, so the test also shows that later sections
    // still add names the first one lacks.
    second.command_bridges[2].be_location = reports::HandlerTriple{"src-tauri/lib.rs", 9, "reg_cmd"};
    const ForAiBundle bundle = build_for_ai_bundle({first, second}, {}, ".");
    ASSERT_EQ(bundle.handlers.missing.size(), 1u);
    EXPECT_EQ(bundle.handlers.missing[0],
              (HandlerEntry{"save", "missing_handler", {{"src/a.ts", 3}}, std::nullopt}));
    ASSERT_EQ(bundle.handlers.unused.size(), 1u);
    EXPECT_EQ(bundle.handlers.unused[0].backend, (BackendSite{"src-tauri/lib.rs", 8, std::nullopt}));
    ASSERT_EQ(bundle.handlers.unregistered.size(), 1u);
    EXPECT_EQ(bundle.handlers.unregistered[0].backend, (BackendSite{"src-tauri/lib.rs", 9, "reg_cmd"}));
}

// Ranking has to come before the removal of repeats. The group value with canonical a.ts scores 5
// in the first section and 9 in the second; removing repeats in section order would keep the 5,
// while ranking first leaves value@9 at the front.
TEST(ForAiBundle, DuplicatesRankedThenDeduplicatedByNameAndCanonical) {
    ReportSection first;
    first.ranked_dups = {dup("value", "a.ts", 5), dup("b", "x.ts", 7, reports::DupSeverity::ReExportOrGeneric)};
    ReportSection second;
    second.ranked_dups = {dup("value", "a.ts", 9), dup("B", "y.ts", 7)};
    second.ranked_dups[1].canonical_line = 2;
    const ForAiBundle bundle = build_for_ai_bundle({first, second}, {}, ".");
    std::vector<std::string> order;
    for (const DuplicateEntry& entry : bundle.duplicates) order.push_back(entry.name + "@" + std::to_string(entry.score));
    // Names are compared with their case, so B and b both stay. They tie at 7, and B comes first
    // although its section is the second one, so a tie is not settled by section order.
    EXPECT_EQ(order, (std::vector<std::string>{"value@9", "B@7", "b@7"}));
    EXPECT_EQ(bundle.duplicates[1].canonical_line, 2u);
    EXPECT_EQ(bundle.duplicates[2].severity, "reexport_or_generic");
    EXPECT_EQ(bundle.duplicates[0].severity, "same_package");
    // The entry holds the number of files, not their names.
    EXPECT_EQ(bundle.duplicates[0].files, 2u);
}

// The second section is a copy of the first plus one empty cycle, which shows list by list what
// merging does with repeats: dead exports and cycles collapse to one entry, while dynamic imports
// keep an entry per section.
TEST(ForAiBundle, DeadExportsDynamicImportsAndCycles) {
    ReportSection first;
    // The export is marked as test code and still reaches the bundle. The expected entry has
    // symbol, file, line, confidence and reason, without the link or the test mark.
    first.dead_exports = {{.file = "a.ts", .symbol = "x", .line = 3, .confidence = "high", .reason = "r",
                           .open_url = "corvane://open?f=a.ts", .is_test = true}};
    // Five specifiers cover the split: a relative path, a name with a source extension and a name
    // with a slash go to the first list, while the bare package name and the empty string go to
    // the second.
    first.dynamic = {{"a.ts", {"./utils", "utils.ts", "lodash", "ui/button", ""}}};
    first.circular_imports = {{"a.ts", "b.ts"}, {"tests/x.ts", "tests/y.ts"}};
    // The lazy cycle has the same members as the first strict one. Both are expected in the
    // result, so the kind is part of what makes a cycle distinct.
    first.lazy_circular_imports = {{"a.ts", "b.ts"}};
    ReportSection second = first;
    // A cycle without members is not dropped; it comes out as strict:0:code, after the entries of
    // the first section.
    second.circular_imports.push_back({});
    const ForAiBundle bundle = build_for_ai_bundle({first, second}, {}, ".");
    EXPECT_EQ(bundle.dead_exports, (std::vector<DeadExportEntry>{{"x", "a.ts", 3, "high", "r"}}));
    ASSERT_EQ(bundle.dynamic_imports.size(), 2u);
    EXPECT_EQ(bundle.dynamic_imports[0],
              (DynamicImportEntry{"a.ts", {"./utils", "utils.ts", "ui/button"}, {"lodash", ""}}));
    std::vector<std::string> cycles;
    for (const CycleEntry& cycle : bundle.cycles) {
        cycles.push_back(cycle.kind + ":" + std::to_string(cycle.members.size()) + ":" + (cycle.fixture ? "fixture" : "code"));
    }
    // Within a section the strict cycles precede the lazy ones, and the second section adds just
    // its empty cycle at the end. The pair under tests/ carries the fixture flag.
    EXPECT_EQ(cycles, (std::vector<std::string>{"strict:2:code", "strict:2:fixture", "lazy:2:code", "strict:0:code"}));
    EXPECT_FALSE(bundle.dist);
}

// The section without a dist report stands first, so the bundle must look past it to find the one
// that has srcDir set.
TEST(ForAiBundle, FirstDistAndLargestFiles) {
    ReportSection without;
    ReportSection with;
    with.dist = reports::DistReport{};
    with.dist->srcDir = "src";
    std::vector<snapshot::FileAnalysis> files;
    // Thirty files of 100 to 129 lines plus two of 500 make 32 candidates, seven more than the 25
    // the bundle keeps.
    for (int i = 0; i < 30; ++i) files.push_back(record("f" + std::to_string(i) + ".ts", 100 + static_cast<std::uint64_t>(i)));
    files.push_back(record("b.ts", 500));
    // b.ts was added before a.ts with the same size, so finding a.ts first in the result proves
    // that ties are ordered by path, not by input position.
    files.push_back(record("a.ts", 500));
    const ForAiBundle bundle = build_for_ai_bundle({without, with}, files, ".");
    ASSERT_TRUE(bundle.dist);
    EXPECT_EQ(bundle.dist->srcDir, "src");
    ASSERT_EQ(bundle.largest_files.size(), 25u);
    EXPECT_EQ(bundle.largest_files[0], (LargestFile{"a.ts", 500}));
    EXPECT_EQ(bundle.largest_files[1], (LargestFile{"b.ts", 500}));
    EXPECT_EQ(bundle.largest_files[2], (LargestFile{"f29.ts", 129}));
    EXPECT_EQ(build_for_ai_bundle({}, {record("one.py", 3)}, ".").largest_files, (std::vector<LargestFile>{{"one.py", 3}}));
}

// Each record tests one gate by path: the declaration file gets both lints, the JavaScript file
// the memory lint alone, and the file named just .ts and the Makefile get neither despite their
// suppressed text.
TEST(ForAiBundle, LintsReadTheProjectsTypeScriptAndJavaScript) {
    testing::TempDir project;
    const std::string suppressed = "// @ts-ignore\nconst a = 1;\n";
    const std::string leaky = "setInterval(() => tick(), 1000);\n";
    project.write("src/types.d.ts", suppressed + leaky);
    project.write("src/.ts", suppressed);
    project.write("Makefile", suppressed);
    project.write("src/app.js", suppressed + leaky);
    // The last two records have no file written for them. They must add no issue and must not stop
    // the lints of the others.
    const std::vector<snapshot::FileAnalysis> files = {record("src/types.d.ts"), record("src/.ts"), record("Makefile"),
                                                       record("src/app.js"), record("src/missing.ts"),
                                                       record("../outside.ts")};
    const ForAiBundle bundle = build_for_ai_bundle({}, files, project.path().string());
    ASSERT_EQ(bundle.ts_lint.size(), 1u);
    EXPECT_EQ(bundle.ts_lint[0].file, "src/types.d.ts");
    EXPECT_EQ(bundle.ts_lint[0].line, 1u);
    std::vector<std::string> memory;
    for (const BundleLintIssue& issue : bundle.memory_lint) memory.push_back(issue.file + ":" + issue.rule);
    EXPECT_EQ(memory, (std::vector<std::string>{"src/types.d.ts:mem/global-interval", "src/app.js:mem/global-interval"}));
}

// Lint issues a caller found beforehand are the bundle's; the files are not
// read again.
TEST(ForAiBundle, LintIssuesFoundBeforehandAreTaken) {
    testing::TempDir project;
    project.write("src/a.ts", "// @ts-ignore\nsetInterval(() => tick(), 1000);\n");
    const std::vector<snapshot::FileAnalysis> files = {record("src/a.ts")};
    const BundleLints found = lint_bundle_files(files, project.path().string());
    // These two checks prove that linting the file does find something. Without them, the empty ts
    // list further down could pass for the wrong reason.
    ASSERT_EQ(found.ts.size(), 1u);
    ASSERT_EQ(found.memory.size(), 1u);
    EXPECT_EQ(build_for_ai_bundle({}, files, project.path().string()).ts_lint, found.ts);
    const BundleLints given{.ts = {}, .memory = {{"src/a.ts", 9, "mem/rule", "low", "given"}}};
    const ForAiBundle bundle = build_for_ai_bundle({}, files, project.path().string(), given);
    EXPECT_TRUE(bundle.ts_lint.empty());
    EXPECT_EQ(bundle.memory_lint, given.memory);
}

// The findings payload's pass over the same files under the same project
// (it lints React effects too), its findings named by their records' paths,
// gives the bundle's issues.
TEST(ForAiBundle, PayloadLintsOverTheSameFilesGiveTheBundleIssues) {
    testing::TempDir project;
    const std::string suppressed = "// @ts-ignore\nconst a: any = 1;\n";
    const std::string leaky = "setInterval(() => tick(), 1000);\nwindow.addEventListener('x', f);\n";
    project.write("src/a.ts", suppressed + leaky);
    project.write("src/view.tsx", "useEffect(() => { setInterval(f, 9); }, []);\n" + suppressed);
    project.write("src/b.js", leaky);
    project.write("src/c.ts", "export const fine = 1;\n");
    const std::vector<snapshot::FileAnalysis> files = {record("src/a.ts"), record("src/view.tsx"), record("src/b.js"),
                                                       record("src/c.ts"), record("src/missing.ts")};
    // The same project directory is tried with and without a trailing slash, since both spellings
    // must lead to the same file names in the issues.
    for (const std::string& base : {project.path().string(), project.path().string() + "/"}) {
        findings::FileLintResults payload =
            findings::run_file_lints(files, {base}, {.ts = true, .react = true, .memory = true});
        // Issues are compared with their file names, so the payload's findings need the records'
        // paths before they are turned into bundle lints.
        findings::name_files_as_recorded(payload, {base});
        const BundleLints taken = bundle_lints_from(payload.ts, payload.memory);
        const BundleLints own = lint_bundle_files(files, base);
        // The lower bounds keep the comparison meaningful: two empty lists would also be equal.
        // The two TypeScript files each hold a suppression and an any, which accounts for four.
        EXPECT_GE(own.ts.size(), 4u);
        EXPECT_GE(own.memory.size(), 3u);
        EXPECT_EQ(taken.ts, own.ts);
        EXPECT_EQ(taken.memory, own.memory);
    }
}

}  // namespace
}  // namespace corv::analyzer
