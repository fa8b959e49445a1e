// What analyze_rust_file records for small Rust texts: imports, re-exports,
// module declarations, exports, local symbols, impl methods, command
// handlers, registered handlers, events, signature and local uses, symbol
// usages, log messages and entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lang/rust/analyze_rust_file.h"

namespace corv::lang::rust {
namespace {

using snapshot::FileAnalysis;

FileAnalysis analyse(const std::string& text, const std::string& path = "src/lib.rs",
                     const std::vector<std::string>& macros = {}) {
    return analyze_rust_file(text, path, make_rust_settings(macros));
}

bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::pair<std::string, std::optional<std::string>>> symbols(const snapshot::ImportEntry& entry) {
    std::vector<std::pair<std::string, std::optional<std::string>>> out;
    for (const snapshot::ImportSymbol& symbol : entry.symbols) out.emplace_back(symbol.name, symbol.alias);
    return out;
}

TEST(RustImports, UseDeclarations) {
    FileAnalysis record = analyse(
        "use std::collections::HashMap;\n"
        "use crate::models::{User, Role as R, self};\n"
        "use super::*;\n"
        "use a::B as C;\n"
        "use a::{\n  b,\n  c\n};\n"
        "fn f() { use inner::X; }\n"
        "#[cfg(test)]\nmod tests { use tested::Y; }\n");
    ASSERT_EQ(record.imports.size(), 5u);
    const snapshot::ImportEntry& map = record.imports[0];
    EXPECT_EQ(map.source, "std::collections::HashMap");
    EXPECT_EQ(map.line, 1u);
    EXPECT_TRUE(map.is_bare);
    EXPECT_FALSE(map.is_crate_relative || map.is_super_relative || map.is_self_relative || map.is_mod_declaration);
    EXPECT_EQ(map.resolution, snapshot::ImportResolution::Unknown);
    EXPECT_EQ(symbols(map), (decltype(symbols(map)){{"HashMap", std::nullopt}}));

    const snapshot::ImportEntry& models = record.imports[1];
    EXPECT_EQ(models.source, "crate::models");
    EXPECT_EQ(models.source_raw, "crate::models::{User, Role as R, self}");
    EXPECT_EQ(models.raw_path, models.source_raw);
    EXPECT_TRUE(models.is_crate_relative);
    EXPECT_EQ(symbols(models), (decltype(symbols(models)){{"User", std::nullopt}, {"Role", "R"}}));

    EXPECT_EQ(record.imports[2].source, "super");
    EXPECT_TRUE(record.imports[2].is_super_relative);
    EXPECT_EQ(symbols(record.imports[2]), (decltype(symbols(map)){{"*", std::nullopt}}));
    EXPECT_EQ(symbols(record.imports[3]), (decltype(symbols(map)){{"B as C", std::nullopt}}));
    EXPECT_EQ(record.imports[4].source, "a");
    EXPECT_EQ(record.imports[4].line, 5u);
    EXPECT_EQ(symbols(record.imports[4]), (decltype(symbols(map)){{"b", std::nullopt}, {"c", std::nullopt}}));
}

TEST(RustImports, BlankLinesNumberTheUseAtTheFirstOfThem) {
    FileAnalysis record = analyse("fn a() {}\n\n\nuse x::Y;\n");
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].line, 2u);
}

TEST(RustImports, PubUseAndModDeclarations) {
    FileAnalysis record = analyse(
        "pub use crate::x::Y;\n"
        "pub use self::inner::{A, B as C};\n"
        "pub use prelude::*;\n"
        "pub(crate) use a::b as c;\n"
        "#[path = \"impl_unix.rs\"]\nmod sys;\n"
        "pub(crate) mod util;\n"
        "mod tests { }\n");
    ASSERT_EQ(record.reexports.size(), 4u);
    using Named = snapshot::reexport_kind::Named;
    EXPECT_EQ(record.reexports[0].source, "crate::x::Y");
    EXPECT_EQ(std::get<Named>(record.reexports[0].kind).value, (Named{{{"Y", "Y"}}}).value);
    EXPECT_EQ(std::get<Named>(record.reexports[1].kind).value, (Named{{{"A", "A"}, {"B", "C"}}}).value);
    EXPECT_TRUE(std::holds_alternative<snapshot::reexport_kind::Star>(record.reexports[2].kind));
    EXPECT_EQ(record.reexports[3].source, "a::b");
    EXPECT_EQ(std::get<Named>(record.reexports[3].kind).value, (Named{{{"b", "c"}}}).value);
    std::vector<std::string> exported;
    for (const snapshot::ExportSymbol& symbol : record.exports) {
        EXPECT_EQ(symbol.kind, "reexport");
        EXPECT_FALSE(symbol.line);
        exported.push_back(symbol.name);
    }
    EXPECT_EQ(exported, (std::vector<std::string>{"Y", "A", "C", "c"}));
    // Every pub use is an import too; module declarations come after them.
    ASSERT_EQ(record.imports.size(), 6u);
    EXPECT_EQ(record.imports[4].source, "mod::path:impl_unix.rs");
    EXPECT_EQ(symbols(record.imports[4]), (decltype(symbols(record.imports[4])){{"sys", std::nullopt}}));
    EXPECT_TRUE(record.imports[4].is_mod_declaration);
    EXPECT_FALSE(record.imports[4].line);
    EXPECT_EQ(record.imports[5].source, "mod::util");
}

TEST(RustItems, PublicItemsAndParameters) {
    FileAnalysis record = analyse(
        "pub fn run(mut cfg: Config, items: Vec<(u8, String)>, &self) {}\n"
        "pub fn apply<F: Fn(u8) -> u8>(f: F) {}\n"
        "pub fn a(f: impl Fn(u8) -> u8, x: u8) {}\n"
        "pub fn b(x) {}\n"
        "pub(crate) struct Cache;\n"
        "pub const fn new() {}\n"
        "pub static mut COUNTER: u32 = 0;\n"
        "pub const limit: u8 = 1;\n");
    std::vector<std::pair<std::string, std::string>> kinds;
    for (const snapshot::ExportSymbol& symbol : record.exports) kinds.emplace_back(symbol.name, symbol.kind);
    EXPECT_EQ(kinds, (std::vector<std::pair<std::string, std::string>>{{"run", "function"},
                                                                       {"apply", "function"},
                                                                       {"a", "function"},
                                                                       {"b", "function"},
                                                                       {"new", "function"},
                                                                       {"Cache", "struct"},
                                                                       {"COUNTER", "decl"}}));
    auto params = [&](std::size_t i) {
        std::vector<std::pair<std::string, std::optional<std::string>>> out;
        for (const snapshot::ParamInfo& p : record.exports[i].params) out.emplace_back(p.name, p.type_annotation);
        return out;
    };
    using Params = std::vector<std::pair<std::string, std::optional<std::string>>>;
    EXPECT_EQ(params(0), (Params{{"cfg", "Config"}, {"items", "Vec<(u8, String)>"}}));
    EXPECT_EQ(params(1), (Params{{"u8", std::nullopt}}));
    EXPECT_EQ(params(2), (Params{{"f", "impl Fn(u8) -"}}));
    EXPECT_EQ(params(3), (Params{{"x", std::nullopt}}));
    EXPECT_EQ(record.exports[5].line, 5u);
}

TEST(RustItems, LocalSymbols) {
    FileAnalysis record = analyse("struct Private;\n  fn tidy() {}\npub fn run() {}\npub async fn go() {}\nasync fn hidden() {}\nconst fn f() {}\n");
    std::vector<std::tuple<std::string, std::string, std::uint64_t, std::string>> got;
    for (const snapshot::LocalSymbol& s : record.local_symbols) got.emplace_back(s.name, s.kind, *s.line, s.context);
    using Got = decltype(got);
    EXPECT_EQ(got, (Got{{"tidy", "function", 2, "fn tidy() {}"},
                        {"hidden", "function", 5, "async fn hidden() {}"},
                        {"f", "function", 6, "const fn f() {}"},
                        {"Private", "struct", 1, "struct Private;"}}));
}

TEST(RustItems, ImplMethodsCountMaskedLines) {
    FileAnalysis record = analyse(
        "/* a comment with \xC3\xA9 */\n"
        "impl Display for Point {\n    fn fmt(&self) {}\n}\n"
        "impl Point {\n    pub async fn load() {}\n}\n");
    ASSERT_EQ(record.impl_methods.size(), 2u);
    EXPECT_EQ(record.impl_methods[0].name, "fmt");
    EXPECT_EQ(record.impl_methods[0].qualifier, "Point");
    EXPECT_EQ(record.impl_methods[0].trait_qualifier, "Display");
    EXPECT_EQ(record.impl_methods[0].line, 3u);
    EXPECT_EQ(record.impl_methods[1].name, "load");
    EXPECT_TRUE(record.impl_methods[1].is_async);
    EXPECT_EQ(record.impl_methods[1].visibility, snapshot::ImplVisibility(snapshot::impl_visibility::Public{}));
    EXPECT_EQ(record.impl_methods[1].line, 6u);
}

TEST(RustTauri, CommandHandlers) {
    FileAnalysis record = analyse(
        "#[tauri::command]\n"
        "pub async fn get_user(id: u32, state: State<'_, App>) -> Result<User, String> {}\n"
        "#[command(rename_all = \"camelCase\")]\n"
        "/// docs\n#[allow(unused)]\n"
        "fn save_user_profile() {}\n"
        "#[command(root = \"crate\")]\nfn in_plugin() {}\n"
        "#[my_cmd]\nfn custom() {}\n"
        "#[crate::my_cmd]\nfn get_user() {}\n",
        "plugins/store/src/commands.rs", {"my_cmd"});
    ASSERT_EQ(record.command_handlers.size(), 4u);
    const snapshot::CommandRef& user = record.command_handlers[0];
    EXPECT_EQ(user.name, "get_user");
    EXPECT_EQ(user.exposed_name, "get_user");
    EXPECT_EQ(user.payload, "id: u32, state: State<'_, App>");
    EXPECT_EQ(user.line, 2u);
    EXPECT_FALSE(user.plugin_name);
    EXPECT_EQ(record.command_handlers[1].exposed_name, "save_user_profile");
    EXPECT_FALSE(record.command_handlers[1].payload);
    EXPECT_EQ(record.command_handlers[2].plugin_name, "store");
    EXPECT_EQ(record.command_handlers[3].name, "custom");
}

TEST(RustTauri, AttributeQuotedInAStringIsNoHandler) {
    FileAnalysis record = analyse(
        "#[doc = r\"\n#[tauri::command]\nfn shown_in_docs() {}\n\"]\npub struct Docs;\n"
        "const EXAMPLE: &str = \"\n#[tauri::command]\nfn also_quoted() {}\n\";\n"
        "#[tauri::command(rename_all = \"camelCase\")]\nfn real_one(user_id: u32) {}\n",
        "src-tauri/src/lib.rs", {});
    ASSERT_EQ(record.command_handlers.size(), 1u);
    EXPECT_EQ(record.command_handlers[0].name, "real_one");
    EXPECT_EQ(record.command_handlers[0].exposed_name, "real_one");
    EXPECT_EQ(record.command_handlers[0].payload, "user_id: u32");
    EXPECT_EQ(record.command_handlers[0].line, 11u);
}

TEST(RustTauri, PluginNames) {
    auto plugin = [](const std::string& text, const std::string& path) {
        FileAnalysis record = analyze_rust_file(text + "#[command(root = \"crate\")]\nfn c() {}\n", path, {});
        return record.command_handlers.at(0).plugin_name;
    };
    EXPECT_EQ(plugin("#![plugin(identifier = \"my-plugin\")]\n", "src/x.rs"), "my-plugin");
    EXPECT_EQ(plugin("", "crates/tauri-plugin-fs-extra/src/commands.rs"), "fs_extra");
    EXPECT_EQ(plugin("", "src/plugins/deep-link/mod.rs"), "deep_link");
    EXPECT_EQ(plugin("", "src/sql/plugin.rs"), "sql");
    EXPECT_EQ(plugin("", "src/plugin.rs"), std::nullopt);
}

TEST(RustTauri, RegisteredHandlers) {
    FileAnalysis record = analyse(
        "fn main() {\n"
        "    tauri::Builder::default().invoke_handler(tauri::generate_handler![commands::greet, "
        "#[cfg(debug_assertions)] debug::dump, crate::files::read_file,]);\n"
        "    generate_handler![greet, foo::<T>];\n"
        "}\n");
    EXPECT_EQ(record.tauri_registered_handlers, (std::vector<std::string>{"greet", "dump", "read_file"}));
    EXPECT_EQ(record.entry_points, (std::vector<std::string>{"main"}));
}

TEST(RustTauri, PluginBuilderName) {
    const std::string list = "\n        .invoke_handler(tauri::generate_handler![commands::exists])\n";
    struct Case {
        std::string text;
        std::optional<std::string> plugin;
    };
    const Case cases[] = {
        {"Builder::new(\"fs-extra\")" + list, "fs-extra"},
        {"tauri::plugin::Builder::<R>::new(\"store\")" + list, "store"},
        {"Builder::<R, Option<Config>>::new(\"window-state\")" + list, "window-state"},
        {"PluginBuilder::new(\"sql\")" + list, "sql"},
        // No handlers registered here, a commented-out builder, an app's builder.
        {"Builder::new(\"fs-extra\").build()\n", std::nullopt},
        {"// Builder::new(\"old\")\ntauri::Builder::default()" + list, std::nullopt},
        {"tauri::Builder::new()" + list, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(analyse("fn init() {\n    " + c.text + "}\n").tauri_plugin_builder, c.plugin) << c.text;
    }
}

TEST(RustEvents, EmitsListensAndConstants) {
    FileAnalysis record = analyse(
        "const DONE: &str = \"job:done\";\n"
        "pub static TOPIC: &str = 'x';\n"
        "pub(crate) const A: &str = \"a\";\n"
        "const B: &'static str = \"b\";\n"
        "fn f() {\n"
        "    app.emit('download-progress', Progress { pct });\n"
        "    window.emit(DONE, ());\n"
        "    handle.emit_all(&format!(\"task-{}-{:?}\", id, st), ());\n"
        "    app.emit(event_name, x);\n"
        "    app.emit(name, x);\n"
        "    app.emit(EventKind, x);\n"
        "    win.listen(\"ready\", |e| {});\n"
        "    app.listen_global(READY, h);\n"
        "}\n");
    EXPECT_EQ(record.event_consts, (std::map<std::string, std::string>{{"DONE", "job:done"}, {"TOPIC", "x"}}));
    ASSERT_EQ(record.event_emits.size(), 4u);
    EXPECT_EQ(record.event_emits[0].name, "download-progress");
    EXPECT_EQ(record.event_emits[0].kind, "emit_literal");
    EXPECT_EQ(record.event_emits[0].raw_name, "download-progress");
    EXPECT_EQ(record.event_emits[0].payload, "Progress { pct }");
    EXPECT_EQ(record.event_emits[0].line, 6u);
    EXPECT_EQ(record.event_emits[1].name, "job:done");
    EXPECT_EQ(record.event_emits[1].kind, "emit_const");
    EXPECT_EQ(record.event_emits[1].payload, "(");
    EXPECT_EQ(record.event_emits[2].name, "task-*-*");
    EXPECT_EQ(record.event_emits[2].kind, "emit_dynamic");
    EXPECT_EQ(record.event_emits[2].raw_name, "task-{}-{:?}");
    EXPECT_TRUE(record.event_emits[2].is_dynamic);
    EXPECT_EQ(record.event_emits[3].kind, "emit_ident");
    ASSERT_EQ(record.event_listens.size(), 2u);
    EXPECT_EQ(record.event_listens[0].kind, "listen_literal");
    EXPECT_FALSE(record.event_listens[0].payload);
    EXPECT_EQ(record.event_listens[1].kind, "listen_ident");
    EXPECT_EQ(record.event_listens[1].name, "READY");
}

// Comments are no code: a doc line's example emits nothing. `emit_to` names
// its event second; `once` listens.
TEST(RustEvents, CommentsAreMaskedAndTargetedEmitsReadTheirEvent) {
    FileAnalysis record = analyse(
        "//! Emits `app.emit(\"crate-doc\", ())` at start.\n"
        "/// app.emit(\"x\", ());\n"
        "fn f() {\n"
        "    // app.emit(\"commented-out\", ());\n"
        "    app.emit_to(other_webview.label(), \"targeted\", ());\n"
        "    app.emit_to(EventTarget::any(), DONE_EVENT_NAME, ());\n"
        "    app.once(\"first-run\", |e| {});\n"
        "}\n");
    std::vector<std::string> emits;
    for (const auto& e : record.event_emits) emits.push_back(e.name + "|" + e.kind + "|" + std::to_string(e.line));
    EXPECT_EQ(emits, (std::vector<std::string>{"targeted|emit_literal|5", "DONE_EVENT_NAME|emit_ident|6"}));
    ASSERT_EQ(record.event_listens.size(), 1u);
    EXPECT_EQ(record.event_listens[0].name, "first-run");
    EXPECT_EQ(record.event_listens[0].line, 7u);
}

TEST(RustUses, SignatureUses) {
    FileAnalysis record = analyse(
        "pub fn load(cfg: &AppConfig, path: std::path::PathBuf) -> Result<Vec<Item>, Error> {}\n");
    std::vector<std::pair<std::string, snapshot::SignatureUsage>> got;
    for (const snapshot::SignatureUse& use : record.signature_uses) {
        EXPECT_EQ(use.function, "load");
        got.emplace_back(use.type_name, use.usage);
    }
    using U = snapshot::SignatureUsage;
    EXPECT_EQ(got, (decltype(got){{"AppConfig", U::parameter},
                                  {"std::path::PathBuf", U::parameter},
                                  {"Item", U::return_type},
                                  {"Error", U::return_type}}));
    for (const char* name : {"AppConfig", "std::path::PathBuf", "Item", "Error"}) EXPECT_TRUE(has(record.local_uses, name)) << name;
}

TEST(RustUses, LocalUses) {
    FileAnalysis record = analyse(
        "use crate::models;\n"
        "fn f() { models::User::new(); println!(\"{}\", x); if (a) {} foo(MAX_SIZE, Default); }\n"
        "struct Wrapper(Inner);\n"
        "struct S { a: Arc<Mutex<State>>, b: u8 }\n"
        "enum E { A(Foo), B { x: Bar } }\n"
        "fn g() -> Vec<Box<Rc<Arc<Option<Result<String, HashMap<u8, u8>>>>>>> {}\n");
    const std::vector<std::string>& uses = record.local_uses;
    for (const char* name : {"models", "User", "new", "println", "Inner", "State", "Bar", "MAX_SIZE", "Default", "Foo"}) {
        EXPECT_TRUE(has(uses, name)) << name;
    }
    for (const char* name : {"if", "Vec", "Box", "Arc", "Rc", "Option", "Result", "String", "HashMap", "u8", "fn"}) {
        EXPECT_FALSE(has(uses, name)) << name;
    }
    // The field-type step adds "Bar" but never "Foo" (a tuple variant has no ":").
    auto position = [&](const char* name) { return std::find(uses.begin(), uses.end(), name) - uses.begin(); };
    EXPECT_LT(position("Bar"), position("Foo"));
    EXPECT_LT(position("MAX_SIZE"), position("Default"));
    std::vector<std::string> sorted = uses;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(RustUses, SymbolUsages) {
    FileAnalysis keywords_only = analyse("fn if else\n");
    EXPECT_TRUE(keywords_only.symbol_usages.empty());
    FileAnalysis twice = analyse("let a = a + a;\n");
    ASSERT_EQ(twice.symbol_usages.size(), 1u);
    EXPECT_EQ(twice.symbol_usages[0].context, "let a = a + a;");
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "  name_" + std::to_string(i) + "\n";
    FileAnalysis large = analyse(many);
    ASSERT_EQ(large.symbol_usages.size(), 1500u);
    EXPECT_EQ(large.symbol_usages.front().name, "name_0");
    EXPECT_EQ(large.symbol_usages.back().name, "name_1499");
    EXPECT_EQ(large.symbol_usages.back().line, 1500u);
    EXPECT_EQ(large.symbol_usages.back().context, "name_1499");
}

TEST(RustLogs, MessagesAndFunctions) {
    FileAnalysis record = analyse(
        "info!(\"before any function\");\n"
        "fn check() {\n"
        "    log::warn!(\"disk {} full\", d);\n"
        "    tracing::info!(target: \"db\", \"connected to {}\", url);\n"
        "    eprintln!(\"failed: {e}\");\n"
        "    panic!(\"\");\n"
        "    println!(\"say \\\"hi\\\"\");\n"
        "}\n"
        "fn a() {\n    fn b() {}\n    let c = || debug!(\"in closure\");\n}\n"
        "fn t() { todo!() }\n"
        "fn u() { let s = \"abc\"; info!(target: \"db\") }\n");
    std::vector<std::tuple<snapshot::LogLevel, std::string, std::string, std::uint64_t, std::optional<std::string>>> got;
    for (const snapshot::LogMessage& m : record.log_messages) {
        got.emplace_back(m.level, m.macro_or_fn, m.format_string, m.line, m.function_context);
    }
    using L = snapshot::LogLevel;
    EXPECT_EQ(got, (decltype(got){{L::info, "info!", "before any function", 1, std::nullopt},
                                  {L::warn, "log::warn!", "disk {} full", 3, "check"},
                                  {L::info, "tracing::info!", "connected to {}", 4, "check"},
                                  {L::error, "eprintln!", "failed: {e}", 5, "check"},
                                  {L::info, "println!", "say \\\"hi\\\"", 7, "check"},
                                  {L::debug, "debug!", "in closure", 11, "b"},
                                  {L::panic, "todo!", "abc", 13, "t"},
                                  {L::info, "info!", "db", 14, "u"}}));
}

TEST(RustLogs, LiteralCollectorStopsAtAnUnclosedQuote) {
    EXPECT_TRUE(analyse("fn a() { info!(\"open").log_messages.empty());
    EXPECT_TRUE(analyse("fn a() { info!(\"esc\\").log_messages.empty());
}

TEST(RustEntryPoints, Table) {
    EXPECT_EQ(analyse("#[tokio::main]\nasync fn main() {}\n").entry_points, (std::vector<std::string>{"main", "async_main"}));
    EXPECT_TRUE(analyse("mod m {\n    fn main() {}\n}\n").entry_points.empty());
    EXPECT_EQ(analyse("#[async_std::main]\n").entry_points, (std::vector<std::string>{"async_main"}));
}

TEST(RustDriver, EmptyTextGivesEmptyLists) {
    FileAnalysis record = analyse("");
    EXPECT_EQ(record.path, "src/lib.rs");
    EXPECT_TRUE(record.imports.empty() && record.exports.empty() && record.local_uses.empty() &&
                record.log_messages.empty() && record.entry_points.empty() && record.command_handlers.empty());
}

}  // namespace
}  // namespace corv::lang::rust
