// manifest.json: the fixed layout in record order, with and without a
// bundle-distribution result.
#include <gtest/gtest.h>

#include "artifacts/artifact_manifest.h"
#include "common/regex/regex.h"
#include "tests/support/golden.h"

namespace corv::analyzer {
namespace {

// The stamp is the only part that changes from run to run.
std::string with_fixed_stamp(std::string text) {
    static const regex::Regex stamp =
        regex::Regex::must_compile(R"("generated_at": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{9}Z")");
    EXPECT_TRUE(stamp.is_match(text)) << text;
    return stamp.replace_all(text, R"("generated_at": "STAMP")");
}

snapshot::Snapshot snapshot_with(std::size_t file_records) {
    snapshot::Snapshot snapshot;
    snapshot.files.resize(file_records);
    snapshot.metadata.git_repo = "shop";
    snapshot.metadata.languages = {"ts", "rs"};
    snapshot.metadata.file_count = 140;
    snapshot.metadata.total_loc = 9000;
    return snapshot;
}

TEST(ArtifactManifest, WithoutDistribution) {
    const ArtifactManifest manifest = artifact_manifest_examples(snapshot_with(150), 2, 0, std::nullopt);
    Result<std::string> text = build_artifact_manifest(manifest);
    ASSERT_TRUE(text);
    EXPECT_EQ(with_fixed_stamp(*text), testing::read_golden("artifact_manifest.json"));
}

TEST(ArtifactManifest, WithDistribution) {
    reports::DistReport dist;
    dist.srcDir = "web/src";
    dist.analysisLevel = reports::DistAnalysisLevel::Line;
    dist.treeShakenExports = 4;
    dist.coveragePct = 87;
    const ArtifactManifest manifest = artifact_manifest_examples(snapshot_with(1), 10, 3, dist);
    Result<std::string> text = build_artifact_manifest(manifest);
    ASSERT_TRUE(text);
    EXPECT_EQ(with_fixed_stamp(*text), testing::read_golden("artifact_manifest_dist.json"));
}

TEST(ArtifactManifest, RunWithoutStoredSnapshotCountsOnlyRecords) {
    snapshot::Snapshot snapshot;
    snapshot.files.resize(3);
    const ArtifactManifest manifest = artifact_manifest_examples(snapshot, 0, 0, std::nullopt);
    EXPECT_EQ(manifest.project, ArtifactManifestProject{});
    EXPECT_EQ(manifest.artifacts.snapshot.size_kb, 6U);
}

}  // namespace
}  // namespace corv::analyzer
