// Cargo manifests: the build targets a package declares (explicit tables and
// the src/lib.rs / src/main.rs conventions), the members of a workspace, the
// manifest that owns a Rust file and the crate source directory that Rust
// module paths are resolved against. Errors are plain texts; the scan drops
// them silently.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <toml++/toml.h>

#include "discover/path_probes.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

struct CrateTargets {
    std::string package_name;
    std::vector<snapshot::CargoTarget> targets;
};

// Either a value or the error text.
template <class T>
using ManifestResult = std::variant<T, std::string>;

ManifestResult<toml::table> read_toml_file(const std::filesystem::path& path);

// `path` is a "Cargo.toml" or a directory holding one.
ManifestResult<CrateTargets> read_cargo_targets(const std::filesystem::path& path);
// The targets of every readable member of a workspace manifest.
ManifestResult<std::vector<CrateTargets>> read_cargo_manifest(const std::filesystem::path& path);

// The nearest "Cargo.toml" from the file's directory up to the root. The
// probes of a scan are shared, so sibling files do not climb twice.
std::optional<std::filesystem::path> find_owning_cargo_manifest(const std::filesystem::path& file,
                                                                const std::filesystem::path& root, PathProbes& probes);
// The "src" directory of the nearest package above the file (the package
// directory itself when it has no "src").
std::optional<std::filesystem::path> rust_crate_source_root(const std::filesystem::path& file, PathProbes& probes);

}  // namespace corv::analyzer
