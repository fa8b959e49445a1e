// The summary of a Cargo.toml text: package name, workspace members, the
// library and binary targets, feature names, and the crate roots the Rust
// import resolver searches.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/metadata.h"

namespace corv::analyzer {

// None when the text does not parse as TOML. `root` is the directory that
// holds the manifest.
std::optional<snapshot::CargoTomlSummary> summarize_cargo_toml(std::string_view text,
                                                               const std::filesystem::path& root);

// The crate source directories of a manifest at `root` with these workspace
// members: the root's "src" (else the root), then for every member holding
// a Cargo.toml its "src" (else the member directory); sorted, without
// repeats, absolute when the root can be canonicalised. A member whose
// canonical directory lies outside the canonical root adds nothing.
std::vector<std::string> crate_roots(const std::filesystem::path& root, const std::vector<std::string>& members);

// The directory of a workspace member (`root` joined with its text, which is
// taken literally: no glob is expanded) when it holds a Cargo.toml and its
// canonical form lies inside the canonical root; members are joined
// literally, so "/etc" or "../../x" would name a directory outside the
// project.
std::optional<std::filesystem::path> workspace_member_dir(const std::filesystem::path& root, std::string_view member);

}  // namespace corv::analyzer
