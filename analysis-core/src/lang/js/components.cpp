/*
 * Reads single-file components with regular expressions, for the parts a script parser cannot
 * take. One group of functions cuts a file into script, frontmatter and template text; a second
 * extracts runes, snippets, used names and import specifiers from such text as plain lists. The
 * record_* functions write the findings into a FileAnalysis, most of them through UniqueNames or
 * UniqueExports, which are seeded from what the record already holds. That makes call order
 * matter: the entry stored first keeps its place and line.
 */
#include "lang/js/components.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "common/regex/regex.h"
#include "common/text/line_index.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/js/call_visitor.h"
#include "lang/js/module_visitor.h"
#include "lang/js/parse_mode.h"

namespace corv::analyzer::js {
namespace {

// There is no default label, so a compiler can warn when a new RuneKind lacks a case; the return
// after the switch serves values outside the enumerators.
std::string_view rune_export_kind(RuneKind kind) {
    switch (kind) {
        case RuneKind::state: return "rune_state";
        case RuneKind::derived: return "rune_derived";
        case RuneKind::props: return "rune_props";
        case RuneKind::bindable: return "rune_bindable";
        case RuneKind::effect: return "rune_effect";
        case RuneKind::inspect: return "rune_inspect_debug";
        case RuneKind::host: return "rune_host";
    }
    return "rune_state";
}

// Joins the first capture of each match with newlines. The flag is used instead of testing
// `joined` for emptiness, so an empty first capture still gets its separator: "" and "a" give
// "\na".
std::string join_group(const regex::Regex& pattern, std::string_view source) {
    std::string joined;
    bool first = true;
    for (const regex::Captures& captures : pattern.captures_all(source)) {
        if (!first) joined += "\n";
        joined += captures.str(1);
        first = false;
    }
    return joined;
}

// Names in first-seen order, each once, without comparing every new name
// with every earlier one (a template can hold very many).
class UniqueNames {
public:
    // Seeding from the list means that names already in it are not added again. The list is held
    // by reference: it must outlive this object, and names pushed to it directly would go
    // unnoticed.
    explicit UniqueNames(std::vector<std::string>& names) : names_(names), seen_(names.begin(), names.end()) {}
    void add(std::string_view name) {
        if (seen_.emplace(name).second) names_.emplace_back(name);
    }

private:
    std::vector<std::string>& names_;
    std::unordered_set<std::string> seen_;
};

// Accepts `$x1` and rejects `1x`, the empty text and anything outside ASCII. The emptiness test
// has to come first, because front() and begin() + 1 need at least one character.
bool is_ascii_identifier(std::string_view text) {
    if (text.empty()) return false;
    const auto start_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    };
    if (!start_char(text.front())) return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [&](char c) { return start_char(c) || (c >= '0' && c <= '9'); });
}

std::string_view strip_leading_dots(std::string_view text) {
    while (text.starts_with("...")) text.remove_prefix(3);
    return text;
}

// Drops the extension and its dot: "Card.vue" is 8 characters, less 3 and 1, leaving "Card". Only
// the last extension goes, so "Card.test.vue" leaves "Card.test".
std::string_view file_stem(std::string_view path) {
    const std::string_view name = file_name(path);
    const std::string_view extension = file_extension(path);
    return extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
}

}  // namespace

ComponentKind component_kind_for_path(std::string_view path) {
    const std::string_view extension = file_extension(path);
    if (extension == "svelte") return ComponentKind::svelte;
    if (extension == "vue") return ComponentKind::vue;
    if (extension == "astro") return ComponentKind::astro;
    const std::string_view name = file_name(path);
    // The extension of "store.svelte.ts" is just "ts", so these modules have to be recognised by
    // the end of the whole name.
    if (name.size() >= 10 && (name.ends_with(".svelte.js") || name.ends_with(".svelte.ts"))) {
        return ComponentKind::svelte_module;
    }
    return ComponentKind::none;
}

// The body match is lazy, so each block ends at the nearest closing tag; a greedy one would
// swallow the markup between two blocks.
std::string extract_script_blocks(std::string_view source) {
    return join_group(CORV_STATIC_REGEX(R"(<script[^>]*>([\s\S]*?)</script>)"), source);
}

// Gives the half-open byte range between the two "---" lines: "---\nx\n---" yields (4, 6), which
// is "x\n", and "---\n---" yields the empty range (4, 4). An unclosed block yields nothing.
std::optional<std::pair<std::size_t, std::size_t>> find_frontmatter(std::string_view source) {
    const auto strip = [](std::string_view line) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        return line;
    };
    std::size_t line_start = 0;
    std::size_t line_end = source.find('\n');
    // The fence must be the very first line and hold nothing but "---"; stripping the carriage
    // return lets CRLF files pass. A text of one line has no room for a closing fence and is
    // refused.
    if (strip(source.substr(0, line_end)) != "---" || line_end == std::string_view::npos) return std::nullopt;
    const std::size_t body_start = line_end + 1;
    line_start = body_start;
    while (line_start < source.size()) {
        line_end = source.find('\n', line_start);
        const std::string_view line =
            source.substr(line_start, line_end == std::string_view::npos ? std::string_view::npos : line_end - line_start);
        if (strip(line) == "---") return std::make_pair(body_start, line_start);
        // The last line may lack a newline, so it is compared with the fence before the loop gives
        // up.
        if (line_end == std::string_view::npos) break;
        line_start = line_end + 1;
    }
    return std::nullopt;
}

// Returns the local names a pattern binds: `a, b: c = 1, ...rest` gives a, c and rest. Splitting
// is on each comma, nested or not, and the identifier test at the end drops fragments: `a = [1,
// 2]` gives `a`, while `2]` is discarded.
std::vector<std::string> destructured_prop_names(std::string_view pattern) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        const auto comma = pattern.find(',', start);
        std::string_view piece = pattern.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // After the last piece `start` goes one past the size, which ends the loop; setting it to
        // the size itself would loop forever on the empty tail.
        start = comma == std::string_view::npos ? pattern.size() + 1 : comma + 1;
        piece = text::trim(piece);
        if (piece.empty()) continue;
        piece = strip_leading_dots(piece);
        // The default value is cut off before the colon is looked for. The other way round, the
        // colon in `a = x ? 1 : 2` would be taken for a rename and `a` would be lost.
        piece = text::trim(piece.substr(0, piece.find('=')));
        if (const auto colon = piece.rfind(':'); colon != std::string_view::npos) piece = text::trim(piece.substr(colon + 1));
        piece = strip_leading_dots(piece);
        if (is_ascii_identifier(piece)) names.emplace_back(piece);
    }
    return names;
}

// Results are grouped by pattern, not by place in the script: state, derived and bindable first,
// then props, then the bare calls.
std::vector<RuneDeclaration> collect_svelte_runes(std::string_view script) {
    std::vector<RuneDeclaration> runes;
    const text::LineIndex lines(script);
    // Measured at the captured name, so a declaration that starts with `export` on an earlier line
    // is reported where its name stands. The group must have taken part in the match, because its
    // result is dereferenced.
    const auto line_of = [&](const regex::Captures& captures, std::size_t group) {
        return static_cast<std::uint64_t>(lines.line_of(captures.get(group)->start));
    };
    // `let n = $state.raw(0)` gives `n` as state and `const d = $derived.by(f)` gives `d` as
    // derived; the suffix does not change the kind.
    const regex::Regex& state_like = CORV_STATIC_REGEX(
        R"((?m)\b(?:export\s+)?(?:let|const|var)\s+([A-Za-z_$][\w$]*)\s*=\s*\$(state|derived|bindable)(?:\.(raw|snapshot|by))?\s*\()");
    for (const regex::Captures& captures : state_like.captures_all(script)) {
        const std::string_view word = captures.str(2);
        const RuneKind kind = word == "state" ? RuneKind::state : word == "derived" ? RuneKind::derived : RuneKind::bindable;
        runes.push_back({std::string(captures.str(1)), line_of(captures, 1), kind});
    }
    const regex::Regex& props = CORV_STATIC_REGEX(
        R"((?m)\b(?:export\s+)?(?:let|const|var)\s+([A-Za-z_$][\w$]*)\s*=\s*\$props(?:\.\w+)?\s*\()");
    for (const regex::Captures& captures : props.captures_all(script)) {
        runes.push_back({std::string(captures.str(1)), line_of(captures, 1), RuneKind::props});
    }
    const regex::Regex& destructured_props = CORV_STATIC_REGEX(
        R"((?m)\b(?:export\s+)?(?:let|const|var)\s*\{([^}]*)\}\s*=\s*\$props(?:\.\w+)?\s*\()");
    for (const regex::Captures& captures : destructured_props.captures_all(script)) {
        for (std::string& name : destructured_prop_names(captures.str(1))) {
            // All names of one pattern share the line on which the text after the opening brace
            // starts, even when the pattern spans several lines.
            runes.push_back({std::move(name), line_of(captures, 1), RuneKind::props});
        }
    }
    const std::array<std::pair<const regex::Regex*, RuneKind>, 3> calls{{
        {&CORV_STATIC_REGEX(R"((?m)\$effect(?:\.\w+)?\s*\()"), RuneKind::effect},
        {&CORV_STATIC_REGEX(R"((?m)\$inspect(?:\.\w+)?\s*\()"), RuneKind::inspect},
        {&CORV_STATIC_REGEX(R"((?m)\$host(?:\.\w+)?\s*\()"), RuneKind::host},
    }};
    for (const auto& [pattern, kind] : calls) {
        // These calls bind no variable, so the rune's own name stands in, also for `$effect.pre(`.
        // Two effects give two entries here, but record_svelte_runes keeps one export with the
        // line of the first.
        const std::string name = kind == RuneKind::effect ? "$effect" : kind == RuneKind::inspect ? "$inspect" : "$host";
        for (const regex::Match& match : pattern->find_all(script)) {
            runes.push_back({name, static_cast<std::uint64_t>(lines.line_of(match.start)), kind});
        }
    }
    return runes;
}

// Keeps the part of each parameter before a type, a default or white space: `item: Item, n = 1`
// gives item and n. No identifier test follows, so names outside ASCII are kept.
std::vector<std::string> snippet_param_names(std::string_view text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        piece = text::trim(piece);
        std::size_t cut = 0;
        while (cut < piece.size()) {
            // decode_next advances the offset it is given, so it works on a copy; `cut` then stays
            // in front of the delimiter and never lands inside a multi-byte character.
            std::size_t next = cut;
            const char32_t c = text::decode_next(piece, next);
            if (c == ':' || c == '=' || text::is_white_space(c)) break;
            cut = next;
        }
        piece = text::trim(piece.substr(0, cut));
        if (!piece.empty()) names.emplace_back(piece);
    }
    return names;
}

std::vector<SnippetDeclaration> snippet_declarations(std::string_view template_text) {
    std::vector<SnippetDeclaration> snippets;
    const text::LineIndex lines(template_text);
    // `{#snippet row(item, i)}` gives `row` with item and i. The parameter text ends at the first
    // `)`, which must be followed directly by `}`.
    const regex::Regex& pattern = CORV_STATIC_REGEX(R"(\{#snippet\s+([A-Za-z_$][\w$]*)\s*\(([^)]*)\)\})");
    for (const regex::Captures& captures : pattern.captures_all(template_text)) {
        snippets.push_back({std::string(captures.str(1)), snippet_param_names(captures.str(2)),
                            static_cast<std::uint64_t>(lines.line_of(captures.get(1)->start))});
    }
    return snippets;
}

bool is_vue_template_builtin(std::string_view name) {
    // The array size is written out by hand: adding a name without raising it does not compile,
    // and raising it too far leaves empty entries that would match an empty name.
    static constexpr std::array<std::string_view, 27> builtins{
        "if",      "for",     "else",    "slot",      "Date",     "Math",      "JSON",       "null",      "true",
        "this",    "Array",   "Error",   "false",     "window",   "Object",    "String",     "Number",    "console",
        "Boolean", "Promise", "teleport", "suspense", "document", "component", "undefined", "transition", "keep-alive"};
    return std::find(builtins.begin(), builtins.end(), name) != builtins.end();
}

bool is_svelte_template_builtin(std::string_view name) {
    static constexpr std::array<std::string_view, 32> builtins{
        "if",    "key",   "let",    "var",    "else",    "each",    "then",    "html",     "Date",      "Math",  "JSON",
        "null",  "true",  "this",   "slot",   "await",   "catch",   "debug",   "const",    "Array",     "Error", "false",
        "window", "Object", "String", "Number", "svelte", "console", "Boolean", "Promise", "document", "undefined"};
    return std::find(builtins.begin(), builtins.end(), name) != builtins.end();
}

// Names come out in pattern order, then by place. `{{ fmt(x) }}` gives fmt, `{{ user.name }}`
// gives user, `@click="save(1)"` gives save, and `:title="label"` gives label.
std::vector<std::string> collect_vue_template_usages(std::string_view source) {
    const std::string template_text = join_group(CORV_STATIC_REGEX(R"(<template[^>]*>([\s\S]*?)</template>)"), source);
    const std::array<const regex::Regex*, 5> filtered{
        &CORV_STATIC_REGEX(R"(\{\{[^}]*?\b([a-zA-Z_$][a-zA-Z0-9_$]*)\s*\()"),
        &CORV_STATIC_REGEX(R"(\{\{\s*([a-zA-Z_$][a-zA-Z0-9_$]*)\.?)"),
        &CORV_STATIC_REGEX(R"((?:@|v-on:)\w+\s*=\s*"([a-zA-Z_$][a-zA-Z0-9_$]*))"),
        &CORV_STATIC_REGEX(R"((?::|v-bind:)\w+\s*=\s*"([a-zA-Z_$][a-zA-Z0-9_$]*))"),
        &CORV_STATIC_REGEX(R"(v-model\s*=\s*"([a-zA-Z_$][a-zA-Z0-9_$]*))"),
    };
    std::vector<std::string> names;
    UniqueNames unique(names);
    for (const regex::Regex* pattern : filtered) {
        for (const regex::Captures& captures : pattern->captures_all(template_text)) {
            if (!captures.get(1)) continue;
            const std::string_view name = captures.str(1);
            if (!is_vue_template_builtin(name)) unique.add(name);
        }
    }
    // Capitalised tags skip the built-in filter: `<Error>` is a component of the project even
    // though `Error` in an expression is the global.
    for (const regex::Captures& captures : CORV_STATIC_REGEX(R"(<([A-Z][a-zA-Z0-9_$]*))").captures_all(template_text)) {
        unique.add(captures.str(1));
    }
    return names;
}

// The blocks are removed without a placeholder, so offsets into the result do not match offsets
// into the source.
std::string svelte_template_text(std::string_view source) {
    const std::string without_scripts = CORV_STATIC_REGEX(R"(<script[^>]*>[\s\S]*?</script>)").replace_all(source, "");
    return CORV_STATIC_REGEX(R"(<style[^>]*>[\s\S]*?</style>)").replace_all(without_scripts, "");
}

std::vector<std::string> markup_dynamic_imports(std::string_view template_text) {
    std::vector<std::string> specifiers;
    // One alternative per quote style, and the literal must be followed by a comma or `)`. So
    // `import('./a' + x)` is not taken, nor is a template literal holding `$`, as their targets
    // are not fixed.
    const regex::Regex& call = CORV_STATIC_REGEX(R"re(\bimport\s*\(\s*(?:'([^'\n]*)'|"([^"\n]*)"|`([^`$\n]*)`)\s*[,)])re");
    for (const regex::Captures& captures : call.captures_all(template_text)) {
        // At most one of the three groups takes part in a match; an empty specifier such as
        // `import('')` adds nothing.
        for (std::size_t group = 1; group <= 3; ++group) {
            if (captures.get(group) && !captures.str(group).empty()) {
                specifiers.emplace_back(captures.str(group));
                break;
            }
        }
    }
    return specifiers;
}

std::vector<std::string> extract_svelte_template_usages(std::string_view template_text) {
    struct Pass {
        const regex::Regex* pattern;
        bool keep_builtins;  // component tags are never dropped
        bool second_group;   // method calls: the receiver, then the method
    };
    const std::array<Pass, 9> passes{{
        {&CORV_STATIC_REGEX(R"(\{[^}]*?\b([a-zA-Z_$][a-zA-Z0-9_$]*)\s*\()"), false, false},
        {&CORV_STATIC_REGEX(R"(on:\w+\s*=\s*\{(?:\([^)]*\)\s*=>)?\s*([a-zA-Z_$][a-zA-Z0-9_$]*))"), false, false},
        {&CORV_STATIC_REGEX(R"(on:\w+\s*=\s*\{(?:\([^)]*\))?\s*=>\s*([a-zA-Z_$][a-zA-Z0-9_$]*)\s*\()"), false, false},
        {&CORV_STATIC_REGEX(R"(bind:\w+\s*=\s*\{([a-zA-Z_$][a-zA-Z0-9_$]*))"), false, false},
        {&CORV_STATIC_REGEX(R"(use:([a-zA-Z_$][a-zA-Z0-9_$]*))"), false, false},
        {&CORV_STATIC_REGEX(R"((?:transition|in|out|animate):([a-zA-Z_$][a-zA-Z0-9_$]*))"), false, false},
        {&CORV_STATIC_REGEX(R"(<([A-Z][a-zA-Z0-9_$]*))"), true, false},
        {&CORV_STATIC_REGEX(R"(\s[a-zA-Z_$][a-zA-Z0-9_$]*\s*=\s*\{([a-zA-Z_$][a-zA-Z0-9_$]*)\s*\})"), false, false},
        {&CORV_STATIC_REGEX(R"(([a-zA-Z_$][a-zA-Z0-9_$]*)\s*\??\.\s*([a-zA-Z_$][a-zA-Z0-9_$]*)\s*\()"), false, true},
    }};
    std::vector<std::string> names;
    UniqueNames unique(names);
    for (const Pass& pass : passes) {
        for (const regex::Captures& captures : pass.pattern->captures_all(template_text)) {
            // The method-call pass yields two names per match: `store.load()` gives store and
            // load, while `console.log()` gives just log, because the filter is applied to each
            // name separately.
            for (std::size_t group = 1; group <= (pass.second_group ? 2u : 1u); ++group) {
                if (!captures.get(group)) continue;
                const std::string_view name = captures.str(group);
                if (pass.keep_builtins || !is_svelte_template_builtin(name)) unique.add(name);
            }
        }
    }
    return names;
}

// The exports of a record, by name and kind, so that adding many stays
// linear: an export already there under the same name and kind is not added.
class UniqueExports {
public:
    // Starts from the exports already in the record, so what the module visitor found wins over a
    // later entry with the same name and kind.
    explicit UniqueExports(snapshot::FileAnalysis& record) : record_(record) {
        for (const snapshot::ExportSymbol& symbol : record.exports) seen_.insert(key(symbol.name, symbol.kind));
    }
    void add(std::string_view name, std::string_view kind, std::string_view export_type, std::uint64_t line,
             std::vector<snapshot::ParamInfo> params) {
        // Name and kind together decide: `count` as "rune_state" is added beside a `count` of
        // another kind, but a second "rune_state" of that name is dropped, along with its line and
        // parameters.
        if (!seen_.insert(key(name, kind)).second) return;
        record_.exports.push_back(new_export_symbol(name, kind, export_type, line, std::move(params)));
    }

private:
    static std::string key(std::string_view name, std::string_view kind) {
        std::string joined(name);
        // The NUL keeps the two parts apart; without it "ab" with "c" and "a" with "bc" would give
        // the same key.
        joined += '\0';
        joined += kind;
        return joined;
    }
    snapshot::FileAnalysis& record_;
    std::unordered_set<std::string> seen_;
};

void record_svelte_runes(snapshot::FileAnalysis& record, std::string_view script) {
    UniqueExports exports(record);
    for (const RuneDeclaration& rune : collect_svelte_runes(script)) {
        exports.add(rune.name, rune_export_kind(rune.kind), "svelte5_rune", rune.line, {});
    }
}

// Names the component after its file: "Card.vue" exports "Card". A stem with a further dot, as in
// "Card.test.vue", an empty stem or invalid UTF-8 gives no export. No declaration stands behind
// the entry, so its line is fixed at 1.
void record_component_default_export(snapshot::FileAnalysis& record, std::string_view file_path) {
    const std::string_view stem = file_stem(file_path);
    if (stem.empty() || stem.find('.') != std::string_view::npos || !text::is_valid_utf8(stem)) return;
    UniqueExports(record).add(stem, "default", "sfc_component", 1, {});
}

void record_svelte_snippets(snapshot::FileAnalysis& record, std::string_view template_text) {
    UniqueExports exports(record);
    for (const SnippetDeclaration& snippet : snippet_declarations(template_text)) {
        std::vector<snapshot::ParamInfo> params;
        for (const std::string& param : snippet.params) params.push_back(snapshot::ParamInfo{param, std::nullopt, false});
        exports.add(snippet.name, "snippet", "svelte_template", snippet.line, std::move(params));
    }
}

// Appends to local_uses after the names already there, so a name used in both script and template
// is listed once, at its earlier place.
void record_template_uses(snapshot::FileAnalysis& record, const std::vector<std::string>& names) {
    UniqueNames unique(record.local_uses);
    for (const std::string& name : names) unique.add(name);
}

// Works on the full source, not on the stripped template text, so that the recorded lines are
// those of the file. `invoke('plugin:fs|read')` in an attribute gives command `read` with plugin
// `fs`; repeated calls are each recorded.
void record_markup_invokes(snapshot::FileAnalysis& record, std::string_view source) {
    const regex::Regex& invoke = CORV_STATIC_REGEX(R"re(\binvoke\s*\(\s*(?:'([^'\s]+)'|"([^"\s]+)"|`([^`$\s]+)`))re");
    if (source.find("invoke") == std::string_view::npos) return;
    // Script blocks are parsed as code already; style blocks hold none.
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    // Block ranges are collected up front, and calls starting inside one are skipped; otherwise an
    // invoke in a script block would be recorded a second time beside the one from the syntax
    // tree.
    for (const regex::Captures& block :
         CORV_STATIC_REGEX(R"re((?i)<(script|style)\b[^>]*>[\s\S]*?</(?:script|style)\s*>)re").captures_all(source)) {
        blocks.emplace_back(block.whole().start, block.whole().end);
    }
    const auto in_block = [&](std::size_t offset) {
        return std::any_of(blocks.begin(), blocks.end(),
                           [&](const auto& block) { return offset >= block.first && offset < block.second; });
    };
    const text::LineIndex lines(source);
    for (const regex::Captures& call : invoke.captures_all(source)) {
        if (in_block(call.whole().start)) continue;
        // Each alternative needs at least one character, so exactly one group holds text and
        // trying them in turn finds it.
        std::string_view text = call.str(1);
        if (text.empty()) text = call.str(2);
        if (text.empty()) text = call.str(3);
        auto [command, plugin] = split_plugin_command(text);
        snapshot::CommandRef ref;
        ref.name = std::move(command);
        ref.plugin_name = std::move(plugin);
        ref.line = lines.line_of(call.whole().start);
        record.command_calls.push_back(std::move(ref));
    }
}

}  // namespace corv::analyzer::js
