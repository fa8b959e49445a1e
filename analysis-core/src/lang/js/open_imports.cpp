#include "lang/js/open_imports.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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
    // A file names few sources many times over: each is resolved once.
    std::unordered_map<std::string, std::optional<std::string>> resolved;
    const auto resolve = [&](const std::string& source) {
        auto [found, added] = resolved.try_emplace(source);
        if (added) found->second = resolve_source(source, canonical, context);
        return found->second;
    };
    for (snapshot::ImportEntry& entry : record.imports) {
        if (!entry.resolved_path) entry.resolved_path = resolve(entry.source);
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (!entry.resolved) entry.resolved = resolve(entry.source);
    }
}

}  // namespace corv::analyzer
