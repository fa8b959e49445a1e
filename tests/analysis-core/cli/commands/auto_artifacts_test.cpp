// `corv auto` end to end: the artifacts it writes beside the snapshot, in
// order, with their exact layouts where they have one; the `latest` copies
// of a committed repository; a failed artifact write that leaves the
// scan's result standing, and a failed save that leaves no artifact.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reports/viewer_scripts.h"
#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Listed in the order of writing. The tests use it both as the expected list on stderr and as the
// sequence that a failed write cuts short, so a new artifact belongs at its turn, not at the end.
const std::vector<std::string> kArtifacts = {"circular.json", "py_races.json", "analysis.json", "report.sarif",
                                             "dead.json",     "handlers.json", "findings.json", "agent.json",
                                             "report.html",   "manifest.json"};

// a.ts and b.ts import each other and form the one cycle, `dup` is exported twice, and nothing
// imports `unused`. The lines add up to 3 + 3 + 1 = 7, the `loc` expected in analysis.json.
const std::vector<FixtureFile> kFixture = {
    {"src/a.ts", "import { b } from './b';\nexport function a() { return b(); }\nexport const dup = 1;\n"},
    {"src/b.ts", "import { a } from './a';\nexport function b() { return a(); }\nexport const dup = 2;\n"},
    {"src/c.ts", "export const unused = 3;\n"},
};

// ordered_json keeps the order of the document, so comparing this list checks the order of the
// members as well as their names.
std::vector<std::string> keys_of(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// One `corv auto` in a fixture with a cache of its own.
struct AutoRun {
    TempDir cache;
    FixtureRepo repo;
    std::vector<std::string> args;
    // Must stay below cache, repo and args. Members are initialised in declaration order, and this
    // one's initialiser calls run(), which reads all three.
    CliOutput output;
    fs::path dir;  // the artifact directory the run names

    // Runs the command during construction. `dir` stays empty when stderr names no artifact
    // directory, so tests assert that it is set before they build paths from it.
    AutoRun(const std::vector<FixtureFile>& files, FixtureRepo::Git git, std::vector<std::string> arguments = {"auto"})
        : repo(files, git), args(std::move(arguments)), output(run()) {
        const std::string marker = "Artifacts saved under ";
        const std::size_t at = output.stderr_text.find(marker);
        if (at != std::string::npos) {
            const std::size_t start = at + marker.size();
            // The path ends at ":\n" and not at the first colon, so a colon inside the path does
            // no harm. In "Artifacts saved under /c/p:\n" it starts at 22, the end is found at 26,
            // and 4 characters are taken.
            dir = output.stderr_text.substr(start, output.stderr_text.find(":\n", start) - start);
        }
    }

    // Repeats the same command on the same repository and cache. The result is only returned:
    // `output` and `dir` keep describing the first run.
    CliOutput run() const {
        return run_cli(
            {.args = args, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
    }

    // Malformed JSON throws here, which GoogleTest reports as a failure of the test.
    ordered_json document(const std::string& name) const { return ordered_json::parse(read_text(dir / name)); }
};

// The atlas manifests are listed by their paths in the repository, after
// agent.json.
std::string artifact_list(const fs::path& dir, const fs::path& repo) {
    std::string text = "Artifacts saved under " + dir.string() + ":\n";
    for (const std::string& name : kArtifacts) {
        // Reaching report.html means agent.json has just been listed, so the two atlas paths go in
        // here. The atlas manifest.json is therefore a separate entry from the artifact of the
        // same name, which closes the list.
        if (name == "report.html") {
            for (const char* manifest : {"manifest.md", "manifest.json"}) {
                text += "  - " + (repo / ".corvane/context-atlas" / manifest).string() + "\n";
            }
        }
        text += "  - " + name + "\n";
    }
    return text;
}

// The fixture has no git repository, so there is no scan id: everything goes straight into the
// bucket and no `latest` directory is made.
TEST(AutoArtifacts, OutsideGitWritesEveryArtifactIntoTheBucket) {
    AutoRun run(kFixture, FixtureRepo::Git::None);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;
    const std::string& err = run.output.stderr_text;
    EXPECT_TRUE(meets(Contains("[OK] Report \u2192 " + (run.dir / "report.html").string() +
                               "\n[OK] Vevazar Adara \u2192 ./.corvane/context-atlas/manifest.md (6 cards)\n"),
                      err));
    // The expected lines use the resolved repository path, which differs from repo.path() when the
    // temporary directory is reached through a link.
    const std::string list = artifact_list(run.dir, fs::canonical(run.repo.path()));
    // Guards the subtraction below: with a shorter stderr the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(err.size(), list.size());
    // Compares the tail, so the list has to be the last thing on stderr.
    EXPECT_EQ(err.substr(err.size() - list.size()), list);

    // Without a scan id the artifacts sit in the bucket beside the snapshot.
    EXPECT_TRUE(fs::exists(run.dir / "snapshot.json"));
    for (const std::string& name : kArtifacts) {
        SCOPED_TRACE(name);
        const std::string text = read_text(run.dir / name);
        ASSERT_FALSE(text.empty());
        // The report page is the report writer's own bytes.
        if (name != "report.html") {
            // The other artifacts end without a newline. Reading the last character relies on the
            // check for empty text above.
            EXPECT_NE(text.back(), '\n');
        }
    }
    // Searches the whole cache, so a `latest` directory or a leftover temporary file is noticed
    // wherever it lies.
    for (const auto& entry : fs::recursive_directory_iterator(run.cache.path())) {
        EXPECT_NE(entry.path().filename(), "latest") << entry.path();
        EXPECT_EQ(entry.path().filename().string().find("corvane_tmp"), std::string::npos) << entry.path();
    }

    // The cycle is listed once, starting from a.ts, although each file imports the other.
    // Comparing text also fixes the indentation and the missing final newline.
    EXPECT_EQ(read_text(run.dir / "circular.json"),
              "{\n  \"circularImports\": [\n    [\n      \"src/a.ts\",\n      \"src/b.ts\"\n    ]\n  ],\n"
              "  \"lazyCircularImports\": []\n}");
    EXPECT_TRUE(read_text(run.dir / "report.html").starts_with("<!DOCTYPE html>\n"));
    // Byte counts in the order of viewer_scripts(). The index advances with that loop, so adding,
    // removing or reordering a script needs the same change here; an additional script would read
    // past the end of the array.
    const std::size_t script_sizes[] = {361029, 283803, 12665, 147958, 118906, 16374};
    std::size_t index = 0;
    for (const reports::ViewerScript& script : reports::viewer_scripts()) {
        EXPECT_EQ(fs::file_size(run.dir / script.file_name), script_sizes[index++]) << script.file_name;
    }

    const ordered_json manifest = run.document("manifest.json");
    EXPECT_EQ(keys_of(manifest),
              (std::vector<std::string>{"corvane", "generated_at", "project", "artifacts", "commands", "examples"}));
    EXPECT_EQ(manifest["corvane"], "0.12.4");
    EXPECT_EQ(manifest["examples"].size(), 7u);
    EXPECT_EQ(manifest["project"]["files"], 3);
    // Both sides drop the remainder: a snapshot of 1,500 bytes is listed as 1.
    EXPECT_EQ(manifest["artifacts"]["snapshot.json"]["size_kb"], fs::file_size(run.dir / "snapshot.json") / 1024);

    const ordered_json analysis = run.document("analysis.json");
    // One entry for each root, and a plain `corv auto` has a single root.
    ASSERT_EQ(analysis["analysis"].size(), 1u);
    EXPECT_EQ(keys_of(analysis["analysis"][0]),
              (std::vector<std::string>{"aiViews", "barrels", "clusters", "commands", "commands2", "duplicateExports",
                                        "duplicateExportsRanked", "dynamicImports", "files", "filesAnalyzed",
                                        "generatedAt", "git", "languages", "pipeline", "reexportCascades", "root",
                                        "rootDir", "schema", "schemaVersion", "symbols", "tauri_analysis"}));
    EXPECT_EQ(analysis["analysis"][0]["schema"], "corvane-json");
    EXPECT_EQ(analysis["analysis"][0]["schemaVersion"], "0.11.0");
    EXPECT_EQ(analysis["analysis"][0]["filesAnalyzed"], 3);
    EXPECT_EQ(analysis["circularImports"], ordered_json::parse(R"([["src/a.ts", "src/b.ts"]])"));
    // Equality of ordered_json objects takes member order into account, so the expected text must
    // list the members as the document does.
    EXPECT_EQ(analysis["stats"], ordered_json::parse(R"({"files": 3, "languages": ["ts"], "loc": 7})"));

    const ordered_json sarif = run.document("report.sarif");
    EXPECT_EQ(sarif["version"], "2.1.0");
    const ordered_json dead = run.document("dead.json");
    // A lower bound: nothing imports `unused`, while the check leaves open how the two `dup`
    // exports are counted.
    EXPECT_GE(dead["count"], 1);
}

// Three files of 3,500 unused one-line exports: every artifact lists the
// first 10,000 dead exports and keeps the whole count in its summary; the
// report page says how many it left out.
TEST(AutoArtifacts, ExportAmplifiedRepositoryListsTheFirstEntriesWithTheirTotals) {
    std::vector<FixtureFile> files;
    // 3 × 3,500 gives 10,500 exports, 500 above the limit on entries. The file number in each name
    // keeps the names distinct, so no two files export the same one.
    for (int file = 0; file < 3; ++file) {
        std::string text;
        for (int line = 0; line < 3500; ++line) {
            text += "export const v" + std::to_string(file) + "_" + std::to_string(line) + " = 1;\n";
        }
        files.push_back({"src/m" + std::to_string(file) + ".ts", std::move(text)});
    }
    AutoRun run(files, FixtureRepo::Git::None);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;

    const ordered_json dead = run.document("dead.json");
    EXPECT_EQ(dead["count"], 10500);
    EXPECT_EQ(dead["deadExports"].size(), 10000u);
    // The first entry is the first line of the first file, so the entries kept start at the
    // beginning of the repository.
    EXPECT_EQ(dead["deadExports"][0]["symbol"], "v0_0");

    const ordered_json sarif = run.document("report.sarif");
    // Only this rule is counted, because the results array can hold findings of other rules too.
    const auto dead_results = std::count_if(sarif["runs"][0]["results"].begin(), sarif["runs"][0]["results"].end(),
                                            [](const ordered_json& result) { return result["ruleId"] == "dead-export"; });
    EXPECT_EQ(dead_results, 10000);
    // The total appears in the run's properties because the results alone would suggest 10,000.
    EXPECT_EQ(sarif["runs"][0]["properties"], ordered_json::parse(R"({"resultTotals": {"dead-export": 10500}})"));

    const ordered_json findings = run.document("findings.json");
    EXPECT_EQ(findings["summary"]["dead_parrots"], 10500);
    EXPECT_EQ(findings["dead_parrots"].size(), 10000u);

    const ordered_json agent = run.document("agent.json");
    EXPECT_EQ(agent["summary"]["dead_exports"], 10500);
    EXPECT_EQ(agent["bundle"]["dead_exports"].size(), 10000u);

    // The dead-code tab and the dead parrots' table each list 10,000 rows.
    const std::string page = read_text(run.dir / "report.html");
    // The two tables differ in their column count, 5 and 4, so one "and 500 more" row cannot
    // satisfy both checks.
    const std::string more = "<td class=\"muted\" colspan=\"5\">\u2026 and 500 more</td>";
    EXPECT_TRUE(meets(Contains(more), page));
    EXPECT_TRUE(meets(Contains("<td class=\"muted\" colspan=\"4\">\u2026 and 500 more</td>"), page));
    // The headings carry the whole count of 10,500 and not the number of rows listed.
    EXPECT_TRUE(meets(Contains("10500 dead exports found"), page));
    EXPECT_TRUE(meets(Contains("Dead Parrots (10500 symbols)"), page));
}

// An ordinary run's SARIF log has no totals: nothing was left out.
TEST(AutoArtifacts, AnOrdinaryLogCarriesNoResultTotals) {
    AutoRun run(kFixture, FixtureRepo::Git::None);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    // The member is absent altogether, not present and empty.
    EXPECT_FALSE(run.document("report.sarif")["runs"][0].contains("properties"));
}

// agent.json's lint issues are those findings.json lists, both named by the
// records' paths (repository-relative, as `corv lint` names them).
TEST(AutoArtifacts, AgentLintIssuesAreTheFindingsOnes) {
    // Chosen to give each list two entries: the comments in a.ts and c.tsx for `ts_lint`, the
    // timer in a.ts and the event listener in b.js for `memory_lint`.
    const std::vector<FixtureFile> files = {
        {"src/a.ts", "// @ts-ignore\nexport const a = 1;\nexport function f() { setInterval(() => a, 10); }\n"},
        {"src/b.js", "window.addEventListener('resize', () => 1);\n"},
        {"src/c.tsx", "// @ts-nocheck\nexport const c = 2;\n"},
    };
    AutoRun run(files, FixtureRepo::Git::None);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    const ordered_json findings = run.document("findings.json");
    const ordered_json bundle = run.document("agent.json")["bundle"];
    EXPECT_EQ(findings["ts_lint"][0]["file"], "src/a.ts");
    for (const std::string list : {"ts_lint", "memory_lint"}) {
        SCOPED_TRACE(list);
        // These sizes are asserted because the loop below indexes const documents, where nothing
        // reports an element that does not exist.
        ASSERT_EQ(findings[list].size(), 2u);
        ASSERT_EQ(bundle[list].size(), findings[list].size());
        for (std::size_t i = 0; i < bundle[list].size(); ++i) {
            EXPECT_EQ(bundle[list][i]["file"], findings[list][i]["file"]);
            // Each entry is compared by position, so both documents must also list the issues in
            // the same order.
            for (const char* key : {"line", "rule", "severity", "message"}) {
                EXPECT_EQ(bundle[list][i][key], findings[list][i][key]) << key;
            }
        }
    }
}

// A project without files still succeeds and gets its artifacts. Lists that belong to the fixed
// layout are written empty, and the layouts are compared as exact text where they are short.
TEST(AutoArtifacts, EmptyProjectGivesEmptyListsAndTheWrapperLayout) {
    AutoRun run({}, FixtureRepo::Git::None);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;

    EXPECT_EQ(read_text(run.dir / "circular.json"), "{\n  \"circularImports\": [],\n  \"lazyCircularImports\": []\n}");
    EXPECT_EQ(read_text(run.dir / "dead.json"), "{\n  \"count\": 0,\n  \"deadExports\": []\n}");
    EXPECT_EQ(read_text(run.dir / "py_races.json"), "[]");
    EXPECT_EQ(read_text(run.dir / "handlers.json"),
              "{\n  \"missingHandlers\": [],\n  \"summary\": {\n    \"missing\": 0,\n    \"unregistered\": 0,\n"
              "    \"unused\": 0\n  },\n  \"unregisteredHandlers\": [],\n  \"unusedHandlers\": []\n}");

    const ordered_json analysis = run.document("analysis.json");
    EXPECT_EQ(keys_of(analysis),
              (std::vector<std::string>{"analysis", "circularImports", "entrypointDrift", "generatedAt", "git",
                                        "pipelineSummary", "pyRaceIndicators", "schema", "stats"}));
    // Outside git the four members stay in place as null, so a reader need not test whether they
    // exist.
    EXPECT_EQ(analysis["git"], ordered_json::parse(R"({"branch": null, "commit": null, "repo": null, "scanId": null})"));
    EXPECT_EQ(analysis["schema"], ordered_json::parse(R"({"name": "corvane-json", "version": "0.11.0"})"));
    // Nine fraction digits and a Z. The value itself changes with every run, so only its form is
    // checked.
    EXPECT_TRUE(meets(Matches("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{9}Z$"),
                      analysis["generatedAt"].get<std::string>()));
    EXPECT_EQ(analysis["entrypointDrift"],
              ordered_json::parse(R"({"code_only_entrypoints": [], "declared_missing": [], "declared_unresolved": [],
                                      "declared_without_marker": []})"));
    // The root still gets its entry, although it holds no files.
    EXPECT_EQ(analysis["analysis"].size(), 1u);

    const ordered_json findings = run.document("findings.json");
    // `ts_lint` and `memory_lint` do not appear in this key list: with nothing to report they are
    // left out instead of being written as empty lists.
    EXPECT_EQ(keys_of(findings), (std::vector<std::string>{"corvane", "generated_at", "summary", "dead_parrots",
                                                           "cycles", "quick_wins", "idiom_suppressed",
                                                           "make_metadata_suppressed", "shell_reachable_by_dispatch"}));
    EXPECT_EQ(findings["corvane"], "0.12.4");
    EXPECT_EQ(findings["summary"].size(), 8u);

    const ordered_json agent = run.document("agent.json");
    EXPECT_EQ(keys_of(agent), (std::vector<std::string>{"project", "generated_at", "summary", "sections", "quick_wins",
                                                        "priority_tasks", "hub_files", "bundle"}));
    EXPECT_EQ(agent["summary"]["priority"], "HEALTHY: No critical issues found. Good job!");
    EXPECT_EQ(agent["summary"]["health_score"], 100);
    EXPECT_FALSE(agent["summary"].contains("coverage_warning"));
    // The root depends on the temporary directory, so it is taken from the document and then used
    // to build the expected `slice_cmd`.
    const std::string root = agent["sections"][0]["root"].get<std::string>();
    EXPECT_EQ(agent["sections"][0],
              (ordered_json{{"id", "section-0"}, {"root", root}, {"files", 0}, {"loc", 0}, {"issues", 0},
                            {"slice_cmd", "corv slice " + root + " --json"}}));
    // The optional parts of the bundle are absent when they have no content.
    EXPECT_FALSE(agent["bundle"].contains("dist"));
    EXPECT_FALSE(agent["bundle"].contains("ts_lint"));
    EXPECT_FALSE(agent["bundle"].contains("memory_lint"));

    const ordered_json manifest = run.document("manifest.json");
    EXPECT_FALSE(manifest.contains("dist"));
    EXPECT_EQ(manifest["artifacts"]["snapshot.json"]["size_kb"], fs::file_size(run.dir / "snapshot.json") / 1024);
}

// Both files are Kotlin. Compare the empty project, which has no `coverage_warning` and whose
// priority reads HEALTHY.
TEST(AutoArtifacts, OnlyKotlinFilesWarnAboutCoverage) {
    AutoRun run({{"app/Main.kt", "fun main() {}\n"}, {"app/Util.kt", "fun util() = 1\n"}}, FixtureRepo::Git::None);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;
    const ordered_json summary = run.document("agent.json")["summary"];
    EXPECT_TRUE(summary.contains("coverage_warning"));
    // Both documents must give the same score, whatever its value is.
    EXPECT_EQ(summary["health_score"], run.document("findings.json")["summary"]["health_score"]);
    // The warning takes the place of the usual priority text, so it is the first thing read there.
    EXPECT_TRUE(summary["priority"].get<std::string>().starts_with("COVERAGE_WARNING: Scanned "));
}

// The arguments are one, two, three, while sorting by name would give one, three, two. The entries
// must therefore follow the command line and not the alphabet.
TEST(AutoArtifacts, ThreeRootsGiveThreeDocumentsInRootOrder) {
    AutoRun run({{"one/a.ts", "export const a = 1;\n"},
                 {"two/b.ts", "export const b = 1;\n"},
                 {"three/c.ts", "export const c = 1;\n"}},
                FixtureRepo::Git::None, {"auto", "one", "two", "three"});
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;
    const ordered_json analysis = run.document("analysis.json");
    ASSERT_EQ(analysis["analysis"].size(), 3u);
    const char* names[] = {"one", "two", "three"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Only the end of each root is compared, since the part before it varies with the
        // temporary directory.
        EXPECT_TRUE(analysis["analysis"][i]["root"].get<std::string>().ends_with(names[i])) << analysis["analysis"][i]["root"];
        EXPECT_EQ(analysis["analysis"][i]["filesAnalyzed"], 1);
    }
    // The stats cover all roots together: 1 + 1 + 1.
    EXPECT_EQ(analysis["stats"]["files"], 3);
}

TEST(AutoArtifacts, CommittedRepositoryFillsTheScanDirectoryAndLatest) {
    AutoRun run(kFixture, FixtureRepo::Git::Commit);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;
    // With a commit the artifacts get a directory of their own, named by the branch and a
    // hexadecimal id.
    EXPECT_TRUE(meets(Matches("^main@[0-9a-f]+$"), run.dir.filename().string())) << run.dir;

    const fs::path bucket = run.dir.parent_path();
    std::vector<std::string> latest;
    for (const auto& entry : fs::directory_iterator(bucket / "latest")) latest.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(latest.begin(), latest.end());
    // The artifacts, the snapshot and the report's scripts.
    std::vector<std::string> expected = kArtifacts;
    expected.push_back("snapshot.json");
    for (const reports::ViewerScript& script : reports::viewer_scripts()) expected.emplace_back(script.file_name);
    std::sort(expected.begin(), expected.end());
    // The comparison is exact: a missing file fails here, and so does an unexpected one.
    EXPECT_EQ(latest, expected);
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        const std::string text = read_text(run.dir / name);
        // Compared with == inside EXPECT_TRUE, so a mismatch does not print both files; some of
        // them are hundreds of kilobytes long.
        EXPECT_TRUE(read_text(bucket / "latest" / name) == text);
        // The bucket itself holds a third copy, beside `latest` and the scan directory.
        EXPECT_TRUE(read_text(bucket / name) == text);
    }
    const ordered_json git = run.document("analysis.json")["git"];
    EXPECT_EQ(git["branch"], "main");
    // The recorded scan id and the directory name are the same string, so a reader can get from
    // one to the other.
    EXPECT_EQ(git["scanId"], run.dir.filename().string());
}

TEST(AutoArtifacts, AFailedWriteIsReportedAndTheScanStillSucceeds) {
    AutoRun run(kFixture, FixtureRepo::Git::None);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;
    // A directory where an artifact goes cannot be replaced by a file.
    fs::remove(run.dir / "dead.json");
    // The child makes the directory non-empty, so no file can take its place, and it shows
    // afterwards that the directory was left alone.
    fs::create_directories(run.dir / "dead.json" / "kept");

    const CliOutput second = run.run();
    // The artifacts are extra to the scan: failing to write them only warns, and the exit status
    // stays 0.
    EXPECT_EQ(second.status, 0) << second.stderr_text;
    // The pattern reaches to the end of stderr, so no list of saved artifacts may follow the
    // warning.
    EXPECT_TRUE(meets(Matches("\\[ERR\\] Failed to generate artifacts\n\\[corvane\\]\\[warn\\] failed to write auto "
                              "artifacts: [^\n]+\n$"),
                      second.stderr_text));
    EXPECT_TRUE(fs::exists(run.dir / "dead.json" / "kept"));
    EXPECT_TRUE(fs::exists(run.dir / "report.sarif"));
}

// Artifacts made while earlier ones are written get their names only at
// their turn: a failed artifact leaves every earlier one and none after it,
// and no temporary file.
TEST(AutoArtifacts, AFailedArtifactLeavesNoLaterOne) {
    // Each name gets a fresh repository and cache, so a directory blocked in one round cannot
    // affect the next.
    for (const std::string failing : {"analysis.json", "report.sarif", "dead.json", "findings.json", "agent.json"}) {
        SCOPED_TRACE(failing);
        AutoRun run(kFixture, FixtureRepo::Git::None);
        ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
        ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;
        // Clears what the first run wrote. Without this, old files would pass for ones the second
        // run had made.
        for (const std::string& name : kArtifacts) fs::remove(run.dir / name);
        fs::create_directories(run.dir / failing / "kept");

        const CliOutput second = run.run();
        EXPECT_EQ(second.status, 0) << second.stderr_text;
        EXPECT_NE(second.stderr_text.find("failed to write auto artifacts"), std::string::npos) << second.stderr_text;
        // Splits the list at the blocked name. For dead.json, at index 4, entries 0 to 3 must be
        // regular files and entries 5 to 9 must not exist. The entry itself is skipped, since its
        // place is held by the directory.
        const auto at = std::find(kArtifacts.begin(), kArtifacts.end(), failing);
        for (auto name = kArtifacts.begin(); name != at; ++name) {
            EXPECT_TRUE(fs::is_regular_file(run.dir / *name)) << *name;
        }
        for (auto name = at + 1; name != kArtifacts.end(); ++name) EXPECT_FALSE(fs::exists(run.dir / *name)) << *name;
        // Later artifacts may already have been prepared when one fails, so the directory is
        // searched for temporary names left behind.
        for (const auto& entry : fs::directory_iterator(run.dir)) {
            EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
        }
    }
}

// The artifacts are made while the snapshot is saved, but none is written
// when the save fails.
TEST(AutoArtifacts, AFailedSaveWritesNoArtifact) {
    AutoRun run(kFixture, FixtureRepo::Git::None);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    ASSERT_FALSE(run.dir.empty()) << run.output.stderr_text;
    // Removed so that anything found at the end can only come from the second run.
    for (const std::string& name : kArtifacts) fs::remove(run.dir / name);
    // A file where the lock directory goes: the save cannot take the project lock.
    fs::remove_all(run.cache.path() / "locks");
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // command starts.
    std::ofstream(run.cache.path() / "locks") << "not a directory";

    const CliOutput second = run.run();
    // Unlike a failed artifact, a failed save makes the command itself fail.
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.stderr_text.find("Failed to lock the project cache at"), std::string::npos)
        << second.stderr_text;
    // The first letter is left off so that the search finds both "Artifacts" and "artifacts":
    // neither the list nor the warning may appear.
    EXPECT_EQ(second.stderr_text.find("rtifacts"), std::string::npos) << second.stderr_text;
    for (const std::string& name : kArtifacts) EXPECT_FALSE(fs::exists(run.dir / name)) << name;
}

}  // namespace
}  // namespace corv::testing

namespace corv::testing {
namespace {

// The atlas goes into the repository itself, not into the cache like the other artifacts.
TEST(AutoArtifacts, WritesTheContextAtlasIntoTheRepository) {
    AutoRun run(kFixture, FixtureRepo::Git::Commit);
    ASSERT_EQ(run.output.status, 0) << run.output.stderr_text;
    const fs::path atlas = run.repo.path() / ".corvane/context-atlas";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(atlas)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    // The whole directory is compared: six cards, two manifests and the receipt. An additional
    // file fails the test as well.
    EXPECT_EQ(files, (std::vector<std::string>{"00-core-map.md", "01-structural-map.md", "02-runtime-map.md",
                                               "03-memory-trail.md", "04-verification-gates.md",
                                               "05-risk-register.md", "manifest.json", "manifest.md",
                                               "receipt.json"}));
    const std::string manifest = read_text(atlas / "manifest.json");
    // Checked as text, because the order of the first members and the indentation would be lost by
    // parsing.
    EXPECT_TRUE(manifest.starts_with("{\n  \"protocol\": \"corvane.context_atlas.v1\",\n  \"status\": \"atlas_ready\","));
    EXPECT_TRUE(manifest.ends_with("}"));
    EXPECT_EQ(ordered_json::parse(manifest)["cards"].size(), 6u);
    EXPECT_EQ(keys_of(ordered_json::parse(read_text(atlas / "receipt.json"))),
              (std::vector<std::string>{"cards", "generated_at", "project", "protocol", "snapshot"}));
    // A newly written atlas counts none of its six cards as read.
    EXPECT_NE(read_text(atlas / "manifest.md").find("Current reading state: `0/6` context cards read."),
              std::string::npos);
    // This file lies in `.corvane`, one level above the atlas directory.
    EXPECT_TRUE(fs::exists(run.repo.path() / ".corvane/.gitignore"));
}

TEST(AutoArtifacts, ALinkedCorvaneDirectoryGetsNoAtlas) {
    TempDir elsewhere;
    // Runs --version only to get a repository and a cache, because the link has to be in place
    // before the first `auto`.
    AutoRun run(kFixture, FixtureRepo::Git::None, {"--version"});
    fs::create_directory_symlink(elsewhere.path(), run.repo.path() / ".corvane");
    // run.run() would repeat --version, so `auto` is started directly with the same cache and
    // repository.
    const CliOutput output = run_cli(
        {.args = {"auto"}, .env = {{"CORV_CACHE_DIR", run.cache.path().string()}}, .cwd = run.repo.path().string()});
    EXPECT_EQ(output.status, 0) << output.stderr_text;
    EXPECT_TRUE(meets(Contains("[corvane][warn] failed to write Vevazar Adara: "), output.stderr_text));
    // The link's target stays empty: nothing may be written through it to a place outside the
    // repository. The scan succeeds all the same, with a warning.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

}  // namespace
}  // namespace corv::testing
