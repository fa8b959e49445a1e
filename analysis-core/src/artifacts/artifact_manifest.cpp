#include "artifacts/artifact_manifest.h"

#include <chrono>

#include "common/json/writer.h"
#include "snapshot/json_writer.h"
#include "snapshot/new_snapshot.h"

namespace corv::analyzer {

ArtifactManifest artifact_manifest_examples(const snapshot::Snapshot& run, std::uint64_t findings_kb,
                                            std::uint64_t agent_kb, const std::optional<reports::DistReport>& dist) {
    const snapshot::SnapshotMetadata& metadata = run.metadata;
    ArtifactManifest manifest{
        .corvane = std::string(kArtifactManifestVersion),
        .generated_at = snapshot::format_generated_at(std::chrono::system_clock::now()),
        .project = {.name = metadata.git_repo,
                    .languages = metadata.languages,
                    .files = metadata.file_count,
                    .loc = metadata.total_loc},
        .artifacts =
            {.snapshot = {.size_kb = run.files.size() * 2,
                          .purpose = "Complete analysis graph - imports, exports, LOC per file",
                          .query_with = {"corv slice", "corv find", "corv '<jq>'"}},
             .findings = {.size_kb = findings_kb,
                          .purpose = "All detected issues - dead code, cycles, duplicates",
                          .query_with = {"corv findings", "corv '.dead_parrots'"}},
             .agent = {.size_kb = agent_kb, .purpose = "AI-optimized context bundle", .query_with = {"corv --for-ai"}}},
        .commands = {},
        .examples = {{"Get health score", "corv '.summary.health_score'"},
                     {"List dead exports", "corv '.dead_parrots'"},
                     {"Context for file", "corv slice src/App.tsx --json"},
                     {"Find symbol", "corv find UserPreferences"},
                     {"Count cycles", "corv '.cycles | length'"}},
        .dist = std::nullopt,
    };
    if (dist) {
        manifest.artifacts.findings.purpose = "All detected issues plus bundle distribution insights";
        manifest.artifacts.findings.query_with.emplace_back("corv '.dist'");
        manifest.artifacts.agent.purpose = "AI-optimized context bundle with bundle distribution";
        manifest.artifacts.agent.query_with.emplace_back("corv '.bundle.dist'");
        manifest.examples.push_back({"Show bundle coverage", "corv '.dist.coveragePct'"});
        manifest.examples.push_back({"List tree-shaken exports", "corv '.dist.deadExports'"});
        manifest.dist = ArtifactManifestDist{.srcDir = dist->srcDir,
                                             .analysisLevel = dist->analysisLevel,
                                             .treeShakenExports = dist->treeShakenExports,
                                             .coveragePct = dist->coveragePct};
    }
    return manifest;
}

Result<std::string> build_artifact_manifest(const ArtifactManifest& manifest) {
    std::string text;
    json::Writer out(text);
    if (Result<void> written = snapshot::write_json(manifest, out); !written) return written.take_error();
    return text;
}

}  // namespace corv::analyzer
