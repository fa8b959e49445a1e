/*
 * Fills the manifest record with fixed texts, the given sizes and the current time, then renders
 * it through the record descriptions in the header. Building and rendering are separate, so a
 * caller can change the record in between. A bundle report only adds to or rewords what the plain
 * manifest already holds.
 */
#include "artifacts/artifact_manifest.h"

#include <chrono>

#include "common/json/writer.h"
#include "snapshot/json_writer.h"
#include "snapshot/new_snapshot.h"

namespace corv::analyzer {

ArtifactManifest artifact_manifest_examples(ArtifactManifestProject project, const ArtifactSizes& sizes,
                                            const std::optional<reports::DistReport>& dist) {
    // Every command here answers in this build: the snapshot holds no
    // findings, so the findings are asked of their own commands.
    ArtifactManifest manifest{
        .corvane = std::string(kArtifactManifestVersion),
        .generated_at = snapshot::format_generated_at(std::chrono::system_clock::now()),
        .project = std::move(project),
        .artifacts =
            {.snapshot = {.size_kb = sizes.snapshot_kb,
                          .purpose = "Complete analysis graph - imports, exports, LOC per file",
                          .query_with = {"corv slice", "corv find", "corv '<jq>'"}},
             .findings = {.size_kb = sizes.findings_kb,
                          .purpose = "All detected issues - dead code, cycles, duplicates",
                          .query_with = {"corv findings", "corv dead --json"}},
             .agent = {.size_kb = sizes.agent_kb,
                       .purpose = "AI-optimized context bundle",
                       .query_with = {"corv --for-ai"}}},
        .commands = {},
        .examples = {{"Get health score", "corv findings --summary"},
                     {"List dead exports", "corv dead --json"},
                     {"Context for file", "corv slice src/App.tsx --json"},
                     {"Find symbol", "corv find UserPreferences"},
                     {"List cycles", "corv cycles --json"},
                     {"Count files", "corv '.files | length'"},
                     {"Count import edges", "corv '[.edges[] | select(.label == \"import\")] | length'"}},
        .dist = std::nullopt,
    };
    // The two purposes are replaced, while queries and examples are appended after the plain ones.
    // With a report the findings entry has three queries instead of two, the agent entry two
    // instead of one, and there are nine examples instead of seven.
    if (dist) {
        manifest.artifacts.findings.purpose = "All detected issues plus bundle distribution insights";
        manifest.artifacts.findings.query_with.emplace_back("corv '.dist'");
        manifest.artifacts.agent.purpose = "AI-optimized context bundle with bundle distribution";
        manifest.artifacts.agent.query_with.emplace_back("corv '.bundle.dist'");
        manifest.examples.push_back({"Show bundle coverage", "corv '.dist.coveragePct'"});
        manifest.examples.push_back({"List tree-shaken exports", "corv '.dist.deadExports'"});
        // Copies four values out of the report, so the manifest does not depend on its lifetime.
        // Without a report the member stays empty and its key is left out of the JSON.
        manifest.dist = ArtifactManifestDist{.srcDir = dist->srcDir,
                                             .analysisLevel = dist->analysisLevel,
                                             .treeShakenExports = dist->treeShakenExports,
                                             .coveragePct = dist->coveragePct};
    }
    return manifest;
}

// Does no stamping or filling of its own: the time and texts are those already in the record. A
// failed write returns the error and drops the partial text.
Result<std::string> build_artifact_manifest(const ArtifactManifest& manifest) {
    std::string text;
    json::Writer out(text);
    if (Result<void> written = snapshot::write_json(manifest, out); !written) return written.take_error();
    return text;
}

}  // namespace corv::analyzer
