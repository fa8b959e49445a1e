/*
 * Turns the matches of the export, import and call queries into plain records. Each extractor
 * hands for_each_match a callback, which picks captures by name, reads their nodes and appends at
 * most one record per match. A match without a needed capture adds nothing. All three run on the
 * calling thread's one cursor, so a callback must not start another query. Texts come from the
 * parsed source, so the tree and its source must belong together.
 */
#include "syntax-extractors/src/extractors/ts/extract.h"

#include <array>
#include <functional>
#include <string_view>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/context_line.h"

namespace corv::syntax {

namespace {

// Kind and export type by the suffix of a query's "export." capture.
struct ExportSuffix {
    std::string_view suffix;
    std::string_view kind;
    std::string_view export_type;
};

// The part after `export.` is compared whole, so the order of entries does not matter, but a query
// capture without an entry here yields no record. `lexical` covers both `let` and `const`, hence
// `export let a` has the kind "const".
constexpr std::array<ExportSuffix, 9> export_suffixes{{
    {"function", "function", "named"},
    {"class", "class", "named"},
    {"lexical", "const", "named"},
    {"var", "const", "named"},
    {"interface", "interface", "named"},
    {"type", "type", "named"},
    {"enum", "enum", "named"},
    {"default_ident", "default", "default"},
    {"named", "reexport", "reexport"},
}};

constexpr std::string_view export_capture_prefix = "export.";

// Each thread runs its queries with its own cursor, reset by every run.
TSQueryCursor& thread_cursor() {
    // Being thread_local, the owner frees the cursor when its thread ends; the reference must not
    // outlive that thread or be passed to another.
    struct Owner {
        TSQueryCursor* cursor = ts_query_cursor_new();
        ~Owner() { ts_query_cursor_delete(cursor); }
    };
    thread_local Owner owner;
    return *owner.cursor;
}

// The view points into the query's own storage, so it holds only while the query lives.
std::string_view capture_name(const TSQuery& query, const TSQueryCapture& capture) {
    std::uint32_t length = 0;
    const char* name = ts_query_capture_name_for_id(&query, capture.index, &length);
    return {name, length};
}

// Runs the query over the whole tree and hands every match to `visit`.
void for_each_match(const ParsedSource& parsed, const TSQuery& query,
                    const std::function<void(const TSQueryMatch&)>& visit) {
    TSQueryCursor& cursor = thread_cursor();
    ts_query_cursor_exec(&cursor, &query, ts_tree_root_node(parsed.tree.get()));
    // The captures of a match lie in the cursor's memory and are valid only until the next step,
    // so `visit` must copy out whatever it keeps.
    TSQueryMatch match;
    while (ts_query_cursor_next_match(&cursor, &match)) visit(match);
}

// Gives the first capture of that name, or none when the matched pattern has no such capture.
std::optional<TSNode> capture_named(const TSQuery& query, const TSQueryMatch& match, std::string_view name) {
    for (std::uint16_t i = 0; i < match.capture_count; ++i) {
        if (capture_name(query, match.captures[i]) == name) return match.captures[i].node;
    }
    return std::nullopt;
}

// As a view, the type compares by its characters; two raw C strings would compare by address.
std::string_view node_type(TSNode node) { return ts_node_type(node); }

// tree-sitter reports a missing node as a null node, which is turned into an empty optional here
// so that callers can test it.
std::optional<TSNode> present(TSNode node) {
    if (ts_node_is_null(node)) return std::nullopt;
    return node;
}

std::optional<TSNode> field(TSNode node, std::string_view name) {
    return present(ts_node_child_by_field_name(node, name.data(), static_cast<std::uint32_t>(name.size())));
}

// Anonymous tokens such as braces and commas are included, so callers filter by node type.
std::vector<TSNode> children(TSNode node) {
    std::vector<TSNode> result;
    const std::uint32_t count = ts_node_child_count(node);
    result.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) result.push_back(ts_node_child(node, i));
    return result;
}

// Quotes of one string literal: the same quote character at both ends.
std::string unquote(std::string_view raw) {
    std::string_view source = text::trim(raw);
    // A lone quote character has the same first and last byte; the size check keeps it from being
    // cut as a pair. `'./b'` is 5 bytes and becomes the 3 bytes `./b`, while `''` becomes empty.
    // Escapes inside the literal stay as written.
    if (source.size() > 1) {
        const char first = source.front();
        if ((first == '"' || first == '\'' || first == '`') && source.back() == first) {
            source = source.substr(1, source.size() - 2);
        }
    }
    return std::string(source);
}

void add_named_imports(const ParsedSource& parsed, TSNode named_imports, std::vector<ExtractedImportName>& names) {
    for (TSNode specifier : children(named_imports)) {
        if (node_type(specifier) != "import_specifier") continue;
        const std::optional<TSNode> name = field(specifier, "name");
        const std::optional<TSNode> alias = field(specifier, "alias");
        ExtractedImportName entry;
        // `{ a as b }` binds b and keeps a as the imported name; plain `{ a }` binds a and leaves
        // the imported name unset.
        if (name && alias) {
            entry.local_name = node_text(parsed, *alias);
            entry.imported_name = node_text(parsed, *name);
        } else if (name || alias) {
            entry.local_name = node_text(parsed, name ? *name : *alias);
        } else {
            continue;
        }
        names.push_back(std::move(entry));
    }
}

// Names keep their source order: `import d, { a as b } from './m'` gives d as default, then b. A
// bare `import './m'` has no clause and gives an empty list, yet the import itself is still
// recorded.
std::vector<ExtractedImportName> import_names(const ParsedSource& parsed, TSNode import_statement) {
    std::vector<ExtractedImportName> names;
    for (TSNode clause : children(import_statement)) {
        if (node_type(clause) != "import_clause") continue;
        for (TSNode part : children(clause)) {
            const std::string_view type = node_type(part);
            if (type == "identifier") {
                // A bare identifier directly in the clause is the default import, hence the third
                // field set to true.
                names.push_back({node_text(parsed, part), std::nullopt, true, false});
            } else if (type == "namespace_import") {
                ExtractedImportName entry;
                entry.is_namespace = true;
                for (TSNode child : children(part)) {
                    if (node_type(child) == "identifier") {
                        entry.local_name = node_text(parsed, child);
                        break;
                    }
                }
                names.push_back(std::move(entry));
            } else if (type == "named_imports") {
                add_named_imports(parsed, part, names);
            }
        }
    }
    return names;
}

std::string called_name(const ParsedSource& parsed, TSNode callee) {
    // For `a.b.c()` the name is `c`. A callee of another form, such as `handlers[0]`, is named by
    // its whole text.
    if (node_type(callee) == "member_expression") {
        if (std::optional<TSNode> property = field(callee, "property")) return node_text(parsed, *property);
    }
    return node_text(parsed, callee);
}

// The called expression as a bounded context: nested calls each name their
// callee, so whole callee texts would grow with the square of the nesting.
std::string callee_context(const ParsedSource& parsed, TSNode callee) {
    const std::uint32_t start = ts_node_start_byte(callee);
    const std::uint32_t end = ts_node_end_byte(callee);
    // Checked before cutting: substr throws on a start past the end, and an end below the start
    // would wrap to a huge length.
    if (start > end || end > parsed.source.size()) return {};
    std::string context = lang::bounded_context(std::string_view(parsed.source).substr(start, end - start));
    // The bounded text is checked, not the whole callee; when it is not valid UTF-8 the context is
    // left empty and the call is still recorded.
    return text::is_valid_utf8(context) ? context : std::string();
}

}  // namespace

std::vector<ExtractedExport> extract_ts_exports(const ParsedSource& parsed, const TSQuery& exports_query) {
    std::vector<ExtractedExport> exports;
    // `export const a = 1, b = 2` matches once per declarator, so it gives two records with the
    // same line.
    for_each_match(parsed, exports_query, [&](const TSQueryMatch& match) {
        const std::optional<TSNode> name = capture_named(exports_query, match, "name");
        const ExportSuffix* suffix = nullptr;
        TSNode statement{};
        // Stops at the first capture with a known suffix, so `statement` is then the node of that
        // very capture. For example, `export.lexical` loses its 7-byte prefix, and `lexical` finds
        // the kind "const".
        for (std::uint16_t i = 0; i < match.capture_count && suffix == nullptr; ++i) {
            const std::string_view capture = capture_name(exports_query, match.captures[i]);
            if (!capture.starts_with(export_capture_prefix)) continue;
            const std::string_view rest = capture.substr(export_capture_prefix.size());
            for (const ExportSuffix& known : export_suffixes) {
                if (known.suffix == rest) suffix = &known;
            }
            statement = match.captures[i].node;
        }
        if (!name || suffix == nullptr) return;
        // The line is that of the `export` statement, not of the name, which may stand further
        // down in a clause over several lines.
        exports.push_back({node_line(statement), node_text(parsed, *name), std::string(suffix->kind),
                           std::string(suffix->export_type)});
    });
    return exports;
}

std::vector<ExtractedImport> extract_ts_imports(const ParsedSource& parsed, const TSQuery& imports_query) {
    std::vector<ExtractedImport> imports;
    for_each_match(parsed, imports_query, [&](const TSQueryMatch& match) {
        const std::optional<TSNode> statement = capture_named(imports_query, match, "import");
        const std::optional<TSNode> source = capture_named(imports_query, match, "source");
        if (!statement || !source) return;
        imports.push_back({node_line(*statement), unquote(node_text(parsed, *source)), import_names(parsed, *statement)});
    });
    return imports;
}

std::vector<ExtractedCall> extract_ts_calls(const ParsedSource& parsed, const TSQuery& calls_query) {
    std::vector<ExtractedCall> calls;
    for_each_match(parsed, calls_query, [&](const TSQueryMatch& match) {
        const std::optional<TSNode> call = capture_named(calls_query, match, "call");
        const std::optional<TSNode> callee = capture_named(calls_query, match, "callee");
        if (!call || !callee) return;
        // `a.b(c)` gives the name `b` and the callee `a.b`. The line is where the whole call
        // expression starts, so in a chain broken over lines it can lie above the called name.
        calls.push_back({called_name(parsed, *callee), callee_context(parsed, *callee), node_line(*call)});
    });
    return calls;
}

}  // namespace corv::syntax
