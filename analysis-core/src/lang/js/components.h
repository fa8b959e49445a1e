// Single-file components (Vue, Svelte, Astro) and Svelte modules: the script
// text that is parsed, Svelte runes and snippets, the component's default
// export and the names its template uses, all found by pattern over the text
// (the markup is never parsed).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::js {

enum class ComponentKind { none, vue, svelte, astro, svelte_module };

enum class RuneKind { state, derived, props, bindable, effect, inspect, host };

struct RuneDeclaration {
    std::string name;
    std::uint64_t line = 0;
    RuneKind kind = RuneKind::state;
    bool operator==(const RuneDeclaration&) const = default;
};

struct SnippetDeclaration {
    std::string name;
    std::vector<std::string> params;
    std::uint64_t line = 0;
    bool operator==(const SnippetDeclaration&) const = default;
};

ComponentKind component_kind_for_path(std::string_view path);

// Every <script> block's content, joined with "\n".
std::string extract_script_blocks(std::string_view source);
// Byte offsets of an Astro frontmatter body (between the "---" lines).
std::optional<std::pair<std::size_t, std::size_t>> find_frontmatter(std::string_view source);

std::vector<RuneDeclaration> collect_svelte_runes(std::string_view script);
std::vector<std::string> destructured_prop_names(std::string_view pattern);
std::vector<SnippetDeclaration> snippet_declarations(std::string_view template_text);
std::vector<std::string> snippet_param_names(std::string_view text);

// Names used by a Vue component's templates (the whole source is given).
std::vector<std::string> collect_vue_template_usages(std::string_view source);
// The Svelte template: the source without its script and style blocks.
std::string svelte_template_text(std::string_view source);
std::vector<std::string> extract_svelte_template_usages(std::string_view template_text);

// The literal specifiers of the `import(...)` calls a component's markup
// makes (`{#await import('./Chart.svelte')}`): a quoted or back-quoted text
// without substitutions.
std::vector<std::string> markup_dynamic_imports(std::string_view template_text);

bool is_vue_template_builtin(std::string_view name);
bool is_svelte_template_builtin(std::string_view name);

// The record steps of a component: runes as exports, the default export
// named after the file, snippets and template uses.
void record_svelte_runes(snapshot::FileAnalysis& record, std::string_view script);
void record_component_default_export(snapshot::FileAnalysis& record, std::string_view file_path);
void record_svelte_snippets(snapshot::FileAnalysis& record, std::string_view template_text);
void record_template_uses(snapshot::FileAnalysis& record, const std::vector<std::string>& names);

// The markup's `invoke('command')` calls (`on:click={() => invoke('save')}`,
// `@click="invoke('save')"`), outside the script and style blocks, as
// command calls at their lines in the whole `source`.
void record_markup_invokes(snapshot::FileAnalysis& record, std::string_view source);

}  // namespace corv::analyzer::js
