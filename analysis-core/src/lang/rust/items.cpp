/*
 * Turns pattern matches on Rust source into export and local-symbol records, and flattens the
 * parsed impl blocks into one list of methods. The export pass has to run before the local pass,
 * which leaves out the names it finds in `record.exports`. Exports are appended to what the record
 * holds, while the other two passes build their list aside and move it in at the end. Offsets are
 * turned into lines through the index passed along, so a text and its index must belong together.
 */
#include "lang/rust/items.h"

#include <string>
#include <unordered_set>

#include "common/regex/regex.h"
#include "common/text/unicode.h"
#include "lang/context_line.h"
#include "lang/rust/helpers.h"
#include "lang/rust/patterns.h"
#include "lang/rust/source_masking.h"

namespace corv::lang::rust {

namespace {

int nesting_step(char c) {
    switch (c) {
        case '(': case '<': case '[': case '{': return 1;
        case ')': case '>': case ']': case '}': return -1;
        default: return 0;
    }
}

// The parameters of the function whose name ends at `name_end`: the text of
// the first "(" after the name up to the bracket that balances it (angle
// brackets count, so an arrow's ">" closes early), split at top-level commas.
std::vector<snapshot::ParamInfo> read_params(std::string_view source, std::size_t name_end) {
    std::vector<snapshot::ParamInfo> params;
    std::size_t open = source.find('(', name_end);
    if (open == std::string_view::npos) return params;
    // Starts at 1 for the "(" already found. In `(a: Vec<u8>, b: u8)` the depth goes to 2 at "<",
    // back to 1 at ">" and to 0 at ")", where `end` stops.
    int depth = 1;
    std::size_t end = open + 1;
    for (; end < source.size(); ++end) {
        depth += nesting_step(source[end]);
        if (depth == 0) break;
    }
    // A list that never balances gives no parameters, instead of one that runs to the end of the
    // file.
    if (end >= source.size()) return params;
    std::string_view list = source.substr(open + 1, end - open - 1);
    int nesting = 0;
    std::size_t piece_start = 0;
    // Runs one step past the end, so the last piece is cut by the same code as one before a comma.
    // In `a: Map<K, V>, b: u8` the first comma is at nesting 1 and stays inside its piece, which
    // leaves two pieces.
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && !(list[i] == ',' && nesting == 0)) {
            nesting = std::max(0, nesting + nesting_step(list[i]));
            continue;
        }
        // A piece the parser gives nothing for is skipped, so the result can be shorter than the
        // written list.
        if (auto param = parse_rust_param(list.substr(piece_start, i - piece_start))) params.push_back(std::move(*param));
        piece_start = i + 1;
    }
    return params;
}

// The line without its line feed. The last line runs to the end of the text, and a number past the
// last line gives an empty view.
std::string_view line_text(std::string_view source, const text::LineIndex& lines, std::size_t line) {
    if (line > lines.line_count()) return {};
    std::size_t start = lines.line_start(line);
    std::size_t end = source.find('\n', start);
    return source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

// Exports come out grouped by table row, not by position in the file: the functions first, then
// the structs and so on, with constants and statics last.
void add_public_items(std::string_view source, const text::LineIndex& lines, snapshot::FileAnalysis& record) {
    auto add = [&](const KindPattern& row, std::string_view kind, bool with_params) {
        for (const regex::Captures& match : row.pattern.captures_all(source)) {
            // Group 1 is a required part of these patterns, so a match has it and the dereference
            // needs no check.
            const regex::Match& name = *match.get(1);
            snapshot::ExportSymbol symbol;
            symbol.name = std::string(name.text);
            symbol.kind = std::string(kind);
            symbol.export_type = "named";
            symbol.line = lines.line_of(name.start);
            if (with_params) symbol.params = read_params(source, name.end);
            record.exports.push_back(std::move(symbol));
        }
    };
    for (const KindPattern& row : pub_item_patterns()) add(row, row.kind, row.kind == "function");
    // Constants and statics are both recorded as "decl"; the row's own kind is not used here.
    for (const KindPattern& row : pub_const_patterns()) add(row, "decl", false);
}

void add_local_symbols(std::string_view source, const text::LineIndex& lines, snapshot::FileAnalysis& record) {
    // Holds views into the names in `record.exports`, so the exports must not change while the set
    // is in use.
    std::unordered_set<std::string_view> exported;
    for (const snapshot::ExportSymbol& symbol : record.exports) exported.insert(symbol.name);
    std::vector<snapshot::LocalSymbol> symbols;
    for (const KindPattern& row : item_patterns()) {
        for (const regex::Captures& match : row.pattern.captures_all(source)) {
            const regex::Match& name = *match.get(1);
            // `const fn len` also matches the constant pattern, with "fn" taken as the name. The
            // function pattern records `len`, so that second match is dropped.
            if (name.text == "fn" || exported.contains(name.text)) continue;
            snapshot::LocalSymbol symbol;
            symbol.name = std::string(name.text);
            symbol.kind = std::string(row.kind);
            // Taken from the name and not from the match start: the leading `\s*` of the pattern
            // also takes line feeds, so a match can begin on a blank line above the declaration.
            std::size_t line = lines.line_of(name.start);
            symbol.line = line;
            symbol.context = lang::bounded_context(line_text(source, lines, line));
            symbols.push_back(std::move(symbol));
        }
    }
    if (!symbols.empty()) record.local_symbols = std::move(symbols);
}

void set_impl_methods(std::string_view masked, const text::LineIndex& masked_lines, snapshot::FileAnalysis& record) {
    std::vector<snapshot::ImplMethod> methods;
    for (RustImplBlock& block : find_rust_fn_decls(masked)) {
        for (RustFnDecl& decl : block.methods) {
            snapshot::ImplMethod method;
            method.name = std::move(decl.name);
            // The names of the block are copied, not moved, because the next method of the same
            // block needs them again.
            method.qualifier = block.self_type;
            method.trait_qualifier = block.trait_name;
            method.line = masked_lines.line_of(decl.offset);
            method.is_async = decl.is_async;
            method.visibility = std::move(decl.visibility);
            method.is_definition = true;
            methods.push_back(std::move(method));
        }
    }
    record.impl_methods = std::move(methods);
}

}  // namespace corv::lang::rust
