// Rust crates end to end: `corv scan`-made records as `corv '<jq>'` shows
// them (commands, registered handlers, imports, events, re-exports, module
// declarations, impl methods, log calls, entry points), `corv cycles` and
// `corv dead` on a crate whose modules use each other, and an incremental
// rescan that resolves a `use` once its target file appears.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Each CliCase pairs a small crate, written out as fixture files, with one `corv` command line and
// the stdout it must give. The jq cases pin whole JSON values down to key order and line numbers,
// so adding a line to a fixture moves expected numbers. The cycle, dead and impact cases read the
// same kind of crate through the module graph built from `use` and `mod`. Both tables are handed
// to CORV_CLI_CASES, while the rescan test calls run_cli itself because its steps depend on each
// other through one cache. Every crate except the workspace one starts from this manifest.
const FixtureFile kManifest = {"Cargo.toml", "[package]\nname = \"app\"\nversion = \"0.1.0\"\n"};

const std::vector<FixtureFile> kTauriCrate = {
    kManifest,
    {"src/main.rs",
     "mod cmds;\nmod models;\n\n"
     "fn main() {\n"
     "    tauri::Builder::default().invoke_handler(tauri::generate_handler![commands::greet, "
     "#[cfg(debug_assertions)] debug::dump, crate::files::read_file,]);\n"
     "}\n"},
    {"src/cmds.rs",
     "#[tauri::command(rename_all = \"camelCase\")]\n"
     "pub async fn save_user_profile(id: u32) -> Result<(), String> { Ok(()) }\n"},
    {"src/models.rs", "pub struct User;\npub struct Role;\n"},
    {"src/uses.rs", "use crate::models::{User, Role as R, self};\n"},
    {"src/events.rs",
     "const DONE: &str = \"job:done\";\n"
     "fn run(app: App, window: Window, handle: Handle) {\n"
     "    app.emit('download-progress', Progress { pct });\n"
     "    window.emit(DONE, ());\n"
     "    handle.emit_all(&format!(\"task-{}-{:?}\", id, st), ());\n"
     "}\n"},
    {"src/lib.rs",
     "pub use crate::models::User;\n"
     "#[path = \"sys_unix.rs\"]\nmod sys;\n"
     "pub fn load(cfg: &Config, limit: usize) -> Vec<u8> { vec![] }\n"
     "impl Config {\n    pub async fn reload(&mut self) {}\n}\n"
     "fn check() {\n    log::warn!(\"disk {} full\", d);\n}\n"
     "#[tokio::main]\nasync fn main() {}\n"},
    {"src/sys_unix.rs", "pub fn sys() {}\n"},
};

// The filter goes first and `-c` makes jq print each result on one line, which is what lets a case
// compare the whole output. Expected text therefore has to end in a newline. A case that passes no
// files is run on kTauriCrate.
CliCase query(std::string name, std::string filter, std::string expected,
              std::vector<FixtureFile> files = kTauriCrate) {
    return {.name = std::move(name), .args = {std::move(filter), "-c"}, .expect_stdout = Exactly(std::move(expected)),
            .files = std::move(files)};
}

// The path is placed between quotes as it is, so it must hold no quote or backslash. The member
// follows a pipe, which lets a caller pass a whole filter such as `[.a, .b]` and not just one
// field. A path that matches no file selects nothing.
std::string file_query(const std::string& path, const std::string& member) {
    return ".files[]|select(.path==\"" + path + "\")|" + member;
}

// `a` uses `b` and `b` uses `a`, which closes a loop of two files. The `mod` lines lead from
// lib.rs to both, but nothing leads back, so lib.rs must stay out of the cycle's node list.
const std::vector<FixtureFile> kMutualCrate = {
    kManifest,
    {"src/lib.rs", "mod a;\nmod b;\n"},
    {"src/a.rs", "use crate::b::B;\npub struct A;\n"},
    {"src/b.rs", "use crate::a::A;\npub struct B;\n"},
};

// The odd-looking values follow from how text is cut. A payload ends at the first closing
// parenthesis, so `()` is stored as `(`. Each placeholder of a format string becomes a star:
// `task-{}-{:?}` is named `task-*-*`, with the original in raw_name. An emit through DONE gets the
// constant's value as its name. In the group import `self` adds no symbol, and `Role as R` keeps
// both names. A `#[path]` module has the file name in its source, and an async main counts as both
// `main` and `async_main`.
const std::vector<CliCase> kCases = {
    query("command_handlers", file_query("src/cmds.rs", ".command_handlers"),
          R"x([{"exposed_name":"save_user_profile","generic_type":null,"line":2,"name":"save_user_profile","payload":"id: u32"}])x"
          "\n"),
    query("registered_handlers_and_entry_points",
          file_query("src/main.rs", "[.tauri_registered_handlers, .entry_points]"),
          R"x([["greet","dump","read_file"],["main"]])x" "\n"),
    query("use_group", file_query("src/uses.rs", ".imports[0]|[.source, .source_raw, .raw_path, .is_crate_relative, .symbols, .resolved_path]"),
          R"x(["crate::models","crate::models::{User, Role as R, self}","crate::models::{User, Role as R, self}",true,)x"
          R"x([{"alias":null,"is_default":false,"name":"User"},{"alias":"R","is_default":false,"name":"Role"}],"src/models.rs"])x"
          "\n"),
    query("events", file_query("src/events.rs", "[.event_consts, (.event_emits[]|[.name, .kind, .raw_name, .payload])]"),
          R"x([{"DONE":"job:done"},["download-progress","emit_literal","download-progress","Progress { pct }"],)x"
          R"x(["job:done","emit_const","DONE","("],["task-*-*","emit_dynamic","task-{}-{:?}","("]])x"
          "\n"),
    // The unanchored public-item pattern also exports the impl's `pub async fn
    // reload(&mut self)`, whose only parameter is the receiver (params omitted).
    query("reexports_mods_params_impls_logs_mains",
          file_query("src/lib.rs",
                     "[.reexports, (.imports[]|select(.is_mod_declaration)|[.source, .resolved_path]), "
                     "(.exports[]|select(.kind==\"function\")|.params), .impl_methods, "
                     "(.log_messages[]|[.level, .macro_or_fn, .format_string, .function_context]), .entry_points]"),
          R"x([[{"kind":{"Named":[["User","User"]]},"resolved":"src/models.rs","source":"crate::models::User"}],)x"
          R"x(["mod::path:sys_unix.rs","src/sys_unix.rs"],)x"
          R"x([{"name":"cfg","type_annotation":"&Config"},{"name":"limit","type_annotation":"usize"}],null,)x"
          R"x([{"is_async":true,"is_definition":true,"line":6,"name":"reload","qualifier":"Config","trait_qualifier":null,"visibility":"public"}],)x"
          R"x(["warn","log::warn!","disk {} full","check"],["main","async_main"]])x"
          "\n"),
    {.name = "mutual_use_is_one_cycle",
     .args = {"--json", "cycles"},
     .expect_stdout = Contains("\"classification\": \"hard_bidirectional\""),
     .files = kMutualCrate},
    {.name = "mutual_use_cycle_nodes",
     .args = {"--json", "cycles"},
     .expect_stdout = Contains("\"nodes\": [\n        \"src/a.rs\",\n        \"src/b.rs\"\n      ],\n      "
                               "\"pattern\": \"Bidirectional reference\",\n      \"risk\": \"low\""),
     .files = kMutualCrate},
    // Every identifier of a Rust file counts as a use of it, declarations
    // included, so no Rust export is ever reported dead.
    {.name = "mutual_use_has_no_dead_export",
     .args = {"dead"},
     .expect_stdout = Contains("Potential Dead Exports (0 found)"),
     .files = kMutualCrate},
};

CORV_CLI_CASES(CorvRustScan, kCases);

// users.rs names two modules in a single statement, with a group nested inside a group, and
// multi.rs spreads its group over several lines with an alias. Both must still give an edge to
// each module they name, which the impact case checks through src/a.rs.
const std::vector<FixtureFile> kGroupedUses = {
    kManifest,
    {"src/lib.rs", "mod a;\nmod b;\nmod users;\nmod multi;\n"},
    {"src/a.rs", "pub struct A;\n"},
    {"src/b.rs", "pub struct B;\npub struct C;\n"},
    {"src/users.rs", "use crate::{a::A, b::{B, C}};\n"},
    {"src/multi.rs", "use crate::{\n    a::A,\n    b::B as Bee,\n};\n"},
};

// The library lives in `crates/core` but its package is called `my-core`, and Rust code writes
// that name with an underscore. Resolving `my_core::...` therefore has to go through the member's
// manifest, since the directory name does not match. `serde` belongs to no member, so its resolved
// path is null.
const std::vector<FixtureFile> kWorkspace = {
    {"Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n\n[package]\nname = \"app\"\nversion = \"0.1.0\"\n"},
    {"src/main.rs", "use my_core::Thing;\nuse my_core::{shapes::Circle, Other};\nuse serde::Serialize;\nfn main() {}\n"},
    {"crates/core/Cargo.toml", "[package]\nname = \"my-core\"\nversion = \"0.1.0\"\n"},
    {"crates/core/src/lib.rs", "pub mod shapes;\npub struct Thing;\npub struct Other;\n"},
    {"crates/core/src/shapes.rs", "pub struct Circle;\n"},
};

// A test module in a file of its own, a module behind another attribute,
// and a `use` three modules deep.
const std::vector<FixtureFile> kNestedModules = {
    kManifest,
    {"src/lib.rs",
     "mod net;\n#[cfg(test)]\nmod tests;\n#[cfg(unix)] mod sys;\nuse crate::net::http::client::Client;\n"
     "pub fn run() -> Client { Client }\n"},
    {"src/net.rs", "pub mod http;\n"},
    {"src/net/http.rs", "pub mod client;\n"},
    {"src/net/http/client.rs", "pub struct Client;\n"},
    {"src/tests.rs", "#[test]\nfn runs() {}\n"},
    {"src/sys.rs", "pub fn os() {}\n"},
};

// A group is split into one entry per module, and the entries share the line and raw_path of the
// statement. Impact counts files, not imports: main.rs reaches the workspace library through two
// entries and is listed once. For client.rs, lib.rs (`use`) and http.rs (`mod`) are direct, and
// net.rs follows at depth 2 because it declares http. lib.rs also declares net, but it is already
// counted at depth 1, so the total is 2 + 1 = 3.
const std::vector<CliCase> kCrossModuleCases = {
    query("group_entry_per_module", file_query("src/users.rs", "[.imports[]|[.source, .line, .raw_path, [.symbols[].name], .resolved_path]]"),
          R"x([["crate::a",1,"crate::{a::A, b::{B, C}}",["A"],"src/a.rs"],)x"
          R"x(["crate::b",1,"crate::{a::A, b::{B, C}}",["B","C"],"src/b.rs"]])x"
          "\n",
          kGroupedUses),
    {.name = "grouped_uses_reach_every_module",
     .args = {"impact", "src/a.rs"},
     .expect_stdout = Exactly("Impact analysis for: src/a.rs\n\nDirect consumers (3 files):\n  src/lib.rs (mod)\n"
                              "  src/multi.rs (import)\n  src/users.rs (import)\n\n"
                              "[!] Removing this file would affect 3 files (max depth: 1)\n"),
     .files = kGroupedUses},
    {.name = "workspace_crate_library",
     .args = {"impact", "crates/core/src/lib.rs"},
     .expect_stdout = Exactly("Impact analysis for: crates/core/src/lib.rs\n\nDirect consumers (1 files):\n"
                              "  src/main.rs (import)\n\n[!] Removing this file would affect 1 files (max depth: 1)\n"),
     .files = kWorkspace},
    query("workspace_crate_modules",
          file_query("src/main.rs", "[.imports[]|[.source, .resolved_path]]"),
          R"x([["my_core::Thing","crates/core/src/lib.rs"],["my_core","crates/core/src/lib.rs"],)x"
          R"x(["my_core::shapes","crates/core/src/shapes.rs"],["serde::Serialize",null]])x"
          "\n",
          kWorkspace),
    query("attributed_module_declarations", file_query("src/lib.rs", "[.imports[]|[.source, .resolved_path]]"),
          R"x([["crate::net::http::client::Client","src/net/http/client.rs"],["mod::net","src/net.rs"],)x"
          R"x(["mod::tests","src/tests.rs"],["mod::sys","src/sys.rs"]])x"
          "\n",
          kNestedModules),
    {.name = "use_names_the_deepest_module",
     .args = {"impact", "src/net/http/client.rs"},
     .expect_stdout = Exactly("Impact analysis for: src/net/http/client.rs\n\nDirect consumers (2 files):\n"
                              "  src/lib.rs (import)\n  src/net/http.rs (mod)\n\nTransitive impact (1 files):\n"
                              "  [depth 2] src/net.rs (mod)\n\n[!] Removing this file would affect 3 files (max depth: 2)\n"),
     .files = kNestedModules},
    {.name = "test_module_file_is_declared",
     .args = {"impact", "src/tests.rs"},
     .expect_stdout = Exactly("Impact analysis for: src/tests.rs\n\nDirect consumers (1 files):\n  src/lib.rs (mod)\n\n"
                              "[!] Removing this file would affect 1 files (max depth: 1)\n"),
     .files = kNestedModules},
};

CORV_CLI_CASES(CorvRustCrossModule, kCrossModuleCases);

// Follows one import through three scans: target absent, target added, target removed. src/a.rs is
// never rewritten, so its resolved path can only change if a rescan resolves the imports of
// unchanged files again.
TEST(CorvRustRescan, UseResolvesOnceItsTargetAppears) {
    FixtureRepo repo({kManifest, {"src/lib.rs", "mod a;\n"}, {"src/a.rs", "use crate::later::Thing;\n"}},
                     FixtureRepo::Git::None);
    // All runs, scans and queries alike, get this one directory through CORV_CACHE_DIR. The second
    // and third scans can only be incremental because they find what the earlier one left there.
    TempDir cache;
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};
    const std::string filter = ".files[]|select(.path==\"src/a.rs\")|.imports[0].resolved_path";
    CliOutput first = run_cli({.args = {"scan"}, .env = env, .cwd = repo.path().string()});
    // A failed scan ends the test here, since the query below would then say nothing about
    // resolution.
    ASSERT_EQ(first.status, 0) << first.stderr_text;
    EXPECT_EQ(run_cli({.args = {filter, "-c"}, .env = env, .cwd = repo.path().string()}).stdout_text, "null\n");
    // Only the target is written. lib.rs still has no `mod later;`, so the import must resolve
    // from the file's path alone.
    repo.write("src/later.rs", "pub struct Thing;\n");
    CliOutput second = run_cli({.args = {"scan"}, .env = env, .cwd = repo.path().string()});
    ASSERT_EQ(second.status, 0) << second.stderr_text;
    EXPECT_EQ(run_cli({.args = {filter, "-c"}, .env = env, .cwd = repo.path().string()}).stdout_text,
              "\"src/later.rs\"\n");
    // The reverse direction matters as well: a path resolved by the previous scan must not outlive
    // its file, so the answer goes back to null.
    std::filesystem::remove(repo.path() / "src/later.rs");
    ASSERT_EQ(run_cli({.args = {"scan"}, .env = env, .cwd = repo.path().string()}).status, 0);
    EXPECT_EQ(run_cli({.args = {filter, "-c"}, .env = env, .cwd = repo.path().string()}).stdout_text, "null\n");
}

}  // namespace
}  // namespace corv::testing
