#include "lang/js/open_imports.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/paths/paths.h"
#include "lang/js/resolve_js.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> beside_importer(std::string_view source, const fs::path& canonical,
                                           const FileAnalysisContext& context) {
    std::optional<std::string_view> directory = paths::parent(canonical.native());
    if (!directory) return std::nullopt;
    return resolve_js_index_file(fs::path(paths::join(*directory, source)), context.root, context.resolver);
}

std::optional<std::string> resolve_source(std::string_view source, const fs::path& canonical,
                                          const FileAnalysisContext& context) {
    std::optional<std::string> resolved;
    if (context.js_aliases != nullptr) resolved = resolve_js_import(*context.js_aliases, source, context.resolver);
    if (!resolved && source.starts_with('.')) resolved = beside_importer(source, canonical, context);
    return resolved;
}

}  // namespace

void resolve_open_js_imports(snapshot::FileAnalysis& record, const fs::path& canonical,
                             const FileAnalysisContext& context) {
    for (snapshot::ImportEntry& entry : record.imports) {
        if (!entry.resolved_path) entry.resolved_path = resolve_source(entry.source, canonical, context);
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (!entry.resolved) entry.resolved = resolve_source(entry.source, canonical, context);
    }
}

}  // namespace corv::analyzer
