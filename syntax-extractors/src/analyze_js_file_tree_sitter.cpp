/*
 * Picks a grammar by extension, parses the source once and runs the exports, imports and calls
 * queries over that one tree, each filling its own list in the record. The extracted values are
 * temporary, so their strings are moved into the record instead of copied.
 */
#include "syntax-extractors/src/analyze_js_file_tree_sitter.h"

#include <utility>

#include "lang/js/js_file_entry.h"
#include "syntax-extractors/src/extractor_language.h"
#include "syntax-extractors/src/extractors/ts/extract.h"
#include "syntax-extractors/src/parsed_source.h"
#include "syntax-extractors/src/queries.h"

namespace corv::syntax {

namespace {

// True for ./a, ../a and /a; false for a package name such as react.
bool is_relative_or_absolute(std::string_view source) { return source.starts_with('.') || source.starts_with('/'); }

// An imported_name a with local_name b gives name a and alias b; without an imported_name, the
// local name becomes the name and no alias is set.
snapshot::ImportSymbol import_symbol(ExtractedImportName name) {
    snapshot::ImportSymbol symbol;
    if (name.imported_name) {
        symbol.name = std::move(*name.imported_name);
        symbol.alias = std::move(name.local_name);
    } else {
        symbol.name = std::move(name.local_name);
    }
    symbol.is_default = name.is_default;
    return symbol;
}

snapshot::ImportEntry import_entry(ExtractedImport extracted) {
    snapshot::ImportEntry entry;
    entry.line = extracted.line;
    // Worked out before the source is moved away below. It decides two fields: ./util is Local and
    // not bare, react is Unknown and bare.
    const bool local = is_relative_or_absolute(extracted.source);
    entry.source_raw = extracted.source;
    entry.source = std::move(extracted.source);
    // An import that binds no names counts as there for its side effects.
    entry.kind = extracted.names.empty() ? snapshot::ImportKind::SideEffect : snapshot::ImportKind::Static;
    entry.resolution = local ? snapshot::ImportResolution::Local : snapshot::ImportResolution::Unknown;
    entry.is_bare = !local;
    for (ExtractedImportName& name : extracted.names) entry.symbols.push_back(import_symbol(std::move(name)));
    return entry;
}

}  // namespace

snapshot::FileAnalysis analyze_js_file_tree_sitter(std::string_view source, std::string_view file_path,
                                                   std::string record_path) {
    snapshot::FileAnalysis record;
    // Set before the early returns, so even an empty record names its file. file_path only chooses
    // the grammar and is not stored.
    record.path = std::move(record_path);
    const ExtractorLanguage* language = language_for_path(file_path);
    if (language == nullptr) return record;
    std::optional<ParsedSource> parsed = parse_source(source, *language);
    if (!parsed) return record;

    for (ExtractedExport& extracted : extract_ts_exports(*parsed, compiled_query(*language, QueryKind::exports))) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(extracted.name);
        symbol.kind = std::move(extracted.kind);
        symbol.export_type = std::move(extracted.export_type);
        symbol.line = extracted.line;
        record.exports.push_back(std::move(symbol));
    }
    for (ExtractedImport& extracted : extract_ts_imports(*parsed, compiled_query(*language, QueryKind::imports))) {
        record.imports.push_back(import_entry(std::move(extracted)));
    }
    for (ExtractedCall& call : extract_ts_calls(*parsed, compiled_query(*language, QueryKind::calls))) {
        // Filled by position, so the order must follow the fields of the record's usage type.
        record.symbol_usages.push_back({std::move(call.name), call.line, std::move(call.callee)});
    }
    return record;
}

void register_tree_sitter_path() { analyzer::register_tree_sitter_analyser(&analyze_js_file_tree_sitter); }

}  // namespace corv::syntax
