#include "scan/export_index.h"

#include <algorithm>
#include <string_view>

#include "common/text/unicode.h"
#include "discover/file_classifiers.h"

namespace corv::analyzer {

namespace {

bool is_declaration_file(std::string_view path) {
    return path.ends_with(".d.ts") || path.ends_with(".d.tsx") || path.ends_with(".d.mts") || path.ends_with(".d.cts");
}

}  // namespace

bool indexes_export(const snapshot::FileAnalysis& record, const snapshot::ExportSymbol& symbol,
                    const ScanContext& context) {
    if (record.language == "shell" && symbol.kind != "function") return false;
    if (record.language == "make" || symbol.kind == "reexport" || symbol.export_type == "default") return false;
    const std::string lowered = text::to_lower(symbol.name);
    if (is_declaration_file(record.path) && lowered == "default") return false;
    if (context.ignored_symbols.contains(lowered)) return false;
    return std::none_of(context.ignored_export_prefixes.begin(), context.ignored_export_prefixes.end(),
                        [&](const std::string& prefix) { return lowered.starts_with(prefix); });
}

std::vector<std::string> indexed_export_names(const snapshot::FileAnalysis& record, const ScanContext& context) {
    std::vector<std::string> names;
    if (is_test_path(record.path)) return names;
    for (const snapshot::ExportSymbol& symbol : record.exports) {
        if (indexes_export(record, symbol, context)) names.push_back(symbol.name);
    }
    return names;
}

}  // namespace corv::analyzer
