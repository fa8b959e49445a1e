// The targets of a file's re-exports and imports as the root analysis sees
// them: the analyser's own resolution when it has one, else the root's
// resolvers chosen by the file's extension. Also the re-check of a record
// reused from the previous snapshot, whose resolutions may have gone stale.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lang/js/resolve_js.h"
#include "lang/resolver_context.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// The resolvers of one root, built before its files are analysed and shared
// read-only by the worker threads.
struct RootResolvers {
    std::filesystem::path root;  // canonical
    ResolverContext resolver;
    const JsImportResolver* js_aliases = nullptr;
    std::vector<std::filesystem::path> python_roots;
};

// `file` is the walked (canonical) path of `record`.
std::optional<std::string> reexport_target(const snapshot::FileAnalysis& record, const snapshot::ReexportEntry& entry,
                                           const std::filesystem::path& file, const RootResolvers& resolvers);

// The graph edge of one import, or nothing (unresolved, or an import inside
// a type-checking block).
std::optional<snapshot::GraphEdge> import_edge(const snapshot::FileAnalysis& record, const snapshot::ImportEntry& entry,
                                               const std::filesystem::path& file, const RootResolvers& resolvers);

// For a record copied from the previous snapshot: a resolved import or
// re-export whose file no longer exists loses its resolution, and every
// unresolved one is resolved again against the current tree.
void recheck_reused_resolutions(snapshot::FileAnalysis& record, const std::filesystem::path& file,
                                const RootResolvers& resolvers);

}  // namespace corv::analyzer
