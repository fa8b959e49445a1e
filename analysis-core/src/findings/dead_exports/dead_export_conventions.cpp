/*
 * Decides whether an export counts as used, or as held by a convention, where plain import
 * matching would not tell. Crate-relative imports are first gathered in an index keyed by the bare
 * identifier, then counted for one export and file by comparing module paths with the file's path.
 * The other checks are independent predicates over names, kinds, paths and facts already recorded
 * for a file; they keep no state.
 */
#include "findings/dead_exports/dead_export_conventions.h"

#include <array>

#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::analyzer::findings {

namespace {

using text::contains;
using text::is_one_of;

constexpr std::array<std::string_view, 47> kSvelteComponentMethods = {
    "show",          "hide",        "open",         "close",          "toggle",   "dismiss",   "focus",
    "blur",          "select",      "selectAll",    "clear",          "reset",    "validate",  "submit",
    "getText",       "setText",     "getValue",     "setValue",       "getContent", "setContent", "insertText",
    "replaceText",   "scrollTo",    "scrollToTop",  "scrollToBottom", "scrollIntoView", "play", "pause",
    "stop",          "restart",     "animate",      "enable",         "disable",  "activate",  "deactivate",
    "expand",        "collapse",    "init",         "destroy",        "refresh",  "update",    "reload",
    "imports",       "exports",     "getters",      "state",          "values"};

// The array size must match the list: a spare entry would be an empty prefix, which accepts every
// name that begins with a capital.
constexpr std::array<std::string_view, 59> kSvelteVerbPrefixes = {
    "scroll",    "get",       "set",      "on",      "handle",  "apply",     "is",        "has",
    "can",       "should",    "do",       "trigger", "emit",    "fire",      "dispatch",  "notify",
    "load",      "fetch",     "save",     "delete",  "add",     "remove",    "insert",    "append",
    "prepend",   "move",      "swap",     "sort",    "filter",  "find",      "search",    "check",
    "verify",    "compute",   "calculate", "render", "draw",    "create",    "update",    "edit",
    "reset",     "clear",     "refresh",  "submit",  "show",    "hide",      "open",      "close",
    "toggle",    "select",    "click",    "press",   "validate", "sanitize", "normalize", "format",
    "parse",     "serialize", "deserialize"};

bool is_identifier_char(char32_t c) { return c == U'_' || text::is_alphanumeric(c); }

bool all_non_identifier(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        if (is_identifier_char(text::decode_next(text, offset))) return false;
    }
    return true;
}

// The text without non-identifier characters at either end.
std::string_view identifier_core(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (is_identifier_char(text::decode_next(text, next))) break;
        begin = next;
    }
    // `end` moves only past identifier characters, so inner punctuation stays while trailing
    // punctuation is cut: "(foo-bar)," becomes "foo-bar". Text with no identifier character gives
    // an empty view.
    std::size_t end = begin;
    for (std::size_t offset = begin; offset < text.size();) {
        if (is_identifier_char(text::decode_next(text, offset))) end = offset;
    }
    return text.substr(begin, end - begin);
}

// Extra punctuation is accepted on one side only: for "Foo", "Foo," and "{Foo" match, while
// "FooBar" and "{Foo}" do not.
bool name_matches_import(std::string_view imported, std::string_view name) {
    if (imported == name) return true;
    if (imported.starts_with(name) && all_non_identifier(imported.substr(name.size()))) return true;
    return imported.ends_with(name) && all_non_identifier(imported.substr(0, imported.size() - name.size()));
}

bool is_ascii_word_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `word` occurs in `text` between two ASCII word boundaries, as the
// pattern `\bword\b` finds it; no pattern is compiled for each question.
bool word_bounded_match(std::string_view word, std::string_view text) {
    // Either end of the text counts as a non-word neighbour. An underscore is a word byte, so
    // "foo" is not found in "foo_bar".
    const auto boundary = [text](std::size_t at) {
        const bool word_before = at > 0 && is_ascii_word_byte(text[at - 1]);
        const bool word_after = at < text.size() && is_ascii_word_byte(text[at]);
        return word_before != word_after;
    };
    // Restarting one byte further on, not after the whole word, keeps overlapping occurrences in
    // the search.
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        if (boundary(at) && boundary(at + word.size())) return true;
    }
    return false;
}

// "crate::a::b" gives "crate", "a", "b". Text without "::" comes back as one segment, and a
// trailing "::" adds an empty one.
std::vector<std::string_view> split_path_segments(std::string_view raw_path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        std::size_t at = raw_path.find("::", start);
        segments.push_back(raw_path.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 2;
    }
    return segments;
}

}  // namespace

void add_crate_relative_import(CrateRelativeImportIndex& index, std::string raw_path, std::string name) {
    // The core is a view into `name`, so it is copied into its own string before `name` is moved
    // away.
    std::string core(identifier_core(name));
    index.by_core_name[std::move(core)].push_back(CrateRelativeImport{std::move(raw_path), std::move(name)});
}

// Tests run from the closest path match to the loosest, and the first that holds decides. Paths
// that do not start with `crate::`, `super::` or `self::` never count.
bool crate_path_import_counts(const CrateRelativeImport& import, std::string_view export_name,
                              std::string_view file_path) {
    if (!name_matches_import(import.name, export_name)) return false;
    const std::string_view raw = import.raw_path;
    if (!raw.starts_with("crate::") && !raw.starts_with("super::") && !raw.starts_with("self::")) return false;
    std::vector<std::string_view> modules;
    for (std::string_view segment : split_path_segments(raw)) {
        // What remains are the module names: "crate::ui::button::Button" for the export "Button"
        // leaves "ui" and "button", joined below as "ui/button".
        if (segment == "crate" || segment == "super" || segment == "self" || segment == export_name) continue;
        modules.push_back(segment);
    }
    // A path such as "super::Foo" names no module for the export "Foo", so there is nothing to
    // compare with the file.
    if (modules.empty()) return false;
    std::string module_path;
    for (std::string_view segment : modules) {
        if (!module_path.empty()) module_path += '/';
        module_path += segment;
    }
    std::string path(file_path);
    // The module path is joined with '/', so backslash paths must be brought to the same form
    // first.
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    // The module path may stand anywhere in the file path, so leading folders do not matter:
    // "ui/button" is found in "src/ui/button.rs".
    if (contains(path, module_path + ".rs") || contains(path, module_path + "/mod.rs") ||
        contains(path, module_path + "/lib.rs")) {
        return true;
    }
    const std::size_t slash = path.rfind('/');
    const std::string_view file_name = slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    std::string_view stem = file_name;
    if (stem.ends_with(".rs")) stem.remove_suffix(3);
    // From here the folders are ignored: the last module equal to the file's stem is enough.
    if (stem == modules.back()) return true;
    // For `super::` paths the first module may name the file too, so "super::button::inner::X"
    // counts for "button.rs".
    if (raw.starts_with("super::") && file_name == std::string(modules.front()) + ".rs") return true;
    // The last resort takes export name and stem as whole words anywhere in the raw path:
    // "crate::ui::button::Button" counts for "src/ui.rs" through "ui".
    return word_bounded_match(export_name, raw) && word_bounded_match(stem, raw);
}

std::size_t count_crate_path_imports(const CrateRelativeImportIndex& index, std::string_view export_name,
                                     std::string_view file_path) {
    if (index.by_core_name.empty()) return 0;
    // Names that can match differ from the export only by outer punctuation and so share its core;
    // no other bucket needs reading. Each import that passes adds one, repeated ones included.
    auto found = index.by_core_name.find(std::string(identifier_core(export_name)));
    if (found == index.by_core_name.end()) return 0;
    std::size_t count = 0;
    for (const CrateRelativeImport& import : found->second) {
        if (crate_path_import_counts(import, export_name, file_path)) ++count;
    }
    return count;
}

bool default_import_uses(const snapshot::ExportSymbol& symbol) { return symbol.kind == "default"; }

bool is_svelte_component_api(std::string_view path, std::string_view name) {
    if (!path.ends_with(".svelte") && !path.ends_with(".svelte.js") && !path.ends_with(".svelte.ts")) return false;
    if (is_one_of(name, kSvelteComponentMethods)) return true;
    for (std::string_view prefix : kSvelteVerbPrefixes) {
        // A name equal to the prefix has no following character to test; the exact list above is
        // what accepts bare names such as "show".
        if (name.size() <= prefix.size() || !name.starts_with(prefix)) continue;
        std::size_t offset = prefix.size();
        // The capital marks a word boundary: "onClick" passes through "on", while "online" does
        // not.
        if (text::is_uppercase(text::decode_next(name, offset))) return true;
    }
    return false;
}

// The name is compared with its case, the path without.
bool is_jsx_runtime_export(std::string_view name, std::string_view path) {
    static constexpr std::array<std::string_view, 5> names = {"jsx", "jsxs", "jsxDEV", "jsxsDEV", "Fragment"};
    if (!is_one_of(name, names)) return false;
    const std::string lowered = text::ascii_lower(path);
    return contains(lowered, "jsx-runtime") || contains(lowered, "jsx_runtime") || contains(lowered, "jsx-dev-runtime");
}

bool is_flow_type_export(std::string_view kind, const snapshot::FileAnalysis& file) {
    return file.is_flow_file && (kind == "type" || kind == "opaque" || kind == "interface");
}

bool is_ambient_type_export(std::string_view kind, const snapshot::FileAnalysis& file) {
    // The kind first: it is cheap, the file's names are lowered.
    if (file.language != "ts" || (kind != "type" && kind != "interface" && kind != "namespace")) return false;
    const std::string lowered = text::ascii_lower(file.path);
    const std::size_t slash = file.path.rfind('/');
    // Name tests look at the last path part only, so a folder called "global" does not qualify a
    // file, while "src/Global.d.ts" does.
    const std::string name = text::to_lower(slash == std::string::npos ? file.path : file.path.substr(slash + 1));
    const bool ambient_file = contains(lowered, "jsx-runtime") || contains(lowered, "jsx_runtime") ||
                              name.starts_with("global") || name == "env.d.ts" || name == "shim.d.ts" ||
                              name == "shims.d.ts" || name == "index.d.ts" || contains(name, "augment") ||
                              contains(lowered, "/types/") || contains(lowered, "/typings/");
    return ambient_file;
}

// A name counts if it starts with a recorded prefix, case kept, or with the fixed text between
// "def " and the first placeholder of a template, case ignored.
bool matches_dynamic_exec_template(std::string_view name, const snapshot::FileAnalysis& file) {
    if (!std::string_view(file.path).ends_with(".py")) return false;
    const std::string lowered_name = text::to_lower(name);
    for (const snapshot::DynamicExecTemplate& exec : file.dynamic_exec_templates) {
        for (const std::string& prefix : exec.generated_prefixes) {
            // An empty prefix names no generated function.
            if (!prefix.empty() && name.starts_with(prefix)) return true;
        }
        const std::string lowered = text::to_lower(exec.template_text);
        const std::size_t def = lowered.find("def ");
        if (def == std::string::npos) continue;
        // "def get_%s(self):" leaves "get_%s(self):", cut at '%' to "get_", which "get_user"
        // starts with.
        std::string_view rest = std::string_view(lowered).substr(def + 4);
        std::size_t cut = rest.find('%');
        // A brace is looked for only when there is no '%'. With neither, the template has no
        // variable part and is passed over.
        if (cut == std::string_view::npos) cut = rest.find('{');
        if (cut == std::string_view::npos) continue;
        const std::string_view head = text::trim(rest.substr(0, cut));
        // A template such as "def %s():" has an empty head, which every name would start with.
        if (!head.empty() && std::string_view(lowered_name).starts_with(head)) return true;
    }
    return false;
}

// One recorded injection answers for the whole Python file, whatever the export's name.
bool has_sys_modules_injection(const snapshot::FileAnalysis& file) {
    return std::string_view(file.path).ends_with(".py") && !file.sys_modules_injections.empty();
}

}  // namespace corv::analyzer::findings
