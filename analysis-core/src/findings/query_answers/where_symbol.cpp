#include "findings/query_answers/where_symbol.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

#include "common/text/unicode.h"
#include "findings/query_answers/declaration_text.h"

namespace corv::analyzer::findings {

namespace {

struct SymbolQuery {
    std::optional<std::string_view> qualifier;  // set for "Type::method"
    std::string_view name;
};

// A "::" with text on both sides makes the query qualified; an empty side
// leaves the whole text a plain name.
SymbolQuery parse_symbol_query(std::string_view trimmed) {
    const std::size_t separator = trimmed.find("::");
    if (separator != std::string_view::npos) {
        const std::string_view qualifier = text::trim(trimmed.substr(0, separator));
        const std::string_view name = text::trim(trimmed.substr(separator + 2));
        if (!qualifier.empty() && !name.empty()) return {qualifier, name};
    }
    return {std::nullopt, trimmed};
}

// A declaration recorded both as an export and as a local symbol of its
// line (a Python `def`, a JavaScript `export default function`) is listed
// once, by the local symbol's line text.
void add_exports_and_locals(const snapshot::FileAnalysis& file, std::string_view name, std::vector<QueryEntry>& out) {
    const auto has_local_on = [&](std::optional<std::uint64_t> line) {
        return std::any_of(file.local_symbols.begin(), file.local_symbols.end(), [&](const snapshot::LocalSymbol& local) {
            return local.name == name && local.line == line && !local.context.empty();
        });
    };
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (symbol.name == name && !has_local_on(symbol.line)) {
            out.push_back({file.path, symbol.line, export_declaration_text(file, symbol)});
        }
    }
    for (const snapshot::LocalSymbol& symbol : file.local_symbols) {
        if (symbol.name != name) continue;
        out.push_back({file.path, symbol.line,
                       symbol.context.empty() ? "local " + symbol.kind + " " + symbol.name : symbol.context});
    }
}

void add_declarations(const snapshot::FileAnalysis& file, const SymbolQuery& query, std::vector<QueryEntry>& out) {
    if (!query.qualifier) add_exports_and_locals(file, query.name, out);
    for (const snapshot::ImplMethod& method : file.impl_methods) {
        if (method.name != query.name || (query.qualifier && method.qualifier != *query.qualifier)) continue;
        std::string context = "impl method " + method.qualifier + "::" + method.name;
        if (method.trait_qualifier) context += " (trait " + *method.trait_qualifier + ")";
        out.push_back({file.path, method.line, std::move(context)});
    }
}

}  // namespace

QueryResult resolve_where_symbol(const std::vector<snapshot::FileAnalysis>& files, std::string_view target) {
    const std::string_view trimmed = text::trim(target);
    const SymbolQuery query = parse_symbol_query(trimmed);
    QueryResult result{.kind = "where-symbol", .target = std::string(trimmed), .results = {}};
    // "src/store.js::store": a qualifier that names a file of the snapshot
    // asks for that file's declarations, not for a Rust method.
    const auto named_file = query.qualifier ? std::find_if(files.begin(), files.end(),
                                                           [&](const snapshot::FileAnalysis& file) {
                                                               return file.path == *query.qualifier;
                                                           })
                                            : files.end();
    if (named_file != files.end()) {
        add_exports_and_locals(*named_file, query.name, result.results);
    } else {
        for (const snapshot::FileAnalysis& file : files) add_declarations(file, query, result.results);
    }
    const auto natural = [](const QueryEntry& a, const QueryEntry& b) {
        return std::tie(a.file, a.line, a.context) < std::tie(b.file, b.line, b.context);
    };
    std::sort(result.results.begin(), result.results.end(), natural);
    result.results.erase(std::unique(result.results.begin(), result.results.end()), result.results.end());
    return result;
}

}  // namespace corv::analyzer::findings
