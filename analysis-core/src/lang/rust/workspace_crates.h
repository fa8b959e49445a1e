// The library crates of the Cargo packages a root holds (the root's own
// package and its workspace members), by the name other crates import them
// under: the `[lib] name`, else the package name with "-" as "_". Read once
// per root, before its files are resolved.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer {

struct WorkspaceCrate {
    std::string name;
    std::filesystem::path source_root;  // the library file's directory
    std::filesystem::path library_file;
};

// `root` canonical; a root without a readable Cargo.toml has none.
std::vector<WorkspaceCrate> find_workspace_crates(const std::filesystem::path& root);

const WorkspaceCrate* workspace_crate_named(std::span<const WorkspaceCrate> crates, std::string_view name);

}  // namespace corv::analyzer
