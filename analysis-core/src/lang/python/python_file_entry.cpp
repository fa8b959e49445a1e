/*
 * Connects the scan's per-file context to the Python analysis, for files read anew and for records
 * reused from an earlier scan. Both use the same settings, built from the canonical path, so
 * modules resolve by the same rules. For a reused record, imports without a path can be resolved
 * again, its star imports can be checked for dependence on another file, and its package flags can
 * be recomputed without analysing the text.
 */
#include "lang/python/python_file_entry.h"

#include <optional>
#include <system_error>
#include <utility>

#include "lang/python/analyze_python_file.h"
#include "lang/python/helpers.h"

namespace corv::lang::python {

namespace {

// Copies the paths and the resolver, but the standard-library set stays a borrowed pointer that
// must outlive the settings.
PythonSettings python_settings(const std::filesystem::path& canonical, const analyzer::FileAnalysisContext& context) {
    return PythonSettings{.file_path = canonical, .root = context.root, .python_roots = context.python_roots,
                          .resolver = context.resolver, .stdlib_modules = context.python_stdlib};
}

// The file's path as a fresh analysis sees it, or nothing.
std::optional<std::filesystem::path> canonical_file(const std::filesystem::path& file,
                                                   const analyzer::FileAnalysisContext& context) {
    // The scan's probes are asked first; the file system is queried directly only when they give
    // no path. An error there becomes an empty result instead of an exception.
    if (std::optional<std::filesystem::path> probed = context.resolver.probes->canonical_once(file)) return probed;
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(file, error);
    if (error) return std::nullopt;
    return canonical;
}

}  // namespace

snapshot::FileAnalysis analyse_python_entry(analyzer::AnalyserInput input) {
    return analyze_python_file(input.text, std::move(input.record_path), python_settings(input.canonical, input.context));
}

void resolve_python_record(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                           const analyzer::FileAnalysisContext& context) {
    const PythonSettings settings = python_settings(canonical, context);
    for (snapshot::ImportEntry& entry : record.imports) {
        // Paths found earlier are kept as they are. For the rest, the resolution is replaced even
        // when the new attempt finds no path, so a module may still change between Stdlib and
        // Unknown.
        if (entry.resolved_path) continue;
        PythonResolved resolved = resolve_python_import(entry.source, settings);
        entry.resolved_path = std::move(resolved.path);
        entry.resolution = resolved.resolution;
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        // A re-export takes only the path from the result; its other fields stay untouched.
        if (!entry.resolved) entry.resolved = resolve_python_import(entry.source, settings).path;
    }
}

bool reads_star_target(const snapshot::FileAnalysis& reused, const std::filesystem::path& file,
                       const analyzer::FileAnalysisContext& context) {
    // Tested first because it needs only the record and spares other files the path lookup.
    if (!holds_star_import(reused)) return false;
    const std::optional<std::filesystem::path> canonical = canonical_file(file, context);
    // Star targets matter in package initialisers, where their names become re-exports. When the
    // path cannot be determined the answer is true as well, so the record is not taken for
    // independent of other files.
    return !canonical || is_package_init(canonical->native());
}

analyzer::Refresh refresh_package_flags(snapshot::FileAnalysis& reused, const std::filesystem::path& file,
                                        const analyzer::FileAnalysisContext& context) {
    // A record with a star import was once analysed again on every scan:
    // it is still counted as fresh.
    const analyzer::Refresh same =
        holds_star_import(reused) ? analyzer::Refresh::kept_as_fresh : analyzer::Refresh::kept;
    // A file that vanished since the walk is left to the reads that follow.
    const std::optional<std::filesystem::path> canonical = canonical_file(file, context);
    if (!canonical) return same;
    // The old flags are copied before the record is overwritten, so that the comparison below can
    // tell whether anything changed.
    const PackageFlags before{reused.is_typed_package, reused.is_namespace_package};
    const PackageFlags after = package_flags(python_settings(*canonical, context));
    reused.is_typed_package = after.typed;
    reused.is_namespace_package = after.namespace_package;
    // A changed flag takes precedence over both kept results, even for a record with a star
    // import.
    return after == before ? same : analyzer::Refresh::changed;
}

}  // namespace corv::lang::python
