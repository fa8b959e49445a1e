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
    // Here the key is spelled generated_at, and the pattern includes the key, so other time-like
    // strings in the manifest would stay as they are.
    static const regex::Regex stamp =
        regex::Regex::must_compile(R"("generated_at": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{9}Z")");
    // If nothing matches, replace_all leaves the text alone; this check then names the cause and
    // prints the text.
    EXPECT_TRUE(stamp.is_match(text)) << text;
    return stamp.replace_all(text, R"("generated_at": "STAMP")");
}

// Shared by both tests, so their golden files differ only through the sizes and the distribution
// result.
const ArtifactManifestProject kShop{.name = "shop", .languages = {"ts", "rs"}, .files = 140, .loc = 9000};

TEST(ArtifactManifest, WithoutDistribution) {
    // An agent size of 0 kB is passed on purpose of the layout check, next to two non-zero sizes;
    // nullopt stands for a run with no distribution result.
    const ArtifactManifest manifest = artifact_manifest_examples(kShop, {.snapshot_kb = 300, .findings_kb = 2, .agent_kb = 0}, std::nullopt);
    Result<std::string> text = build_artifact_manifest(manifest);
    ASSERT_TRUE(text);
    EXPECT_EQ(with_fixed_stamp(*text), testing::read_golden("artifact_manifest.json"));
}

TEST(ArtifactManifest, WithDistribution) {
    // Fields not set here keep the defaults of DistReport.
    reports::DistReport dist;
    dist.srcDir = "web/src";
    dist.analysisLevel = reports::DistAnalysisLevel::Line;
    dist.treeShakenExports = 4;
    dist.coveragePct = 87;
    const ArtifactManifest manifest = artifact_manifest_examples(kShop, {.snapshot_kb = 2, .findings_kb = 10, .agent_kb = 3}, dist);
    Result<std::string> text = build_artifact_manifest(manifest);
    ASSERT_TRUE(text);
    EXPECT_EQ(with_fixed_stamp(*text), testing::read_golden("artifact_manifest_dist.json"));
}

}  // namespace
}  // namespace corv::analyzer
