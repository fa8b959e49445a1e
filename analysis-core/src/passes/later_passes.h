// The project-wide passes the scan runs after the roots are merged: manifest
// summaries, code entry points and their drift, semantic facts. The passes
// that are not built yet have their final signature and an empty body that
// says what fills it; the scan calls them exactly as it will then.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer {

snapshot::ManifestSummary summarize_manifests(const std::filesystem::path& root);

// One summary (path, the file's `entry_points`) per file that declares entry
// points, sorted by path.
std::vector<snapshot::EntrypointSummary> collect_code_entrypoints(const std::vector<snapshot::FileAnalysis>& files);

snapshot::EntrypointDriftSummary compute_entrypoint_drift(const std::vector<snapshot::ManifestSummary>& manifests,
                                                          const std::vector<snapshot::EntrypointSummary>& entrypoints);

// The semantic layer of a scan: idiom tags, dispatch edges, reachability and
// environment contracts from the shell, Make, Python, Tauri and Rust passes,
// in that order. Overrides of the idiom catalogue come from `project_root`;
// sources are re-read from the `roots` they were recorded under. Never fails:
// problems are one warning line each on stderr.
snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::filesystem::path& project_root,
                                            const std::vector<std::filesystem::path>& roots);

}  // namespace corv::analyzer
