// The classic analysis modes as users run them on small fixture repositories:
// `-A` with its CI gates, query sections, listings and SARIF log, `corv
// report` with its artifacts and browser opening, and the for-AI forms
// (`corv agent`, `auto --for-agent-feed`).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/http_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// One dead export (`neverUsed`), in a file whose name holds a space.
const std::vector<FixtureFile> kOneDead = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import { used } from \"./my file\";\nexport function main() { return used(); }\n"},
    {"src/my file.ts", "export function used() { return 1; }\nexport function neverUsed() { return 2; }\n"},
    {"src/c.ts", "import { main } from \"./a\";\nmain();\n"},
};

// A two-file cycle, one dead export and four commands no handler answers.
const std::vector<FixtureFile> kCycleAndGaps = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import { b } from \"./b\";\nexport function a() { return b(); }\n"},
    {"src/b.ts",
     "import { a } from \"./a\";\nexport function b() { return a(); }\nexport function lonely() { return 0; }\n"},
    {"src/app.ts",
     "import { invoke } from \"@tauri-apps/api/core\";\nexport async function run() {\n  await invoke(\"alpha_one\");\n"
     "  await invoke(\"beta_two\");\n  await invoke(\"gamma_three\");\n  await invoke(\"delta_four\");\n}\nrun();\n"},
};

// Appended by in_fixture and put in the env lists of the tests that run the command directly. The
// case report_without_browser pins the notice that this value leads to, and ReportOpensTheBrowser
// leaves the variable out to test the opposite.
const std::pair<std::string, std::string> kNoBrowser{"CORV_OPEN_BROWSER", "0"};

// Takes the case by value, so the designated initialisers in the table can be passed as a
// temporary, completed here and returned.
CliCase in_fixture(CliCase test_case, const std::vector<FixtureFile>& files) {
    test_case.files = files;
    // Appended rather than assigned, because a case may bring variables of its own:
    // agent_bundle_directory_blocked sets CORV_CACHE_DIR and must keep it beside this entry.
    test_case.env.push_back(kNoBrowser);
    return test_case;
}

const std::vector<CliCase> kCases = {
    in_fixture({.name = "max_dead_exceeded",
                .args = {".", "-A", "--max-dead", "0"},
                .expect_stdout = Contains("Import/export analysis for "),
                .expect_stderr = Exactly("[corvane][fail] 1 dead export(s) exceed threshold of 0 (--max-dead)\n"
                                         "[corv][error] Pipeline check failed: 1 dead export(s) exceed threshold "
                                         "of 0 (--max-dead)\n"),
                .expect_status = 1},
               kOneDead),
    in_fixture({.name = "max_dead_met",
                .args = {".", "-A", "--max-dead", "1"},
                .expect_stderr = Matches("^\\[corvane\\] Summary: files 4, missing handlers 0, unused handlers 0, "
                                         "languages \\[json,ts\\], elapsed [0-9]+\\.[0-9]{2}(s|ms|µs|ns)\n$")},
               kOneDead),
    // Gates join in their order; the cycle gate counts strict cycles.
    in_fixture({.name = "gates_joined",
                .args = {".", "-A", "--fail-on-missing-handlers", "--max-dead", "0", "--max-cycles", "0"},
                .expect_stderr = Contains("[corvane][fail] 4 missing handler(s): alpha_one (src/app.ts:3), beta_two "
                                          "(src/app.ts:4), delta_four (src/app.ts:6) (+1 more); 1 dead export(s) "
                                          "exceed threshold of 0 (--max-dead); 1 circular import(s) exceed threshold "
                                          "of 0 (--max-cycles)\n"),
                .expect_status = 1},
               kCycleAndGaps),
    in_fixture({.name = "gates_met",
                .args = {".", "-A", "--max-dead", "1", "--max-cycles", "1"},
                .expect_stderr =
                    Contains("[corvane] Summary: files 4, missing handlers 4, unused handlers 0, languages [json,ts]")},
               kCycleAndGaps),
    // SARIF ends the run before the gates.
    in_fixture({.name = "sarif_skips_gates",
                .args = {".", "-A", "--sarif", "--max-dead", "0"},
                .expect_stdout = Contains("\"uri\": \"src/my%20file.ts\"")},
               kOneDead),
    in_fixture({.name = "symbol_not_found_json",
                .args = {".", "-A", "--symbol", "nothingLikeThis", "--json"},
                .expect_stdout = Exactly(""),
                .expect_stderr = Exactly("No matches found for symbol 'nothingLikeThis'\n")},
               kOneDead),
    // JSON lines get the text form; the symbol section runs first whatever else is asked.
    in_fixture({.name = "symbol_text_form",
                .args = {".", "-A", "--symbol", "neverUsed", "--jsonl", "--dead"},
                .expect_stdout = Exactly("Symbol 'neverUsed' found in 1 files:\n\nFile: src/my file.ts\n"
                                         "  2: export function neverUsed\n"),
                .expect_stderr = Exactly("")},
               kOneDead),
    in_fixture({.name = "impact_target_missing",
                .args = {".", "-A", "--impact", "src/missing.ts"},
                .expect_stdout = Exactly(""),
                .expect_stderr = Exactly("Target file not found in scan results: src/missing.ts\n")},
               kOneDead),
    in_fixture({.name = "impact_json",
                .args = {".", "-A", "--impact", "src/b.ts", "--json"},
                .expect_stdout = Exactly("{\n  \"dependents\": [\n    \"src/a.ts\"\n  ],\n  \"target\": [\n"
                                         "    \"src/b.ts\"\n  ]\n}\n")},
               kCycleAndGaps),
    in_fixture(
        {.name = "impact_text",
         .args = {".", "-A", "--impact", "src/my file.ts"},
         .expect_stdout = Exactly("Impact analysis for 'src/my file.ts':\nMatched targets: [\"src/my file.ts\"]\n"
                                  "Files that import these targets (1):\n  - src/a.ts\n")},
        kOneDead),
    in_fixture({.name = "similarity_without_candidates",
                .args = {".", "-A", "--sim", "zzzqqq"},
                .expect_stdout = Exactly("Checking for 'zzzqqq' (similarity > 0.3):\n"
                                         "  No similar components or symbols found.\n")},
               kOneDead),
    in_fixture({.name = "circular_json_only",
                .args = {".", "-A", "--circular", "--json"},
                .expect_stdout = Matches("^\\{\n  \"circularImports\": \\[\n    \\[\n      \"src/[ab]\\.ts\",\n"
                                         "      \"src/[ab]\\.ts\"\n    \\]\n  \\]\n\\}\n$")},
               kCycleAndGaps),
    in_fixture(
        {.name = "unknown_preset_warns",
         .args = {".", "-A", "--dead", "--ignore-symbols-preset", "vue"},
         .expect_stdout = Contains("Potential Dead Exports (1 found):\n  [!] HIGH - neverUsed in src/my file.ts:2\n"),
         .expect_stderr = Exactly("[corvane][warn] unknown --ignore-symbols-preset 'vue', ignoring\n")},
        kOneDead),
    in_fixture({.name = "json_out_written",
                .args = {".", "-A", "--json-out", "out/report.json"},
                .expect_stdout = Exactly(""),
                .expect_stderr = Exactly("[corvane] JSON written to out/report.json\n")},
               kOneDead),
    in_fixture(
        {.name = "json_out_directory",
         .args = {".", "-A", "--json-out", "src"},
         .expect_stdout = Exactly(""),
         .expect_stderr = Exactly("[corv][error] --json-out points to a directory: src\n"),
         .expect_status = 1},
        kOneDead),
    // The older flag says where it is going, and --serve-once does not wait.
    in_fixture({.name = "serve_once_does_not_wait", .args = {".", "-A", "--serve-once", "--port", "0"},
                .expect_stderr = Matches("^\\[corvane\\]\\[warn\\] `--serve` will move to `corv report --serve`; "
                                         "please prefer the report subcommand \\(backwards compatible for now\\)\n"
                                         "\\[corvane\\] local open server at http://127\\.0\\.0\\.1:[0-9]+/[0-9a-f]{32}\n"
                                         "\\[OK\\] Report → [^\n]+\n\\[corvane\\] Skipping browser auto-open [^\n]+\n"
                                         "\\[corvane\\] Summary: [^\n]+\n$")},
               kOneDead),
    in_fixture({.name = "report_without_browser",
                .args = {"report"},
                .expect_stdout = Matches("(?s)^Artifacts saved under [^\n]+:\n  - circular.json\n.*  - report.html\n"),
                .expect_stderr = Matches("\\[corvane\\] Skipping browser auto-open \\(CORV_OPEN_BROWSER=0\\): [^\n]+/"
                                         "report\\.html\n")},
               kOneDead),
    in_fixture({.name = "agent_bundle",
                .args = {"agent"},
                .expect_stdout = Matches("^\\{\n  \"project\": \"[^\n]+\",\n(?s).*\n\\}\n$"),
                .expect_stderr = Matches("^\\[corv\\]\\[agent\\] Bundle saved to [^\n]+/agent\\.json\n$")},
               kOneDead),
    // The bundle cannot be saved: said on stderr, the report still printed.
    in_fixture(
        {.name = "agent_bundle_directory_blocked",
         .args = {"agent"},
         .env = {{"CORV_CACHE_DIR", "{work}/package.json"}},
         .expect_stdout = Matches("^\\{\n  \"project\": "),
         .expect_stderr = Matches("^\\[corv\\]\\[agent\\] Failed to create [^\n]+/package\\.json/projects/[0-9a-f]+: "
                                  "Not a directory \\(os error 20\\)\n$")},
        kOneDead),
    in_fixture({.name = "agent_feed_lines",
                .args = {"auto", "--for-agent-feed"},
                .expect_stdout = Matches("^(\\{\"priority\":[0-9]+,\"kind\":[^\n]*\\}\n){5}$")},
               kCycleAndGaps),
};

// Runs the table under a suite name of its own; the tests below need steps between or after runs
// that a table row does not express, so they are written out in ClassicAnalysisFiles and
// ClassicAnalysisServe.
CORV_CLI_CASES(ClassicAnalysis, kCases);

// Complements the case json_out_written, which looks at the notice on stderr, by reading the file
// itself. The fixture has no out/ directory, so the command also has to create it.
TEST(ClassicAnalysisFiles, JsonOutHasNoFinalLineFeed) {
    FixtureRepo repo(kOneDead);
    const CliOutput out = run_cli({.args = {".", "-A", "--json-out", "out/report.json"}, .cwd = repo.path().string()});
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    const std::string text = read_text(repo.path() / "out/report.json");
    // Must be fatal: front() and back() on an empty string are undefined behaviour.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.back(), '}');
}

// A link at the --json-out target is replaced, never written through.
TEST(ClassicAnalysisFiles, JsonOutReplacesALink) {
    FixtureRepo repo(kOneDead);
    // The link's target lies in the repository too, and its known text shows afterwards whether
    // the report went through the link.
    const std::filesystem::path victim = repo.write("victim.txt", "keep me\n");
    std::filesystem::create_symlink(victim, repo.path() / "out.json");
    const CliOutput out = run_cli({.args = {".", "-A", "--json-out", "out.json"}, .cwd = repo.path().string()});
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    // The link counts as an existing file, so the user is warned, but the run still succeeds.
    EXPECT_NE(out.stderr_text.find("[corvane][warn] JSON output will overwrite existing file: out.json\n"),
              std::string::npos);
    // These checks belong together: an unchanged victim alone would also pass if nothing had been
    // written, and a JSON file at out.json alone would also pass if the link had been followed.
    EXPECT_EQ(read_text(victim), "keep me\n");
    // is_symlink looks at the entry itself and not at what it points to, so this tells a replaced
    // link from one that still leads to victim.txt.
    EXPECT_FALSE(std::filesystem::is_symlink(repo.path() / "out.json"));
    EXPECT_EQ(read_text(repo.path() / "out.json").front(), '{');
}

// SARIF counts lines from 1, so a finding without a real line must not come out as startLine 0.
// The fixture with a cycle, a dead export and missing handlers is used to get findings of
// different kinds into the log.
TEST(ClassicAnalysisFiles, SarifLinesStartAtOne) {
    FixtureRepo repo(kCycleAndGaps);
    const CliOutput out = run_cli({.args = {".", "-A", "--sarif"}, .cwd = repo.path().string()});
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    const nlohmann::json log = nlohmann::json::parse(out.stdout_text);
    // Counts the regions looked at. Without it the loops would pass on a log that has no results
    // at all, or none with a region.
    std::size_t regions = 0;
    // The at() calls throw when a key is missing, so a log of another shape fails the test instead
    // of being skipped over.
    for (const auto& run : log.at("runs")) {
        for (const auto& result : run.at("results")) {
            for (const auto& location : result.at("locations")) {
                const auto& physical = location.at("physicalLocation");
                // A location may name a file without a region; it has no line to check.
                if (!physical.contains("region")) continue;
                EXPECT_GE(physical.at("region").at("startLine").get<std::int64_t>(), 1);
                ++regions;
            }
        }
    }
    EXPECT_GT(regions, 0U);
}

// `corv report` reuses a stored snapshot; a query that needs fresh graph
// edges scans instead.
TEST(ClassicAnalysisFiles, ReportReusesTheSnapshot) {
    FixtureRepo repo(kOneDead);
    // All three runs share this cache directory. Were it to differ between them, the report would
    // find no snapshot from the scan, and the last check would prove nothing about a stored
    // snapshot being passed over.
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", (repo.path() / "cache").string()},
                                                                  kNoBrowser};
    ASSERT_EQ(run_cli({.args = {"scan", "-q"}, .env = env, .cwd = repo.path().string()}).status, 0);
    // --verbose is needed for the notice about the snapshot, which the test uses as its evidence
    // of reuse.
    const CliOutput reused = run_cli({.args = {"report", "--verbose"}, .env = env, .cwd = repo.path().string()});
    EXPECT_EQ(reused.status, 0) << reused.stderr_text;
    EXPECT_NE(reused.stderr_text.find("[corvane] Using snapshot from "), std::string::npos) << reused.stderr_text;
    // The four files are package.json, src/a.ts, src/my file.ts and src/c.ts.
    EXPECT_NE(reused.stderr_text.find(" (4 files)\n"), std::string::npos) << reused.stderr_text;
    // The snapshot is still in the cache here, so the absent notice shows that the query chose not
    // to use it.
    const CliOutput fresh =
        run_cli({.args = {".", "-A", "--circular", "--verbose"}, .env = env, .cwd = repo.path().string()});
    EXPECT_EQ(fresh.stderr_text.find("Using snapshot"), std::string::npos) << fresh.stderr_text;
    // The imports run one way, c.ts to a.ts to "my file.ts", so there is no cycle to list.
    EXPECT_EQ(fresh.stdout_text, "No circular imports detected.\n");
}

// `report -o` writes the page and its six scripts as any plainly created
// file: 0666 less the umask; a rewrite under another umask takes it too.
TEST(ClassicAnalysisFiles, ReportFilesTakeTheUmask) {
    FixtureRepo repo(kOneDead);
    // Holds both the pages and the cache, apart from the repository, so that each output directory
    // contains nothing but what `report -o` puts there.
    const TempDir out;
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", (out.path() / "cache").string()},
                                                                  kNoBrowser};
    // Runs the report under a given umask. The umask belongs to the whole process and is inherited
    // by the child, so it is set just before the run and put back before the status is checked;
    // otherwise files created later by this test process would take it too.
    const auto report_under = [&](mode_t mask, const std::string& dir) {
        const mode_t saved = ::umask(mask);
        const CliOutput run = run_cli({.args = {"-q", "report", "-o", (out.path() / dir / "report.html").string()},
                                       .env = env, .cwd = repo.path().string()});
        ::umask(saved);
        EXPECT_EQ(run.status, 0) << run.stderr_text;
    };
    // Keeps the permission bits together with setuid, setgid and sticky, and drops the file type
    // that st_mode also carries. The structure starts zeroed, so a failed stat reports its error
    // and yields 0 rather than a random mode.
    const auto mode_of = [](const std::filesystem::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    };
    // Expected modes: 0666 less 022 is 0644, less 027 is 0640, less 077 is 0600. All three masks
    // leave the owner's bits alone, so the test can still list the directories that the command
    // creates under them.
    for (const auto& [mask, dir] : std::vector<std::pair<mode_t, std::string>>{{022, "d022"}, {027, "d027"}, {077, "d077"}}) {
        SCOPED_TRACE(dir);
        report_under(mask, dir);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out.path() / dir)) {
            ++files;
            const std::string name = entry.path().filename().string();
            // Any other name fails, so a temporary file left behind by the writing would be
            // noticed.
            EXPECT_TRUE(name == "report.html" || (name.starts_with("corvane-") && name.ends_with(".js"))) << name;
            EXPECT_EQ(mode_of(entry.path()), 0666 & ~mask) << name;
        }
        // The page and its six scripts. The count also keeps the loop above from passing on an
        // empty directory.
        EXPECT_EQ(files, 7U);
    }
    // d022 already holds a report.html with mode 0644 from the first round. Writing it again under
    // 027 must give 0640, so the mode comes from the new umask and is not carried over from the
    // old file.
    report_under(027, "d022");
    EXPECT_EQ(mode_of(out.path() / "d022" / "report.html"), 0640U);
}

// One document per root: an object for one, an array for two.
TEST(ClassicAnalysisFiles, JsonDocumentPerRoot) {
    // Puts the same fixture under two directories, each with its own package.json, so that either
    // can be given as a root. For example src/a.ts becomes one/src/a.ts and two/src/a.ts.
    std::vector<FixtureFile> files;
    for (const FixtureFile& file : kOneDead) {
        files.push_back({"one/" + file.path, file.text});
        files.push_back({"two/" + file.path, file.text});
    }
    FixtureRepo repo(files);
    const CliOutput single = run_cli({.args = {"one", "-A", "--json"}, .cwd = repo.path().string()});
    ASSERT_EQ(single.status, 0) << single.stderr_text;
    // A single root is not wrapped in an array of one element; scripts that read the output rely
    // on the object.
    EXPECT_TRUE(nlohmann::json::parse(single.stdout_text).is_object());
    const CliOutput both = run_cli({.args = {"one", "two", "-A", "--json"}, .cwd = repo.path().string()});
    ASSERT_EQ(both.status, 0) << both.stderr_text;
    const nlohmann::json documents = nlohmann::json::parse(both.stdout_text);
    // Fatal because size() of an object would count its keys, and a match with 2 would then mean
    // nothing.
    ASSERT_TRUE(documents.is_array());
    EXPECT_EQ(documents.size(), 2U);
}

// Without CORV_OPEN_BROWSER the desktop opener gets the report's path.
TEST(ClassicAnalysisFiles, ReportOpensTheBrowser) {
    std::vector<FixtureFile> files = kOneDead;
    // The script records its arguments one per line. It writes to a temporary name and then
    // renames it within the same directory, so the log appears complete or not at all and the wait
    // below can go by its existence alone.
    files.push_back(
        {"bin/xdg-open",
         "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$OPENED_LOG.tmp\"\nmv \"$OPENED_LOG.tmp\" \"$OPENED_LOG\"\n"});
    FixtureRepo repo(files);
    ::chmod((repo.path() / "bin/xdg-open").c_str(), 0755);
    const std::filesystem::path log = repo.path() / "opened.txt";
    // The fixture's bin directory comes first in PATH, so its xdg-open is found before an
    // installed one; the rest of PATH stays because the script needs mv. CORV_OPEN_BROWSER is
    // removed explicitly so that a value in the environment of the test run cannot turn the opener
    // off.
    const CliOutput out = run_cli(
        {.args = {"report"},
         .env = {{"PATH", (repo.path() / "bin").string() + ":" + std::getenv("PATH")}, {"OPENED_LOG", log.string()}},
         .env_remove = {"CORV_OPEN_BROWSER"},
         .cwd = repo.path().string()});
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    // The opener's log may appear after the command has returned, so it is polled for at most 200
    // times 50 ms, which is 10 seconds.
    for (int waited = 0; waited < 200 && !std::filesystem::exists(log); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string opened = read_text(log);
    EXPECT_TRUE(opened.ends_with("/report.html\n")) << opened;
    EXPECT_TRUE(opened.starts_with("/")) << opened;
}

// Every report.html a command writes, in the cache (scan directory, bucket,
// latest/) or where -o puts it, holds the graph and has the six viewer
// scripts beside it; manifest.json after `corv report` counts the files and
// measures the snapshot.
TEST(ClassicAnalysisFiles, EveryReportPageHasItsGraphAndScripts) {
    namespace fs = std::filesystem;
    FixtureRepo repo(kCycleAndGaps, FixtureRepo::Git::Commit);
    TempDir cache;
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()},
                                                                  kNoBrowser};
    // Runs the command and returns the pages to check. Pages from earlier runs are deleted from
    // the cache first, so those found afterwards were written by this run. The pages in `outside`
    // are returned without a look at whether they exist; a missing one shows when the caller reads
    // its text.
    const auto pages_written = [&](const std::vector<std::string>& args, const std::vector<fs::path>& outside) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cache.path())) {
            if (entry.path().filename() == "report.html") fs::remove(entry.path());
        }
        const CliOutput out = run_cli({.args = args, .env = env, .cwd = repo.path().string()});
        EXPECT_EQ(out.status, 0) << out.stderr_text;
        std::vector<fs::path> pages = outside;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cache.path())) {
            if (entry.path().filename() == "report.html") pages.push_back(entry.path());
        }
        return pages;
    };
    // Each entry pairs the arguments with the pages expected outside the cache; the first one is
    // `corv` without arguments. The two -o forms differ in that out/page.html needs a new
    // directory, while page.html has no directory part, and the scripts must still land beside it.
    const std::vector<std::pair<std::vector<std::string>, std::vector<fs::path>>> runs = {
        {{}, {}},
        {{"auto"}, {}},
        {{"report"}, {}},
        {{"report", "-o", "out/page.html"}, {repo.path() / "out/page.html"}},
        {{"report", "-o", "page.html"}, {repo.path() / "page.html"}},
    };
    for (const auto& [args, outside] : runs) {
        const std::vector<fs::path> pages = pages_written(args, outside);
        // front() must not be called on the empty argument list, hence the separate name. Both -o
        // runs are traced as "report 3"; the page path in the messages tells them apart.
        SCOPED_TRACE(args.empty() ? std::string("corv") : args.front() + " " + std::to_string(args.size()));
        // The scan directory, the bucket and latest/, and the -o page.
        EXPECT_EQ(pages.size(), 3U + outside.size());
        for (const fs::path& page : pages) {
            const std::string text = read_text(page);
            // The graph is looked for as data inside the page itself, with src/a.ts as its first
            // node. A page that was written without its graph would lack this text.
            EXPECT_NE(text.find("\"nodes\":[\"src/a.ts\""), std::string::npos) << page;
            for (const char* script : {"corvane-cytoscape.min.js", "corvane-dagre.min.js", "corvane-cytoscape-dagre.js",
                                       "corvane-layout-base.js", "corvane-cose-base.js",
                                       "corvane-cytoscape-cose-bilkent.js"}) {
                // The scripts are looked up beside each page, not in one common place, because a
                // page has to work from wherever it was put.
                EXPECT_TRUE(fs::is_regular_file(page.parent_path() / script)) << page << " " << script;
            }
        }
    }

    // A plain report once more, since the last runs in the loop used -o and the manifests are to
    // be checked as `corv report` leaves them. The returned pages are not needed.
    pages_written({"report"}, {});
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cache.path())) {
        // Just the manifests with a snapshot.json beside them can be compared with one, so the
        // others are passed over.
        if (entry.path().filename() != "manifest.json" || !fs::exists(entry.path().parent_path() / "snapshot.json")) {
            continue;
        }
        const nlohmann::json manifest = nlohmann::json::parse(read_text(entry.path()));
        const nlohmann::json snapshot = nlohmann::json::parse(read_text(entry.path().parent_path() / "snapshot.json"));
        EXPECT_EQ(manifest["project"]["files"], snapshot["files"].size()) << entry.path();
        EXPECT_GT(manifest["project"]["loc"].get<std::uint64_t>(), 0U) << entry.path();
        EXPECT_FALSE(manifest["project"]["languages"].empty()) << entry.path();
        // The size is in whole kilobytes, rounded down by the integer division: a snapshot of 5000
        // bytes is given as 4, and one below 1024 bytes as 0.
        EXPECT_EQ(manifest["artifacts"]["snapshot.json"]["size_kb"].get<std::uint64_t>(),
                  fs::file_size(entry.path().parent_path() / "snapshot.json") / 1024)
            << entry.path();
    }
}

// The artifacts the tool leaves in the repository ignore themselves: a
// clean work tree stays clean.
TEST(ClassicAnalysisFiles, AutoLeavesACleanTreeClean) {
    FixtureRepo repo(kOneDead, FixtureRepo::Git::Commit);
    // The cache lies outside the repository, so the untracked files that git could report are
    // those that the command puts into the work tree.
    TempDir cache;
    const CliOutput out = run_cli({.args = {"auto"},
                                   .env = {{"CORV_CACHE_DIR", cache.path().string()}, kNoBrowser},
                                   .cwd = repo.path().string()});
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    // Shows that artifacts were really left in the repository. Without them an empty git status
    // would say nothing about their being ignored.
    ASSERT_TRUE(std::filesystem::exists(repo.path() / ".corvane/context-atlas/manifest.json"));
    // The porcelain form prints one line for each changed or untracked file and leaves out ignored
    // ones, so a clean tree gives no output.
    EXPECT_EQ(run_fixture_git(repo.path(), {"status", "--porcelain"}).stdout_text, "");
}

// `corv report --serve` as a user runs it: the printed base holds the token,
// the page lies below it, its open link starts the editor, and requests
// without the token (the page's among them), with a foreign Host, HEAD on
// the open route, or for a file beside the report that is not the page start
// nothing. Enter ends the run.
TEST(ClassicAnalysisServe, ReportServer) {
    std::vector<FixtureFile> files = kOneDead;
    // Appends one line per start, so the log exists as soon as the editor has been started once,
    // and a second start would show as a second line.
    files.push_back({"bin/code", "#!/bin/sh\nprintf 'code %s\\n' \"$*\" >> \"$EDITOR_LOG\"\n"});
    FixtureRepo repo(files);
    ::chmod((repo.path() / "bin/code").c_str(), 0755);
    const std::filesystem::path log = repo.path() / "editor.log";
    const std::filesystem::path errors = repo.path() / "stderr.txt";
    // posix_spawn hands the child exactly this list, and nothing is inherited from the test
    // process. PATH puts the fixture's `code` first but keeps the other directories.
    std::vector<std::string> environment = {
        "PATH=" + (repo.path() / "bin").string() + ":" + std::getenv("PATH"),
        "EDITOR_LOG=" + log.string(),
        "CORV_CACHE_DIR=" + (repo.path() / "cache").string(),
        "HOME=" + repo.path().string(),
        "CORV_OPEN_BROWSER=0",
        "NO_COLOR=1",
    };
    const std::string program = program_path("corv");
    std::vector<std::string> arguments = {program, "report", "--serve", "--port", "0"};
    std::vector<char*> argv;
    // argv and envp hold pointers into the strings, so both vectors of strings are complete before
    // the first pointer is taken and must not change until posix_spawn has returned. Each pointer
    // list ends with a null pointer, as exec requires.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int input[2];
    // With O_CLOEXEC the child keeps neither end of the pipe; the dup2 below gives it a copy of
    // the read end as its input, without that flag. If the child also held the write end, closing
    // ours would not give it an end of input.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Standard error goes to a file so that the test can read the address while the server is
    // still running.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, repo.path().c_str());
    pid_t pid = 0;
    // posix_spawn returns the error number itself and does not report through errno, so 0 is the
    // success value.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    // Whatever fails below, the run gets its end of input and is reaped.
    struct Finish {
        int input;
        pid_t pid;
        int status = 0;
        // Closes the input before waiting, since the server runs until its input brings Enter or
        // ends; the other order could wait forever. A negative value marks a step that the test
        // body has already done.
        ~Finish() {
            if (input >= 0) ::close(input);
            if (pid > 0) ::waitpid(pid, &status, 0);
        }
    } finish{input[1], pid};

    const std::string marker = "[corvane] local open server at http://127.0.0.1:";
    std::string text;
    // Waits up to 1200 times 50 ms, a minute, for the prompt, because the analysis runs before it.
    // Reading the address only after that avoids parsing a line that is half written.
    for (int waited = 0; waited < 1200 && text.find("Press Enter") == std::string::npos; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        text = read_text(errors);
    }
    const std::size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t port_end = text.find('/', at + marker.size());
    const std::string port_text = text.substr(at + marker.size(), port_end - at - marker.size());
    const std::string token = text.substr(port_end + 1, text.find('\n', port_end) - port_end - 1);
    const auto port = static_cast<std::uint16_t>(std::stoi(port_text));
    EXPECT_EQ(token.size(), 32U) << text;
    // Ends with the blank line that closes the header block, so it has to be the last piece of a
    // request.
    const std::string host = "Host: 127.0.0.1:" + port_text + "\r\n\r\n";
    // Starts with a slash, so it serves both as a whole path without the token ("GET " + open) and
    // as the part behind it ("GET /" + token + open).
    const std::string open = "/open?f=src/a.ts&l=3 HTTP/1.1\r\n";

    EXPECT_TRUE(http_exchange(port, "GET " + open + host).starts_with("HTTP/1.1 404 Not Found\r\n"));
    // The token is right here and only the Host header is wrong, so the 403 is due to the Host
    // check alone.
    EXPECT_TRUE(http_exchange(port, "GET /" + token + open + "Host: evil.test:" + port_text + "\r\n\r\n")
                    .starts_with("HTTP/1.1 403 Forbidden\r\n"));
    EXPECT_TRUE(http_exchange(port, "HEAD /" + token + open + host).starts_with("HTTP/1.1 405 Method Not Allowed\r\n"));
    EXPECT_TRUE(http_exchange(port, "GET /" + token + "/dead.json HTTP/1.1\r\n" + host)
                    .starts_with("HTTP/1.1 404 Not Found\r\n"));
    EXPECT_TRUE(http_exchange(port, "GET / HTTP/1.1\r\n" + host).starts_with("HTTP/1.1 404 Not Found\r\n"));
    EXPECT_TRUE(http_exchange(port, "GET /" + token + "/ HTTP/1.1\r\n" + host).starts_with("HTTP/1.1 200 OK\r\n"));
    // Has to stand after the refused requests and before the accepted one, which creates the log.
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_TRUE(http_exchange(port, "GET /" + token + open + host).ends_with("\r\n\r\nopened"));
    // Read without polling, so the test counts on the editor script having written its line by the
    // time the reply arrives. The whole file is compared, which also rules out a second start. The
    // path is the canonical one, and l=3 has become the suffix ":3".
    EXPECT_EQ(read_text(log), "code -g " + std::filesystem::canonical(repo.path()).string() + "/src/a.ts:3\n");

    // The line feed is the Enter that ends the run. The write end is then closed and marked as -1,
    // so that the destructor does not close a descriptor number that may have been reused.
    ASSERT_EQ(::write(finish.input, "\n", 1), 1);
    ::close(std::exchange(finish.input, -1));
    int status = 0;
    // Waits here instead of leaving it to the destructor, because the exit status is to be
    // checked. The pid is then cleared, since a reaped process must not be waited for again.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    finish.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_text(errors);
}

}  // namespace
}  // namespace corv::testing
