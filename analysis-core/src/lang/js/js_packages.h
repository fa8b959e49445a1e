// The package.json files of a project that specifiers resolve through: the
// nearest enclosing package's `imports` map (`#internal`, `#lib/*`), and the
// project's own packages by name (workspace members, `file:`/`link:`
// dependencies, the importing package itself) through their `exports`,
// `module`/`main` or `index.*`. Each manifest is read once, when first asked
// for; nothing above the boundary is read, and packages outside the root
// (installed third-party ones) are never looked at.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace corv::analyzer {

struct ResolverContext;

// What resolution needs of one package.json.
struct PackageManifest {
    std::filesystem::path directory;  // the folder holding it
    std::string name;                 // empty when it has none
    nlohmann::json exports;           // null when absent
    nlohmann::json imports;           // null when absent
    std::vector<std::string> entries;  // `module`, then `main`, as written
    std::vector<std::filesystem::path> local_dependencies;  // folders of `file:` and `link:` dependencies
};

class JsPackages {
public:
    // `root`: where the workspace configuration is read; `boundary`: the
    // directory no read leaves (both canonical).
    JsPackages(std::filesystem::path root, std::filesystem::path boundary);

    // The manifest of the nearest package.json in `directory` or above it,
    // within the boundary; null when there is none.
    const PackageManifest* enclosing(const std::filesystem::path& directory) const;

    // The project's package of this name as seen from `from` (the importer's
    // enclosing package, or null): that package itself, a workspace member,
    // or one of its local dependencies; null when the project has none.
    const PackageManifest* named(std::string_view name, const PackageManifest* from) const;

    const std::filesystem::path& root() const { return root_; }

private:
    const PackageManifest* manifest_in(const std::filesystem::path& directory) const;  // caller holds the lock
    void load_workspace() const;

    std::filesystem::path root_;
    std::filesystem::path boundary_;
    mutable std::recursive_mutex mutex_;
    // By folder: its own manifest (null: none); and the nearest one for a
    // folder already asked about.
    mutable std::unordered_map<std::string, std::unique_ptr<PackageManifest>> manifests_;
    mutable std::unordered_map<std::string, const PackageManifest*> nearest_;
    mutable bool workspace_loaded_ = false;
    mutable std::unordered_map<std::string, const PackageManifest*> workspace_;  // by package name
};

// Resolves a `#` specifier through the importer's enclosing package.json
// `imports` map, or a bare specifier naming one of the project's packages;
// `importer_directory` is the folder of the importing file.
std::optional<std::string> resolve_js_package_specifier(const JsPackages& packages, std::string_view specifier,
                                                        const std::filesystem::path& importer_directory,
                                                        const std::filesystem::path& root,
                                                        const ResolverContext& context);

}  // namespace corv::analyzer
