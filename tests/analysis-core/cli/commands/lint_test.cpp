// `corv lint` as CI runs it: the clean answer with and without a spinner,
// invalid roots, the SARIF document alone on stdout, carrying every file
// lint and counting a command or event once whatever its number of places,
// --fail on a TypeScript finding, plain `lint` reporting what --fail
// finds on stdout, and the JSON form.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

const std::vector<FixtureFile> kClean = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "const x = 1;\nconsole.log(x);\n"},
};

const std::vector<FixtureFile> kTsIgnore = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "// @ts-ignore\nconst x: number = 'a';\nconsole.log(x);\n"},
};

// One command without a handler and one event nobody emits.
const std::vector<FixtureFile> kTauri = {
    {"package.json", "{\"name\":\"app\",\"dependencies\":{\"@tauri-apps/api\":\"1.0.0\"}}\n"},
    {"src-tauri/Cargo.toml", "[package]\nname = \"app\"\nversion = \"0.1.0\"\n[dependencies]\ntauri = \"1\"\n"},
    {"src/main.ts", "import { invoke } from '@tauri-apps/api/tauri';\nimport { listen } from '@tauri-apps/api/event';\n"
                    "export async function go() {\n  await invoke('open_file', { path: 'x' });\n"
                    "  await invoke('save_all');\n  listen('lonely', () => {});\n}\n"},
    {"src-tauri/src/main.rs", "#[tauri::command]\nfn open_file(path: String) -> String { path }\nfn main() {\n"
                              "    tauri::Builder::default()\n"
                              "        .invoke_handler(tauri::generate_handler![open_file])\n"
                              "        .run(tauri::generate_context!())\n        .expect(\"error\");\n}\n"},
};

const std::string kTauriReport =
    "[corv][lint] 1 missing Tauri handlers:\n  - save_all\n[corv][lint] 1 orphan events:\n  - lonely (no emitters)\n";

const std::string kCleanJson =
    "{\n  \"issues\": [],\n  \"summary\": {\n    \"entrypoint_drift\": 0,\n    \"memory_lint\": 0,\n"
    "    \"missing_handlers\": 0,\n    \"orphan_events\": 0,\n    \"react_lint\": 0,\n    \"total\": 0,\n"
    "    \"typescript_lint\": 0\n  }\n}\n";

CliCase lint_case(std::string name, std::vector<std::string> args, std::vector<FixtureFile> files, Expect out,
                  Expect err, int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = std::move(files)};
}

const std::vector<CliCase> kCases = {
    lint_case("clean", {"lint"}, kClean, Exactly(""), Matches("\\[OK\\] No issues found\n$")),
    lint_case("clean_json", {"--json", "lint"}, kClean, Exactly(kCleanJson), Expect{}),
    lint_case("invalid_root", {"lint", "does-not-exist"}, kClean, Exactly(""),
              Exactly("[corv][lint] Invalid root path(s):\n  - does-not-exist\n"), 2),
    lint_case("invalid_root_quiet", {"--quiet", "lint", "does-not-exist"}, kClean, Exactly(""), Exactly(""), 2),
    lint_case("sarif_only_on_stdout", {"lint", "--sarif"}, kClean,
              Matches("^\\{\n  \"\\$schema\": \"https://json\\.schemastore\\.org/sarif-2\\.1\\.0\\.json\",\n(?s).*"
                      "\"name\": \"corvane\",\n.*\"id\": \"duplicate-export\".*\"id\": \"missing-handler\".*"
                      "\"id\": \"unused-handler\".*\"id\": \"dead-export\".*\"id\": \"circular-import\".*"
                      "\"id\": \"ghost-event\".*\"id\": \"orphan-listener\".*\"version\": \"0\\.12\\.4\"\n.*"
                      "\"version\": \"2\\.1\\.0\"\n\\}\n$"),
              Expect{}),
    // The findings are the answer, on stdout (`corv lint > file` keeps them),
    // named by their paths in the repository; the summary stays on stderr.
    lint_case("deep_fail", {"lint", "--deep", "--fail"}, kTsIgnore,
              Matches("^\\[corv\\]\\[lint\\] 1 TypeScript lint issue\\(s\\)\n  - src/main\\.ts:1:4 @ts-ignore"),
              Matches("\\[!\\] Found 1 issue\\(s\\)\n$"), 1),
    lint_case("deep_without_fail", {"--json", "lint", "--deep"}, kTsIgnore,
              Matches("(?s)^\\{\n  \"issues\": \\[\n    \\{\n      \"column\": 4,\n.*\"kind\": \"file_lint\",\n"
                      "      \"line\": 1,\n      \"lint\": \"typescript\",\n.*\"total\": 1,\n.*\\}\n$"),
              Contains("1 TypeScript lint issue(s)"), 0),
    // Plain `lint` runs what --fail runs; only --fail sets the status.
    lint_case("plain_reports_what_fail_finds", {"lint"}, kTauri, Contains(kTauriReport), Expect{}),
    lint_case("fail_gates", {"lint", "--fail"}, kTauri, Contains("  - save_all\n"),
              Matches("\\[!\\] Found 2 issue\\(s\\)\n$"), 1),
    lint_case("tauri_alone_leaves_events_out", {"--quiet", "--json", "lint", "--tauri"}, kTauri,
              Exactly("{\n  \"issues\": [\n    {\n      \"kind\": \"missing_handler\",\n      \"locations\": [\n"
                      "        {\n          \"line\": 5,\n          \"path\": \"src/main.ts\"\n        }\n      ],\n"
                      "      \"name\": \"save_all\"\n    }\n  ],\n  \"summary\": {\n    \"entrypoint_drift\": 0,\n"
                      "    \"memory_lint\": 0,\n    \"missing_handlers\": 1,\n    \"orphan_events\": 0,\n"
                      "    \"react_lint\": 0,\n    \"total\": 1,\n    \"typescript_lint\": 0\n  }\n}\n"),
              Exactly("")),
    lint_case("json_issues", {"--json", "lint"}, kTauri,
              Matches("(?s)^\\{\n  \"issues\": \\[\n    \\{\n      \"kind\": \"missing_handler\",\n"
                      "      \"locations\": \\[\n        \\{\n          \"line\": 5,\n"
                      "          \"path\": \"src/main\\.ts\"\n        \\}\n      \\],\n"
                      "      \"name\": \"save_all\"\n    \\},\n    \\{\n      \"kind\": \"orphan_event\",\n"
                      "      \"name\": \"lonely\",\n      \"reason\": \"no emitters\"\n    \\}\n  \\],\n"
                      ".*\"total\": 2,\n.*\\}\n$"),
              Contains(kTauriReport)),
};

CORV_CLI_CASES(LintCommand, kCases);

// `--sarif` and `--fail` are lint's options wherever they stand before or
// after its word; with no command word they stay the legacy set's.
TEST(LintOptions, SamePlaceBeforeAndAfterTheWord) {
    const FixtureRepo repo(kTsIgnore, FixtureRepo::Git::None);
    const TempDir cache;
    const auto corv = [&](std::vector<std::string> args) {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = repo.path().string()});
    };
    for (const auto& [before, after] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{"--sarif", "lint"}, {"lint", "--sarif"}},
             {{"--fail", "lint", "--deep"}, {"lint", "--deep", "--fail"}},
             {{"--fail", "--sarif", "lint", "--deep"}, {"lint", "--deep", "--sarif", "--fail"}},
         }) {
        const CliOutput first = corv(before);
        const CliOutput second = corv(after);
        SCOPED_TRACE(::testing::PrintToString(before));
        EXPECT_EQ(first.stdout_text, second.stdout_text);
        EXPECT_EQ(first.status, second.status);
    }
    EXPECT_EQ(corv({"--fail", "lint", "--deep"}).status, 1);
    const CliOutput legacy = corv({"--sarif"});
    EXPECT_EQ(legacy.status, 0) << legacy.stderr_text;
    EXPECT_TRUE(legacy.stdout_text.starts_with("{\n  \"$schema\": ")) << legacy.stdout_text.substr(0, 200);
}

// TypeScript suppressions, a React effect without cleanup and a timer
// never cleared.
const std::vector<FixtureFile> kDeepFindings = {
    {"package.json", "{\"name\":\"fixture\",\"dependencies\":{\"react\":\"18.0.0\"}}\n"},
    {"src/main.ts", "// @ts-ignore\nconst x: number = 'a';\n// @ts-expect-error\nconst y: string = 1;\n"
                    "console.log(x, y as any);\n"},
    {"src/View.tsx", "import { useEffect, useState } from 'react';\n"
                     "export function View() {\n  const [n, setN] = useState(0);\n"
                     "  useEffect(() => {\n    setInterval(() => setN(n + 1), 1000);\n"
                     "    window.addEventListener('resize', () => setN(0));\n  });\n  return null;\n}\n"},
};

// `lint --deep` of one fixture as JSON and as SARIF.
struct DeepLint {
    nlohmann::json listed;
    nlohmann::json sarif;
};

DeepLint deep_lint(const std::vector<FixtureFile>& files) {
    const FixtureRepo repo(files, FixtureRepo::Git::None);
    const TempDir cache;
    const auto corv = [&](std::vector<std::string> args) {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = repo.path().string()});
    };
    return {nlohmann::json::parse(corv({"--json", "lint", "--deep"}).stdout_text),
            nlohmann::json::parse(corv({"lint", "--deep", "--sarif"}).stdout_text)};
}

// Every finding the text and the JSON list is a SARIF result too, under its
// rule and at its file's path in the repository.
TEST(LintSarif, CarriesEveryFileLintFinding) {
    const auto [listed, sarif] = deep_lint(kDeepFindings);
    const nlohmann::json& results = sarif["runs"][0]["results"];
    ASSERT_GT(listed["summary"]["total"].get<std::size_t>(), 2u);
    EXPECT_EQ(results.size(), listed["summary"]["total"].get<std::size_t>());
    std::multiset<std::string> listed_rules;
    std::multiset<std::string> sarif_rules;
    for (const nlohmann::json& issue : listed["issues"]) {
        listed_rules.insert(issue["rule"].get<std::string>() + " " + issue["file"].get<std::string>());
    }
    for (const nlohmann::json& result : results) {
        sarif_rules.insert(result["ruleId"].get<std::string>() + " " +
                           result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].get<std::string>());
    }
    EXPECT_EQ(sarif_rules, listed_rules);
}

// A command without a handler called from two lines and an event nobody
// listens to emitted from three.
const std::vector<FixtureFile> kTauriAtSeveralPlaces = {
    {"package.json", "{\"name\":\"app\",\"dependencies\":{\"@tauri-apps/api\":\"2.0.0\"}}\n"},
    {"src-tauri/Cargo.toml", "[package]\nname = \"app\"\nversion = \"0.1.0\"\n[dependencies]\ntauri = \"2\"\n"},
    {"src/main.ts", "import { invoke } from '@tauri-apps/api/core';\nimport { emit } from '@tauri-apps/api/event';\n"
                    "export async function go() {\n  await invoke('save_all');\n  await invoke('save_all', { x: 1 });\n"
                    "  emit('ghost', 1);\n  emit('ghost', 2);\n  emit('ghost', 3);\n}\n"},
    {"src-tauri/src/main.rs", "fn main() {\n    tauri::Builder::default()\n"
                              "        .run(tauri::generate_context!())\n        .expect(\"error\");\n}\n"},
};

// The SARIF log counts a missing handler and a ghost event once each, as
// the JSON does, with every call or emit site among the result's locations.
TEST(LintSarif, CountsEachCommandAndEventOnceAtAllItsPlaces) {
    const auto [listed, sarif] = deep_lint(kTauriAtSeveralPlaces);
    const nlohmann::json& results = sarif["runs"][0]["results"];
    EXPECT_EQ(listed["summary"]["total"], 2);
    ASSERT_EQ(results.size(), listed["summary"]["total"].get<std::size_t>()) << results.dump();
    std::map<std::string, std::vector<std::uint64_t>> lines;
    for (const nlohmann::json& result : results) {
        for (const nlohmann::json& place : result["locations"]) {
            EXPECT_EQ(place["physicalLocation"]["artifactLocation"]["uri"], "src/main.ts");
            lines[result["ruleId"]].push_back(place["physicalLocation"]["region"]["startLine"]);
        }
    }
    EXPECT_EQ(lines, (std::map<std::string, std::vector<std::uint64_t>>{{"ghost-event", {6, 7, 8}},
                                                                         {"missing-handler", {4, 5}}}));
}

}  // namespace
}  // namespace corv::testing
