/*
 * Builds import and export entries from text views, copying the text into the entry, and guards
 * lists against repeats by searching them from the start on each call.
 */
#include "lang/plain_records.h"

#include <algorithm>

namespace corv::lang {

snapshot::ImportEntry plain_import(std::string_view source, std::optional<std::uint64_t> line) {
    snapshot::ImportEntry entry;
    entry.line = line;
    entry.source = std::string(source);
    entry.source_raw = entry.source;
    entry.kind = snapshot::ImportKind::Static;
    // "common.mk" is bare; "./common.mk" and "/etc/common.mk" are not.
    entry.is_bare = !(source.starts_with('.') || source.starts_with('/'));
    entry.resolution = snapshot::ImportResolution::Unknown;
    return entry;
}

// Compares the text exactly, so "a.mk" and "./a.mk" count as two imports.
bool has_import(const std::vector<snapshot::ImportEntry>& imports, std::string_view source) {
    return std::any_of(imports.begin(), imports.end(),
                       [source](const snapshot::ImportEntry& entry) { return entry.source == source; });
}

void add_export_once(std::vector<snapshot::ExportSymbol>& exports, std::string_view name, std::string_view kind,
                     std::uint64_t line) {
    // Both fields must agree: a variable and a target named "TEST" give two exports.
    bool known = std::any_of(exports.begin(), exports.end(), [&](const snapshot::ExportSymbol& symbol) {
        return symbol.name == name && symbol.kind == kind;
    });
    if (known) return;
    snapshot::ExportSymbol symbol;
    symbol.name = std::string(name);
    symbol.kind = std::string(kind);
    symbol.export_type = "named";
    symbol.line = line;
    exports.push_back(std::move(symbol));
}

}  // namespace corv::lang
