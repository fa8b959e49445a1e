/*
 * Turns the source text of open imports into paths of existing files. A candidate is built from
 * the including file's directory, checked against the boundary as text, probed, made canonical and
 * checked again, then shortened to a root-relative path where possible. Makefile, shell and Zig
 * records share one loop and differ only in the resolver function handed to it.
 */
#include "lang/make/resolve_include.h"

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

std::optional<std::string> resolve_relative_include(std::string_view source, const fs::path& including_file,
                                                    const fs::path& root, const fs::path& boundary,
                                                    PathProbes& probes) {
    std::optional<std::string_view> directory = paths::parent(including_file.native());
    if (!directory) return std::nullopt;
    // An absolute source ignores the including file's directory; from "/p/app/Makefile",
    // "mk/rules.mk" becomes "/p/app/mk/rules.mk".
    fs::path candidate =
        source.starts_with('/') ? fs::path(std::string(source)) : fs::path(paths::join(*directory, source));
    // Above the project nothing is probed, and a link out of it resolves to nothing.
    if (!fs_utils::lexically_within(boundary, candidate) || !probes.exists(candidate)) return std::nullopt;
    // The first boundary test saw only the spelling of the path. The canonical form has links
    // followed, so it has to be tested again.
    std::optional<fs::path> found = probes.canonical(candidate);
    if (!found || !paths::starts_with(found->native(), boundary.native())) return std::nullopt;
    // Root-relative like every resolved path, so that the include meets the
    // record of the file it names.
    if (std::optional<std::string_view> below = paths::strip_prefix(found->native(), root.native())) {
        // With root "/p/app" and boundary "/p", "/p/app/mk/rules.mk" gives "mk/rules.mk", while
        // "/p/common.mk" passes this branch by and stays absolute.
        return text::from_utf8_lossy(*below);
    }
    return paths::from_native(*found);
}

std::optional<std::string> resolve_zig_import(std::string_view source, const fs::path& including_file,
                                              const fs::path& root, const fs::path& boundary, PathProbes& probes) {
    // Tested before any lookup, so a file that happens to be called "std" beside the source is not
    // taken for the module. Only the exact names count.
    if (source == "std" || source == "root" || source == "builtin") return std::nullopt;
    return resolve_relative_include(source, including_file, root, boundary, probes);
}

namespace {

using IncludeResolver = std::optional<std::string> (*)(std::string_view, const fs::path&, const fs::path&,
                                                       const fs::path&, PathProbes&);

// The canonical path of the including file is the base for relative sources. It has to be
// canonical because candidates built from it are compared with a canonical boundary. The context's
// probes pointer is dereferenced and must be set.
void resolve_local_imports(snapshot::FileAnalysis& record, const fs::path& canonical,
                           const FileAnalysisContext& context, IncludeResolver resolve) {
    // Without a boundary the root takes its place, and then nothing outside the root resolves.
    const fs::path& boundary = context.resolver.boundary.empty() ? context.root : context.resolver.boundary;
    for (snapshot::ImportEntry& entry : record.imports) {
        // Entries that already have a path are left alone, so a second run only tries the open
        // ones. A failed lookup leaves the entry's resolution as it was.
        if (entry.resolved_path) continue;
        std::optional<std::string> resolved =
            resolve(entry.source, canonical, context.root, boundary, *context.resolver.probes);
        if (!resolved) continue;
        entry.resolved_path = std::move(resolved);
        entry.resolution = snapshot::ImportResolution::Local;
    }
}

}  // namespace

void resolve_include_imports(snapshot::FileAnalysis& record, const fs::path& canonical,
                             const FileAnalysisContext& context) {
    resolve_local_imports(record, canonical, context, &resolve_relative_include);
}

void resolve_zig_imports(snapshot::FileAnalysis& record, const fs::path& canonical, const FileAnalysisContext& context) {
    resolve_local_imports(record, canonical, context, &resolve_zig_import);
}

}  // namespace corv::analyzer
