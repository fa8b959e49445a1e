// The package manifests at the top of one scanned root (package.json,
// Cargo.toml, pyproject.toml), condensed into the summaries the snapshot
// header carries. Readers never fail and print nothing: a missing,
// unreadable, non-UTF-8 or unparsable manifest leaves its summary absent,
// and a value of an unexpected type counts as missing. Only the root itself
// is read, besides the existence of workspace members' Cargo.toml files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "snapshot/metadata.h"

namespace corv::analyzer {

// `root` is recorded as given (not canonicalised).
snapshot::ManifestSummary summarize_manifests(const std::filesystem::path& root);

// Every root's Cargo crate roots together, sorted, without repeats: the
// import resolver's Rust crate roots.
std::vector<std::string> collect_crate_roots(const std::vector<snapshot::ManifestSummary>& summaries);

}  // namespace corv::analyzer
