#include "scan/edge_targets.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "common/paths/paths.h"
#include "common/text/matching.h"
#include "discover/file_classifiers.h"
#include "lang/python/resolve_python.h"
#include "lang/rust/cargo_manifest.h"
#include "lang/rust/resolve_rust.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

using text::is_one_of;

// The file's extension, or its language when the path has none.
std::string extension_or_language(const snapshot::FileAnalysis& record) {
    std::optional<std::string_view> name = paths::file_name(record.path);
    std::optional<std::string> extension = name ? real_extension(*name) : std::nullopt;
    return extension ? *extension : record.language;
}

bool is_js_like(std::string_view extension) {
    return is_one_of(extension, {"ts", "js", "tsx", "jsx", "mjs", "cjs", "vue", "astro", "svelte"});
}

std::optional<std::string> relative_to_file(std::string_view source, const fs::path& file,
                                            const RootResolvers& resolvers) {
    return resolve_js_index_file(file.parent_path() / std::string(source), resolvers.root, resolvers.resolver);
}

std::optional<std::string> through_aliases(std::string_view source, const RootResolvers& resolvers) {
    if (resolvers.js_aliases == nullptr) return std::nullopt;
    return resolve_js_import(*resolvers.js_aliases, source, resolvers.resolver);
}

// The root analysis's own resolution of an import the analyser left open.
std::optional<std::string> resolve_import(const snapshot::FileAnalysis& record, const snapshot::ImportEntry& entry,
                                          const fs::path& file, const RootResolvers& resolvers) {
    const std::string extension = extension_or_language(record);
    const bool relative = entry.source.starts_with('.');
    if (extension == "py") {
        if (relative) return resolve_python_relative_import(entry.source, file, resolvers.root, resolvers.resolver);
        return resolve_python_absolute_import(entry.source, resolvers.python_roots, resolvers.root, resolvers.resolver);
    }
    if (is_js_like(extension) || extension == "css") {
        return relative ? relative_to_file(entry.source, file, resolvers) : through_aliases(entry.source, resolvers);
    }
    if (extension == "rs" && entry.is_mod_declaration) {
        PathProbes& probes = *resolvers.resolver.probes;
        std::optional<fs::path> crate_dir = rust_crate_source_root(file, probes);
        if (!crate_dir) return std::nullopt;
        return resolve_rust_import(entry.source, file, *crate_dir, resolvers.root, probes);
    }
    return std::nullopt;
}

std::optional<std::string> resolve_reexport(const snapshot::FileAnalysis& record, const snapshot::ReexportEntry& entry,
                                            const fs::path& file, const RootResolvers& resolvers) {
    if (entry.source.starts_with('.')) return relative_to_file(entry.source, file, resolvers);
    if (is_js_like(extension_or_language(record))) return through_aliases(entry.source, resolvers);
    return std::nullopt;
}

// Whether a resolved path text still names an existing file or directory.
bool still_exists(const std::string& resolved, const RootResolvers& resolvers) {
    const fs::path target = paths::is_absolute(resolved) ? fs::path(resolved) : resolvers.root / resolved;
    return resolvers.resolver.probes->exists(target);
}

}  // namespace

std::optional<std::string> reexport_target(const snapshot::FileAnalysis& record, const snapshot::ReexportEntry& entry,
                                           const fs::path& file, const RootResolvers& resolvers) {
    if (entry.resolved) return entry.resolved;
    return resolve_reexport(record, entry, file, resolvers);
}

std::optional<snapshot::GraphEdge> import_edge(const snapshot::FileAnalysis& record, const snapshot::ImportEntry& entry,
                                               const fs::path& file, const RootResolvers& resolvers) {
    std::optional<std::string> target = entry.resolved_path;
    if (!target) target = resolve_import(record, entry, file, resolvers);
    if (!target) return std::nullopt;
    std::string label;
    if (entry.is_mod_declaration) {
        label = "mod";
    } else if (entry.is_type_checking) {
        return std::nullopt;
    } else if (entry.is_lazy) {
        label = "lazy_import";
    } else if (entry.kind == snapshot::ImportKind::Dynamic) {
        label = "dynamic_import";
    } else {
        label = "import";
    }
    return snapshot::GraphEdge{record.path, std::move(*target), std::move(label)};
}

void recheck_reused_resolutions(snapshot::FileAnalysis& record, const fs::path& file, const RootResolvers& resolvers) {
    for (snapshot::ImportEntry& entry : record.imports) {
        if (entry.resolved_path && !still_exists(*entry.resolved_path, resolvers)) entry.resolved_path.reset();
        if (!entry.resolved_path) entry.resolved_path = resolve_import(record, entry, file, resolvers);
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (entry.resolved && !still_exists(*entry.resolved, resolvers)) entry.resolved.reset();
        if (!entry.resolved) entry.resolved = resolve_reexport(record, entry, file, resolvers);
    }
}

}  // namespace corv::analyzer
