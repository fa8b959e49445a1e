// The semantic facts of a whole scan through the `corv` program: a Tauri
// app, a Python service (also scanned from another directory), a Makefile,
// a shell script with a `case` dispatcher, and the project's idiom overrides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<FixtureFile> kTauriApp = {
    {"src/App.ts",
     "import { invoke } from '@tauri-apps/api/core';\n"
     "import { emit, listen } from '@tauri-apps/api/event';\n"
     "export async function load() {\n"
     "  const user = await invoke('get_user', { id: 1 });\n"
     "  await invoke('save_draft', { text: 'x' });\n"
     "  await emit('theme-changed', { dark: true });\n"
     "  await listen('theme-changed', () => {});\n"
     "  return user;\n"
     "}\n"},
    {"src-tauri/src/main.rs",
     "#[tauri::command]\n"
     "fn get_user(id: u32) -> String {\n    id.to_string()\n}\n\n"
     "#[tauri::command]\n"
     "fn delete_user(id: u32) {}\n\n"
     "fn main() {\n"
     "    tauri::Builder::default()\n"
     "        .invoke_handler(tauri::generate_handler![get_user, delete_user])\n"
     "        .run(tauri::generate_context!())\n"
     "        .expect(\"error while running\");\n"
     "}\n"},
};

const std::vector<FixtureFile> kPythonApp = {
    {"app.py",
     "import os\n"
     "from fastapi import FastAPI\n\n"
     "app = FastAPI()\n"
     "PORT = os.getenv(\"PORT\", \"8080\")\n"
     "API_KEY = os.environ[\"API_KEY\"]\n\n"
     "@app.get('/items')\n"
     "def items():\n"
     "    return []\n\n"
     "@app.getter\n"
     "def getter():\n"
     "    return 1\n"},
};

// Keeps only the fields under test, so other fields of a contract or edge can change without
// touching the expected text. The order of names inside the braces doesn't matter for the result,
// because the keys are printed sorted: `{line, default, required}` comes out as default, line,
// required.
const std::string kPythonQuery =
    ".semantic_facts | {contracts: [.env_contracts[] | {name, occurrences: [.occurrences[] | {line, default, "
    "required}]}], "
    "edges: [.dispatch_edges[] | {from_line, dispatch_kind, handler_symbol}]}";
const std::string kPythonFacts =
    "{\"contracts\":[{\"name\":\"PORT\",\"occurrences\":[{\"default\":\"\\\"8080\\\"\",\"line\":5,\"required\":false}]}"
    ","
    "{\"name\":\"API_KEY\",\"occurrences\":[{\"default\":null,\"line\":6,\"required\":true}]}],"
    "\"edges\":[{\"dispatch_kind\":\"HttpRoute\",\"from_line\":8,\"handler_symbol\":\"items\"}]}\n";

// Uses the same name as the embedded `invoke` entry but another reasoning text. The reasoning
// printed for an invoke tag therefore tells which of the two entries was in force.
const std::string kInvokeOverride =
    "[[idiom]]\nname = \"invoke\"\nclassifier = \"DispatchHandler\"\nruntime_role = \"UserFacing\"\n"
    "language = \"typescript\"\nreasoning = \"Our own invoke wrapper.\"\n";

const std::vector<CliCase> kCases = {
    {.name = "tauri_app",
     .args = {".semantic_facts | {invoke: [.dispatch_edges[] | select(.dispatch_kind == \"TauriInvoke\")], "
              "events: [.dispatch_edges[] | select(.dispatch_kind == \"TauriEvent\") | .handler_symbol], "
              "reason: .reachability.reasons[\"src-tauri/src/main.rs::get_user\"], "
              "unreached: .reachability.unreached_symbols, "
              "dead: [.idiom_tags[\"src-tauri/src/main.rs::delete_user\"][].name], "
              "orphan: [.idiom_tags[\"src/App.ts::invoke:save_draft\"][].name]}",
              "-c"},
     .expect_stdout =
         Exactly("{\"dead\":[\"#[tauri::command]\",\"generate_handler!\",\"dead-likely-tauri\"],"
                 "\"events\":[\"event:theme-changed\"],"
                 "\"invoke\":[{\"dispatch_kind\":\"TauriInvoke\",\"from_file\":\"src/App.ts\",\"from_line\":4,"
                 "\"handler_file\":\"src-tauri/src/main.rs\",\"handler_symbol\":\"get_user\"}],"
                 "\"orphan\":[\"invoke\",\"frontend-orphan\"],"
                 "\"reason\":{\"DispatchHandler\":{\"dispatch_kind\":\"TauriInvoke\",\"from_symbol\":\"src/App.ts\"}},"
                 "\"unreached\":[\"src-tauri/src/main.rs::delete_user\"]}\n"),
     .files = kTauriApp},
    {.name = "python_app", .args = {kPythonQuery, "-c"}, .expect_stdout = Exactly(kPythonFacts), .files = kPythonApp},
    {.name = "makefile",
     .args = {".semantic_facts | {edges: [.dispatch_edges[] | [.handler_symbol, .from_line, .dispatch_kind]], "
              "all: .reachability.reasons[\"Makefile::all\"], tag: .idiom_tags[\"Makefile::all\"][0].name}",
              "-c"},
     .expect_stdout = Exactly("{\"all\":\"PhonyMakeTarget\",\"edges\":[[\"deploy.sh\",3,\"RecipeShellCall\"],"
                              "[\"echo\",3,\"RecipeShellCall\"],[\"rm\",5,\"RecipeShellCall\"]],\"tag\":\".PHONY\"}\n"),
     .files = {{"Makefile", ".PHONY: all clean\nall:\n\t@./deploy.sh && echo done\nclean:\n\trm -rf out\n"},
               {"deploy.sh", "#!/bin/sh\necho deploying\n"}}},
    {.name = "case_script",
     .args = {".semantic_facts | {edges: .dispatch_edges, reason: .reachability.reasons[\"run.sh::do_build\"], "
              "contracts: [.env_contracts[] | [.name, .used_in_files]]}",
              "-c"},
     .expect_stdout = Exactly(
         "{\"contracts\":[[\"HOME\",[\"run.sh\"]]],"
         "\"edges\":[{\"dispatch_kind\":\"CaseStatement\",\"from_file\":\"run.sh\",\"from_line\":4,"
         "\"handler_file\":null,\"handler_symbol\":\"do_build\"}],"
         "\"reason\":{\"DispatchHandler\":{\"dispatch_kind\":\"CaseStatement\",\"from_symbol\":\"run.sh\"}}}\n"),
     .files = {{"run.sh",
                "#!/bin/sh\ndo_build() { echo building; }\ncase \"$1\" in\n  build) do_build \"$1\" ;;\n"
                "esac\necho \"$HOME\"\n"}}},
    {.name = "override_replaces_the_invoke_entry",
     .args = {".semantic_facts.idiom_tags[\"src/App.ts::invoke:get_user\"][0].reasoning", "-c"},
     .expect_stdout = Exactly("\"Our own invoke wrapper.\"\n"),
     .files = {kTauriApp[0], kTauriApp[1], {".corvane/idioms/invoke.toml", kInvokeOverride}}},
    {.name = "broken_override_falls_back",
     .args = {".semantic_facts.idiom_tags[\"src/App.ts::invoke:get_user\"][0].reasoning", "-c"},
     .expect_stdout = Exactly("\"Frontend call into a backend Tauri command.\"\n"),
     .expect_stderr =
         Matches("\\[corvane\\]\\[warn\\] semantic: idiom registry failed to load \\([^\n]*/broken\\.toml: "
                 "[^\n]*\\); falling back to embedded defaults\n"),
     .files = {kTauriApp[0],
               kTauriApp[1],
               {".corvane/idioms/invoke.toml", kInvokeOverride},
               {".corvane/idioms/broken.toml", "[[idiom]\n"}}},
};

// The last two rows share the same valid invoke.toml and differ by one more file, whose table
// header `[[idiom]` is not closed. That single bad file discards the whole override directory: the
// reasoning goes back to the embedded text even though invoke.toml alone would have replaced it,
// and the scan goes on with a warning.
CORV_CLI_CASES(SemanticScanCli, kCases);

// Searches the whole tree, so the tests don't depend on where below the cache directory a snapshot
// is stored. The first match wins and directory iteration has no fixed order, so the cache must
// hold the snapshot of one scan only. Invalid JSON or a document without semantic_facts throws,
// which fails the calling test.
nlohmann::json semantic_facts_in(const fs::path& cache) {
    for (const auto& entry : fs::recursive_directory_iterator(cache)) {
        if (entry.path().filename() != "snapshot.json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        return nlohmann::json::parse(in).at("semantic_facts");
    }
    return nullptr;
}

TEST(SemanticScanCliRuns, AScanStartedElsewhereGivesTheSameFacts) {
    FixtureRepo repo(kPythonApp);
    TempDir elsewhere;
    // Each run gets its own cache, so the second scan can't reuse the first one's snapshot and
    // semantic_facts_in finds just one file in each.
    TempDir here_cache;
    TempDir there_cache;
    const CliOutput here = run_cli(
        {.args = {"scan", "."}, .env = {{"CORV_CACHE_DIR", here_cache.path().string()}}, .cwd = repo.path().string()});
    ASSERT_EQ(here.status, 0) << here.stderr_text;
    // The relative path climbs out of `elsewhere` through `..`, so the scan root has parent
    // components in it, unlike the plain `.` of the first run.
    const CliOutput there = run_cli({.args = {"scan", fs::relative(repo.path(), elsewhere.path()).string()},
                                     .env = {{"CORV_CACHE_DIR", there_cache.path().string()}},
                                     .cwd = elsewhere.path().string()});
    ASSERT_EQ(there.status, 0) << there.stderr_text;
    // Exit status 0 is not enough here, since a semantic step can give up with only a warning and
    // the scan still succeeds.
    EXPECT_EQ(there.stderr_text.find("[corvane][warn]"), std::string::npos) << there.stderr_text;
    const nlohmann::json facts = semantic_facts_in(there_cache.path());
    EXPECT_EQ(facts, semantic_facts_in(here_cache.path()));
    // Two absent snapshots would both be null and compare equal above. Reading a known contract
    // out of the facts proves that there was something to compare.
    ASSERT_EQ(facts.at("env_contracts").size(), 2u);
    EXPECT_EQ(facts.at("env_contracts")[1].at("name"), "API_KEY");
}

TEST(SemanticScanCliRuns, AnOverrideLinkLeavingTheDirectoryIsRefused) {
    TempDir outside;
    // The content is a valid override, so the place it lies in is the only ground for refusing it.
    // If the link were followed, the output would be the wrapper text from kInvokeOverride.
    const fs::path foreign = outside.write("rules.toml", kInvokeOverride);
    FixtureRepo repo(kTauriApp);
    fs::create_directories(repo.path() / ".corvane/idioms");
    fs::create_symlink(foreign, repo.path() / ".corvane/idioms/rules.toml");
    const CliOutput run = run_cli({.args = {".semantic_facts.idiom_tags[\"src/App.ts::invoke:get_user\"][0].reasoning"},
                                   .cwd = repo.path().string()});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(run.stdout_text, "\"Frontend call into a backend Tauri command.\"\n");
    // The warning prints resolved paths, which differ from repo.path() where the temporary
    // directory is itself reached through a link. Only the directory is resolved here, with the
    // link name appended by hand, because resolving the link itself would give its target.
    const std::string canonical_dir = fs::canonical(repo.path() / ".corvane/idioms").string();
    EXPECT_TRUE(meets(Contains("[corvane][warn] semantic: idiom registry failed to load (idiom override entry escapes "
                               "override dir: " +
                               canonical_dir + "/rules.toml -> " + fs::canonical(foreign).string() +
                               "); falling back to embedded defaults\n"),
                      run.stderr_text));
}

}  // namespace
}  // namespace corv::testing
