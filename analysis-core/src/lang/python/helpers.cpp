/*
 * Resolves Python module names and reads imports, `__all__` lists, parameters and function starts
 * out of text. record_python_from_import is the main path: it trims the module name, has
 * resolve_python_import look for a project file and then a standard module, and adds an import
 * entry. For a package initialiser it goes on to record_reexports, which adds exports and may read
 * the target of a star import for its `__all__`. The text readers keep no state between calls.
 */
#include "lang/python/helpers.h"

#include <algorithm>

#include "lang/python/resolve_python.h"
#include "common/paths/paths.h"
#include "common/regex/regex.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "support/fs_utils.h"

namespace corv::lang::python {

namespace {

namespace fs = std::filesystem;

// The body of a list literal assigned to `__all__`, across lines.
const regex::Regex& python_all_list() { return CORV_STATIC_REGEX(R"((?s)__all__\s*=\s*\[([^\]]*)\])"); }

// Group 1 is the function's name. The leading `\s*` can also take in blank lines above the `def`,
// so a match may begin earlier than the line of the name.
const regex::Regex& python_function_context() {
    return CORV_STATIC_REGEX(R"((?m)^\s*(?:async\s+)?def\s+([A-Za-z_][A-Za-z0-9_]*)\s*\()");
}

// Removes every quote of either kind from both ends, not one matching pair.
std::string_view strip_quotes(std::string_view text) {
    while (!text.empty() && (text.front() == '"' || text.front() == '\'')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '"' || text.back() == '\'')) text.remove_suffix(1);
    return text;
}

// Calls `piece` for every trimmed, non-empty item of a comma list.
template <class Piece>
void for_each_item(std::string_view text, Piece&& piece) {
    std::size_t start = 0;
    // `<=` still reads the item after the last comma; a trailing comma gives an empty item, which
    // is dropped.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view item = text::trim(text.substr(start, comma - start));
        if (!item.empty()) piece(item);
        start = comma + 1;
    }
}

// "name as alias" -> (name, alias); without " as " the whole item is the name.
std::pair<std::string_view, std::optional<std::string_view>> split_alias(std::string_view item) {
    // The spaces on both sides keep names such as `as_dict` or `base` whole; 4 is the length of
    // the separator.
    std::size_t as = item.find(" as ");
    if (as == std::string_view::npos) return {item, std::nullopt};
    return {text::trim(item.substr(0, as)), text::trim(item.substr(as + 4))};
}

// A line of an `__all__` body without its trailing comment; quotes protect "#".
std::string_view cut_list_comment(std::string_view line) {
    bool in_double = false;
    bool in_single = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            // Skips the escaped character, so `\"` does not end the string.
            ++i;
        } else if (c == '"' && !in_single) {
            in_double = !in_double;
        } else if (c == '\'' && !in_double) {
            in_single = !in_single;
        } else if (c == '#' && !in_double && !in_single) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The star target's text, only for a regular UTF-8 file under the root.
std::optional<std::string> read_star_target(const std::string& resolved, const PythonSettings& context) {
    const fs::path target = paths::is_absolute(resolved) ? fs::path(resolved) : context.root / resolved;
    Result<std::string> text = fs_utils::read_file_within_root(context.root, target);
    if (!text || !text::is_valid_utf8(*text)) return std::nullopt;
    return std::move(text).value();
}

void record_reexports(const PythonFromImport& statement, std::string_view module, const PythonResolved& resolved,
                      const PythonSettings& context, snapshot::FileAnalysis& record) {
    // A re-export under TYPE_CHECKING passes on nothing at run time.
    snapshot::ReexportEntry entry{.source = std::string(module), .kind = {}, .resolved = resolved.path,
                                  .is_type_only = statement.is_type_checking};
    auto add_export = [&](std::string name, std::optional<std::uint64_t> line) {
        record.exports.push_back(snapshot::ExportSymbol{
            .name = std::move(name), .kind = "reexport", .export_type = "named", .line = line, .params = {}, .symbol_id = {}});
    };
    snapshot::reexport_kind::Named named;
    if (statement.names != "*") {
        for_each_item(statement.names, [&](std::string_view item) {
            auto [name, alias] = split_alias(item);
            if (alias && alias->empty()) return;
            // The outward name decides: `Base as _B` is skipped, while `_b as B` is kept as the
            // pair (`_b`, `B`) and exported as `B`.
            std::string_view exported = alias ? *alias : item;
            if (exported.starts_with('_')) return;
            named.value.emplace_back(std::string(alias ? name : item), std::string(exported));
            add_export(std::string(exported), statement.line);
        });
        // When no public name is left, no re-export entry is written; the import entry has been
        // added by then.
        if (named.value.empty()) return;
        entry.kind = std::move(named);
        record.reexports.push_back(std::move(entry));
        return;
    }
    // Star remains the kind when the module is unresolved, its file cannot be used or its
    // `__all__` gives no names. Otherwise the kind becomes Named: a target with `__all__ = ["x",
    // "y"]` gives the pairs (x, x) and (y, y).
    entry.kind = snapshot::reexport_kind::Star{};
    if (resolved.path) {
        if (std::optional<std::string> target = read_star_target(*resolved.path, context)) {
            for (std::string& name : read_python_all_names(*target)) {
                // Copies the name before the next line moves it away; the other order would store
                // an emptied string.
                named.value.emplace_back(name, name);
                // No line, because the name stands in the target file and not in this one.
                add_export(std::move(name), std::nullopt);
            }
            if (!named.value.empty()) entry.kind = std::move(named);
        }
    }
    record.reexports.push_back(std::move(entry));
}

}  // namespace

PythonResolved resolve_python_import(std::string_view module, const PythonSettings& context) {
    // A relative module is tried against files only; on failure it comes back unresolved, without
    // a look at the absolute roots or the standard library.
    if (module.starts_with('.')) {
        std::optional<std::string> found =
            analyzer::resolve_python_relative_import(module, context.file_path, context.root, context.resolver);
        if (found) return {std::move(found), snapshot::ImportResolution::Local};
        return {};
    }
    // Project files come before the standard library, so a `json.py` found there makes `json`
    // Local and not Stdlib.
    if (std::optional<std::string> found = analyzer::resolve_python_absolute_import(module, context.python_roots,
                                                                                    context.root, context.resolver)) {
        return {std::move(found), snapshot::ImportResolution::Local};
    }
    // Only the first dotted part is looked up, in lower case: `os.path` is found through `os`. The
    // set therefore has to hold lower-case names; with a null pointer nothing is reported as
    // Stdlib.
    const std::string first = text::to_lower(module.substr(0, module.find('.')));
    if (context.stdlib_modules != nullptr && context.stdlib_modules->contains(first)) {
        return {std::nullopt, snapshot::ImportResolution::Stdlib};
    }
    return {};
}

PythonResolved record_python_from_import(const PythonFromImport& statement, const PythonSettings& context,
                                         snapshot::FileAnalysis& record) {
    // Leading dots stay because they mark a relative import, trailing ones go: `..pkg.` becomes
    // `..pkg`. A module of dots alone ends up empty and returns before anything is recorded.
    std::string_view module = text::trim(statement.module);
    while (module.ends_with('.')) module.remove_suffix(1);
    if (module.empty()) return {};
    PythonResolved resolved = resolve_python_import(module, context);

    snapshot::ImportEntry entry;
    entry.line = statement.line;
    entry.source = std::string(module);
    // Rebuilt from the trimmed module name, not copied from the source line. holds_star_import
    // depends on the ending ` import *`, so this format must not change without it.
    entry.source_raw = "from " + entry.source + " import " + std::string(statement.names);
    entry.kind = snapshot::ImportKind::Static;
    // Copied, not moved: `resolved` is needed again for the re-exports and as the return value.
    entry.resolved_path = resolved.path;
    entry.resolution = resolved.resolution;
    entry.is_bare = !module.starts_with('.') && !module.starts_with('/');
    // A star import leaves `symbols` empty.
    if (statement.names != "*") {
        for_each_item(statement.names, [&](std::string_view item) {
            auto [name, alias] = split_alias(item);
            entry.symbols.push_back(snapshot::ImportSymbol{
                .name = std::string(name), .alias = alias ? std::optional<std::string>(*alias) : std::nullopt,
                .is_default = false});
        });
    }
    entry.is_type_checking = statement.is_type_checking;
    entry.is_lazy = statement.is_lazy;
    record.imports.push_back(std::move(entry));

    if (statement.is_package_init) record_reexports(statement, module, resolved, context, record);
    return resolved;
}

bool holds_star_import(const snapshot::FileAnalysis& record) {
    if (record.language != "py") return false;
    return std::any_of(record.imports.begin(), record.imports.end(),
                       [](const snapshot::ImportEntry& entry) { return entry.source_raw.ends_with(" import *"); });
}

std::vector<std::string> read_python_all_names(std::string_view text) {
    std::vector<std::string> names;
    // Every matching assignment in the text adds its names, in order and with duplicates;
    // add_all_exports filters those.
    for (const regex::Captures& list : python_all_list().captures_all(text)) {
        std::string_view body = list.str(1);
        std::size_t start = 0;
        while (start <= body.size()) {
            std::size_t end = body.find('\n', start);
            if (end == std::string_view::npos) end = body.size();
            std::string_view line = body.substr(start, end - start);
            start = end + 1;
            if (line.ends_with('\r')) line.remove_suffix(1);
            // The comment has to go before the split at commas, or its words would become names:
            // `"a",  # b, c` gives just `a`.
            line = text::trim(cut_list_comment(line));
            if (line.empty() || line.starts_with('#')) continue;
            std::size_t piece_start = 0;
            while (piece_start <= line.size()) {
                std::size_t comma = line.find(',', piece_start);
                if (comma == std::string_view::npos) comma = line.size();
                std::string_view piece = line.substr(piece_start, comma - piece_start);
                piece_start = comma + 1;
                // Trims outside the quotes first so strip_quotes can reach them, then trims what
                // stood inside: ` 'run' ` becomes `run`.
                piece = text::trim(strip_quotes(text::trim(piece.substr(0, piece.find('#')))));
                if (!piece.empty() && !piece.starts_with('#')) names.emplace_back(piece);
            }
        }
    }
    return names;
}

// Splits only at commas outside round and square brackets: `a: Dict[str, int], b=(1, 2)` gives the
// two parameters `a` and `b`.
std::vector<snapshot::ParamInfo> split_python_params(std::string_view text) {
    std::vector<snapshot::ParamInfo> params;
    int round = 0;
    int square = 0;
    std::size_t start = 0;
    // Hands over the text from `start` up to `end` and moves `start` past the comma, so calls must
    // come in rising order.
    auto take = [&](std::size_t end) {
        if (auto param = parse_python_param(text.substr(start, end - start))) params.push_back(std::move(*param));
        start = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case '(': ++round; break;
            // An unmatched closing bracket leaves the depth at 0, so the commas after it still
            // split.
            case ')': round = round > 0 ? round - 1 : 0; break;
            case '[': ++square; break;
            case ']': square = square > 0 ? square - 1 : 0; break;
            case ',':
                if (round == 0 && square == 0) take(i);
                break;
            default: break;
        }
    }
    // The last parameter has no comma after it. The empty piece left by `()` or a trailing comma
    // is dropped by parse_python_param.
    take(text.size());
    return params;
}

std::optional<snapshot::ParamInfo> parse_python_param(std::string_view text) {
    text = text::trim(text);
    if (text.empty()) return std::nullopt;
    std::string_view stars;
    if (text.starts_with("**")) {
        stars = "**";
    } else if (text.starts_with('*')) {
        stars = "*";
    }
    text.remove_prefix(stars.size());
    snapshot::ParamInfo param;
    // The default is cut off before the colon is looked for, so the colon in `key=lambda x: x` is
    // not read as an annotation. `limit: int = 10` gives the name `limit`, the annotation `int`
    // and has_default.
    if (std::size_t equals = text.find('='); equals != std::string_view::npos) {
        param.has_default = true;
        text = text.substr(0, equals);
    }
    std::string_view name = text::trim(text);
    if (std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        name = text::trim(text.substr(0, colon));
        std::string_view annotation = text::trim(text.substr(colon + 1));
        if (!annotation.empty()) param.type_annotation = std::string(annotation);
    }
    // The stars are part of the stored name, as in `**kwargs`. A lone `*`, which in Python only
    // separates keyword-only parameters, is rejected below.
    param.name = std::string(stars) + std::string(name);
    if (param.name.empty() || param.name == "*" || param.name == "**") return std::nullopt;
    return param;
}

std::vector<FunctionStart> python_function_contexts(std::string_view text) {
    std::vector<FunctionStart> starts;
    std::size_t counted_to = 0;
    std::uint64_t line = 1;
    for (const regex::Captures& match : python_function_context().captures_all(text)) {
        const regex::Match& name = *match.get(1);
        // Matches come in text order, so the count goes on from the previous name and passes over
        // the text once. It runs to the start of the name, not of the match, because the match can
        // begin on a blank line above.
        for (; counted_to < name.start; ++counted_to) line += text[counted_to] == '\n' ? 1 : 0;
        starts.push_back({line, std::string(name.text)});
    }
    return starts;
}

std::vector<std::string> route_methods_from_list(std::string_view text) {
    std::vector<std::string> methods;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Space and tab separate as well as the comma, so `'get', "post"` gives GET and POST; the
        // empty piece between comma and space is dropped.
        std::size_t end = text.find_first_of(", \t", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text::trim(strip_quotes(text::trim(text.substr(start, end - start))));
        if (!piece.empty()) methods.push_back(text::to_upper(piece));
        start = end + 1;
    }
    return methods;
}

std::string ascii_slice(std::string_view text, std::size_t start, std::size_t end) {
    // A reversed, empty or overlong range gives an empty string and is not shortened to fit;
    // callers cannot tell this from a slice refused for non-ASCII bytes.
    if (start >= end || end > text.size()) return {};
    for (std::size_t i = start; i < end; ++i) {
        // Where plain char is signed, bytes from 0x80 up are negative and would pass this test
        // without the cast.
        if (static_cast<unsigned char>(text[i]) >= 0x80) return {};
    }
    return std::string(text.substr(start, end - start));
}

}  // namespace corv::lang::python
