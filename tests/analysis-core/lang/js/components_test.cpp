// Single-file components: script extraction, Svelte runes and snippets, the
// component default export and template uses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lang/js/analyze_js_file.h"
#include "lang/js/components.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using snapshot::FileAnalysis;

// Tests pass the file name as well as the text, because the extension decides how the text is
// treated and the stem gives the name of the component's default export.
class JsComponents : public ::testing::Test {
protected:
    FileAnalysis analyze(const std::string& text, const std::string& name) {
        return analyze_js_file(text, (root_.path() / name).string(), root_.path(), resolver_context_, nullptr, name,
                               filters_);
    }

    corv::testing::TempDir root_;
    ResolverContext resolver_context_;
    js::CommandNameFilters filters_;
};

std::vector<std::string> export_rows(const FileAnalysis& record) {
    std::vector<std::string> rows;
    for (const auto& e : record.exports) {
        std::string row = e.name + "|" + e.kind + "|" + e.export_type + "|" + std::to_string(e.line.value_or(0));
        // Parameters are appended one by one, so a row without any ends at the line number, as in
        // `count|rune_state|svelte5_rune|2`, and a snippet's row ends in `2|item|index`. A missing
        // line prints as 0.
        for (const auto& p : e.params) row += "|" + p.name;
        rows.push_back(row);
    }
    return rows;
}

// The pointer leads into `record` and is valid only while that record lives and its symbols are
// unchanged. The first match wins; null means that the name was not found.
const snapshot::LocalSymbol* local(const FileAnalysis& record, const std::string& name) {
    for (const auto& symbol : record.local_symbols) {
        if (symbol.name == name) return &symbol;
    }
    return nullptr;
}

TEST(JsComponentText, ScriptBlocksAreJoinedInSourceOrder) {
    const std::string source =
        "<script context=\"module\">\nexport const pre = 1;\n</script>\n<div/>\n"
        "<script lang=\"ts\" setup>\nlet x = 2;\n</script>\n";
    // One newline is put between the blocks. Together with the newline that ends the first body
    // and the one that starts the second, this makes the three in a row. A script without its
    // closing tag adds nothing.
    EXPECT_EQ(js::extract_script_blocks(source), "\nexport const pre = 1;\n\n\nlet x = 2;\n");
    EXPECT_EQ(js::extract_script_blocks("<div/>"), "");
    EXPECT_EQ(js::extract_script_blocks("<script>let unclosed;"), "");
}

TEST(JsComponentText, Frontmatter) {
    const std::string source = "---\nconst a = 1;\n\nconst b = 2;\n---\n<h1>{a}</h1>\n";
    const auto body = js::find_frontmatter(source);
    ASSERT_TRUE(body.has_value());
    // The pair holds the start and end offsets of the body, not a start and a length, hence the
    // subtraction. The body leaves out both fence lines but keeps its last newline.
    EXPECT_EQ(source.substr(body->first, body->second - body->first), "const a = 1;\n\nconst b = 2;\n");
    // The opening fence has to be the very first line and exactly three dashes. A trailing space
    // or a blank line before it is refused, but a carriage return is accepted.
    EXPECT_FALSE(js::find_frontmatter("--- \nconst a = 1;\n---\n").has_value());
    EXPECT_FALSE(js::find_frontmatter("\n---\nx\n---\n").has_value());
    EXPECT_FALSE(js::find_frontmatter("---\nno close\n").has_value());
    EXPECT_TRUE(js::find_frontmatter("---\r\nx\r\n---\r\n").has_value());
}

TEST(JsComponentText, DestructuredPropNames) {
    // The result holds the names bound in the script, not the names of the props: `c: d` gives `d`
    // and `'q': r` gives `r`. Defaults and the dots of a rest element are cut off, and `9x` is
    // dropped because an identifier cannot start with a digit.
    EXPECT_EQ(js::destructured_prop_names(" a, b = 1, c: d, ...rest, 'q': r, 9x "),
              (std::vector<std::string>{"a", "b", "d", "rest", "r"}));
}

TEST(JsComponentText, SnippetParamNames) {
    // Type and default are cut from each parameter, and the blank entry between two commas is
    // skipped.
    EXPECT_EQ(js::snippet_param_names("item: Item, index = 0, , flag"),
              (std::vector<std::string>{"item", "index", "flag"}));
}

TEST_F(JsComponents, SvelteRunesSnippetsAndTemplateUses) {
    const std::string source =
        "<script lang=\"ts\">\n"
        "  let count = $state(0);\n"
        "  const doubled = $derived.by(() => count * 2);\n"
        "  let { a, b = 1, c: d, ...rest } = $props();\n"
        "  $effect(() => {});\n"
        "  $effect(() => {});\n"
        "  $inspect(count);\n"
        "  let Button = $state(1);\n"
        "  function save() {}\n"
        "</script>\n"
        "{#snippet row(item: Item, index = 0)}<td>{item}</td>{/snippet}\n"
        "<Dialog on:click={() => save()} bind:value={count} use:tooltip value={count} />\n"
        "<p>{JSON.stringify(x)} {store?.update(1)}</p>\n"
        "<style>.a { color: red }</style>\n";
    const FileAnalysis record = analyze(source, "src/Button.svelte");
    EXPECT_EQ(export_rows(record), (std::vector<std::string>{
                                       "count|rune_state|svelte5_rune|2",
                                       "doubled|rune_derived|svelte5_rune|3",
                                       "Button|rune_state|svelte5_rune|8",
                                       "a|rune_props|svelte5_rune|4",
                                       "b|rune_props|svelte5_rune|4",
                                       "d|rune_props|svelte5_rune|4",
                                       "rest|rune_props|svelte5_rune|4",
                                       "$effect|rune_effect|svelte5_rune|5",
                                       "$inspect|rune_inspect_debug|svelte5_rune|7",
                                       "Button|default|sfc_component|1",
                                       "row|snippet|svelte_template|2|item|index",
                                   }));
    // Only membership is checked, as the uses of script and markup share one list. For
    // `JSON.stringify` the method is kept and the global object left out, while for
    // `store?.update` both names are kept.
    const std::vector<std::string>& uses = record.local_uses;
    for (const char* name : {"save", "count", "tooltip", "Dialog", "stringify", "store", "update"}) {
        EXPECT_NE(std::find(uses.begin(), uses.end(), name), uses.end()) << name;
    }
    EXPECT_EQ(std::find(uses.begin(), uses.end(), "JSON"), uses.end());
}

// In a `.svelte.ts` module `total` gets an ordinary export and a rune row, but there is no default
// export, since the file is not a component.
TEST_F(JsComponents, SvelteModuleHasRunesOnly) {
    const FileAnalysis record = analyze("export let total = $state(0);\n<Widget/>\n", "lib/store.svelte.ts");
    EXPECT_EQ(export_rows(record), (std::vector<std::string>{"total|var|named|1", "total|rune_state|svelte5_rune|1"}));
}

// One nested pattern drops the whole list of props rather than giving a partial one; the default
// export is still there.
TEST_F(JsComponents, NestedObjectPatternGivesNoProps) {
    const FileAnalysis record = analyze("<script>let { a: { b } } = $props();</script>", "X.svelte");
    EXPECT_EQ(export_rows(record), (std::vector<std::string>{"X|default|sfc_component|1"}));
}

TEST_F(JsComponents, VueScriptsAndTemplateUses) {
    const std::string source =
        "<template>\n"
        "  <div @click=\"save\" :title=\"label\" v-model=\"form\">{{ user.name }} {{ format(date) }} {{ this.x }}</div>\n"
        "  <MyDialog />\n"
        "</template>\n"
        "<script setup lang=\"ts\">\n"
        "const label = 'x';\n"
        "</script>\n"
        "<script>\n"
        "export default { name: 'Card' };\n"
        "</script>\n";
    const FileAnalysis record = analyze(source, "src/Card.vue");
    EXPECT_EQ(export_rows(record),
              (std::vector<std::string>{"default|default|default|5", "Card|default|sfc_component|1"}));
    // Script lines count from the first line inside the first block.
    const snapshot::LocalSymbol* label = local(record, "label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->line, 2u);
    const std::vector<std::string>& uses = record.local_uses;
    for (const char* name : {"format", "user", "save", "label", "form", "MyDialog"}) {
        EXPECT_NE(std::find(uses.begin(), uses.end(), name), uses.end()) << name;
    }
    EXPECT_EQ(std::find(uses.begin(), uses.end(), "this"), uses.end());
}

TEST_F(JsComponents, AstroFrontmatterAndDefaultExport) {
    const FileAnalysis record =
        analyze("---\nimport Layout from './Layout.astro';\nconst title = 'Home';\n---\n<Layout {title} />\n",
                "src/pages/Home.astro");
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].line, 1u);
    EXPECT_EQ(export_rows(record), (std::vector<std::string>{"Home|default|sfc_component|1"}));
    // Neither `<Layout>` nor `{title}` counts as a use here, unlike the markup of the Svelte and
    // Vue components above.
    EXPECT_TRUE(record.local_uses.empty());
}

// The stem is `Card.stories`, which is no identifier, so no default export can be named after it.
TEST_F(JsComponents, StemWithDotGivesNoDefaultExport) {
    EXPECT_TRUE(analyze("<script></script>", "Card.stories.svelte").exports.empty());
}

// The marker stands in the markup, outside the script, so it has to be looked for in the whole
// text and not just in the extracted script.
TEST_F(JsComponents, FlowMarkerInMarkup) {
    EXPECT_TRUE(analyze("<!-- @flow -->\n<script>let a;</script>", "A.vue").is_flow_file);
}

// The markup's own `import(...)` calls: quoted or back-quoted literals only;
// a substitution or a computed specifier names no file.
TEST(MarkupDynamicImports, LiteralSpecifiersOnly) {
    // The last line checks that `import` has to be a word of its own, so `reimport(` does not
    // match. The specifiers come back as written, in source order and without their quotes.
    const std::string markup =
        "{#await import('./Chart.svelte') then m}{/await}\n"
        "<Lazy load={() => import(\"./Table.vue\")} />\n"
        "{#await import(`./Map.svelte`)}{/await}\n"
        "{#await import(`./${name}.svelte`)}{/await}\n"
        "{#await import(path)}{/await}\n"
        "<p>reimport('./x')</p>\n";
    EXPECT_EQ(js::markup_dynamic_imports(markup),
              (std::vector<std::string>{"./Chart.svelte", "./Table.vue", "./Map.svelte"}));
}

}  // namespace
}  // namespace corv::analyzer
