// The seam between the scan and the subsystems that are not part of this
// build yet: manifest summaries, entry-point drift, semantic passes, the
// analysis artifacts and the duplicate-export (twin) helpers. Each has its
// final signature; the bodies that are still empty say which subsystem
// fills them. The scan calls them exactly as it will then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

struct ScanConfig;
struct ScanResults;

// ---- manifests, entry points and semantic facts ----

snapshot::ManifestSummary summarize_manifests(const std::filesystem::path& root);

// One summary (path, the file's `entry_points`) per file that declares entry
// points, sorted by path.
std::vector<snapshot::EntrypointSummary> collect_code_entrypoints(const std::vector<snapshot::FileAnalysis>& files);

snapshot::EntrypointDriftSummary compute_entrypoint_drift(const std::vector<snapshot::ManifestSummary>& manifests,
                                                          const std::vector<snapshot::EntrypointSummary>& entrypoints);

snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::filesystem::path& project_root);

// ---- analysis artifacts ----

// The written paths, in writing order. The per-root file lists of `scan`
// have moved into `snapshot.files` by the time this runs.
Result<std::vector<std::filesystem::path>> write_analysis_artifacts(const std::filesystem::path& project_root,
                                                                    const std::vector<std::string>& roots,
                                                                    const ScanResults& scan, const ScanConfig& config,
                                                                    const snapshot::Snapshot& snapshot);

// The directory that holds the project's artifacts: that of its snapshot.
std::filesystem::path artifact_dir_for_root(const std::filesystem::path& project_root);

// Copies the run's artifacts into the project's `latest` directory.
Result<void> refresh_latest_artifacts(const std::filesystem::path& root);

// ---- duplicate-export (twin) helpers ----

bool is_common_verb_name(std::string_view name);
// The directory in front of "src" or "src-tauri": the owning package.
std::optional<std::string> package_dir_before_src(std::string_view path);
// Whether the files span more than one language word by extension.
bool language_of_path(const std::vector<std::string>& paths);

struct TwinReason {
    std::string text;
    std::uint8_t class_byte = 0;
};
TwinReason explain_twin_reason(std::string_view name, const std::vector<std::string>& files,
                               const std::vector<std::string>& packages);

}  // namespace corv::analyzer
