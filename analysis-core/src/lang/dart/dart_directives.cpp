/*
 * Turns directive lines into import and re-export entries. Each line is judged on its own by its
 * leading keyword, and extract_dart_uri supplies the quoted URI. The entries leave here
 * unresolved; resolve_dart_imports later fills in their targets.
 */
#include "lang/dart/dart_directives.h"

#include <string>

#include "common/text/unicode.h"

namespace corv::lang::dart {

std::optional<std::string_view> extract_dart_uri(std::string_view text) {
    const char quote = text.find('\'') != std::string_view::npos ? '\''
                       : text.find('"') != std::string_view::npos ? '"'
                                                                  : '\0';
    if (quote == '\0') return std::nullopt;
    const std::size_t open = text.find(quote);
    const std::size_t close = text.find(quote, open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    // `import 'src/a.dart' show A;` gives src/a.dart; two adjacent quotes give an empty view,
    // which is not the same as nothing.
    return text.substr(open + 1, close - open - 1);
}

DartDirectives collect_dart_directives(const std::vector<std::string_view>& lines) {
    DartDirectives directives;
    for (std::string_view line : lines) {
        const std::string_view trimmed = text::trim_start(line);
        if (trimmed.size() < 2 || trimmed.starts_with("//")) continue;
        if (trimmed.starts_with("import ") || trimmed.starts_with("part ")) {
            const std::optional<std::string_view> uri = extract_dart_uri(trimmed);
            // `part of app;` names a library without quotes, so it ends here and records no
            // import.
            if (!uri) continue;
            snapshot::ImportEntry entry;
            entry.source = std::string(*uri);
            entry.source_raw = entry.source;
            entry.kind = snapshot::ImportKind::Static;
            // Stays Unknown unless resolve_dart_imports finds a project file and sets Local.
            entry.resolution = snapshot::ImportResolution::Unknown;
            // Bare here means only that no "." or "/" leads, so both `src/a.dart` and
            // `package:app/a.dart` are bare.
            entry.is_bare = !uri->starts_with('.') && !uri->starts_with('/');
            directives.imports.push_back(std::move(entry));
        } else if (trimmed.starts_with("export ")) {
            if (const std::optional<std::string_view> uri = extract_dart_uri(trimmed)) {
                directives.reexports.push_back(
                    snapshot::ReexportEntry{std::string(*uri), snapshot::reexport_kind::Star{}, std::nullopt});
            }
        }
    }
    return directives;
}

}  // namespace corv::lang::dart
