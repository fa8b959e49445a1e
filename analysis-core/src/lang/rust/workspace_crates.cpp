/*
 * Turns the Cargo manifest at a root into a list of library crates. The root's own package is read
 * first and the listed packages after it, both through add_library, which checks the library file
 * on disk. Lookup by name serves callers and also the duplicate test while the list is built.
 */
#include "lang/rust/workspace_crates.h"

#include <algorithm>
#include <system_error>
#include <variant>

#include "common/paths/paths.h"
#include "lang/rust/cargo_manifest.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

void add_library(const CrateTargets& crate, const fs::path& root, std::vector<WorkspaceCrate>& crates) {
    for (const snapshot::CargoTarget& target : crate.targets) {
        if (target.kind != snapshot::CargoTargetKind::lib) continue;
        std::error_code error;
        // Resolves symlinks and ".." so that the prefix test below compares the file's real place
        // with the canonical root.
        const fs::path file = fs::weakly_canonical(target.path, error);
        // A library outside the root is not the root's to resolve into.
        if (error || !fs::is_regular_file(file, error) || !paths::starts_with(file.native(), root.native())) return;
        // The first crate of a name stays, so the root's own package wins over a member with the
        // same library name.
        if (workspace_crate_named(crates, target.name) != nullptr) return;
        crates.push_back(WorkspaceCrate{target.name, file.parent_path(), file});
        return;
    }
}

}  // namespace

std::vector<WorkspaceCrate> find_workspace_crates(const fs::path& root) {
    std::vector<WorkspaceCrate> crates;
    std::error_code error;
    if (!fs::is_regular_file(root / "Cargo.toml", error)) return crates;
    ManifestResult<CrateTargets> own = read_cargo_targets(root / "Cargo.toml");
    if (const CrateTargets* crate = std::get_if<CrateTargets>(&own)) add_library(*crate, root, crates);
    ManifestResult<std::vector<CrateTargets>> members = read_cargo_manifest(root / "Cargo.toml");
    if (const auto* listed = std::get_if<std::vector<CrateTargets>>(&members)) {
        for (const CrateTargets& crate : *listed) add_library(crate, root, crates);
    }
    return crates;
}

// The result points into the caller's storage and lasts only as long as that element stays in
// place.
const WorkspaceCrate* workspace_crate_named(std::span<const WorkspaceCrate> crates, std::string_view name) {
    auto found = std::find_if(crates.begin(), crates.end(),
                              [&](const WorkspaceCrate& crate) { return crate.name == name; });
    return found == crates.end() ? nullptr : &*found;
}

}  // namespace corv::analyzer
