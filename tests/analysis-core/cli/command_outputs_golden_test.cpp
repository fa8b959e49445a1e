// The outputs of the commands whose computations live in the library layers
// (scan settings, recorded roots, structural summary, literal find, slice and
// its exclusion reasons, prism, silencer tokens, the atlas manifest), run in
// order on one repository and kept byte for byte as golden files. Paths and
// times become placeholders; CORV_UPDATE_GOLDENS=1 rewrites the goldens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/regex/regex.h"
#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<FixtureFile> kRepo = {
    {"package.json", "{\"name\":\"fixture\",\"version\":\"1.0.0\"}\n"},
    {".gitignore", "ignored.ts\ngenerated/\n"},
    {".corvignore", "# vendored code\nvendor/**\n@corvignore: dead-ok src/legacy/**\n"},
    {".hidden.ts", "export const hiddenValue = 1;\n"},
    {"src/index.ts",
     "import { runA } from './cycle/a1';\n"
     "import { runB } from './loop/b1';\n"
     "import { zebraCount } from './zoo';\n"
     "import './comments';\n"
     "// a zebra in a comment\n"
     "console.log(runA() + runB() + zebraCount(\"zebra\"));\n"},
    {"src/cycle/a1.ts", "import { helpA } from './a2';\nexport function runA() { return helpA(); }\n"},
    {"src/cycle/a2.ts", "import { runA } from './a1';\nexport function helpA() { return 1; }\n"
                        "function again() { return runA(); }\nconsole.log(again);\n"},
    {"src/loop/b1.ts", "import { helpB } from './b2';\nexport function runB() { return helpB(); }\n"},
    {"src/loop/b2.ts", "import { runB } from './b1';\nexport function helpB() { return 2; }\n"
                       "function again() { return runB(); }\nconsole.log(again);\n"},
    {"src/zoo.ts", "export function zebraCount(text: string) {\n  const zebra = text.length;\n  return zebra;\n}\n"},
    {"src/comments.ts",
     "// @ts-ignore\n"
     "const stripes: number = \"zebra\";\n"
     "/* eslint-disable no-console */\n"
     "console.log(stripes);\n"},
    {"src/dead/d1.ts", "export const deadAlpha = 1;\nexport const deadBeta = 2;\nexport function deadGamma() {}\n"},
    {"src/dead/d2.ts", "export function parseDate() { return 2; }\nexport const onlyTwo = 2;\n"},
    {"src/dead/d3.ts", "export function parseDate() { return 3; }\nexport const onlyThree = 3;\n"},
    {"src/dead/d4.ts", "export const lonely = 4;\n"},
    {"src/twins/left.ts", "export function formatPrice() { return 'left'; }\n"},
    {"src/twins/right.ts", "export function formatPrice() { return 'right'; }\n"},
    {"src/legacy/old.ts", "export function legacyThing() {}\n"},
    {"vendor/lib.ts", "export function vendored() {}\n"},
    {"ignored.ts", "export const ignoredValue = 1;\n"},
    {"generated/out.ts", "export const generatedValue = 1;\n"},
};

// One step of the run: a command (or, with `show`, a file's text), after an
// optional change to the repository.
struct Step {
    // Also names the golden file and the trace, so two steps must not share a name: they would be
    // compared with the same file.
    std::string name;
    // Not used when `show` is set. The `{}` defaults let an entry of the step list name only the
    // members it needs.
    std::vector<std::string> args{};
    // A path relative to the repository root. A non-empty value makes run_step read that file and
    // run no command.
    std::string show{};
    // Left empty by most entries, and tested before the call, because calling an empty
    // std::function throws.
    std::function<void(const FixtureRepo&)> before{};
};

void add_files_after_scan(const FixtureRepo& repo) {
    repo.write("src/added.ts", "export const addedValue = 1;\n");
    repo.write("ignored_too.ts", "export const ignoredToo = 1;\n");
    repo.write(".gitignore", "ignored.ts\ngenerated/\nignored_too.ts\n");
    repo.write("vendor/more.ts", "export const vendoredMore = 1;\n");
}

// Order matters: all steps share one repository and one cache, so each sees what the earlier ones
// left. The scan comes first, the files added for rescan_query are still there for the context
// steps, and the manifest is read only after `context` has run.
const std::vector<Step> kSteps = {
    {.name = "scan_verbose", .args = {"--verbose", "scan", "."}},
    {.name = "snapshot_files", .args = {"[.files[].path]"}},
    {.name = "snapshot_edges", .args = {"[.edges[] | [.from, .to]]"}},
    {.name = "snapshot_roots", .args = {".metadata.roots"}},
    {.name = "dead", .args = {"dead"}},
    {.name = "dead_json", .args = {"--json", "dead"}},
    {.name = "twins", .args = {"twins"}},
    {.name = "find_symbol", .args = {"find", "formatPrice"}},
    {.name = "find_symbol_json", .args = {"--json", "find", "parseDate"}},
    {.name = "health", .args = {"health"}},
    {.name = "health_json", .args = {"--json", "health"}},
    {.name = "zombie", .args = {"zombie"}},
    {.name = "audit", .args = {"audit", "--no-open"}},
    {.name = "doctor", .args = {"doctor", "."}},
    {.name = "literal", .args = {"find", "--literal", "zebra"}},
    {.name = "literal_json", .args = {"--json", "find", "--literal", "zebra"}},
    {.name = "literal_page", .args = {"find", "--literal", "zebra", "--limit", "2", "--offset", "1"}},
    {.name = "literal_count", .args = {"find", "--literal", "zebra", "--count-only", "--group-by-file"}},
    {.name = "slice_file", .args = {"slice", "src/cycle/a1.ts"}},
    {.name = "slice_json_consumers", .args = {"--json", "slice", "src/cycle/a2.ts", "--consumers"}},
    {.name = "slice_corvignored", .args = {"slice", "vendor/lib.ts"}},
    {.name = "slice_git_ignored", .args = {"slice", "ignored.ts"}},
    {.name = "slice_hidden", .args = {"slice", ".hidden.ts"}},
    {.name = "slice_missing", .args = {"slice", "src/nowhere.ts"}},
    {.name = "prism_json", .args = {"prism", "--task", "a", "--task", "b c", "--json"}},
    {.name = "prism_markdown", .args = {"prism", "--task", "a", "--task", "b c"}},
    {.name = "suppressions_unknown", .args = {"suppressions", "--type", "nope"}},
    {.name = "suppressions_types", .args = {"suppressions", "--type", "ts-ignore,eslint"}},
    {.name = "suppressions_json", .args = {"--json", "suppressions"}},
    {.name = "rescan_query", .args = {"[.files[].path]"}, .before = add_files_after_scan},
    {.name = "context", .args = {"context"}},
    {.name = "context_manifest", .show = ".corvane/context-atlas/manifest.json"},
};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // An empty `from` would match at every position: each round would insert `to` and move on by
    // the same length, so the loop would never reach the end.
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so `to` may contain `from`. Replacing "a" by
    // "aa" in "ba" matches at 1, gives "baa", resumes at 3 and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A pattern that does not compile fails the test but returns the text unchanged, so the remaining
// steps still run and report.
std::string replace_pattern(const std::string& text, const char* pattern, const std::string& to) {
    auto compiled = regex::Regex::compile(pattern);
    EXPECT_TRUE(static_cast<bool>(compiled)) << pattern;
    return compiled ? compiled->replace_all(text, to) : text;
}

// Paths of the run and every time or duration become placeholders.
std::string placeholders(std::string text, const fs::path& work, const fs::path& cache) {
    text = replace_all(std::move(text), cache.string(), "{cache}");
    // The full path has to go before the bare directory name. With the name replaced first, the
    // path would already contain {work-name} and no longer match.
    text = replace_all(std::move(text), work.string(), "{work}");
    text = replace_all(std::move(text), work.filename().string(), "{work-name}");
    // Looks for the literal {cache} put in above, so it must come after that replacement.
    // "{cache}/projects/3fa9/x" becomes "{cache}/projects/{project}/x".
    text = replace_pattern(text, "\\{cache\\}/projects/[0-9a-f]+/", "{cache}/projects/{project}/");
    // The fraction and the zone are optional, so a plain time, one ending in Z and one with an
    // offset all become the same placeholder.
    text = replace_pattern(text, "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?(Z|[+-]\\d\\d:\\d\\d)?", "{time}");
    // The word boundaries limit this to whole tokens: "12ms" and "1.5s" are replaced, "12sec" is
    // not.
    text = replace_pattern(text, "\\b\\d+(\\.\\d+)?(ms|s|µs)\\b", "{duration}");
    // Covers times given as bare numbers. The key is kept through $1, so `"duration_ms": 41`
    // becomes `"duration_ms": {number}`. Exactly one space after the colon is expected, as in
    // indented JSON.
    text = replace_pattern(text, "\"(generated_at|timestamp|created_at|scanned_at|duration_ms)\": \\d+",
                           "\"$1\": {number}");
    return text;
}

// Builds the golden text of one step. The exit status is recorded in it and not asserted, so a
// command that refuses its input is kept like one that succeeds.
std::string run_step(const Step& step, const FixtureRepo& repo, const fs::path& cache) {
    if (!step.show.empty()) {
        return "--- " + step.show + "\n" + placeholders(read_text(repo.path() / step.show), repo.path(), cache);
    }
    CliRun run;
    run.args = step.args;
    run.cwd = repo.path().string();
    // The ceiling stops git from searching above the fixture's parent directory, so a repository
    // that happens to enclose the temporary directory cannot be found.
    run.env = {{"CORV_CACHE_DIR", cache.string()}, {"GIT_CEILING_DIRECTORIES", repo.path().parent_path().string()}};
    CliOutput output = run_cli(run);
    EXPECT_FALSE(output.timed_out) << step.name;
    std::string command = "corv";
    for (const std::string& arg : step.args) command += " " + arg;
    // No newline is added after stdout. If a command's output lacks its final newline, the stderr
    // marker follows on the same line and the golden shows it.
    return "--- " + command + "\n--- status " + std::to_string(output.status) + "\n--- stdout\n" +
           placeholders(output.stdout_text, repo.path(), cache) + "--- stderr\n" +
           placeholders(output.stderr_text, repo.path(), cache);
}

TEST(CommandOutputsGolden, EveryStepKeepsItsOutput) {
    FixtureRepo repo(kRepo, FixtureRepo::Git::Commit);
    TempDir cache;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        // Must run before the command, inside the trace, so a failure while changing the
        // repository also names the step.
        if (step.before) step.before(repo);
        expect_golden("command_outputs/" + step.name + ".txt", run_step(step, repo, cache.path()));
    }
}

}  // namespace
}  // namespace corv::testing
