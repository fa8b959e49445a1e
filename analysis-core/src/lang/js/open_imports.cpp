/*
 * Fills in the target path of the imports and re-exports of one file record that have none yet,
 * and leaves the others as they are. Both loops share one table keyed by the source as written, so
 * a source that is imported and re-exported is looked up once.
 */
#include "lang/js/open_imports.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lang/js/resolve_js.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

void resolve_open_js_imports(snapshot::FileAnalysis& record, const fs::path& canonical,
                             const FileAnalysisContext& context) {
    // A file names few sources many times over: each is resolved once.
    std::unordered_map<std::string, std::optional<std::string>> resolved;
    const auto resolve = [&](const std::string& source) {
        auto [found, added] = resolved.try_emplace(source);
        // The test is on insertion and not on the value: a failed lookup stays in the table as an
        // empty optional and is not repeated.
        if (added) {
            found->second = resolve_js_specifier(context.js_aliases, source, canonical, context.root, context.resolver);
        }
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
