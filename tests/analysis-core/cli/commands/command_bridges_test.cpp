// The runtime-bridge commands on a small Tauri app: `corv commands`,
// `corv trace`, `corv events`, `corv pipelines` (with event aliases), the
// classic `--trace` mode, and the manifest summaries and entrypoint drift a
// scan records.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/golden.h"

namespace corv::testing {
namespace {

const std::vector<FixtureFile> kTauriApp = {
    {"src/App.ts",
     "import { invoke } from '@tauri-apps/api/core';\n"
     "import { listen, emit } from '@tauri-apps/api/event';\n"
     "\n"
     "export async function start() {\n"
     "  const user = await invoke('get_user', { id: 1 });\n"
     "  await invoke('save_draft', { text: 'x' });\n"
     "  listen('user:login', (e) => console.log(e));\n"
     "  await emit('app-ready');\n"
     "  await emit('theme-changed', { dark: true });\n"
     "  listen('theme-changed', () => {});\n"
     "  return user;\n"
     "}\n"},
    {"src-tauri/src/main.rs",
     "#[tauri::command]\n"
     "fn get_user(id: u32) -> String {\n"
     "    format!(\"{}\", id)\n"
     "}\n"
     "\n"
     "#[tauri::command]\n"
     "fn unused_thing() {}\n"
     "\n"
     "fn main() {\n"
     "    tauri::Builder::default()\n"
     "        .invoke_handler(tauri::generate_handler![get_user, unused_thing])\n"
     "        .run(tauri::generate_context!())\n"
     "        .expect(\"error while running\");\n"
     "}\n"},
};

// Everything a Tauri app calls that is no missing command of its own: a
// plugin call, a plugin helper, names no command has, a handler that a macro
// generates and a list registers; and one real missing command. A handler
// quoted in a doc string, a template listener and a runtime event.
const std::vector<FixtureFile> kTauriLookalikes = {
    {"src-tauri/tauri.conf.json", "{}\n"},
    {"src/api.ts",
     "import { invoke } from '@tauri-apps/api/core';\n"
     "import { listen, emit } from '@tauri-apps/api/event';\n"
     "import { invoke_plugin } from './plugins';\n"
     "export async function run(key: string) {\n"
     "  await invoke('plugin:window|set_title', { title: 'x' });\n"
     "  await invoke_plugin('translate', 'deepl');\n"
     "  await invoke('');\n"
     "  await invoke('open settings');\n"
     "  await invoke('get_version');\n"
     "  await invoke('real_missing');\n"
     "  await invoke('greet');\n"
     "  await listen(`${key}_changed`, () => {});\n"
     "  await listen('tauri://blur', () => {});\n"
     "  await emit('app-ready');\n"
     "  await listen('app-ready', () => {});\n"
     "}\n"},
    {"src/plugins.ts", "export async function invoke_plugin(kind: string, name: string) { return [kind, name]; }\n"},
    {"src-tauri/src/main.rs",
     "#[doc = r\"\n#[tauri::command]\nfn quoted_in_docs() {}\n\"]\npub struct Docs;\n\n"
     "#[tauri::command]\nfn greet() -> String { String::new() }\n\n"
     "macro_rules! getter {\n    ($name:ident) => {\n        #[tauri::command]\n"
     "        fn $name() -> u32 { 1 }\n    };\n}\ngetter!(get_version);\n\n"
     "fn main() {\n"
     "    app.emit(\"translate_auto_copy_changed\", true);\n"
     "    app.emit(\"app-ready\", ());\n"
     "    tauri::Builder::default()\n"
     "        .invoke_handler(tauri::generate_handler![greet, get_version])\n"
     "        .run(tauri::generate_context!())\n"
     "        .expect(\"error while running\");\n"
     "}\n"},
};

// A plugin whose handlers are in the project ("path", registered by its
// builder) and one whose handlers are not ("window"): a call of the first
// pairs with its handlers or is missing; a call of the second is the
// plugin's own.
const std::vector<FixtureFile> kPluginInTheProject = {
    {"package.json", "{\"name\":\"api\",\"dependencies\":{\"@tauri-apps/api\":\"2.0.0\"}}\n"},
    {"Cargo.toml", "[workspace]\nmembers = [\"crates/tauri\"]\n"},
    {"crates/tauri/Cargo.toml", "[package]\nname = \"tauri\"\nversion = \"2.0.0\"\n"},
    {"crates/tauri/src/path/plugin.rs",
     "#[command(root = \"crate\")]\npub fn is_absolute(path: String) -> bool { true }\n\n"
     "pub(crate) fn init<R: Runtime>() -> TauriPlugin<R> {\n  Builder::new(\"path\")\n"
     "    .invoke_handler(crate::generate_handler![is_absolute])\n    .build()\n}\n"},
    {"packages/api/src/path.ts",
     "import { invoke } from './core';\nexport async function run(path: string) {\n"
     "  await invoke('plugin:path|isAbsolute', { path });\n  await invoke('plugin:path|no_such_command');\n"
     "  await invoke('plugin:window|set_title', { title: 'x' });\n}\n"},
};

// One event of each kind: emitted only, listened only, emitted from two
// files; and one that only a template listener hears.
const std::vector<FixtureFile> kEventKinds = {
    {"src-tauri/tauri.conf.json", "{}\n"},
    {"src/a.ts",
     "import { listen, emit } from '@tauri-apps/api/event';\n"
     "export async function a(key: string) {\n"
     "  await emit('ghost-only');\n"
     "  await listen('orphan-only', () => {});\n"
     "  await emit('shared');\n"
     "  await listen('shared', () => {});\n"
     "  await listen(`${key}_changed`, () => {});\n"
     "}\n"},
    {"src/b.ts",
     "import { emit } from '@tauri-apps/api/event';\n"
     "export async function b() {\n  await emit('shared');\n  await emit('theme_changed');\n}\n"},
};

// A web app with no Tauri at all, whose search box sets a "command" text.
const std::vector<FixtureFile> kWebAppWithCommandSearch = {
    {"package.json", "{\"name\": \"web\"}\n"},
    {"src/Search.ts", "export function reset(setCommandSearch: (s: string) => void) {\n  setCommandSearch(\"\");\n}\n"},
};

// The emitted and the listened name differ in more than case and punctuation, so nothing in the
// code itself pairs them. The case that uses this app sets CORV_EVENT_ALIASES to
// "legacy:ready=app:ready": the alias is written in lower case and still applies to
// "LEGACY:READY". Both names then normalise to "app_ready", and because the spellings in the
// source differ, the pair is reported as a name_mismatch risk that lists both.
const std::vector<FixtureFile> kAliasedEvents = {
    {"src/a.ts",
     "import { listen, emit } from '@tauri-apps/api/event';\n"
     "export async function go() {\n"
     "  await emit('LEGACY:READY');\n"
     "  await listen('app:ready', () => {});\n"
     "}\n"},
};

// Each manifest holds a form that has to be normalised. A plain string in "exports" gets the key
// ".", and one in "bin" gets the package name. Scripts come out sorted, and "serve", declared in
// both Python tables, appears once. "main" names a file that is not there, which the drift record
// reports. The root Cargo.toml is a package and a workspace at once, so two crate roots are
// expected, that of the member first; the member counts although its own Cargo.toml is empty, and
// the root crate although its src holds only a TypeScript file.
const std::vector<FixtureFile> kManifests = {
    {"package.json", R"({"name": "web-app", "main": "dist/missing.js", "exports": "./index.js", "bin": "cli.js",)"
                     R"( "scripts": {"test": "x", "build": "y"}})"},
    {"Cargo.toml", "[package]\nname = \"core-crate\"\n[workspace]\nmembers = [\"crates/a\"]\n"},
    {"crates/a/Cargo.toml", ""},
    {"crates/a/src/lib.rs", "pub fn a() {}\n"},
    {"src/index.ts", "export const x = 1;\n"},
    {"pyproject.toml",
     "[project]\nname = \"svc\"\n[project.scripts]\nserve = \"svc:main\"\n"
     "[tool.poetry.scripts]\nadmin = \"svc:admin\"\nserve = \"svc:main\"\n"},
};

// Compared byte for byte, including the final newline, so the text starts right at the brace and
// the closing delimiter stands on a line of its own. The keys are in alphabetical order, unlike
// the JSON of `corv commands`, which keeps the order of the members. Every list and counter is
// written even when there is nothing to report, so a reader of the JSON need not check for absent
// keys.
const std::string kEmptySummaryJson = R"({
  "commands": {
    "chains": [],
    "stats": {
      "total": 0,
      "withCalls": 0,
      "withHandlers": 0
    }
  },
  "events": {
    "ghostEmits": [],
    "items": [],
    "orphanListeners": [],
    "stats": {
      "distinctEmitted": 0,
      "distinctListened": 0,
      "emitters": 0,
      "ghostCount": 0,
      "listeners": 0,
      "matched": 0,
      "orphanCount": 0
    }
  },
  "risks": []
}
)";

// Names as the runtime dispatches them: a camelCase call reaches its
// snake_case handler and a `rename`d one its new name; `rename_all` renames
// arguments only, and a "_command" suffix is part of the name.
const std::vector<FixtureFile> kCommandNames = {
    {"src/calls.ts",
     "import { invoke } from '@tauri-apps/api/core';\n"
     "invoke('save');\n"
     "invoke('isAbsolute');\n"
     "invoke('fetchUser');\n"
     "invoke('readConfig');\n"
     "invoke('get-user');\n"},
    {"src-tauri/src/main.rs",
     "#[tauri::command]\nfn save_command() {}\n"
     "#[tauri::command]\nfn is_absolute() {}\n"
     "#[tauri::command(rename = \"fetchUser\")]\nfn load_user() {}\n"
     "#[tauri::command(rename_all = \"snake_case\")]\nfn read_config(config_path: String) {}\n"
     "#[tauri::command]\nfn get_user() {}\n"
     "fn main() {\n"
     "    tauri::Builder::default().invoke_handler(tauri::generate_handler![save_command, is_absolute, load_user,\n"
     "        read_config, get_user]);\n"
     "}\n"},
};

// Calls the scripts parsers do not see as code (a page's inline script, a
// component's markup) and an invoke whose name the code picks from a list.
const std::vector<FixtureFile> kDynamicAndMarkupCalls = {
    {"index.html",
     "<!doctype html>\n<html><body>\n<script type=\"module\">\n"
     "  const { invoke } = window.__TAURI__.core;\n  invoke('from_page');\n</script>\n</body></html>\n"},
    {"src/App.svelte",
     "<script>\n  import { invoke } from '@tauri-apps/api/core';\n</script>\n\n"
     "<button on:click={() => invoke('from_svelte')}>Go</button>\n"},
    {"src/Panel.vue",
     "<template>\n  <button @click=\"invoke('from_vue')\">Go</button>\n</template>\n"
     "<script setup>\nimport { invoke } from '@tauri-apps/api/core';\n</script>\n"},
    {"src/batch.ts",
     "import { invoke } from '@tauri-apps/api/core';\n"
     "const steps = ['prepare', 'finish'];\n"
     "export function run() {\n  for (const step of steps) window.__TAURI_INTERNALS__.invoke(step);\n}\n"},
    {"src-tauri/src/main.rs",
     "#[tauri::command]\nfn from_page() {}\n#[tauri::command]\nfn from_svelte() {}\n"
     "#[tauri::command]\nfn from_vue() {}\n#[tauri::command]\nfn prepare() {}\n"
     "#[tauri::command]\nfn finish() {}\n#[tauri::command]\nfn unseen() {}\n"},
};

// A literal emit nobody hears beside a listener whose event is a parameter:
// the parameter names no event, and the ghost is no longer certain.
const std::vector<FixtureFile> kDynamicListener = {
    {"src/bus.ts",
     "import { emit, listen } from '@tauri-apps/api/event';\n"
     "export function on(name: string, cb: () => void) { return listen(name, cb); }\n"
     "export async function start() { await emit('lonely'); }\n"},
};

// Filters narrow the result together: --missing with --unused leaves nothing, since a bridge
// without a handler cannot also be a handler without a call. --limit shortens the list on stdout,
// whose heading then counts only what is shown, while stderr gives 1 of 3. --name respects case
// and `trace` does not. In the lint case on orphan events the total is 2 and not 3: theme_changed
// has no listener of its own name, but the template `${key}_changed` hears it. The classic trace
// tries a name as typed, in snake_case and with "_command" appended.
const std::vector<CliCase> kCases = {
    // corv commands
    {.name = "commands_listing",
     .args = {"commands"},
     .expect_stdout = Exactly(read_golden("tauri_commands.txt")),
     .expect_stderr = Contains("[OK] Found 3 command bridge(s)\n"),
     .files = kTauriApp},
    {.name = "commands_missing",
     .args = {"commands", "--missing"},
     .expect_stdout = Matches("^Tauri Command Bridges \\(1 total\\):\n\n  \\[MISSING\\] save_draft\n"),
     .files = kTauriApp},
    {.name = "commands_unused",
     .args = {"commands", "--unused-only"},
     .expect_stdout = Matches("^Tauri Command Bridges \\(1 total\\):\n\n  \\[UNUSED\\] unused_thing\n"),
     .files = kTauriApp},
    {.name = "commands_missing_and_unused",
     .args = {"commands", "--missing", "--unused"},
     .expect_stdout = Exactly("No command bridges found matching criteria\n"),
     .files = kTauriApp},
    {.name = "commands_limit",
     .args = {"commands", "--limit", "1"},
     .expect_stdout = Matches("^Tauri Command Bridges \\(1 total\\):\n\n  \\[OK\\] get_user\n"),
     .expect_stderr = Contains("[OK] Showing 1 of 3 command bridge(s)\n"),
     .files = kTauriApp},
    {.name = "commands_name_is_case_sensitive",
     .args = {"commands", "--name", "SAVE"},
     .expect_stdout = Exactly("No command bridges found matching criteria\n"),
     .files = kTauriApp},
    {.name = "commands_json_in_member_order",
     .args = {"--json", "commands", "--name", "get"},
     .expect_stdout = Exactly("[\n  {\n    \"name\": \"get_user\",\n    \"frontend_calls\": [\n      [\n"
                              "        \"src/App.ts\",\n        5\n      ]\n    ],\n    \"backend_handler\": [\n"
                              "      \"src-tauri/src/main.rs\",\n      2\n    ],\n    \"has_handler\": true,\n"
                              "    \"is_called\": true\n  }\n]\n"),
     .files = kTauriApp},
    {.name = "commands_missing_lists_only_the_real_one",
     .args = {"commands", "--missing"},
     .expect_stdout = Matches("^Tauri Command Bridges \\(1 total\\):\n\n  \\[MISSING\\] real_missing\n"),
     .files = kTauriLookalikes},
    {.name = "commands_pair_dispatched_names_only",
     .args = {"[.command_bridges[] | [.name, .has_handler, .is_called]]", "-c"},
     .expect_stdout = Exactly(R"([["fetchUser",true,true],["get-user",false,true],["get_user",true,false],)"
                              R"(["is_absolute",true,true],["read_config",true,true],["save",false,true],)"
                              R"(["save_command",true,false]])" "\n"),
     .files = kCommandNames},
    {.name = "commands_dynamic_and_markup_calls",
     .args = {"commands"},
     .expect_stdout = Exactly(read_golden("tauri_dynamic_commands.txt")),
     .files = kDynamicAndMarkupCalls},
    {.name = "lint_sarif_ghost_beside_a_dynamic_listener_is_low",
     .args = {"lint", "--sarif"},
     .expect_stdout = Contains("Ghost event 'lonely' (emitted but not listened, confidence: low)"),
     .files = kDynamicListener},
    {.name = "events_dynamic_listener_makes_no_bridge",
     .args = {"[.event_bridges[].name]", "-c"},
     .expect_stdout = Exactly("[\"lonely\"]\n"),
     .files = kDynamicListener},
    {.name = "commands_pair_registered_macro_handlers",
     .args = {"[.command_bridges[] | [.name, .has_handler, .is_called]]", "-c"},
     .expect_stdout =
         Exactly(R"([["get_version",true,true],["greet",true,true],["real_missing",false,true]])" "\n"),
     .files = kTauriLookalikes},
    {.name = "commands_pair_plugin_calls_with_the_plugin_handlers",
     .args = {"[.command_bridges[] | [.name, .has_handler, .is_called]]", "-c"},
     .expect_stdout = Exactly(R"([["plugin:path|is_absolute",true,true],["plugin:path|no_such_command",false,true]])"
                              "\n"),
     .files = kPluginInTheProject},
    {.name = "lint_fail_without_tauri_passes",
     .args = {"lint", "--fail"},
     .files = kWebAppWithCommandSearch},
    {.name = "lint_fail_counts_the_real_missing_command",
     .args = {"lint", "--fail"},
     .expect_stdout = Contains("[corv][lint] 1 missing Tauri handlers:\n  - real_missing\n"),
     .expect_status = 1,
     .files = kTauriLookalikes},
    // corv trace
    {.name = "trace_is_case_insensitive",
     .args = {"trace", "SAVE"},
     .expect_stdout = Matches("^\nTrace for 'SAVE' \\(1 match\\(es\\)\\):\n\n  \\[MISSING\\] save_draft\n"
                              "    Backend: \\(not found\\)\n"),
     .expect_stderr = Contains("[OK] Trace complete\n"),
     .files = kTauriApp},
    {.name = "trace_json_without_match",
     .args = {"--json", "trace", "zzz"},
     .expect_stdout = Exactly("{\n  \"matches\": [],\n  \"query\": \"zzz\"\n}\n"),
     .files = kTauriApp},
    {.name = "trace_text_without_match_lists_a_sample",
     .args = {"trace", "zzz"},
     .expect_stdout = Exactly("\nNo command bridges found matching 'zzz'\n\nAvailable commands (sample):\n"
                              "  - get_user\n  - save_draft\n  - unused_thing\n"),
     .files = kTauriApp},
    // corv events
    {.name = "events_listing",
     .args = {"events"},
     .expect_stdout = Exactly(read_golden("tauri_events.txt")),
     .expect_stderr = Contains("[OK] Found 3 event bridge(s)\n"),
     .files = kTauriApp},
    {.name = "events_fe_sync",
     .args = {"events", "--fe-sync"},
     .expect_stdout = Exactly(read_golden("tauri_events_fe_sync.txt")),
     .files = kTauriApp},
    {.name = "events_json_writes_every_bridge",
     .args = {"--json", "events", "--fe-sync"},
     .expect_stdout = Matches("(?s)^\\[\n  \\{\n    \"name\": \"app-ready\",\n    \"emits\": \\[.*"
                              "\"name\": \"user:login\",.*\n\\]\n$"),
     .files = kTauriApp},
    {.name = "events_runtime_listener_is_no_orphan",
     .args = {"events"},
     .expect_stdout = Matches("(?s)  Event: tauri://blur\n    Listen locations \\(1\\):\n      src/api.ts:13\n\n"),
     .files = kTauriLookalikes},
    // The template listener hears the Rust emit: neither is left alone.
    {.name = "events_template_listener_hears_the_emit",
     .args = {"events"},
     .expect_stdout = Matches("(?s)  Event: translate_auto_copy_changed\n    Emit locations \\(1\\):\n"
                              "      src-tauri/src/main.rs:19 \\[emit_literal\\]\n"
                              "    Listen locations \\(1\\):\n      src/api.ts:12\n"),
     .files = kTauriLookalikes},
    {.name = "events_ghosts_none_left",
     .args = {"events", "--ghosts"},
     .expect_stdout = Exactly("No event bridges found\n"),
     .files = kTauriLookalikes},
    {.name = "events_ghosts",
     .args = {"events", "--ghosts"},
     .expect_stdout = Matches("^Event Bridges Analysis:\n\nFound 1 event bridge\\(s\\):\n\n  Event: ghost-only\n"),
     .files = kEventKinds},
    {.name = "events_orphans",
     .args = {"events", "--orphans"},
     .expect_stdout = Matches("^Event Bridges Analysis:\n\nFound 1 event bridge\\(s\\):\n\n  Event: orphan-only\n"),
     .files = kEventKinds},
    {.name = "events_races",
     .args = {"events", "--races"},
     .expect_stdout = Matches("^Event Bridges Analysis:\n\nFE\u2194FE Sync Events \\(1\\):\n.*\n\n"
                              "  shared \\(same file\\)\n    Emit: src/a.ts:5, src/b.ts:3\n"),
     .files = kEventKinds},
    {.name = "lint_fail_orphans_after_the_fold",
     .args = {"lint", "--fail"},
     .expect_stdout = Contains("[corv][lint] 2 orphan events:\n  - ghost-only (no listeners)\n"
                               "  - orphan-only (no emitters)\n"),
     .expect_stderr = Contains("[!] Found 2 issue(s)"),
     .expect_status = 1,
     .files = kEventKinds},
    {.name = "pipelines_template_listener_hears_the_emit",
     .args = {"--json", "pipelines"},
     .expect_stdout = Matches("(?s)\"name\": \"get_version\",\n        \"status\": \"ok\".*"
                              "\"ghostEmits\": \\[\\],.*"
                              "\"name\": \"\\$\\{\\.\\.\\.\\}_changed\",\n        \"normalized\": "
                              "\"translate_auto_copy_changed\",\n        \"status\": \"ok\".*\"orphanListeners\": \\[\\],"),
     .files = kTauriLookalikes},
    {.name = "events_none",
     .args = {"events"},
     .expect_stdout = Exactly("No event bridges found\n"),
     .files = {{"src/a.ts", "export const a = 1;\n"}}},
    {.name = "events_fe_sync_none",
     .args = {"events", "--fe-sync"},
     .expect_stdout = Exactly("No FE\u2194FE sync events found\n"),
     .files = {{"src/a.ts", "export const a = 1;\n"}}},
    // corv pipelines
    {.name = "pipelines_summary",
     .args = {"pipelines"},
     .expect_stdout = Exactly("Pipeline Summary:\n  Events: 2 emitted, 2 listened, 1 matched\n  Ghost emits: 1\n"
                              "  Orphan listeners: 1\n  Commands: 3 total (2 FE calls, 2 handlers)\n  Risks: 2\n"),
     .expect_stderr = Contains("[OK] Pipeline summary ready\n"),
     .files = kTauriApp},
    {.name = "pipelines_json_judges_events_and_orderings",
     .args = {"--json", "pipelines"},
     .expect_stdout =
         Matches("(?s)\"ghostEmits\": \\[\n      \\{\n        \"confidence\": \"high\",\n        \"line\": 8,\n"
                 "        \"name\": \"app-ready\",.*\"recommendation\": \"safe_to_remove\".*"
                 "\"orphanListeners\": \\[\n      \\{\n        \"awaited\": false,\n        \"line\": 7,\n"
                 "        \"name\": \"user:login\",.*"
                 "\"type\": \"invoke_before_listen\".*\"type\": \"listen_not_awaited\""),
     .files = kTauriApp},
    {.name = "pipelines_empty_project",
     .args = {"pipelines"},
     .expect_stdout = Exactly("Pipeline Summary:\n  Events: 0 emitted, 0 listened, 0 matched\n  Ghost emits: 0\n"
                              "  Orphan listeners: 0\n  Commands: 0 total (0 FE calls, 0 handlers)\n  Risks: 0\n"),
     .files = {{"README.md", "nothing\n"}}},
    {.name = "pipelines_empty_project_json",
     .args = {"--json", "pipelines"},
     .expect_stdout = Exactly(kEmptySummaryJson),
     .files = {{"README.md", "nothing\n"}}},
    {.name = "pipelines_event_aliases",
     .args = {"--json", "pipelines"},
     .env = {{"CORV_EVENT_ALIASES", "legacy:ready=app:ready"}},
     .expect_stdout = Matches("(?s)\"risks\": \\[\n    \\{\n      \"aliases\": \\[\n        \"LEGACY:READY\",\n"
                              "        \"app:ready\"\n      \\],\n      \"normalized\": \"app_ready\",\n"
                              "      \"type\": \"name_mismatch\""),
     .files = kAliasedEvents},
    // the classic trace mode scans by itself
    {.name = "classic_trace_connected",
     .args = {"--trace", "getUser"},
     .expect_stdout = Exactly(read_golden("tauri_trace_classic.txt")),
     .files = kTauriApp},
    {.name = "classic_trace_json_in_empty_directory",
     .args = {"--trace", "toggleAssistant", "--json"},
     .expect_stdout = Exactly("{\n  \"handler_name\": \"toggleAssistant\",\n  \"search_variations\": [\n"
                              "    \"toggleAssistant\",\n    \"toggle_assistant\",\n    \"toggleAssistant_command\"\n"
                              "  ],\n  \"backend\": null,\n  \"frontend_invokes\": [],\n  \"frontend_mentions\": [],\n"
                              "  \"files_searched\": 0,\n"
                              "  \"verdict\": \"NOT FOUND - 'toggleAssistant' not defined in backend\",\n"
                              "  \"suggestion\": \"Check spelling or add the handler to your Rust code\"\n}\n"),
     .expect_stderr = Exactly("")},
    // manifest summaries and drift recorded by the scan
    {.name = "manifests_name_every_manifest",
     .args = {"manifests"},
     .expect_stdout = Matches("^Manifest summaries:\n  Root: /[^\n]+\n    package.json: web-app\n"
                              "    Cargo.toml: core-crate\n    pyproject.toml: svc\n$"),
     .files = kManifests},
    {.name = "manifest_summary_in_snapshot",
     .args = {".metadata.manifest_summary[0] | [.package_json.exports, .package_json.bin, "
              ".package_json.scripts, .pyproject_toml.scripts]",
              "-c"},
     .expect_stdout = Exactly(R"([[{"key":".","path":"./index.js"}],[{"key":"web-app","path":"cli.js"}],)"
                              R"(["build","test"],["admin","serve"]])"
                              "\n"),
     .files = kManifests},
    {.name = "crate_roots_in_resolver_settings",
     .args = {".metadata.resolver_config.rust_crate_roots | "
              "[length, (.[0] | endswith(\"/crates/a/src\")), (.[1] | endswith(\"/src\"))]",
              "-c"},
     .expect_stdout = Exactly("[2,true,true]\n"),
     .files = kManifests},
    {.name = "declared_missing_main",
     .args = {".metadata.entrypoint_drift.declared_missing[0]", "-c"},
     .expect_stdout = Exactly(R"({"note":"js/ts entrypoint markers not detected","path":"dist/missing.js",)"
                              R"("source":"package.json:main"})"
                              "\n"),
     .files = kManifests},
};

// The order in this file has to stay as it is: fixtures, expected texts, table, registration.
// Constants of one source file are initialised in the order of their definition, and the table
// uses the fixtures and kEmptySummaryJson while it is being built; a fixture moved below it would
// be read before it is constructed. The golden texts are read at that same point, before any test
// runs, so a changed golden file takes effect only with the next start of the test program.
CORV_CLI_CASES(CommandBridgesCli, kCases);

}  // namespace
}  // namespace corv::testing
