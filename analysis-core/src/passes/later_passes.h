// The project-wide semantic facts the scan computes after the roots are
// merged.
#pragma once

#include <filesystem>
#include <vector>

#include "passes/semantic/idiom_registry.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// The semantic layer of a scan: idiom tags, dispatch edges, reachability and
// environment contracts from the shell, Make, Python, Tauri and Rust passes,
// in that order. Overrides of the idiom catalogue come from `project_root`;
// sources are re-read from the `roots` they were recorded under. Never fails:
// problems are one warning line each on stderr.
snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::filesystem::path& project_root,
                                            const std::vector<std::filesystem::path>& roots);

// The same with the idiom registry built already (build_idiom_registry of
// the project root) and `roots` not empty, for a caller that builds the
// registry beside earlier work.
snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>& files,
                                            const semantic::IdiomRegistry& registry,
                                            const std::vector<std::filesystem::path>& roots);

}  // namespace corv::analyzer
