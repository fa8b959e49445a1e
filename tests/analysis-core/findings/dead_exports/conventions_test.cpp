// Language conventions that mark an export as used: Rust crate-relative
// paths, Svelte component methods, JSX runtimes, Flow and ambient types,
// Python generated names and sys.modules injections, and the settings that
// switch the last three off in the dead-export pass.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "findings/dead_exports/dead_export_conventions.h"
#include "findings/dead_exports/dead_exports.h"

namespace corv::analyzer::findings {
namespace {

// Builds small file records in memory and checks, predicate by predicate, which exports a language
// convention counts as used. The helpers fill just the fields a case needs and leave the rest at
// their defaults. The predicate tests ask about one name and one path or record, with a negative
// case beside the positive ones. The last tests pass whole records through find_dead_exports,
// where an export kept by a convention shows up as a missing finding.
snapshot::ExportSymbol export_symbol(std::string name, std::string kind, std::optional<std::uint64_t> line,
                                    std::string export_type = "named") {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = std::move(kind);
    symbol.export_type = std::move(export_type);
    symbol.line = line;
    return symbol;
}


using snapshot::FileAnalysis;

snapshot::DynamicExecTemplate exec_template(std::string text, std::vector<std::string> prefixes = {}) {
    snapshot::DynamicExecTemplate exec;
    exec.template_text = std::move(text);
    exec.generated_prefixes = std::move(prefixes);
    return exec;
}

snapshot::SysModulesInjection injection(std::string module) {
    snapshot::SysModulesInjection entry;
    entry.module_name = std::move(module);
    return entry;
}

TEST(CratePathImports, ResolveByModulePathFileStemOrSuper) {
    struct Case {
        // raw_path is the import's full path and imported the name as recorded beside it, which
        // may still carry a comma or one brace from a use list.
        const char* raw_path;
        const char* imported;
        const char* export_name;
        const char* file;
        bool counts;
    };
    // A file counts through its module path or through its stem as a whole word of the raw path.
    // Stem "a" is a word of "crate::a::b::Item" but not of "crate::xa::b::Item", where it occurs
    // just inside "crate" and "xa". An underscore belongs to the word, so "store_impl" does not
    // answer to "store". One stray brace on the name is tolerated, while a name wrapped in both is
    // not. A path starting with "std::" is no crate-relative import, whatever its later segments
    // match.
    const Case cases[] = {
        {"crate::net::client::Client", "Client", "Client", "src/net/client.rs", true},
        {"crate::net::client::Client", "Client", "Client", "src/net/client/mod.rs", true},
        {"crate::net::client::Client", "Client", "Client", "src/net/client/lib.rs", true},
        {"crate::net::client::Client", "Client", "Client", "elsewhere/client.rs", true},  // the file's stem
        {"crate::net::client::Client", "Client,", "Client", "src/net/client.rs", true},
        {"crate::net::client::Client", "Client}", "Client", "src/net/client.rs", true},
        {"crate::net::client::Client", "{Client", "Client", "src/net/client.rs", true},
        {"crate::net::client::Client", "{Client}", "Client", "src/net/client.rs", false},
        {"crate::Client", "Client", "Client", "src/client.rs", false},  // no module segments
        {"crate::net::client::Server", "Server", "Client", "src/net/client.rs", false},
        {"std::net::client::Client", "Client", "Client", "src/net/client.rs", false},
        {"super::util::helper", "helper", "helper", "src/x/util.rs", true},
        {"super::parent::inner::helper", "helper", "helper", "src/parent.rs", true},  // super:: and the first segment
        {"crate::v2_api::routes::Handler", "Handler", "Handler", "src/v2_api.rs", true},  // words in the raw path
        {"crate::store::Cache", "Cache", "Cache", "src/other/store_impl.rs", false},
        {"crate::a::b::Item", "Item", "Item", "src/q/a.rs", true},   // the stem a whole word of the path
        {"crate::xa::b::Item", "Item", "Item", "src/q/a.rs", false},  // only inside other words
    };
    for (const Case& c : cases) {
        // A fresh index for each row keeps the expected count at 0 or 1; a shared one would add up
        // the matches of earlier rows.
        CrateRelativeImportIndex index;
        add_crate_relative_import(index, c.raw_path, c.imported);
        EXPECT_EQ(crate_path_import_counts(CrateRelativeImport{c.raw_path, c.imported}, c.export_name, c.file), c.counts)
            << c.raw_path << " / " << c.imported << " / " << c.file;
        // The index lookup has to agree with the pairwise predicate above, so a change to one
        // matching path must be made in the other as well.
        EXPECT_EQ(count_crate_path_imports(index, c.export_name, c.file), c.counts ? 1u : 0u) << c.raw_path;
    }
}

// Imports are counted, not collapsed: "Client" and "Client," share a raw path and still give 2. A
// name that no import mentions gives 0.
TEST(CratePathImports, CountsEveryMatchingImport) {
    CrateRelativeImportIndex index;
    add_crate_relative_import(index, "crate::net::client::Client", "Client");
    add_crate_relative_import(index, "crate::net::client::Client", "Client,");
    add_crate_relative_import(index, "crate::other::Thing", "Thing");
    EXPECT_EQ(count_crate_path_imports(index, "Client", "src/net/client.rs"), 2u);
    EXPECT_EQ(count_crate_path_imports(index, "Missing", "src/net/client.rs"), 0u);
}

// A verb prefix needs a capital after it: "onClick" passes, "onclick" fails, "handler" is "handle"
// plus a small letter, and a bare "get" has nothing after the verb. "open" passes as a whole name.
// The É in "getÉtat" shows that the capital may lie outside ASCII. The path decides too, since the
// same "onClick" in a .tsx file is refused.
TEST(SvelteComponentApi, MethodsAndVerbPrefixes) {
    EXPECT_TRUE(is_svelte_component_api("src/Button.svelte", "onClick"));
    EXPECT_TRUE(is_svelte_component_api("src/Button.svelte", "handleSubmit"));
    EXPECT_TRUE(is_svelte_component_api("src/Button.svelte", "open"));
    EXPECT_TRUE(is_svelte_component_api("src/store.svelte.ts", "getÉtat"));
    EXPECT_FALSE(is_svelte_component_api("src/Button.svelte", "onclick"));
    EXPECT_FALSE(is_svelte_component_api("src/Button.svelte", "handler"));
    EXPECT_FALSE(is_svelte_component_api("src/Button.svelte", "get"));
    EXPECT_FALSE(is_svelte_component_api("src/Button.tsx", "onClick"));
}

// Both halves must hold: a runtime name in an ordinary path fails, and so does an ordinary name in
// a runtime path.
TEST(JsxRuntime, NamesInRuntimePathsIgnoringAsciiCase) {
    EXPECT_TRUE(is_jsx_runtime_export("jsx", "vendor/React/JSX-Runtime/index.js"));
    EXPECT_TRUE(is_jsx_runtime_export("jsxsDEV", "lib/jsx-dev-runtime.ts"));
    EXPECT_FALSE(is_jsx_runtime_export("Component", "lib/jsx-runtime.ts"));
    EXPECT_FALSE(is_jsx_runtime_export("jsx", "lib/runtime.ts"));
}

FileAnalysis file_at(std::string path, std::string language) {
    FileAnalysis record;
    record.path = std::move(path);
    record.language = std::move(language);
    return record;
}

// Flow types depend on the record's is_flow_file flag, not on the path. Ambient types need
// TypeScript as the language plus a telling path: a .d.ts ending, "augmentation" in the file name,
// or a types folder in either letter case. In both groups a function is refused, because just
// type-like kinds qualify.
TEST(TypeConventions, FlowAndAmbientTypes) {
    FileAnalysis flow = file_at("src/a.js", "js");
    EXPECT_FALSE(is_flow_type_export("type", flow));
    flow.is_flow_file = true;
    EXPECT_TRUE(is_flow_type_export("opaque", flow));
    EXPECT_FALSE(is_flow_type_export("function", flow));
    EXPECT_TRUE(is_ambient_type_export("interface", file_at("src/Globals.d.ts", "ts")));
    EXPECT_TRUE(is_ambient_type_export("namespace", file_at("src/vue-augmentation.ts", "ts")));
    EXPECT_TRUE(is_ambient_type_export("type", file_at("src/Types/a.ts", "ts")));
    EXPECT_FALSE(is_ambient_type_export("function", file_at("src/types/a.ts", "ts")));
    EXPECT_FALSE(is_ambient_type_export("type", file_at("src/types/a.js", "js")));
    EXPECT_FALSE(is_ambient_type_export("type", file_at("src/model.ts", "ts")));
}

TEST(PythonDynamicNames, TemplatesAndInjections) {
    FileAnalysis module = file_at("pkg/api.py", "py");
    // The text between "def " and the placeholder acts as a prefix, here "get_". It is compared
    // without regard to case, so "Get_User" matches and "set_user" does not.
    module.dynamic_exec_templates.push_back(exec_template("def get_%s(self)"));
    EXPECT_TRUE(matches_dynamic_exec_template("Get_User", module));
    EXPECT_FALSE(matches_dynamic_exec_template("set_user", module));
    // Assignment replaces the earlier "get_" template. The first new one has an upper-case
    // keyword, two spaces and a brace placeholder; the second has no function in its text and can
    // match just through its listed prefixes.
    module.dynamic_exec_templates = {exec_template("DEF  make_{name}():"),
                                     exec_template("no function here", {"", "gen_"})};
    EXPECT_TRUE(matches_dynamic_exec_template("make_thing", module));
    EXPECT_TRUE(matches_dynamic_exec_template("gen_x", module));
    EXPECT_FALSE(matches_dynamic_exec_template("other", module));  // an empty prefix names nothing
    FileAnalysis not_python = file_at("pkg/api.ts", "ts");
    // The same templates that matched "gen_x" above are copied over, so the language alone causes
    // the refusal.
    not_python.dynamic_exec_templates = module.dynamic_exec_templates;
    EXPECT_FALSE(matches_dynamic_exec_template("gen_x", not_python));
    EXPECT_FALSE(has_sys_modules_injection(module));
    module.sys_modules_injections.push_back(injection("fake"));
    EXPECT_TRUE(has_sys_modules_injection(module));
}

// Each of the three files is kept quiet by a different convention: an injection, a types folder
// and weak collections.
TEST(ConventionSettings, WithDynamicAndWithAmbientReportAgain) {
    FileAnalysis python = file_at("pkg/plugins.py", "py");
    python.exports.push_back(export_symbol("hook", "def", 4));
    python.sys_modules_injections.push_back(injection("fake"));
    FileAnalysis ambient = file_at("src/types/api.ts", "ts");
    ambient.exports.push_back(
        export_symbol("Api", "interface", 1));
    // This file is the control: with_dynamic and with_ambient leave the weak-collection rule
    // alone, so "cache" stays unreported in both passes.
    FileAnalysis weak = file_at("src/cache.ts", "ts");
    weak.has_weak_collections = true;
    weak.exports.push_back(export_symbol("cache", "const", 1));
    const std::vector<FileAnalysis> files = {python, ambient, weak};
    EXPECT_TRUE(find_dead_exports(files, false, std::nullopt, {}, {"/nonexistent"}).empty());
    DeadFilterConfig config;
    config.with_dynamic = true;
    config.with_ambient = true;
    const auto dead = find_dead_exports(files, false, std::nullopt, config, {"/nonexistent"});
    // The assertion ends the test on a wrong size, so the indexing below cannot run past the end.
    // The findings follow the order of the input files.
    ASSERT_EQ(dead.size(), 2u);
    EXPECT_EQ(dead[0].symbol, "hook");
    EXPECT_EQ(dead[1].symbol, "Api");
}

// Crate-relative imports are matched against every file, whatever its
// language: here a script without extension whose stem names the module.
// The import's name ("run!") differs from the export's, so only the
// crate-path match keeps it alive.
TEST(ConventionSettings, CratePathImportsMarkExportsOfAnyFile) {
    FileAnalysis script = file_at("bin/deploy", "shell");
    script.exports.push_back(export_symbol("run", "function", 1));
    // The import does not name "stop", so it must still be reported: a crate-path match keeps one
    // export alive, not the whole file.
    script.exports.push_back(export_symbol("stop", "function", 2));
    FileAnalysis user = file_at("src/main.rs", "rs");
    snapshot::ImportEntry import;
    import.source = "crate::deploy::run";
    import.raw_path = "crate::deploy::run";
    import.is_crate_relative = true;
    import.symbols.push_back(snapshot::ImportSymbol{"run!", std::nullopt, false});
    user.imports.push_back(import);
    std::vector<std::string> symbols;
    for (const DeadExport& record : find_dead_exports({script, user}, false, std::nullopt, {}, {"/nonexistent"})) {
        symbols.push_back(record.symbol);
    }
    EXPECT_EQ(symbols, std::vector<std::string>({"stop"}));
}

}  // namespace
}  // namespace corv::analyzer::findings
