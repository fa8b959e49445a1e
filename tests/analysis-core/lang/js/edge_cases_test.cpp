// Edge cases of analyze_js_file that cut across its steps: which resolver a
// relative import tries first (by the importing file's kind), line numbers of
// Svelte components whose script blocks are joined, and CommonJS files.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lang/js/analyze_js_file.h"
#include "lang/js/resolve_js.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using snapshot::FileAnalysis;

class JsEdgeCases : public ::testing::Test {
protected:
    FileAnalysis analyze(const std::string& text, const std::string& name,
                         const JsImportResolver* resolver = nullptr, AnalysisWarnings* reports = nullptr) {
        return analyze_js_file(text, (root_.path() / name).string(), root_.path(), resolver_context_, resolver, name,
                               filters_, reports);
    }

    corv::testing::TempDir root_;
    ResolverContext resolver_context_{default_extension_set()};
    js::CommandNameFilters filters_;
};

std::string line_of(std::optional<std::uint64_t> line) { return line ? std::to_string(*line) : "-"; }

// --- import resolution order -------------------------------------------------

// `src/util` is both a Python package and a directory with a JS index file, so
// the answer shows which resolver was asked first.
constexpr const char* python_package = "src/util/__init__.py";
constexpr const char* js_index = "src/util/index.ts";

struct ResolutionCase {
    const char* file;       // the importing file, relative to the root
    const char* specifier;  // imported from it
    const char* expected;   // resolved path, or "-" for none
};

// How the importing file carries its script: components wrap it, the rest is
// the script itself (an HTML page's inline script is passed on as it is).
std::string script_for(const std::string& file, const std::string& specifier) {
    const std::string statement = "import thing from '" + specifier + "';\n";
    const auto ends_with = [&](std::string_view suffix) { return file.ends_with(suffix); };
    if (ends_with(".vue") || ends_with(".svelte")) return "<script>\n" + statement + "</script>\n";
    if (ends_with(".astro")) return "---\n" + statement + "---\n<p/>\n";
    return statement;
}

const ResolutionCase resolution_cases[] = {
    // Components, HTML inline scripts and the TypeScript module/CommonJS
    // extensions try the module-path resolver first.
    {"src/App.vue", "./util", python_package},
    {"src/Page.svelte", "./util", python_package},
    {"src/Page.astro", "./util", python_package},
    {"src/main.mts", "./util", python_package},
    {"src/main.cts", "./util", python_package},
    {"public/index.html", "../src/util", python_package},
    // The six plain script extensions (any case) go straight to the JS resolver.
    {"src/main.ts", "./util", js_index},
    {"src/main.tsx", "./util", js_index},
    {"src/main.js", "./util", js_index},
    {"src/main.jsx", "./util", js_index},
    {"src/main.mjs", "./util", js_index},
    {"src/main.cjs", "./util", js_index},
    {"src/Legacy.TS", "./util", js_index},
    {"src/store.svelte.ts", "./util", js_index},
    // Where the module-path resolver finds no package it falls back to the
    // JS probing, so a component still resolves its plain imports.
    {"src/App.vue", "./Child.vue", "src/Child.vue"},
    {"src/App.vue", "./helpers", "src/helpers.ts"},
    {"src/App.vue", "./missing", "-"},
    // Only relative specifiers take the module-path route.
    {"src/App.vue", "util", "-"},
};

void write_resolution_fixture(const corv::testing::TempDir& root) {
    root.write(python_package, "");
    root.write(js_index, "export default 1;\n");
    root.write("src/Child.vue", "<template/>\n");
    root.write("src/helpers.ts", "export default 2;\n");
    root.write("public/index.html", "<script type=\"module\" src=\"../src/util/index.ts\"></script>\n");
}

TEST_F(JsEdgeCases, RelativeImportResolutionOrderWithoutJsResolver) {
    write_resolution_fixture(root_);
    for (const ResolutionCase& c : resolution_cases) {
        const FileAnalysis record = analyze(script_for(c.file, c.specifier), c.file);
        ASSERT_EQ(record.imports.size(), 1u) << c.file;
        EXPECT_EQ(record.imports[0].resolved_path.value_or("-"), c.expected) << c.file << " imports " << c.specifier;
    }
}

// With a tsconfig the scan has a JS resolver; it answers nothing for relative
// specifiers, so the order above holds unchanged, and an alias of a component
// never goes through the module-path resolver.
TEST_F(JsEdgeCases, RelativeImportResolutionOrderWithJsResolver) {
    write_resolution_fixture(root_);
    root_.write("tsconfig.json", R"({"compilerOptions": {"baseUrl": ".", "paths": {"@/*": ["src/*"]}}})");
    const auto resolver = load_js_aliases(root_.path(), std::filesystem::canonical(root_.path()));
    ASSERT_NE(resolver, nullptr);
    for (const ResolutionCase& c : resolution_cases) {
        const FileAnalysis record = analyze(script_for(c.file, c.specifier), c.file, resolver.get());
        ASSERT_EQ(record.imports.size(), 1u) << c.file;
        EXPECT_EQ(record.imports[0].resolved_path.value_or("-"), c.expected) << c.file << " imports " << c.specifier;
    }
    for (const char* file : {"src/App.vue", "src/main.ts"}) {
        const FileAnalysis record = analyze(script_for(file, "@/util"), file, resolver.get());
        ASSERT_EQ(record.imports.size(), 1u) << file;
        EXPECT_EQ(record.imports[0].resolved_path.value_or("-"), js_index) << file;
    }
}

// Dynamic imports and re-exports resolve through the same order.
TEST_F(JsEdgeCases, DynamicImportsAndReexportsFollowTheSameOrder) {
    write_resolution_fixture(root_);
    const std::string script = "export * from './util';\nconst lazy = () => import('./util');\n";
    const FileAnalysis vue = analyze("<script>\n" + script + "</script>\n", "src/App.vue");
    const FileAnalysis ts = analyze(script, "src/main.ts");
    ASSERT_EQ(vue.reexports.size(), 1u);
    ASSERT_EQ(ts.reexports.size(), 1u);
    EXPECT_EQ(vue.reexports[0].resolved.value_or("-"), python_package);
    EXPECT_EQ(ts.reexports[0].resolved.value_or("-"), js_index);
    EXPECT_EQ(vue.dynamic_imports, (std::vector<std::string>{"./util", python_package}));
    EXPECT_EQ(ts.dynamic_imports, (std::vector<std::string>{"./util", js_index}));
}

// --- Svelte line numbers over joined script blocks ---------------------------

struct SvelteLineCase {
    const char* label;
    const char* source;
    std::vector<std::string> exports;  // name|kind|line, in record order
    std::vector<std::string> locals;   // name|line (rune and exported names are not local)
};

std::vector<std::string> export_lines(const FileAnalysis& record) {
    std::vector<std::string> rows;
    for (const auto& e : record.exports) rows.push_back(e.name + "|" + e.kind + "|" + line_of(e.line));
    return rows;
}

std::vector<std::string> local_lines(const FileAnalysis& record) {
    std::vector<std::string> rows;
    for (const auto& s : record.local_symbols) rows.push_back(s.name + "|" + line_of(s.line));
    return rows;
}

// Blocks are joined with "\n" and the markup between them is dropped: lines
// count in the joined text, never in the file. Snippets count in the template
// text (the file without its script and style blocks).
TEST_F(JsEdgeCases, SvelteLinesCountInTheJoinedScriptText) {
    const SvelteLineCase cases[] = {
        {"module script first, markup between the blocks",
         "<script context=\"module\">\n"
         "  export const shared = 'x';\n"
         "</script>\n"
         "\n"
         "<p>{count}</p>\n"
         "<p>{count}</p>\n"
         "<script>\n"
         "  let count = $state(0);\n"
         "  const twice = count * 2;\n"
         "</script>\n",
         {"shared|var|2", "count|rune_state|5", "Card|default|1"},
         {"twice|6"}},
        {"second block's declaration on its tag's line",
         "<script context=\"module\">export const first = 1;</script>\n"
         "<div/>\n"
         "<script>let second = $state(0); const other = second;</script>\n",
         {"first|var|1", "second|rune_state|2", "Card|default|1"},
         {"other|2"}},
        {"instance script first, module script second",
         "<script lang=\"ts\">\n"
         "let inner = $derived(1);\n"
         "</script>\n"
         "<script context=\"module\" lang=\"ts\">\n"
         "\n"
         "export const outer = 2;\n"
         "const helper = outer;\n"
         "</script>\n",
         {"outer|var|6", "inner|rune_derived|2", "Card|default|1"},
         {"helper|7"}},
        {"snippet lines count without the script blocks",
         "<script>\n"
         "  let a = $state(1);\n"
         "  let b = $state(2);\n"
         "</script>\n"
         "<style>\n"
         "  p { color: red; }\n"
         "</style>\n"
         "{#snippet row(item)}<p>{item}</p>{/snippet}\n",
         {"a|rune_state|2", "b|rune_state|3", "Card|default|1", "row|snippet|3"},
         {}},
    };
    for (const SvelteLineCase& c : cases) {
        const FileAnalysis record = analyze(c.source, "src/Card.svelte");
        EXPECT_EQ(export_lines(record), c.exports) << c.label;
        EXPECT_EQ(local_lines(record), c.locals) << c.label;
    }
}

TEST_F(JsEdgeCases, SvelteUsagesAndEventsCountInTheJoinedScriptText) {
    const FileAnalysis record = analyze(
        "<script context=\"module\">\n"
        "  const EVT = 'saved';\n"
        "</script>\n"
        "<button/>\n"
        "<script>\n"
        "  function save() { emit(EVT, 1); }\n"
        "  save();\n"
        "</script>\n",
        "src/Form.svelte");
    ASSERT_EQ(record.event_emits.size(), 1u);
    EXPECT_EQ(record.event_emits[0].line, 5u);
    std::vector<std::string> usages;
    for (const auto& u : record.symbol_usages) usages.push_back(u.name + "@" + std::to_string(u.line) + "|" + u.context);
    EXPECT_EQ(usages, (std::vector<std::string>{"EVT@5|function save() { emit(EVT, 1); }", "save@6|save();"}));
    std::vector<std::string> literals;
    for (const auto& l : record.string_literals) literals.push_back(l.value + "@" + std::to_string(l.line));
    EXPECT_EQ(literals, (std::vector<std::string>{"saved@2"}));
}

// --- CommonJS files ------------------------------------------------------------

// A CommonJS module: a directive, require calls, a top-level return and an
// assignment to module.exports. It parses without errors and is analysed in
// full; each require() of a literal is an import of the whole module, and
// still a call.
TEST_F(JsEdgeCases, CommonJsFileIsAnalysedInFull) {
    const std::string text =
        "'use strict';\n"
        "const fs = require('fs');\n"
        "const { join } = require('path');\n"
        "function load(name) { return fs.readFileSync(join(__dirname, name), 'utf8'); }\n"
        "if (require.main !== module) { module.exports = { load }; return; }\n"
        "load('config.json');\n";
    for (const char* file : {"scripts/load.cjs", "scripts/load.cts"}) {
        corv::testing::ScopedEnv verbose("CORVANE_VERBOSE", "1");
        AnalysisWarnings reports;
        const FileAnalysis record = analyze(text, file, nullptr, &reports);
        EXPECT_EQ(reports, AnalysisWarnings{}) << file;
        std::vector<std::string> imports;
        for (const auto& entry : record.imports) {
            imports.push_back(entry.source + "@" + std::to_string(entry.line.value_or(0)) + " " +
                              std::string(snapshot::import_kind_names[static_cast<std::size_t>(entry.kind)]) + " " +
                              entry.symbols.at(0).name);
        }
        EXPECT_EQ(imports, (std::vector<std::string>{"fs@2 Static *", "path@3 Static *"})) << file;
        EXPECT_TRUE(record.exports.empty()) << file;
        std::vector<std::string> literals;
        for (const auto& l : record.string_literals) literals.push_back(l.value + "@" + std::to_string(l.line));
        EXPECT_EQ(literals, (std::vector<std::string>{"fs@2", "path@3", "utf8@4", "config.json@6"})) << file;
        EXPECT_EQ(local_lines(record), (std::vector<std::string>{"fs|2", "join|3", "load|4", "name|4"})) << file;
        std::vector<std::string> usages;
        for (const auto& u : record.symbol_usages) usages.push_back(u.name + "@" + std::to_string(u.line));
        EXPECT_EQ(usages, (std::vector<std::string>{"fs@4", "join@4", "load@5", "load@6", "name@4"})) << file;
    }
}

// TypeScript's CommonJS forms: import-equals imports the whole module under
// its name and `export =` only walks its expression.
TEST_F(JsEdgeCases, TypeScriptCommonJsForms) {
    const FileAnalysis record = analyze(
        "import fs = require('fs');\n"
        "export = function read(path: string) { return fs.readFileSync(path, 'utf8'); };\n",
        "src/read.cts");
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].source, "fs");
    EXPECT_EQ(record.imports[0].line, 1u);
    EXPECT_EQ(record.imports[0].kind, snapshot::ImportKind::Static);
    ASSERT_EQ(record.imports[0].symbols.size(), 1u);
    EXPECT_EQ(record.imports[0].symbols[0].name, "*");
    EXPECT_EQ(record.imports[0].symbols[0].alias, "fs");
    EXPECT_TRUE(record.exports.empty());
    std::vector<std::string> literals;
    for (const auto& l : record.string_literals) literals.push_back(l.value);
    EXPECT_NE(std::find(literals.begin(), literals.end(), "utf8"), literals.end());
}

}  // namespace
}  // namespace corv::analyzer
