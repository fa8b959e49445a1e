/*
 * Links the URIs recorded by the directive pass to project files. resolve_dart_imports walks
 * imports and re-exports and asks resolve_uri for each target still open. A relative URI goes
 * straight to the shared include resolver, while a package URI first needs the nearest
 * pubspec.yaml and its name. Both of those lookups go through the scan's probes, which must
 * therefore be set in the context.
 */
#include "lang/dart/resolve_dart.h"

#include "common/paths/paths.h"
#include "common/text/lines.h"
#include "common/text/unicode.h"
#include "lang/make/resolve_include.h"
#include "lang/nearest_manifest.h"
#include "support/file_text.h"

namespace corv::lang::dart {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPackageScheme = "package:";

// The target of one URI as a root-relative path text, or nothing.
std::optional<std::string> resolve_uri(std::string_view uri, const fs::path& canonical,
                                       const analyzer::FileAnalysisContext& context) {
    // Without a configured boundary, the root itself limits the search.
    const fs::path& boundary = context.resolver.boundary.empty() ? context.root : context.resolver.boundary;
    analyzer::PathProbes& probes = *context.resolver.probes;
    if (!uri.starts_with(kPackageScheme)) {
        // Any other scheme ("dart:", "http:") names no file of the project.
        if (uri.find(':') != std::string_view::npos) return std::nullopt;
        return analyzer::resolve_relative_include(uri, canonical, context.root, boundary, probes);
    }
    const std::string_view named = uri.substr(kPackageScheme.size());
    const std::size_t slash = named.find('/');
    // Rejects `package:app`, which has no path, and `package:/x`, which has no package name.
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    const std::optional<std::string_view> importing_dir = paths::parent(canonical.native());
    if (!importing_dir) return std::nullopt;
    // The key holds the importing directory, so files side by side ask for the same entry; the
    // text before the line feed keeps these keys apart from the package-name keys below.
    const std::optional<std::string> package_dir =
        probes.found("dart package dir\n" + std::string(*importing_dir), [&] {
            std::optional<fs::path> found =
                analyzer::nearest_manifest_dir(fs::path(*importing_dir), "pubspec.yaml", boundary, probes);
            return found ? std::optional<std::string>(found->native()) : std::nullopt;
        });
    if (!package_dir) return std::nullopt;
    // Keyed by package directory instead, so all directories below one pubspec.yaml share its
    // name. A file that cannot be read gives no name, and the URI stays open.
    const std::optional<std::string> name = probes.found("dart package name\n" + *package_dir, [&] {
        Result<std::string> pubspec = analyzer::read_file_bytes(paths::join(*package_dir, "pubspec.yaml"));
        return pubspec ? pubspec_name(*pubspec) : std::nullopt;
    });
    const std::string_view below = named.substr(slash + 1);
    // For `package:app/src/a.dart` the name must be app and below is src/a.dart, looked up under
    // the package's lib/. A path that would climb out of lib/ is refused.
    if (!name || named.substr(0, slash) != *name || !paths::stays_below_base(below)) return std::nullopt;
    // Resolved as a path beside a file of lib/, which keeps it inside the project.
    return analyzer::resolve_relative_include(below, fs::path(paths::join(*package_dir, "lib/pubspec.yaml")),
                                              context.root, boundary, probes);
}

}  // namespace

std::optional<std::string> pubspec_name(std::string_view pubspec) {
    std::optional<std::string> found;
    text::for_each_line(pubspec, [&](std::string_view line, std::size_t) {
        // The callback cannot end the walk, so `found` makes it ignore the lines after the first
        // usable name. Matching at column zero leaves out indented, nested keys.
        if (found || !line.starts_with("name:")) return;
        std::string_view value = line.substr(5);
        if (const std::size_t comment = value.find('#'); comment != std::string_view::npos) {
            value = value.substr(0, comment);
        }
        value = text::trim(value);
        // Needs two characters, since size() - 2 would wrap around for a lone quote. `name: "app"
        // # main` is cut at "#", trimmed to "app" in quotes, then unquoted to app.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        // An empty value leaves `found` unset, so a later `name:` line may still supply it.
        if (!value.empty()) found = std::string(value);
    });
    return found;
}

void resolve_dart_imports(snapshot::FileAnalysis& record, const fs::path& canonical,
                          const analyzer::FileAnalysisContext& context) {
    for (snapshot::ImportEntry& entry : record.imports) {
        // A path that is already set is kept, so a repeated call does not redo it.
        if (entry.resolved_path) continue;
        if (std::optional<std::string> resolved = resolve_uri(entry.source, canonical, context)) {
            entry.resolved_path = std::move(resolved);
            entry.resolution = snapshot::ImportResolution::Local;
        }
    }
    // Re-exports get only a path here; unlike imports, no resolution status is updated.
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (!entry.resolved) entry.resolved = resolve_uri(entry.source, canonical, context);
    }
}

}  // namespace corv::lang::dart
